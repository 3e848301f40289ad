#pragma once
// How the system spells a path: what joins a folder's name and an entry's
// name, and which characters end a folder's name.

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

} // namespace platform
