// Writing a file safely on Windows: a new hidden file made exclusively and
// flushed, MoveFileExW with write-through for a name that must not replace,
// ReplaceFileW (which keeps the old file's security and attributes) for one
// that does. Names reach the system as UTF-16.
#include "platform/safe_file_system.h"

#include <windows.h>

#include "platform/profile_system.h"
#include "platform/win32/wide.h"

using platform::win32::Narrow;
using platform::win32::Widen;

namespace platform::system
{

namespace
{

bool Exists(const std::wstring& path)
{
    return ::GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

} // namespace

SafeWriteResult CreateSynced(const std::string& tmp8, const std::string& target, std::string_view data)
{
    const std::wstring tmp = Widen(tmp8);
    const HANDLE h = ::CreateFileW(tmp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                   FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return ::GetLastError() == ERROR_FILE_EXISTS || ::GetLastError() == ERROR_ALREADY_EXISTS
                   ? SafeWriteResult::Exists
                   : SafeWriteResult::Failed;
    bool ok = platform::detail::WriteFileBytes(h, data) && ::FlushFileBuffers(h);
    ok = ::CloseHandle(h) && ok;
    // The file takes the attributes of the one it replaces, not "hidden".
    DWORD attributes = ::GetFileAttributesW(Widen(target).c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY))
        attributes = FILE_ATTRIBUTE_NORMAL;
    ok = ok && ::SetFileAttributesW(tmp.c_str(), attributes & ~DWORD(FILE_ATTRIBUTE_READONLY));
    if (!ok) {
        ::DeleteFileW(tmp.c_str());
        return SafeWriteResult::Failed;
    }
    return SafeWriteResult::Ok;
}

SafeWriteResult NameFile(const std::string& tmp8, const std::string& path8, bool replace)
{
    const std::wstring tmp = Widen(tmp8), path = Widen(path8);
    const DWORD existing = ::GetFileAttributesW(path.c_str());
    bool ok;
    if (existing != INVALID_FILE_ATTRIBUTES && (existing & FILE_ATTRIBUTE_DIRECTORY))
        ok = false; // a folder is never replaced by a file
    else if (replace)
        ok = (Exists(path) &&
              ::ReplaceFileW(path.c_str(), tmp.c_str(), nullptr, REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr, nullptr)) ||
             ::MoveFileExW(tmp.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
    else
        ok = ::MoveFileExW(tmp.c_str(), path.c_str(), MOVEFILE_WRITE_THROUGH);
    const DWORD error = ::GetLastError();
    if (ok)
        return SafeWriteResult::Ok;
    ::DeleteFileW(tmp.c_str());
    return !replace && (error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS) ? SafeWriteResult::Exists
                                                                                     : SafeWriteResult::Failed;
}

SafeWriteResult RenameNew(const std::string& from, const std::string& to)
{
    if (::MoveFileExW(Widen(from).c_str(), Widen(to).c_str(), MOVEFILE_WRITE_THROUGH))
        return SafeWriteResult::Ok;
    const DWORD error = ::GetLastError();
    return error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS ? SafeWriteResult::Exists
                                                                       : SafeWriteResult::Failed;
}

bool SyncFolder(const std::string&)
{
    return true; // a move with MOVEFILE_WRITE_THROUGH is on disk when it returns
}

void RemovePath(const std::string& path)
{
    ::DeleteFileW(Widen(path).c_str());
}

unsigned long CurrentProcess()
{
    return ::GetCurrentProcessId();
}

bool ProcessGone(unsigned long id)
{
    // Gone (no such process) or ended (its object kept by a handle).
    if (HANDLE p = ::OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, DWORD(id))) {
        DWORD code = 0;
        const bool ended = ::GetExitCodeProcess(p, &code) && code != STILL_ACTIVE;
        ::CloseHandle(p);
        return ended;
    }
    return ::GetLastError() == ERROR_INVALID_PARAMETER;
}

std::vector<std::string> FolderEntries(const std::string& folder)
{
    std::vector<std::string> names;
    std::wstring pattern = Widen(folder);
    if (!pattern.empty() && pattern.back() != L'\\' && pattern.back() != L'/')
        pattern += L'\\';
    WIN32_FIND_DATAW found{};
    HANDLE f = ::FindFirstFileW((pattern + L"*").c_str(), &found);
    if (f == INVALID_HANDLE_VALUE)
        return names;
    do {
        const std::wstring_view name(found.cFileName);
        if (name != L"." && name != L"..")
            names.push_back(Narrow(name));
    } while (::FindNextFileW(f, &found));
    ::FindClose(f);
    return names;
}

} // namespace platform::system
