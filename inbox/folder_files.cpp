/*
 * Reads files through one folder kept open between calls, which is replaced when a path's folder
 * part differs from the last one. Both free functions try this first and turn to the readers that
 * take a path when nothing comes back.
 */
#include "inbox/folder_files.h"

#include "einvoice/limits.h"
#include "inbox/file_name.h"
#include "platform/open_folder.h"

namespace skonto
{

FolderFiles::FolderFiles() = default;
FolderFiles::~FolderFiles() = default;

std::optional<std::string> FolderFiles::Read(const std::string& path, std::size_t limit)
{
    std::size_t cut = path.size();
    // "in/a.xml" gives a cut of 3, so folder "in/" and name "a.xml"; without a separator the
    // folder is empty.
    while (cut > 0 && !IsFolderSeparator(path[cut - 1]))
        --cut;
    if (!m_open || path.compare(0, cut, m_folder) != 0 || m_folder.size() != cut) {
        m_folder = path.substr(0, cut);
        m_open = std::make_unique<platform::OpenFolder>(m_folder);
    }
    if (cut == path.size())
        return std::nullopt;
    return m_open->ReadFile(path.substr(cut), limit);
}

einvoice::ReadResult ReadInvoiceFile(FolderFiles& files, const std::string& path)
{
    if (const std::optional<std::string> bytes = files.Read(path, einvoice::kMaxFileBytes))
        return einvoice::ReadInvoiceBytes(*bytes, path);
    return einvoice::ReadInvoiceFile(path);
}

CsvInvoices ReadInvoiceCsvFile(FolderFiles& files, const std::string& path)
{
    if (const std::optional<std::string> bytes = files.Read(path, kMaxCsvBytes))
        return ReadInvoiceCsv(*bytes, path);
    return ReadInvoiceCsvFile(path);
}

} // namespace skonto
