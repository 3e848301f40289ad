/*
 * Asks the shell for the roaming application data folder and returns the program's subfolder of it
 * in UTF-8, or nullopt when no path comes back.
 */
#include "platform/data_folder.h"

#include <windows.h>

#include <knownfolders.h>
#include <shlobj.h>

namespace platform
{

std::optional<std::string> UserDataFolder()
{
    PWSTR p = nullptr;
    std::wstring dir;
    if (SUCCEEDED(::SHGetKnownFolderPath(FOLDERID_RoamingAppData, 0, nullptr, &p)) && p)
        dir = p;
    ::CoTaskMemFree(p);
    // Trailing separators go first, so the join below puts exactly one backslash before the
    // subfolder.
    while (!dir.empty() && (dir.back() == L'\\' || dir.back() == L'/'))
        dir.pop_back();
    if (dir.empty())
        return std::nullopt;
    // The length is passed explicitly, so n counts no terminator.
    const int n = ::WideCharToMultiByte(CP_UTF8, 0, dir.data(), int(dir.size()), nullptr, 0, nullptr, nullptr);
    std::string utf8(std::size_t(n > 0 ? n : 0), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, dir.data(), int(dir.size()), utf8.data(), n, nullptr, nullptr);
    return utf8 + "\\Zalvimo";
}

} // namespace platform
