// The settings file on Linux and other POSIX systems: where it lives, and its
// atomic replacement (a temporary file beside it, synced, renamed over it).
#include "platform/profile_system.h"
#include "platform/profile.h"

#include <dirent.h>
#include <signal.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <pwd.h>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace
{

// Removes the temporary files that writers which died mid-save left next to
// `path` (".NAME.<pid>-<n>.tmp" of a process that no longer exists).
void RemoveLeftoverTemporaries(const std::string& dir, const std::string& name)
{
    DIR* d = ::opendir(dir.c_str());
    if (!d)
        return;
    const std::string head = "." + name + ".";
    while (const dirent* e = ::readdir(d)) {
        const std::string_view entry(e->d_name);
        if (entry.size() <= head.size() + 4 || entry.substr(0, head.size()) != head ||
            entry.substr(entry.size() - 4) != ".tmp")
            continue;
        const std::string_view rest = entry.substr(head.size());
        long pid = 0;
        const auto [end, ec] = std::from_chars(rest.data(), rest.data() + rest.size(), pid);
        if (ec != std::errc() || end == rest.data() || *end != '-' || pid <= 0 || pid == ::getpid())
            continue;
        if (::kill(pid_t(pid), 0) == -1 && errno == ESRCH)
            ::unlinkat(::dirfd(d), e->d_name, 0);
    }
    ::closedir(d);
}

// Writes a hidden temporary file next to `path`, syncs it and renames it over
// `path`; on any failure the temporary file goes and `path` is untouched.
bool ReplaceFileContentsImpl(const std::string& path, std::string_view data)
{
    const auto slash = path.rfind('/');
    const std::string dir = slash == std::string::npos ? std::string(".") : path.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    const std::string prefix = (slash == std::string::npos ? std::string() : dir) + "." + name + ".";

    static unsigned counter = 0;
    std::string tmp;
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        tmp = prefix + std::to_string(::getpid()) + "-" + std::to_string(counter++) + ".tmp";
        fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST)
            return false;
    }
    if (fd < 0)
        return false;

    bool ok = platform::detail::WriteFileBytes(fd, data);
    struct stat st {
    };
    if (ok && ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode))
        ::fchmod(fd, st.st_mode & 07777);
    ok = ok && ::fsync(fd) == 0;
    ok = (::close(fd) == 0) && ok;
    ok = ok && ::rename(tmp.c_str(), path.c_str()) == 0;
    if (!ok) {
        ::unlink(tmp.c_str());
        return false;
    }
    const int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
    RemoveLeftoverTemporaries(dir, name);
    return true;
}

} // namespace

namespace platform::detail
{

std::string_view LineEndFor(std::string_view)
{
    return "\n";
}

bool ReplaceFileContents(const std::string& path, std::string_view data)
{
    return ReplaceFileContentsImpl(path, data);
}
} // namespace platform::detail

CString SettingsFilePath(const CString& baseName)
{
    std::string dir;
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    if (xdg && xdg[0] == '/') {
        dir = xdg;
    } else {
        const char* home = std::getenv("HOME");
        std::string homeDir = (home && *home) ? home : "";
        if (homeDir.empty()) {
            std::vector<char> buf(16384);
            passwd pw{};
            passwd* found = nullptr;
            if (::getpwuid_r(::getuid(), &pw, buf.data(), buf.size(), &found) == 0 && found && found->pw_dir)
                homeDir = found->pw_dir;
        }
        if (!homeDir.empty())
            dir = homeDir + "/.config";
    }
    while (dir.size() > 1 && dir.back() == '/')
        dir.pop_back();
    if (dir.empty())
        return CString(baseName + ".INI"); // no home at all: the working directory

    // Like `mkdir -p`, private to the user as the XDG layout asks.
    for (std::size_t p = dir.find('/', 1);; p = dir.find('/', p + 1)) {
        const std::string part = dir.substr(0, p);
        if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST)
            break;
        if (p == std::string::npos)
            break;
    }
    return CString(dir + "/" + baseName.str() + ".INI");
}

CString SettingsReadPath(const CString& baseName)
{
    return SettingsFilePath(baseName);
}
