// The settings file on Linux and other POSIX systems: where it lives, and its
// atomic replacement (platform/safe_file.h).
#include "platform/profile_system.h"
#include "platform/profile.h"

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

namespace platform::detail
{

std::string_view LineEndFor(std::string_view)
{
    return "\n";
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
