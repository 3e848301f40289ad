#pragma once
// How the system spells a path: what joins a folder's name and an entry's
// name, which characters end a folder's name, and a path from a name.
#include <filesystem>
#include <string>

namespace platform
{

#ifdef _WIN32
inline constexpr char kFolderSeparator = '\\';
inline constexpr bool IsFolderSeparator(char c)
{
    return c == '\\' || c == '/';
}
#else
inline constexpr char kFolderSeparator = '/';
inline constexpr bool IsFolderSeparator(char c)
{
    return c == '/';
}
#endif

// File and folder names are UTF-8 in the program on every system. On Windows
// a std::string would be taken in the ANSI code page by std::filesystem, so
// names go through char8_t both ways: a path from a name, and a name back
// from a path.
inline std::filesystem::path PathFromName(const std::string& name)
{
    return std::filesystem::path(std::u8string(name.begin(), name.end()));
}

inline std::string NameFromPath(const std::filesystem::path& path)
{
    const std::u8string name = path.u8string();
    return std::string(name.begin(), name.end());
}

} // namespace platform
