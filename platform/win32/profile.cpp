// The settings file on Windows: %APPDATA%\NAME.INI, replaced atomically (a
// temporary file beside it, flushed, then moved over it with write-through).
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

// Removes temporary files that writers which died mid-save left beside the
// file (".NAME.<pid>-<n>.tmp" of a process that no longer runs).
void RemoveLeftoverTemporaries(const std::wstring& dir, const std::wstring& name)
{
    const std::wstring head = L"." + name + L".";
    WIN32_FIND_DATAW found{};
    HANDLE f = ::FindFirstFileW((dir + head + L"*.tmp").c_str(), &found);
    if (f == INVALID_HANDLE_VALUE)
        return;
    do {
        const std::string rest = Narrow(std::wstring_view(found.cFileName).substr(head.size()));
        unsigned long pid = 0;
        const auto [end, ec] = std::from_chars(rest.data(), rest.data() + rest.size(), pid);
        if (ec != std::errc() || end == rest.data() || *end != '-' || pid == 0 || pid == ::GetCurrentProcessId())
            continue;
        // Gone (no such process) or ended (its object kept by a handle).
        bool ended = false;
        if (HANDLE p = ::OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, DWORD(pid))) {
            DWORD code = 0;
            ended = ::GetExitCodeProcess(p, &code) && code != STILL_ACTIVE;
            ::CloseHandle(p);
        } else {
            ended = ::GetLastError() == ERROR_INVALID_PARAMETER;
        }
        if (ended)
            ::DeleteFileW((dir + found.cFileName).c_str());
    } while (::FindNextFileW(f, &found));
    ::FindClose(f);
}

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

bool ReplaceFileContents(const std::string& path8, std::string_view data)
{
    const std::wstring path = Widen(path8);
    const auto sep = path.find_last_of(L"\\/");
    const std::wstring dir = sep == std::wstring::npos ? std::wstring() : path.substr(0, sep + 1);
    const std::wstring name = sep == std::wstring::npos ? path : path.substr(sep + 1);

    static unsigned counter = 0;
    std::wstring tmp;
    HANDLE h = INVALID_HANDLE_VALUE;
    for (int attempt = 0; attempt < 100 && h == INVALID_HANDLE_VALUE; ++attempt) {
        tmp = dir + L"." + name + L"." + std::to_wstring(::GetCurrentProcessId()) + L"-" + std::to_wstring(counter++) +
              L".tmp";
        h = ::CreateFileW(tmp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                          FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED, nullptr);
        if (h == INVALID_HANDLE_VALUE && ::GetLastError() != ERROR_FILE_EXISTS)
            return false;
    }
    if (h == INVALID_HANDLE_VALUE)
        return false;

    bool ok = WriteFileBytes(h, data) && ::FlushFileBuffers(h);
    ok = ::CloseHandle(h) && ok;
    // The file takes the attributes of the one it replaces, not "hidden".
    ok = ok && ::SetFileAttributesW(tmp.c_str(), FILE_ATTRIBUTE_NORMAL);
    if (ok) {
        // ReplaceFileW keeps the old file's security and attributes; it needs
        // an existing file, so a first save is a plain move.
        ok = (Exists(path) &&
              ::ReplaceFileW(path.c_str(), tmp.c_str(), nullptr, REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr, nullptr)) ||
             ::MoveFileExW(tmp.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
    }
    if (!ok) {
        ::DeleteFileW(tmp.c_str());
        return false;
    }
    RemoveLeftoverTemporaries(dir, name);
    return true;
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
