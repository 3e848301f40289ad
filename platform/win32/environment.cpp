// Where the program lives on Windows: its own module file, and file questions
// asked through the wide-character calls.
#include "platform/environment.h"
#include "platform/system.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>

#include "platform/win32/wide.h"

namespace
{

constexpr std::size_t kMaxPath = 260;

std::string ModuleFileName()
{
    std::wstring buf(MAX_PATH, L'\0');
    for (;;) {
        const DWORD n = ::GetModuleFileNameW(nullptr, buf.data(), DWORD(buf.size()));
        if (n == 0)
            return {};
        if (n < buf.size())
            return platform::win32::Narrow(std::wstring_view(buf.data(), n));
        if (buf.size() >= 32768)
            return {};
        buf.resize(buf.size() * 2);
    }
}

std::size_t LastSeparator(const std::string& path)
{
    return path.find_last_of("\\/");
}

} // namespace

std::string platform::system::ModulePath()
{
    return ModuleFileName();
}

// Paths are taken as the system names them.
std::string platform::system::ResolvedPath(const std::string& path)
{
    return path;
}

using platform::system::ExecutablePath;

EnvironmentInfo::EnvironmentInfo()
{
    const std::string path = ExecutablePath();
    const auto sep = LastSeparator(path);
    if (sep != std::string::npos)
        m_strProgramDir = CString(path.substr(0, sep + 1));
}

bool FileExists(const char* path)
{
    if (!path || !*path)
        return false;
    if (std::strlen(path) >= kMaxPath)
        return false;
    return ::GetFileAttributesW(platform::win32::Widen(path).c_str()) != INVALID_FILE_ATTRIBUTES;
}

CString ExecutableBaseName()
{
    const std::string path = ExecutablePath();
    std::string name = path.substr(LastSeparator(path) + 1); // npos + 1 == 0
    const auto dot = name.rfind('.');
    if (dot != std::string::npos && dot > 0)
        name.resize(dot);
    return CString(std::move(name));
}

namespace platform
{

bool ReadFilePrefix(const char* path, std::size_t maxBytes, std::string& out, bool* truncated)
{
    out.clear();
    if (truncated)
        *truncated = false;
    if (!path || !*path)
        return false;
    // A folder cannot be opened this way (that needs backup semantics).
    HANDLE h =
        ::CreateFileW(win32::Widen(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                      nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return false;
    struct Closer {
        HANDLE h;
        ~Closer() { ::CloseHandle(h); }
    } closer{h};
    // Only files on disk: a pipe or device is never read in a way that could block.
    if (::GetFileType(h) != FILE_TYPE_DISK)
        return false;
    LARGE_INTEGER size{};
    if (!::GetFileSizeEx(h, &size))
        return false;

    const std::size_t want = maxBytes + 1;
    out.resize(std::min<std::size_t>(want, std::size_t(size.QuadPart) + 1));
    std::size_t got = 0;
    while (got < want) {
        if (got == out.size())
            out.resize(std::min(want, out.size() * 2));
        const DWORD chunk = DWORD(std::min<std::size_t>(out.size() - got, 1u << 30));
        DWORD n = 0;
        if (!::ReadFile(h, out.data() + got, chunk, &n, nullptr)) {
            out.clear();
            return false;
        }
        if (n == 0)
            break;
        got += n;
    }
    out.resize(got);
    if (got > maxBytes) {
        out.resize(maxBytes);
        if (truncated)
            *truncated = true;
    }
    return true;
}

} // namespace platform
