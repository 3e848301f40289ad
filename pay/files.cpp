/*
 * Puts files in place in two steps: StagedFile::Write stores the bytes under a temporary name, and
 * Commit renames that file to the target. A StagedFile owns its temporary file from a successful
 * Write until Commit or Discard, and m_tmp is empty while it owns none. WriteNewFile and
 * WriteReplacing run both steps at once through the local Write.
 */
#include "pay/files.h"

#include "pay/files_system.h"

#include <filesystem>
#include <fstream>
#include <random>
#include <system_error>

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

WriteResult Write(const std::string& name, std::string_view data, bool replace)
{
    std::error_code ec;
    // Saves the write when the name is taken; symlink_status does not follow links, so a dangling
    // link counts too. Commit still decides about a file that appears later.
    if (!replace && std::filesystem::exists(std::filesystem::symlink_status(PathOf(name), ec)))
        return WriteResult::Exists;
    StagedFile file;
    if (!file.Write(name, data))
        return WriteResult::Failed;
    return file.Commit(replace);
}

} // namespace

bool StagedFile::Write(const std::string& name, std::string_view data)
{
    Discard();
    m_path = PathOf(name);
    // WriteSynced refuses a name that exists, so each attempt draws a new one.
    for (int attempt = 0; attempt < 10; ++attempt) {
        std::filesystem::path tmp = TemporaryBeside(m_path);
        if (system::WriteSynced(tmp, data)) {
            m_tmp = std::move(tmp);
            return true;
        }
    }
    return false;
}

WriteResult StagedFile::Commit(bool replace)
{
    if (m_tmp.empty())
        return WriteResult::Failed;
    // The system's rename removes the temporary file whatever happens.
    const WriteResult result = system::Rename(m_tmp, m_path, replace);
    // Otherwise the destructor would try to remove a name this object no longer owns; a second
    // Commit returns Failed.
    m_tmp.clear();
    return result;
}

void StagedFile::Discard()
{
    if (m_tmp.empty())
        return;
    std::error_code ec;
    std::filesystem::remove(m_tmp, ec);
    m_tmp.clear();
}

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
    // The last, short read fails but still delivers gcount bytes: 70000 bytes come as 65536 and
    // 4464.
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
