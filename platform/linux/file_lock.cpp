// The lock on Linux: an open-file-description lock (F_OFD_SETLK), which
// belongs to this open file alone, so that no other descriptor of the same
// process can drop it by closing, and which the system frees when the
// process ends.
#include "platform/file_lock_system.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace platform::system
{

std::intptr_t OpenLockFile(const std::string& path)
{
    int fd;
    do {
        fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    } while (fd < 0 && errno == EINTR);
    return fd < 0 ? -1 : fd;
}

TryLock TryLockFile(std::intptr_t handle)
{
    struct flock lock {
    };
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    lock.l_start = 0;
    lock.l_len = 0; // the whole file
    for (;;) {
        if (::fcntl(int(handle), F_OFD_SETLK, &lock) == 0)
            return TryLock::Locked;
        if (errno == EINTR)
            continue;
        return errno == EAGAIN || errno == EACCES ? TryLock::Busy : TryLock::Unsupported;
    }
}

void CloseLockFile(std::intptr_t handle)
{
    ::close(int(handle)); // the lock goes with its open file
}

} // namespace platform::system
