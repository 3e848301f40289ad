#pragma once
// Which folder a name leads to, as the system knows it, so that a walk over
// folders can tell a folder it has read already from a new one however it
// is reached (a link, a second name for the same place); and which paths may
// be longer than the system opens. platform/linux/folder_identity.cpp on
// Linux, platform/win32/folder_identity.cpp on Windows.

#include <compare>
#include <cstdint>
#include <optional>
#include <string_view>

namespace platform
{

struct FolderIdentity {
    std::uint64_t device = 0; // the file system (Windows: the volume)
    std::uint64_t index = 0;  // the folder on it
    auto operator<=>(const FolderIdentity&) const = default;
};

// The identity of the folder `path` (UTF-8) leads to, links followed;
// nothing when the system cannot tell (no such folder, no access).
std::optional<FolderIdentity> IdentifyFolder(const char* path);

// False when the system certainly opens a path this long; true when it may
// refuse it for its length, so that it is worth asking before it is read.
bool PathMayBeTooLong(std::string_view path);

} // namespace platform
