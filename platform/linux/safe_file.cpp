// Writing a file safely on Linux and other POSIX systems: a new file made
// exclusively and synced, a hard link (or a rename that refuses to replace)
// for a name that must not replace, rename(2) for one that does.
#include "platform/safe_file_system.h"

#include <dirent.h>
#include <signal.h>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/profile_system.h"

namespace platform::system
{

namespace
{

// Gives `tmp` the name `path` unless that name is taken. A hard link fails
// when the name is taken, so there is no moment where an existing file could
// be overwritten. File systems without hard links (FAT on a USB stick, some
// network shares) get a rename that refuses to replace, and where even that
// is missing, a rename after a last look.
int LinkNew(const std::string& tmp, const std::string& path)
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

SafeWriteResult CreateSynced(const std::string& tmp, const std::string& target, std::string_view data)
{
    const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0)
        return errno == EEXIST ? SafeWriteResult::Exists : SafeWriteResult::Failed;
    bool ok = platform::detail::WriteFileBytes(fd, data);
    struct stat st {
    };
    if (ok && ::stat(target.c_str(), &st) == 0 && S_ISREG(st.st_mode))
        ok = ::fchmod(fd, st.st_mode & 07777) == 0;
    ok = ok && ::fsync(fd) == 0;
    ok = ::close(fd) == 0 && ok;
    if (!ok) {
        ::unlink(tmp.c_str());
        return SafeWriteResult::Failed;
    }
    return SafeWriteResult::Ok;
}

SafeWriteResult NameFile(const std::string& tmp, const std::string& path, bool replace)
{
    const int rc = replace ? ::rename(tmp.c_str(), path.c_str()) : LinkNew(tmp, path);
    const int error = errno;
    if (rc == 0)
        return SafeWriteResult::Ok;
    ::unlink(tmp.c_str());
    return error == EEXIST ? SafeWriteResult::Exists : SafeWriteResult::Failed;
}

SafeWriteResult RenameNew(const std::string& from, const std::string& to)
{
    if (LinkNew(from, to) == 0)
        return SafeWriteResult::Ok;
    return errno == EEXIST ? SafeWriteResult::Exists : SafeWriteResult::Failed;
}

bool SyncFolder(const std::string& folder)
{
    const int dfd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd < 0)
        return false;
    const bool ok = ::fsync(dfd) == 0 || errno == EINVAL; // some file systems cannot sync a folder
    ::close(dfd);
    return ok;
}

void RemovePath(const std::string& path)
{
    ::unlink(path.c_str());
}

unsigned long CurrentProcess()
{
    return static_cast<unsigned long>(::getpid());
}

bool ProcessGone(unsigned long id)
{
    return ::kill(pid_t(id), 0) == -1 && errno == ESRCH;
}

std::vector<std::string> FolderEntries(const std::string& folder)
{
    std::vector<std::string> names;
    DIR* d = ::opendir(folder.c_str());
    if (!d)
        return names;
    while (const dirent* e = ::readdir(d)) {
        const std::string_view name(e->d_name);
        if (name != "." && name != "..")
            names.emplace_back(name);
    }
    ::closedir(d);
    return names;
}

} // namespace platform::system
