#include "cli/data_folder.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "cli/file_name.h"

#ifdef _WIN32
#include "platform/data_folder.h"
#endif

namespace skonto
{

std::optional<std::string> UserDataFolder()
{
#ifdef _WIN32
    return platform::UserDataFolder("Zalvimo");
#else
    std::string base;
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && xdg[0] == '/') {
        base = xdg;
    } else if (const char* home = std::getenv("HOME"); home && home[0] == '/') {
        base = std::string(home) + "/.local/share";
    } else {
        return std::nullopt;
    }
    while (base.size() > 1 && base.back() == '/')
        base.pop_back();
    return base + "/zalvimo";
#endif
}

bool MakeFolder(const std::string& path)
{
    std::error_code ec;
    const std::filesystem::path p = PathFromName(path);
    if (std::filesystem::is_directory(p, ec))
        return true;
    std::filesystem::create_directories(p, ec);
    if (ec)
        return false;
#ifndef _WIN32
    std::filesystem::permissions(p, std::filesystem::perms::owner_all, std::filesystem::perm_options::replace, ec);
#endif
    return std::filesystem::is_directory(p, ec);
}

} // namespace skonto
