#include "pay/files.h"

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <random>
#include <system_error>

#ifdef _WIN32
#define NOMINMAX
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#else
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace pay
{

namespace
{

std::filesystem::path PathOf(const std::string& name)
{
    return std::filesystem::path(std::u8string(name.begin(), name.end()));
}

// ".NAME.<random>.tmp" beside `path`.
std::filesystem::path TemporaryBeside(const std::filesystem::path& path)
{
    static std::mt19937_64 random{std::random_device{}()};
    return path.parent_path() / (u8"." + path.filename().u8string() + u8"." + [] {
               const std::string n = std::to_string(random());
               return std::u8string(n.begin(), n.end());
           }() + u8".tmp");
}

#ifdef _WIN32

bool WriteSynced(const std::filesystem::path& tmp, std::string_view data)
{
    const HANDLE h = ::CreateFileW(tmp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return false;
    bool ok = true;
    for (std::size_t done = 0; ok && done < data.size();) {
        DWORD written = 0;
        const DWORD chunk = DWORD(std::min<std::size_t>(data.size() - done, 1u << 20));
        ok = ::WriteFile(h, data.data() + done, chunk, &written, nullptr) && written > 0;
        done += written;
    }
    ok = ok && ::FlushFileBuffers(h);
    ok = ::CloseHandle(h) && ok;
    if (!ok)
        ::DeleteFileW(tmp.c_str());
    return ok;
}

WriteResult Rename(const std::filesystem::path& tmp, const std::filesystem::path& path, bool replace)
{
    const DWORD flags = MOVEFILE_WRITE_THROUGH | (replace ? MOVEFILE_REPLACE_EXISTING : 0);
    if (::MoveFileExW(tmp.c_str(), path.c_str(), flags))
        return WriteResult::Ok;
    const DWORD error = ::GetLastError();
    ::DeleteFileW(tmp.c_str());
    return error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS ? WriteResult::Exists : WriteResult::Failed;
}

#else

bool WriteSynced(const std::filesystem::path& tmp, std::string_view data)
{
    const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0)
        return false;
    bool ok = true;
    for (std::size_t done = 0; ok && done < data.size();) {
        const ssize_t n = ::write(fd, data.data() + done, data.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        ok = n > 0;
        done += ok ? std::size_t(n) : 0;
    }
    ok = ok && ::fsync(fd) == 0;
    ok = ::close(fd) == 0 && ok;
    if (!ok)
        ::unlink(tmp.c_str());
    return ok;
}

void SyncFolder(const std::filesystem::path& path)
{
    const std::filesystem::path dir = path.has_parent_path() ? path.parent_path() : std::filesystem::path(".");
    const int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
}

// Gives `tmp` the name `path` unless that name is taken. A hard link fails
// when the name is taken, so there is no moment where an existing file could
// be overwritten. File systems without hard links (FAT on a USB stick, some
// network shares) get a rename that refuses to replace, and where even that
// is missing, a rename after a last look.
int LinkNew(const std::filesystem::path& tmp, const std::filesystem::path& path)
{
    if (::link(tmp.c_str(), path.c_str()) == 0) {
        ::unlink(tmp.c_str());
        return 0;
    }
    if (errno == EEXIST)
        return -1;
#ifdef RENAME_NOREPLACE
    if (::renameat2(AT_FDCWD, tmp.c_str(), AT_FDCWD, path.c_str(), RENAME_NOREPLACE) == 0)
        return 0;
    if (errno == EEXIST)
        return -1;
#endif
    if (::access(path.c_str(), F_OK) == 0) {
        errno = EEXIST;
        return -1;
    }
    return ::rename(tmp.c_str(), path.c_str());
}

WriteResult Rename(const std::filesystem::path& tmp, const std::filesystem::path& path, bool replace)
{
    const int rc = replace ? ::rename(tmp.c_str(), path.c_str()) : LinkNew(tmp, path);
    const int error = errno;
    if (rc != 0) {
        ::unlink(tmp.c_str());
        return error == EEXIST ? WriteResult::Exists : WriteResult::Failed;
    }
    SyncFolder(path);
    return WriteResult::Ok;
}

#endif

WriteResult Write(const std::string& name, std::string_view data, bool replace)
{
    const std::filesystem::path path = PathOf(name);
    std::error_code ec;
    if (!replace && std::filesystem::exists(std::filesystem::symlink_status(path, ec)))
        return WriteResult::Exists;
    std::filesystem::path tmp;
    bool written = false;
    for (int attempt = 0; attempt < 10 && !written; ++attempt) {
        tmp = TemporaryBeside(path);
        written = WriteSynced(tmp, data);
    }
    if (!written)
        return WriteResult::Failed;
    return Rename(tmp, path, replace);
}

} // namespace

WriteResult WriteNewFile(const std::string& path, std::string_view data)
{
    return Write(path, data, false);
}

bool WriteReplacing(const std::string& path, std::string_view data)
{
    return Write(path, data, true) == WriteResult::Ok;
}

bool ReadWholeFile(const std::string& path, std::string& data, bool missingIsEmpty)
{
    data.clear();
    std::error_code ec;
    const std::filesystem::path p = PathOf(path);
    if (missingIsEmpty && !std::filesystem::exists(p, ec) && !ec)
        return true;
    std::ifstream in(p, std::ios::binary);
    if (!in)
        return false;
    char chunk[1 << 16];
    while (in.read(chunk, sizeof chunk) || in.gcount() > 0)
        data.append(chunk, std::size_t(in.gcount()));
    return in.eof();
}

void RemoveFile(const std::string& path)
{
    std::error_code ec;
    std::filesystem::remove(PathOf(path), ec);
}

} // namespace pay
