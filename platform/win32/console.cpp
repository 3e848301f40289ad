/*
 * Makes std::cout and std::cerr carry UTF-8 on Windows. A stream that ends in a console gets a
 * buffer that converts to UTF-16 and writes to the console directly; a redirected one keeps its
 * own buffer, with the C file behind it in binary mode so that bytes pass unchanged. The choice is
 * made per stream.
 */
#include "platform/console.h"

#include <fcntl.h>
#include <io.h>
#include "platform/cmdline.h"
#include "platform/types.h"

#include <cstdio>
#include <cstring>
#include <iostream>
#include <streambuf>
#include <string>

namespace platform
{

namespace
{

// Bytes at the end of `text` that begin a UTF-8 sequence the text does not
// finish yet: they wait for the next write.
std::size_t UnfinishedTail(const char* text, std::size_t n)
{
    for (std::size_t back = 1; back <= 3 && back <= n; ++back) {
        const unsigned char c = static_cast<unsigned char>(text[n - back]);
        if ((c & 0xC0) == 0x80)
            continue; // a continuation byte: look further back
        // For text ending in E2 82 the lead is found at back = 2 and announces 3 bytes, so 2 are
        // held back; with AC present as well, nothing is.
        const std::size_t length = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
        return length > back ? back : 0;
    }
    return 0;
}

// Writes UTF-8 to a console as UTF-16.
class ConsoleBuffer : public std::streambuf
{
public:
    explicit ConsoleBuffer(HANDLE console) : m_console(console) { setp(m_buffer, m_buffer + sizeof m_buffer); }

protected:
    int overflow(int c) override
    {
        if (!Write())
            return traits_type::eof();
        // Write leaves at most three bytes behind, so there is room for c. An eof argument asks
        // for the flush alone.
        if (!traits_type::eq_int_type(c, traits_type::eof())) {
            *pptr() = traits_type::to_char_type(c);
            pbump(1);
        }
        return traits_type::not_eof(c);
    }

    int sync() override { return Write() ? 0 : -1; }

private:
    bool Write()
    {
        const std::size_t pending = std::size_t(pptr() - pbase());
        const std::size_t keep = UnfinishedTail(pbase(), pending);
        const int bytes = int(pending - keep);
        bool ok = true;
        if (bytes > 0) {
            const int n = ::MultiByteToWideChar(CP_UTF8, 0, pbase(), bytes, nullptr, 0);
            std::wstring text(std::size_t(n > 0 ? n : 0), L'\0');
            if (n > 0)
                ::MultiByteToWideChar(CP_UTF8, 0, pbase(), bytes, text.data(), n);
            for (std::size_t done = 0; ok && done < text.size();) {
                DWORD written = 0;
                // The console may take only part of the text, hence the loop. A call that writes
                // nothing counts as a failure, or the loop would never end.
                ok = ::WriteConsoleW(m_console, text.data() + done, DWORD(text.size() - done), &written, nullptr) &&
                     written > 0;
                done += written;
            }
        }
        // The held bytes move to the front before setp resets the write position, and pbump then
        // steps past them. This also happens after a failed write, whose text is dropped.
        std::memmove(m_buffer, pbase() + bytes, keep);
        setp(m_buffer, m_buffer + sizeof m_buffer);
        pbump(int(keep));
        return ok;
    }

    HANDLE m_console;
    char m_buffer[4096];
};

void SetUp(std::ostream& stream, DWORD which, std::FILE* file)
{
    const HANDLE handle = ::GetStdHandle(which);
    DWORD mode = 0;
    if (handle != INVALID_HANDLE_VALUE && handle && ::GetConsoleMode(handle, &mode)) {
        // Kept for the whole run: std::cout and std::cerr outlive main().
        stream.rdbuf(new ConsoleBuffer(handle));
    } else {
        // Text already buffered is flushed before the mode changes, so it still goes out under the
        // old one.
        std::fflush(file);
        ::_setmode(::_fileno(file), _O_BINARY);
    }
}

} // namespace

void SetUpStandardStreams()
{
    SetUp(std::cout, STD_OUTPUT_HANDLE, stdout);
    SetUp(std::cerr, STD_ERROR_HANDLE, stderr);
}

bool StandardErrorIsConsole()
{
    DWORD mode = 0;
    // The call succeeds only for a console handle, so a redirected stream gives false.
    return ::GetConsoleMode(::GetStdHandle(STD_ERROR_HANDLE), &mode) != 0;
}

std::vector<std::string> ConsoleArguments(int, char**)
{
    return CommandLineArguments();
}

} // namespace platform
