/*
 * Tells folders apart by device and inode number, so two paths to one folder, through a symbolic
 * link for instance, give equal identities.
 */
#include "platform/folder_identity.h"

#include <climits>
#include <sys/stat.h>

namespace platform
{

std::optional<FolderIdentity> IdentifyFolder(const char* path)
{
    struct stat st;
    if (::stat(path, &st) != 0 || !S_ISDIR(st.st_mode))
        return std::nullopt;
    return FolderIdentity{std::uint64_t(st.st_dev), std::uint64_t(st.st_ino)};
}

bool PathMayBeTooLong(std::string_view path)
{
    // PATH_MAX counts the terminating zero.
    return path.size() >= PATH_MAX;
}

} // namespace platform
