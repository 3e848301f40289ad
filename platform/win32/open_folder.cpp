#define NOMINMAX
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <filesystem>
#include <fstream>

#include "platform/open_folder.h"
#include "platform/path_rules.h"
#include "platform/win32/wide.h"

namespace platform
{

namespace
{

namespace fs = std::filesystem;

fs::path FsPath(const std::string& utf8)
{
    return fs::path(std::u8string(utf8.begin(), utf8.end()));
}

} // namespace

// The system's file calls take whole paths here: the folder is kept by its
// name.
OpenFolder::OpenFolder(const std::string& path) : m_path(path)
{
    if (!fs::is_directory(FsPath(path.empty() ? std::string(".") : path), m_error) && !m_error)
        m_error = std::make_error_code(std::errc::not_a_directory);
}

OpenFolder::~OpenFolder() = default;

std::optional<FolderIdentity> OpenFolder::Identity() const
{
    // A folder opens as a handle only with backup semantics; no access right
    // is asked for beyond its attributes.
    const HANDLE h = ::CreateFileW(win32::Widen(m_path.empty() ? std::string(".") : m_path).c_str(),
                                   FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                   nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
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
    std::error_code ec;
    for (fs::directory_iterator it(FsPath(m_path.empty() ? std::string(".") : m_path), ec), end; !ec && it != end;
         it.increment(ec)) {
        std::error_code typeError;
        const fs::file_type t = it->symlink_status(typeError).type();
        EntryType type = EntryType::Other;
        if (typeError)
            type = EntryType::Unknown;
        else if (t == fs::file_type::directory)
            type = EntryType::Folder;
        else if (t == fs::file_type::regular)
            type = EntryType::File;
        else if (t == fs::file_type::symlink)
            type = EntryType::Link;
        const std::u8string name = it->path().filename().u8string();
        entries.push_back({std::string(name.begin(), name.end()), type});
    }
    return ec;
}

std::optional<std::string> OpenFolder::ReadFile(const std::string& name, std::size_t limit) const
{
    if (m_error)
        return std::nullopt;
    const std::string full =
        m_path.empty() || IsFolderSeparator(m_path.back()) ? m_path + name : m_path + kFolderSeparator + name;
    std::error_code ec;
    const fs::path file = FsPath(full);
    const fs::file_status st = fs::status(file, ec);
    if (ec || !fs::is_regular_file(st))
        return std::nullopt;
    const std::uintmax_t size = fs::file_size(file, ec);
    if (ec || size > limit)
        return std::nullopt;
    std::ifstream in(file, std::ios::binary);
    std::string bytes;
    char buffer[1 << 16];
    while (in && bytes.size() <= limit) {
        in.read(buffer, sizeof buffer);
        bytes.append(buffer, std::size_t(in.gcount()));
    }
    if (!in.eof() || bytes.size() > limit)
        return std::nullopt;
    return bytes;
}

bool PathMayBeTooLong(std::string_view path)
{
    // Without the long-path prefix the system's file calls stop at MAX_PATH
    // UTF-16 units, the terminating zero included; a UTF-8 byte is at most
    // one unit, so shorter texts need no conversion.
    return path.size() >= MAX_PATH && win32::Widen(path).size() >= MAX_PATH;
}

} // namespace platform
