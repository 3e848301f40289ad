// The settings file on Windows: %APPDATA%\NAME.INI, replaced atomically
// (platform/safe_file.h).
#include "platform/profile.h"
#include "platform/profile_system.h"

#include <shlobj.h>

#include <algorithm>
#include <charconv>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/win32/folders.h"
#include "platform/win32/wide.h"

using platform::win32::Narrow;
using platform::win32::Widen;

namespace
{

std::wstring AskKnownFolder(REFKNOWNFOLDERID id)
{
    PWSTR p = nullptr;
    std::wstring dir;
    if (SUCCEEDED(::SHGetKnownFolderPath(id, KF_FLAG_CREATE, nullptr, &p)) && p)
        dir = p;
    ::CoTaskMemFree(p);
    while (!dir.empty() && (dir.back() == L'\\' || dir.back() == L'/'))
        dir.pop_back();
    return dir;
}

bool Exists(const std::wstring& path)
{
    return ::GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

} // namespace

// The folders do not move while the program runs, and asking the shell each
// time costs more than reading the settings file: every value read asks.
std::wstring platform::win32::KnownFolder(REFKNOWNFOLDERID id)
{
    static std::vector<std::pair<KNOWNFOLDERID, std::wstring>> known;
    for (const auto& [folder, path] : known)
        if (::IsEqualGUID(folder, id))
            return path;
    std::wstring path = AskKnownFolder(id);
    if (!path.empty())
        known.emplace_back(id, path);
    return path;
}

namespace platform::detail
{

std::string_view LineEndFor(std::string_view text)
{
    const auto lf = text.find('\n');
    if (lf != std::string_view::npos && (lf == 0 || text[lf - 1] != '\r'))
        return "\n";
    return "\r\n";
}

} // namespace platform::detail

CString SettingsFilePath(const CString& baseName)
{
    const std::wstring dir = platform::win32::SettingsFolder();
    if (dir.empty())
        return CString(baseName + ".INI"); // no profile folder: the working directory
    return CString(Narrow(dir) + "\\" + baseName.str() + ".INI");
}

CString SettingsReadPath(const CString& baseName)
{
    const CString current = SettingsFilePath(baseName);
    if (Exists(Widen(current.str())))
        return current;
    // Earlier versions kept the file in the Windows directory; where users
    // could not write there, the system redirected it into their VirtualStore,
    // whose copy is the one they last saw.
    const std::wstring file = L"\\" + Widen(baseName.str()) + L".INI";
    const std::wstring local = platform::win32::KnownFolder(FOLDERID_LocalAppData);
    if (!local.empty() && Exists(local + L"\\VirtualStore\\Windows" + file))
        return CString(Narrow(local + L"\\VirtualStore\\Windows" + file));
    wchar_t windows[MAX_PATH] = {};
    const UINT n = ::GetSystemWindowsDirectoryW(windows, MAX_PATH);
    if (n > 0 && n < MAX_PATH && Exists(windows + file))
        return CString(Narrow(windows + file));
    return current;
}
