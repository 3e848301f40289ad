/*
 * Holds a folder open by descriptor, so that its identity, its listing and the reading of its
 * files all go to the folder first opened, even if its path is renamed meanwhile. A constructor
 * that cannot open the folder keeps the error in m_error and leaves m_handle negative. The other
 * methods test m_handle before using it, and the destructor closes it.
 */
#include "platform/open_folder.h"

#include <cerrno>
#include <climits>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/bounded_read.h"

namespace platform
{

OpenFolder::OpenFolder(const std::string& path) : m_path(path)
{
    const int fd = ::open(path.empty() ? "." : path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        m_error = std::error_code(errno, std::generic_category());
    m_handle = fd;
}

OpenFolder::OpenFolder(const OpenFolder& parent, const std::string& name, const std::string& path) : m_path(path)
{
    // The name is looked up in the parent's descriptor, so the folders above are not walked again;
    // the full path serves only when the parent is not open.
    const int fd = parent.m_handle >= 0
                       ? ::openat(int(parent.m_handle), name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)
                       : ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        m_error = std::error_code(errno, std::generic_category());
    m_handle = fd;
}

OpenFolder::~OpenFolder()
{
    if (m_handle >= 0)
        ::close(int(m_handle));
}

std::optional<FolderIdentity> OpenFolder::Identity() const
{
    struct stat st;
    if (m_handle < 0 || ::fstat(int(m_handle), &st) != 0)
        return std::nullopt;
    // Device and inode together identify the folder, whichever path led to it.
    return FolderIdentity{std::uint64_t(st.st_dev), std::uint64_t(st.st_ino)};
}

std::error_code OpenFolder::List(std::vector<FolderEntry>& entries) const
{
    if (m_handle < 0)
        return m_error;
    // The listing gets a descriptor of its own (a copy: no path to walk),
    // so the folder stays open.
    const int fd = ::fcntl(int(m_handle), F_DUPFD_CLOEXEC, 0);
    DIR* dir = fd >= 0 ? ::fdopendir(fd) : nullptr;
    if (!dir) {
        // The error is taken before close, which may overwrite errno. Once fdopendir succeeds the
        // descriptor belongs to dir, and closedir closes it.
        const std::error_code ec(errno, std::generic_category());
        if (fd >= 0)
            ::close(fd);
        return ec;
    }
    std::error_code ec;
    for (;;) {
        // readdir returns null both at the end and on failure; only an errno cleared beforehand
        // tells them apart.
        errno = 0;
        const dirent* e = ::readdir(dir);
        if (!e) {
            if (errno != 0)
                ec = std::error_code(errno, std::generic_category());
            break;
        }
        const std::string_view name = e->d_name;
        if (name == "." || name == "..")
            continue;
        EntryType type = EntryType::Other;
        switch (e->d_type) {
        case DT_DIR:
            type = EntryType::Folder;
            break;
        case DT_REG:
            type = EntryType::File;
            break;
        case DT_LNK:
            type = EntryType::Link;
            break;
        case DT_UNKNOWN:
            type = EntryType::Unknown;
            break;
        default:
            break;
        }
        entries.push_back({std::string(name), type});
    }
    ::closedir(dir);
    // Entries read before a failure stay in the caller's vector, which is appended to and never
    // cleared here.
    return ec;
}

std::optional<std::string> OpenFolder::ReadFile(const std::string& name, std::size_t limit) const
{
    if (m_handle < 0)
        return std::nullopt;
    // Non-blocking, so a pipe or a device never holds the open.
    const int fd = ::openat(int(m_handle), name.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0)
        return std::nullopt;
    std::optional<std::string> bytes;
    struct stat st;
    // Checked on the open descriptor, so type and size are those of the very file read.
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode))
        bytes = ReadBounded(std::uint64_t(st.st_size), limit, [fd](char* buffer, std::size_t count) {
            for (;;) {
                const ssize_t n = ::read(fd, buffer, count);
                if (n >= 0 || errno != EINTR)
                    return static_cast<long long>(n);
            }
        });
    ::close(fd);
    return bytes;
}

// With a PATH_MAX of 4096, 4095 bytes still fit and 4096 do not.
bool PathTooLong(std::string_view path)
{
    // PATH_MAX counts the terminating zero.
    return path.size() >= PATH_MAX;
}

} // namespace platform
