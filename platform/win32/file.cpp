// Files on Windows: the C runtime's descriptors, always opened in binary mode
// (in text mode byte 0x1A would end the file), names in UTF-8 opened through
// the wide-character calls.
#include "platform/file.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>

#include "platform/file_system.h"
#include "platform/win32/wide.h"

namespace platform::system
{

int OpenDescriptor(const char* path, const OpenMode& mode)
{
    int oflags = _O_BINARY | _O_NOINHERIT;
    if (mode.read && mode.write)
        oflags |= _O_RDWR;
    else if (mode.write)
        oflags |= _O_WRONLY;
    else
        oflags |= _O_RDONLY;
    if (mode.create)
        oflags |= _O_CREAT;
    if (mode.truncate)
        oflags |= _O_TRUNC;

    const int fd = ::_wopen(win32::Widen(path).c_str(), oflags, _S_IREAD | _S_IWRITE);
    if (fd < 0)
        return -1;
    struct _stat64 st {
    };
    if (::_fstat64(fd, &st) != 0 || (st.st_mode & _S_IFMT) != _S_IFREG) {
        ::_close(fd);
        return -1;
    }
    return fd;
}

void CloseDescriptor(int fd)
{
    ::_close(fd);
}

long long ReadDescriptor(int fd, void* buffer, std::size_t count)
{
    return ::_read(fd, buffer, unsigned(std::min<std::size_t>(count, 1u << 30)));
}

long long WriteDescriptor(int fd, const void* buffer, std::size_t count)
{
    return ::_write(fd, buffer, unsigned(std::min<std::size_t>(count, 1u << 30)));
}

std::int64_t SeekDescriptor(int fd, std::int64_t offset, int whence)
{
    return ::_lseeki64(fd, offset, whence);
}

std::int64_t DescriptorLength(int fd)
{
    struct _stat64 st {
    };
    return ::_fstat64(fd, &st) == 0 ? std::int64_t(st.st_size) : -1;
}

bool TruncateDescriptor(int fd, std::int64_t length)
{
    return ::_chsize_s(fd, length) == 0;
}

bool SyncDescriptor(int fd)
{
    return ::_commit(fd) == 0;
}

ReadableFile OpenReadable(const char* path)
{
    // A folder cannot be opened this way (that needs backup semantics).
    HANDLE h =
        ::CreateFileW(win32::Widen(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                      nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return {};
    // Only files on disk: a pipe or device is never read in a way that could block.
    LARGE_INTEGER size{};
    if (::GetFileType(h) != FILE_TYPE_DISK || !::GetFileSizeEx(h, &size)) {
        ::CloseHandle(h);
        return {};
    }
    return {reinterpret_cast<std::intptr_t>(h), std::size_t(size.QuadPart) + 1};
}

long long ReadReadable(std::intptr_t handle, char* buffer, std::size_t count)
{
    DWORD n = 0;
    const DWORD chunk = DWORD(std::min<std::size_t>(count, 1u << 30));
    if (!::ReadFile(reinterpret_cast<HANDLE>(handle), buffer, chunk, &n, nullptr))
        return -1;
    return n;
}

void CloseReadable(std::intptr_t handle)
{
    ::CloseHandle(reinterpret_cast<HANDLE>(handle));
}

} // namespace platform::system

// The path is UTF-8; the system's narrow calls would read it in the ANSI
// code page.
std::FILE* platform::OpenFileStream(const char* path, const char* mode)
{
    if (!path || !mode)
        return nullptr;
    return ::_wfopen(platform::win32::Widen(path).c_str(), platform::win32::Widen(mode).c_str());
}
