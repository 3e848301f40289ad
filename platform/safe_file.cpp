// The rules of writing a file safely that both systems share: the temporary
// name, its retries, and which leftovers may go.
#include "platform/safe_file.h"

#include <atomic>
#include <charconv>

#include "platform/safe_file_system.h"

namespace sys = platform::system;

namespace
{

// The folder part of `path` with its separator, "" for a bare name.
std::string FolderPart(const std::string& path)
{
    // Both separators count on every system, so "a/b\c.txt" splits into "a/b\" and "c.txt".
    const std::size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string NamePart(const std::string& path)
{
    const std::size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The process id of ".NAME.<pid>-<n>.tmp" (any NAME when `name` is empty),
// or 0 when `entry` is no such name.
unsigned long WriterOf(std::string_view entry, const std::string& name)
{
    // The length test also keeps the suffix removal below within the entry.
    if (entry.size() < 8 || entry.front() != '.' || !entry.ends_with(".tmp"))
        return 0;
    entry.remove_suffix(4);
    if (!name.empty()) {
        const std::string head = "." + name + ".";
        if (!entry.starts_with(head))
            return 0;
    }
    // The last dot ends NAME, which may hold dots itself. With `name` "a.txt" it must be at index
    // 6: ".a.txt.12-3" passes, while ".a.txt.bak.12-3" has it at 10 and belongs to "a.txt.bak".
    const std::size_t dot = entry.rfind('.');
    if (dot == 0 || dot == std::string_view::npos || (!name.empty() && dot != name.size() + 1))
        return 0;
    const std::string_view rest = entry.substr(dot + 1);
    unsigned long pid = 0, n = 0;
    const auto [end, ec] = std::from_chars(rest.data(), rest.data() + rest.size(), pid);
    // The end is compared before `*end` is read, as the view has no terminator to stop at. A
    // number too large for the type is refused through `ec`.
    if (ec != std::errc() || end == rest.data() || end == rest.data() + rest.size() || *end != '-')
        return 0;
    const auto [end2, ec2] = std::from_chars(end + 1, rest.data() + rest.size(), n);
    if (ec2 != std::errc() || end2 != rest.data() + rest.size())
        return 0;
    return pid;
}

} // namespace

namespace platform
{

bool StagedFile::Write(const std::string& path, std::string_view data)
{
    // Shared by all objects of the process, so two staged files for the same target get different
    // names, also from different threads.
    static std::atomic<unsigned> counter{0};
    // An object holds one temporary file at a time; a second Write drops the uncommitted first
    // one.
    Discard();
    // A path that ends in a separator names a folder and has no name to stage under.
    if (path.empty() || NamePart(path).empty())
        return false;
    const std::string prefix = FolderPart(path) + "." + NamePart(path) + "." + std::to_string(sys::CurrentProcess());
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string tmp = prefix + "-" + std::to_string(counter++) + ".tmp";
        switch (sys::CreateSynced(tmp, path, data)) {
        case SafeWriteResult::Ok:
            m_tmp = tmp;
            m_path = path;
            return true;
        case SafeWriteResult::Exists:
            // Goes on with the loop, where the counter gives the next name; after 100 taken names
            // Write gives up.
            continue;
        case SafeWriteResult::Failed:
            return false;
        }
    }
    return false;
}

SafeWriteResult StagedFile::Commit(bool replace)
{
    if (m_tmp.empty())
        return SafeWriteResult::Failed;
    const SafeWriteResult result = sys::NameFile(m_tmp, m_path, replace);
    // NameFile leaves no temporary file on any result, so the name is forgotten and the
    // destructor's Discard has nothing to remove.
    m_tmp.clear();
    if (result == SafeWriteResult::Ok)
        SyncFolderOf(m_path);
    return result;
}

void StagedFile::Discard()
{
    if (m_tmp.empty())
        return;
    sys::RemovePath(m_tmp);
    m_tmp.clear();
}

SafeWriteResult SafeWrite(const std::string& path, std::string_view data, bool replace)
{
    StagedFile file;
    if (!file.Write(path, data))
        return SafeWriteResult::Failed;
    return file.Commit(replace);
}

SafeWriteResult RenameWithoutReplacing(const std::string& from, const std::string& to)
{
    const SafeWriteResult result = sys::RenameNew(from, to);
    if (result == SafeWriteResult::Ok)
        SyncFolderOf(to);
    return result;
}

bool SyncFolderOf(const std::string& path)
{
    const std::string folder = FolderPart(path);
    // A bare name lies in the current folder.
    return sys::SyncFolder(folder.empty() ? std::string(".") : folder);
}

void RemoveLeftoverTemporaries(const std::string& folder, const std::string& name)
{
    const std::string dir = folder.empty() ? std::string(".") : folder;
    const std::string prefix = dir.back() == '/' || dir.back() == '\\' ? dir : dir + "/";
    const unsigned long self = sys::CurrentProcess();
    for (const std::string& entry : sys::FolderEntries(dir)) {
        const unsigned long pid = WriterOf(entry, name);
        // This process's own files stay, since a StagedFile may still be waiting for its Commit.
        if (pid != 0 && pid != self && sys::ProcessGone(pid))
            sys::RemovePath(prefix + entry);
    }
}

} // namespace platform
