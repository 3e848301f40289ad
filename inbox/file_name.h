#pragma once
// File and folder names are UTF-8 inside the command on every system. On
// Windows a std::string would be taken in the ANSI code page by
// std::filesystem, so names go through char8_t both ways: a path from a
// name, and a name back from a path.
#include <filesystem>
#include <string>

#include "platform/path_rules.h"

namespace skonto
{

// What joins a folder's name and an entry's name.
using platform::IsFolderSeparator;
using platform::kFolderSeparator;

inline std::filesystem::path PathFromName(const std::string& name)
{
    return std::filesystem::path(std::u8string(name.begin(), name.end()));
}

inline std::string NameFromPath(const std::filesystem::path& path)
{
    const std::u8string name = path.u8string();
    return std::string(name.begin(), name.end());
}

} // namespace skonto
