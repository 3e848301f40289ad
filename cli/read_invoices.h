#pragma once
// Reads the invoices named on the command line, as `rechnungen` and
// `zahllauf` both do: e-invoices and CSV lists from files and folders, with
// the progress line, the reader's notes and one message per file or line
// that could not be read.

#include <functional>
#include <string>
#include <vector>

#include "einvoice/invoice.h"
#include "cli/walk.h"

namespace skonto
{

// `add` gets each invoice whose amounts can be printed, and returns false when
// a sum over the invoices would leave the range (the invoice then counts as
// unreadable). Returns the errors, also written to standard error as they occur.
std::vector<FileError> ReadInvoices(const std::vector<std::string>& operands, bool recursive,
                                    const std::function<bool(const std::string&, const einvoice::Invoice&)>& add);

} // namespace skonto
