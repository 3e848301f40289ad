// CFile on Windows: the C runtime's descriptors, always opened in binary mode
// (in text mode byte 0x1A would end the file), names in UTF-8 opened through
// the wide-character call.
#include "platform/file.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>

#include "platform/win32/wide.h"

CFile& CFile::operator=(CFile&& other) noexcept
{
    if (this != &other) {
        Close();
        m_fd = other.m_fd;
        other.m_fd = -1;
    }
    return *this;
}

bool CFile::Open(const char* path, UINT flags)
{
    Close();
    if (!path || !*path)
        return false;

    int oflags = _O_BINARY | _O_NOINHERIT;
    if (flags & modeReadWrite)
        oflags |= _O_RDWR;
    else if (flags & modeWrite)
        oflags |= _O_WRONLY;
    else
        oflags |= _O_RDONLY;
    if (flags & modeCreate) {
        oflags |= _O_CREAT;
        if (!(flags & modeNoTruncate))
            oflags |= _O_TRUNC;
    }

    const int fd = ::_wopen(platform::win32::Widen(path).c_str(), oflags, _S_IREAD | _S_IWRITE);
    if (fd < 0)
        return false;
    struct _stat64 st {
    };
    if (::_fstat64(fd, &st) != 0 || (st.st_mode & _S_IFMT) != _S_IFREG) {
        ::_close(fd);
        return false;
    }
    m_fd = fd;
    return true;
}

void CFile::Close()
{
    if (m_fd >= 0) {
        ::_close(m_fd);
        m_fd = -1;
    }
}

UINT CFile::Read(void* buffer, UINT count)
{
    if (m_fd < 0 || !buffer)
        return 0;
    auto* p = static_cast<char*>(buffer);
    UINT done = 0;
    while (done < count) {
        const unsigned chunk = std::min<UINT>(count - done, 1u << 30);
        const int n = ::_read(m_fd, p + done, chunk);
        if (n <= 0)
            break;
        done += UINT(n);
    }
    return done;
}

UINT CFile::Write(const void* buffer, UINT count)
{
    if (m_fd < 0 || (!buffer && count))
        return 0;
    const auto* p = static_cast<const char*>(buffer);
    UINT done = 0;
    while (done < count) {
        const unsigned chunk = std::min<UINT>(count - done, 1u << 30);
        const int n = ::_write(m_fd, p + done, chunk);
        if (n <= 0)
            break;
        done += UINT(n);
    }
    return done;
}

std::int64_t CFile::Seek(std::int64_t offset, UINT from)
{
    if (m_fd < 0)
        return -1;
    int whence = SEEK_SET;
    if (from == current)
        whence = SEEK_CUR;
    else if (from == end)
        whence = SEEK_END;
    else if (from != begin)
        return -1;
    const __int64 pos = ::_lseeki64(m_fd, offset, whence);
    return pos < 0 ? -1 : std::int64_t(pos);
}

std::uint64_t CFile::GetPosition() const
{
    if (m_fd < 0)
        return 0;
    const __int64 pos = ::_telli64(m_fd);
    return pos < 0 ? 0 : std::uint64_t(pos);
}

std::uint64_t CFile::GetLength() const
{
    struct _stat64 st {
    };
    if (m_fd < 0 || ::_fstat64(m_fd, &st) != 0)
        return 0;
    return std::uint64_t(st.st_size);
}

// The path is UTF-8; the system's narrow calls would read it in the ANSI
// code page.
std::FILE* platform::OpenFileStream(const char* path, const char* mode)
{
    if (!path || !mode)
        return nullptr;
    return ::_wfopen(platform::win32::Widen(path).c_str(), platform::win32::Widen(mode).c_str());
}
