/*
 * Expands the paths named by the user into one list of files, with the folders that could not be
 * read as errors beside it. CollectFiles feeds each operand to a single Walker, which gathers
 * files and errors in m_list and remembers visited folders across all operands. Take moves the
 * list out, so it comes last.
 */
#include "cli/walk.h"

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <system_error>
#include <utility>

namespace skonto {

namespace fs = std::filesystem;

namespace {

std::string LowerExtension(const std::string& name)
{
    const std::size_t dot = name.rfind('.');
    // A slash after the last dot means the dot belongs to a folder: "a.b/c" has no extension.
    if (dot == std::string::npos || name.find('/', dot) != std::string::npos)
        return {};
    std::string ext = name.substr(dot);
    for (char& c : ext)
        c = c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
    return ext;
}

class Walker {
public:
    explicit Walker(bool recursive) : m_recursive(recursive) {}

    // A named path that is not a folder is listed whatever its extension, even when stat fails;
    // the extension filter applies only inside folders.
    void Named(const std::string& path)
    {
        struct stat st {};
        if (::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode))
            Folder(path, st);
        else
            m_list.files.push_back({path, LowerExtension(path) == ".csv"});
    }

    FileList Take() { return std::move(m_list); }

private:
    void Folder(const std::string& path, const struct stat& st)
    {
        // Device and inode identify a folder however it was reached, so links in a loop end here
        // and a folder named twice is read once.
        if (!m_seen.insert({st.st_dev, st.st_ino}).second)
            return;
        std::error_code ec;
        std::vector<std::string> names;
        for (fs::directory_iterator it(path, ec), end; !ec && it != end; it.increment(ec))
            names.push_back(it->path().filename().string());
        // An error midway also drops the names read so far: a folder is listed whole or reported.
        if (ec) {
            m_list.errors.push_back({path, "Der Ordner '" + path + "' lässt sich nicht lesen."});
            return;
        }
        // Directory order is unspecified; sorting keeps the list the same from run to run.
        std::sort(names.begin(), names.end());
        const std::string prefix = path.ends_with('/') ? path : path + "/";
        for (const std::string& name : names) {
            const std::string full = prefix + name;
            struct stat entry {};
            if (::stat(full.c_str(), &entry) != 0)
                continue; // a dangling link
            if (S_ISDIR(entry.st_mode)) {
                if (m_recursive)
                    Folder(full, entry);
                continue;
            }
            const std::string ext = LowerExtension(name);
            if (S_ISREG(entry.st_mode) && (ext == ".xml" || ext == ".pdf" || ext == ".csv"))
                m_list.files.push_back({full, ext == ".csv"});
        }
    }

    bool m_recursive;
    FileList m_list;
    std::set<std::pair<dev_t, ino_t>> m_seen;
};

} // namespace

FileList CollectFiles(const std::vector<std::string>& operands, bool recursive)
{
    Walker w(recursive);
    for (const std::string& path : operands)
        w.Named(path);
    return w.Take();
}

} // namespace skonto
