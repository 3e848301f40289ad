#include "inbox/walk.h"

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <system_error>
#include <utility>

#include "inbox/file_name.h"

namespace skonto
{

namespace fs = std::filesystem;

namespace
{

std::string LowerExtension(const std::string& name)
{
    const std::size_t dot = name.rfind('.');
    if (dot == std::string::npos || std::any_of(name.begin() + std::ptrdiff_t(dot), name.end(), IsFolderSeparator))
        return {};
    std::string ext = name.substr(dot);
    for (char& c : ext)
        c = c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
    return ext;
}

class Walker
{
public:
    explicit Walker(bool recursive) : m_recursive(recursive) {}

    void Named(const std::string& path)
    {
        std::error_code ec;
        if (fs::is_directory(PathFromName(path), ec))
            Folder(path);
        else
            m_list.files.push_back({path, LowerExtension(path) == ".csv"});
    }

    FileList Take() { return std::move(m_list); }

private:
    void Folder(const std::string& path)
    {
        // A folder is known by its path with every link resolved.
        std::error_code ec;
        const fs::path real = fs::canonical(PathFromName(path), ec);
        if (!ec && !m_seen.insert(real.native()).second)
            return;
        std::vector<std::string> names;
        for (fs::directory_iterator it(PathFromName(path), ec), end; !ec && it != end; it.increment(ec))
            names.push_back(NameFromPath(it->path().filename()));
        if (ec) {
            m_list.errors.push_back({path, "Der Ordner '" + path + "' lässt sich nicht lesen."});
            return;
        }
        std::sort(names.begin(), names.end());
        const std::string prefix = !path.empty() && IsFolderSeparator(path.back()) ? path : path + kFolderSeparator;
        for (const std::string& name : names) {
            const std::string full = prefix + name;
            const fs::file_status st = fs::status(PathFromName(full), ec); // follows links; a dangling one is not found
            if (fs::is_directory(st)) {
                if (m_recursive)
                    Folder(full);
                continue;
            }
            const std::string ext = LowerExtension(name);
            if (fs::is_regular_file(st) && (ext == ".xml" || ext == ".pdf" || ext == ".csv"))
                m_list.files.push_back({full, ext == ".csv"});
        }
    }

    bool m_recursive;
    FileList m_list;
    std::set<fs::path::string_type> m_seen;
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
