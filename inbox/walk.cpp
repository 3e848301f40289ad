#include "inbox/walk.h"

#include <algorithm>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <system_error>
#include <utility>

#include "inbox/file_name.h"
#include "platform/open_folder.h"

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

bool IsInvoiceExtension(const std::string& ext)
{
    return ext == ".xml" || ext == ".pdf" || ext == ".csv";
}

// Why the system did not open a path, in German; it follows "lässt sich
// nicht lesen:" after a file's or a folder's name alike.
std::string Reason(const std::error_code& ec, bool link)
{
    if (ec == std::errc::filename_too_long)
        return "der Pfad ist länger, als das System erlaubt";
    if (ec == std::errc::permission_denied || ec == std::errc::operation_not_permitted)
        return "der Zugriff ist nicht erlaubt";
    if (ec == std::errc::too_many_symbolic_link_levels)
        return "die Verknüpfungen führen im Kreis";
    if (ec == std::errc::no_such_file_or_directory || ec == std::errc::not_a_directory)
        return link ? "die Verknüpfung zeigt ins Leere" : "der Pfad führt ins Leere";
    return "das System meldet den Fehler " + std::to_string(ec.value());
}

class Walker
{
public:
    explicit Walker(bool recursive) : m_recursive(recursive) {}

    void Named(const std::string& path)
    {
        std::error_code ec;
        const fs::file_status st = fs::status(PathFromName(path), ec);
        if (fs::is_directory(st))
            Folder(path);
        else if (fs::is_regular_file(st) || st.type() == fs::file_type::not_found)
            m_list.files.push_back({path, LowerExtension(path) == ".csv"}); // a missing one is the reader's to report
        else if (ec)
            Unreadable(path, Reason(ec, false));
        else
            m_list.errors.push_back({path, "'" + path + "' ist keine Datei."});
    }

    FileList Take() { return std::move(m_list); }

private:
    void Unreadable(const std::string& path, const std::string& reason)
    {
        m_list.errors.push_back({path, "'" + path + "' lässt sich nicht lesen: " + reason + "."});
    }

    // `open` is the folder opened already (by its name in its parent), or
    // null.
    void Folder(const std::string& path, std::unique_ptr<platform::OpenFolder> open = nullptr)
    {
        // A folder is known by the system's identity of it, asked once per
        // folder: resolving every link of its path instead would cost time
        // in proportion to its depth.
        std::vector<platform::FolderEntry> entries;
        std::error_code ec;
        if (platform::PathTooLong(path)) {
            ec = std::make_error_code(std::errc::filename_too_long);
        } else {
            if (!open)
                open = std::make_unique<platform::OpenFolder>(path);
            ec = open->Error();
            if (!ec) {
                if (const auto id = open->Identity(); id && !m_seen.insert(*id).second)
                    return;
                ec = open->List(entries);
            }
        }
        if (ec) {
            m_list.errors.push_back({path, "Der Ordner '" + path + "' lässt sich nicht lesen: " + Reason(ec, false) + "."});
            return;
        }
        std::sort(entries.begin(), entries.end(),
                  [](const platform::FolderEntry& a, const platform::FolderEntry& b) { return a.name < b.name; });
        const std::string prefix = !path.empty() && IsFolderSeparator(path.back()) ? path : path + kFolderSeparator;
        for (const platform::FolderEntry& e : entries) {
            const std::string full = prefix + e.name;
            if (e.type == platform::EntryType::Folder && m_recursive && !platform::PathTooLong(full)) {
                // The subfolder opens by its name in this folder, which then
                // closes, so depth holds no descriptors; a later subfolder
                // opens this one again by its path.
                if (!open)
                    open = std::make_unique<platform::OpenFolder>(path);
                auto child = std::make_unique<platform::OpenFolder>(*open, e.name, full);
                open.reset();
                Folder(full, std::move(child));
            } else {
                Listed(full, e);
            }
        }
    }

    void Listed(const std::string& full, const platform::FolderEntry& e)
    {
        using platform::EntryType;
        const std::string ext = LowerExtension(e.name);
        EntryType type = e.type;
        const bool link = type == EntryType::Link;
        // What is neither an invoice's name nor, walking subfolders, possibly
        // a folder is no loss when it cannot be read.
        const bool wanted = IsInvoiceExtension(ext) || (m_recursive && type != EntryType::File);
        if (platform::PathTooLong(full) && type != EntryType::Folder) {
            if (wanted)
                Unreadable(full, Reason(std::make_error_code(std::errc::filename_too_long), link));
            return;
        }
        if (link || type == EntryType::Unknown) {
            // Only here does the walk ask about the entry itself: where the
            // listing leaves its type open, and behind a link.
            std::error_code ec;
            const fs::file_status st = fs::status(PathFromName(full), ec);
            if (ec || st.type() == fs::file_type::not_found) {
                if (wanted)
                    Unreadable(full, Reason(ec ? ec : std::make_error_code(std::errc::no_such_file_or_directory), link));
                return;
            }
            type = fs::is_directory(st) ? EntryType::Folder : fs::is_regular_file(st) ? EntryType::File : EntryType::Other;
        }
        if (type == EntryType::Folder) {
            if (m_recursive)
                Folder(full);
        } else if (type == EntryType::File && IsInvoiceExtension(ext)) {
            m_list.files.push_back({full, ext == ".csv"});
        }
    }

    bool m_recursive;
    FileList m_list;
    std::set<platform::FolderIdentity> m_seen;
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
