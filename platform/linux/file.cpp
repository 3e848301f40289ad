// Files on Linux: POSIX descriptors, opened close-on-exec.
#include "platform/file.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/file_system.h"

namespace platform::system
{

int OpenDescriptor(const char* path, const OpenMode& mode)
{
    int oflags = O_CLOEXEC;
    // A mode with neither read nor write set opens read-only.
    if (mode.read && mode.write)
        oflags |= O_RDWR;
    else if (mode.write)
        oflags |= O_WRONLY;
    else
        oflags |= O_RDONLY;
    if (mode.create)
        oflags |= O_CREAT;
    if (mode.truncate)
        oflags |= O_TRUNC;

    int fd;
    do {
        fd = ::open(path, oflags, 0666);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0)
        return -1;
    struct stat st {
    };
    // A directory can be opened read-only, so the open alone does not rule one out; it is closed
    // here and reported as -1, like a failed open.
    if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
        ::close(fd);
        return -1;
    }
    return fd;
}

void CloseDescriptor(int fd)
{
    ::close(fd);
}

// Retries only when a signal interrupts the call; otherwise it returns what read gave: possibly
// fewer bytes than asked, 0 at the end, -1 on error.
long long ReadDescriptor(int fd, void* buffer, std::size_t count)
{
    for (;;) {
        const ssize_t n = ::read(fd, buffer, count);
        if (n >= 0 || errno != EINTR)
            return n;
    }
}

// A short write is returned as it is, so the caller has to send the remaining bytes.
long long WriteDescriptor(int fd, const void* buffer, std::size_t count)
{
    for (;;) {
        const ssize_t n = ::write(fd, buffer, count);
        if (n >= 0 || errno != EINTR)
            return n;
    }
}

std::int64_t SeekDescriptor(int fd, std::int64_t offset, int whence)
{
    return ::lseek(fd, off_t(offset), whence);
}

// Asks fstat instead of seeking to the end, which leaves the file position alone; -1 on failure.
std::int64_t DescriptorLength(int fd)
{
    struct stat st {
    };
    return ::fstat(fd, &st) == 0 ? std::int64_t(st.st_size) : -1;
}

// A length beyond the current end extends the file with zeros, and the file position does not
// move.
bool TruncateDescriptor(int fd, std::int64_t length)
{
    int rc;
    do {
        rc = ::ftruncate(fd, off_t(length));
    } while (rc != 0 && errno == EINTR);
    return rc == 0;
}

bool SyncDescriptor(int fd)
{
    return ::fsync(fd) == 0;
}

ReadableFile OpenReadable(const char* path)
{
    // Non-blocking, so a FIFO or device never holds the open.
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0)
        return {};
    struct stat st {
    };
    // Only regular files pass. The second value returned below is the size plus one, at least
    // 4096: size 0 gives 4096, size 10000 gives 10001.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return {};
    }
    // Files of /proc and the like report size 0 but still have content.
    return {fd, std::max<std::size_t>(std::size_t(st.st_size) + 1, 4096)};
}

long long ReadReadable(std::intptr_t handle, char* buffer, std::size_t count)
{
    return ReadDescriptor(int(handle), buffer, count);
}

void CloseReadable(std::intptr_t handle)
{
    ::close(int(handle));
}

} // namespace platform::system

std::FILE* platform::OpenFileStream(const char* path, const char* mode)
{
    return path && mode ? std::fopen(path, mode) : nullptr;
}
