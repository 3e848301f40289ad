#pragma once
// A folder held open while it is read: its identity, its entries, and the
// files in it by their names alone, so that a walk over folders asks the
// system about each folder once, however deep it lies, and never walks a
// folder's path again for each of its files. Also which paths may be longer
// than the system takes. platform/linux/open_folder.cpp on Linux (by the
// folder's descriptor), platform/win32/open_folder.cpp on Windows (by
// path).

#include <compare>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace platform
{

// Which folder a name leads to, as the system knows it: the same folder
// reached by two names (a link, a second name for the same place) has the
// same identity.
struct FolderIdentity {
    std::uint64_t device = 0; // the file system (Windows: the volume)
    std::uint64_t index = 0;  // the folder on it
    auto operator<=>(const FolderIdentity&) const = default;
};

// An entry's type as the listing tells it, links not followed; Unknown where
// the listing does not tell.
enum class EntryType { Unknown, Folder, File, Link, Other };

struct FolderEntry {
    std::string name; // UTF-8
    EntryType type = EntryType::Unknown;
};

class OpenFolder
{
public:
    // `path` is UTF-8; empty means the current folder. Links are followed.
    explicit OpenFolder(const std::string& path);
    // The folder `name` in `parent`, which is `path`: opened by its name
    // alone where the system can (Linux), else by `path`.
    OpenFolder(const OpenFolder& parent, const std::string& name, const std::string& path);
    ~OpenFolder();
    OpenFolder(const OpenFolder&) = delete;
    OpenFolder& operator=(const OpenFolder&) = delete;

    // Why the folder did not open; no error when it did.
    std::error_code Error() const { return m_error; }
    // Nothing when the system cannot tell.
    std::optional<FolderIdentity> Identity() const;
    // Every entry but "." and "..", in the system's order.
    std::error_code List(std::vector<FolderEntry>& entries) const;
    // The regular file `name` in the folder, whole, when it holds at most
    // `limit` bytes. Nothing when it is missing, no regular file (never
    // opened in a way that could block), larger, or unreadable: the caller
    // asks again by its path to learn why.
    std::optional<std::string> ReadFile(const std::string& name, std::size_t limit) const;

private:
    std::string m_path;
    std::intptr_t m_handle = -1;
    std::error_code m_error;
};

// True when the system refuses a path (UTF-8) this long for its length,
// whatever it names: 4,096 bytes on Linux, 32,767 UTF-16 units on Windows.
bool PathTooLong(std::string_view path);

} // namespace platform
