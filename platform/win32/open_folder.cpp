#define NOMINMAX
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <algorithm>

#include "platform/bounded_read.h"
#include "platform/open_folder.h"
#include "platform/win32/wide.h"

namespace platform
{

namespace
{

// The longest path the system's file calls take, in UTF-16 units with the
// terminating zero, through the long-path form "\\?\C:\…".
constexpr std::size_t kLongestPath = 32767;

std::error_code LastError()
{
    const DWORD e = ::GetLastError();
    switch (e) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME:
        return std::make_error_code(std::errc::no_such_file_or_directory);
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
        return std::make_error_code(std::errc::permission_denied);
    case ERROR_FILENAME_EXCED_RANGE:
        return std::make_error_code(std::errc::filename_too_long);
    case ERROR_DIRECTORY:
        return std::make_error_code(std::errc::not_a_directory);
    case ERROR_CANT_RESOLVE_FILENAME:
        return std::make_error_code(std::errc::too_many_symbolic_link_levels);
    default:
        return std::error_code(int(e), std::system_category());
    }
}

// The folder's full name in the long-path form, so that MAX_PATH is no limit
// to the depth of a tree.
std::wstring SystemName(const std::string& path)
{
    const std::wstring wide = win32::Widen(path.empty() ? std::string(".") : path);
    const DWORD n = ::GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
    if (n == 0)
        return wide;
    std::wstring full(n, L'\0');
    const DWORD got = ::GetFullPathNameW(wide.c_str(), n, full.data(), nullptr);
    full.resize(got < n ? got : 0);
    if (full.empty() || full.starts_with(L"\\\\?\\"))
        return full.empty() ? wide : full;
    if (full.starts_with(L"\\\\"))
        return L"\\\\?\\UNC\\" + full.substr(2);
    return L"\\\\?\\" + full;
}

std::wstring InFolder(const std::wstring& folder, const std::wstring& name)
{
    return folder.ends_with(L'\\') ? folder + name : folder + L'\\' + name;
}

} // namespace

OpenFolder::OpenFolder(const std::string& path) : m_path(path)
{
    const DWORD attributes = ::GetFileAttributesW(SystemName(path).c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES)
        m_error = LastError();
    else if (!(attributes & FILE_ATTRIBUTE_DIRECTORY))
        m_error = std::make_error_code(std::errc::not_a_directory);
}

OpenFolder::OpenFolder(const OpenFolder&, const std::string&, const std::string& path) : OpenFolder(path) {}

OpenFolder::~OpenFolder() = default;

std::optional<FolderIdentity> OpenFolder::Identity() const
{
    // A folder opens as a handle only with backup semantics; no access right
    // is asked for beyond its attributes.
    const HANDLE h = ::CreateFileW(SystemName(m_path).c_str(), FILE_READ_ATTRIBUTES,
                                   FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                   FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return std::nullopt;
    BY_HANDLE_FILE_INFORMATION info;
    const bool ok = ::GetFileInformationByHandle(h, &info) && (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY);
    ::CloseHandle(h);
    if (!ok)
        return std::nullopt;
    return FolderIdentity{info.dwVolumeSerialNumber,
                          (std::uint64_t(info.nFileIndexHigh) << 32) | std::uint64_t(info.nFileIndexLow)};
}

std::error_code OpenFolder::List(std::vector<FolderEntry>& entries) const
{
    if (m_error)
        return m_error;
    WIN32_FIND_DATAW found;
    const HANDLE h = ::FindFirstFileExW(InFolder(SystemName(m_path), L"*").c_str(), FindExInfoBasic, &found,
                                        FindExSearchNameMatch, nullptr, 0);
    if (h == INVALID_HANDLE_VALUE) {
        // An empty folder still lists "." and ".."; nothing at all is an error.
        return LastError();
    }
    std::error_code ec;
    do {
        const std::wstring_view name = found.cFileName;
        if (name == L"." || name == L"..")
            continue;
        // A link or a junction is a reparse point; what it leads to is the
        // caller's to ask.
        const DWORD a = found.dwFileAttributes;
        const EntryType type = (a & FILE_ATTRIBUTE_REPARSE_POINT) ? EntryType::Link
                               : (a & FILE_ATTRIBUTE_DIRECTORY)   ? EntryType::Folder
                                                                  : EntryType::File;
        entries.push_back({win32::Narrow(name), type});
    } while (::FindNextFileW(h, &found));
    if (::GetLastError() != ERROR_NO_MORE_FILES)
        ec = LastError();
    ::FindClose(h);
    return ec;
}

std::optional<std::string> OpenFolder::ReadFile(const std::string& name, std::size_t limit) const
{
    if (m_error)
        return std::nullopt;
    const HANDLE h = ::CreateFileW(InFolder(SystemName(m_path), win32::Widen(name)).c_str(), GENERIC_READ,
                                   FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                   FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return std::nullopt;
    std::optional<std::string> bytes;
    LARGE_INTEGER size;
    if (::GetFileType(h) == FILE_TYPE_DISK && ::GetFileSizeEx(h, &size) && size.QuadPart >= 0)
        bytes = ReadBounded(std::uint64_t(size.QuadPart), limit, [h](char* buffer, std::size_t count) {
            DWORD n = 0;
            const DWORD chunk = DWORD(std::min<std::size_t>(count, 1u << 20));
            return ::ReadFile(h, buffer, chunk, &n, nullptr) ? static_cast<long long>(n) : -1LL;
        });
    ::CloseHandle(h);
    return bytes;
}

bool PathTooLong(std::string_view path)
{
    // A UTF-8 byte is at most one UTF-16 unit, so shorter texts need no
    // conversion.
    return path.size() >= kLongestPath && win32::Widen(path).size() >= kLongestPath;
}

} // namespace platform
