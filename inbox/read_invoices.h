#pragma once
// Reads invoices from files and folders, as `rechnungen`, `zahllauf` and the
// payment window do: e-invoices and CSV lists, with one message per file or
// line that could not be read. ReadInvoiceFiles is quiet (the window's
// reading); ReadInvoices is the command's, with the progress line and the
// messages on standard error.

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "einvoice/invoice.h"
#include "inbox/walk.h"

namespace skonto
{

// `add` gets each invoice whose amounts can be printed, and returns false when
// a sum over the invoices would leave the range (the invoice then counts as
// unreadable).
using AddInvoice = std::function<bool(const std::string& file, const einvoice::Invoice& invoice)>;

// What a reading tells while it goes; each may be empty.
struct ReadEvents {
    std::function<void(std::size_t files)> started;       // the files found, before the first is read
    std::function<void(const std::string& line)> message; // an error or a reader's note (German)
    std::function<void(std::size_t done)> fileDone;       // files read so far
};

// Returns the errors; writes nothing.
std::vector<FileError> ReadInvoiceFiles(const std::vector<std::string>& operands, bool recursive, const AddInvoice& add,
                                        const ReadEvents& events = {});

// The same, with the progress line and each message on standard error as it
// occurs.
std::vector<FileError> ReadInvoices(const std::vector<std::string>& operands, bool recursive, const AddInvoice& add);

} // namespace skonto
