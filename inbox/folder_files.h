#pragma once
// Reading the files a walk lists, folder by folder: the folder of the last
// file stays open, so each file opens by its name alone and a file deep in
// the tree costs what one at the top costs. Whatever does not read at once
// (missing, no regular file, too large, unreadable) is read again by its
// path through the readers' own file functions, which name the reason.

#include <memory>
#include <optional>
#include <string>

#include "einvoice/invoice.h"
#include "inbox/csv_invoices.h"

namespace platform
{
class OpenFolder;
}

namespace skonto
{

class FolderFiles
{
public:
    FolderFiles();
    ~FolderFiles();
    FolderFiles(const FolderFiles&) = delete;
    FolderFiles& operator=(const FolderFiles&) = delete;

    // The file at `path` (UTF-8), whole, when it is a regular file of at
    // most `limit` bytes; nothing otherwise.
    std::optional<std::string> Read(const std::string& path, std::size_t limit);

private:
    std::string m_folder; // with its separator at the end, or empty
    std::unique_ptr<platform::OpenFolder> m_open;
};

// einvoice::ReadInvoiceFile and ReadInvoiceCsvFile, through `files`.
einvoice::ReadResult ReadInvoiceFile(FolderFiles& files, const std::string& path);
CsvInvoices ReadInvoiceCsvFile(FolderFiles& files, const std::string& path);

} // namespace skonto
