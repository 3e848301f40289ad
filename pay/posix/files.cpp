// The system's part of writing a payment run's files on POSIX systems: a
// synced new file, and giving it its name without ever replacing a file
// unless asked to.
#include <cerrno>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include "pay/files_system.h"

namespace pay::system
{

namespace
{

void SyncFolder(const std::filesystem::path& path)
{
    const std::filesystem::path dir = path.has_parent_path() ? path.parent_path() : std::filesystem::path(".");
    const int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
}

// Gives `tmp` the name `path` unless that name is taken. A hard link fails
// when the name is taken, so there is no moment where an existing file could
// be overwritten. File systems without hard links (FAT on a USB stick, some
// network shares) get a rename that refuses to replace, and where even that
// is missing, a rename after a last look.
int LinkNew(const std::filesystem::path& tmp, const std::filesystem::path& path)
{
    if (::link(tmp.c_str(), path.c_str()) == 0) {
        ::unlink(tmp.c_str());
        return 0;
    }
    if (errno == EEXIST)
        return -1;
#ifdef RENAME_NOREPLACE
    if (::renameat2(AT_FDCWD, tmp.c_str(), AT_FDCWD, path.c_str(), RENAME_NOREPLACE) == 0)
        return 0;
    if (errno == EEXIST)
        return -1;
#endif
    if (::access(path.c_str(), F_OK) == 0) {
        errno = EEXIST;
        return -1;
    }
    return ::rename(tmp.c_str(), path.c_str());
}

} // namespace

bool WriteSynced(const std::filesystem::path& tmp, std::string_view data)
{
    const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0)
        return false;
    bool ok = true;
    for (std::size_t done = 0; ok && done < data.size();) {
        const ssize_t n = ::write(fd, data.data() + done, data.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        ok = n > 0;
        done += ok ? std::size_t(n) : 0;
    }
    ok = ok && ::fsync(fd) == 0;
    ok = ::close(fd) == 0 && ok;
    if (!ok)
        ::unlink(tmp.c_str());
    return ok;
}

WriteResult Rename(const std::filesystem::path& tmp, const std::filesystem::path& path, bool replace)
{
    const int rc = replace ? ::rename(tmp.c_str(), path.c_str()) : LinkNew(tmp, path);
    const int error = errno;
    if (rc != 0) {
        ::unlink(tmp.c_str());
        return error == EEXIST ? WriteResult::Exists : WriteResult::Failed;
    }
    SyncFolder(path);
    return WriteResult::Ok;
}

} // namespace pay::system
