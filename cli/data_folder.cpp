#include "cli/data_folder.h"

#include <filesystem>
#include <system_error>

#include "cli/file_name.h"
#include "platform/data_folder.h"

namespace skonto
{

std::optional<std::string> UserDataFolder()
{
    return platform::UserDataFolder();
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
    // Private to the user where the system has such rights (on Windows this
    // only clears a read-only mark).
    std::filesystem::permissions(p, std::filesystem::perms::owner_all, std::filesystem::perm_options::replace, ec);
    return std::filesystem::is_directory(p, ec);
}

} // namespace skonto
