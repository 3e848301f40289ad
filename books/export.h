#pragma once
// One DATEV export: the payments of a period booked line by line, the ones
// that cannot be booked whole listed with their reason, the batch file
// written once and never over another file, and the summaries the command
// and the window show.

#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "books/bookings.h"
#include "books/creditors.h"
#include "books/extf.h"
#include "books/payment.h"
#include "books/settings.h"

namespace books
{

struct ExportedPayment {
    Payment payment;
    std::vector<Line> lines;
};

struct NotExported {
    Payment payment;
    std::string reason;
};

struct ExportTotals {
    std::size_t payments = 0, lines = 0;
    einvoice::Decimal amount, discount; // of the exported payments
};

struct Export {
    einvoice::Date from, to;
    std::vector<ExportedPayment> exported;
    std::vector<NotExported> notExported;
    ExportTotals totals;
    std::optional<std::string> file; // set once written
};

// Books every payment of `payments` (in the order given). A payment with
// nothing to book (no Skonto with --nur-skonto) is in neither list.
Export BookPayments(const std::vector<Payment>& payments, const einvoice::Date& from, const einvoice::Date& to,
                    const Creditors& creditors, const Settings& s);

// All lines of the exported payments, in order.
std::vector<Line> AllLines(const Export& e);

// The batch file of `e`, bytes as written.
std::string BatchBytes(const Export& e, const Settings& s, const CreationTime& created);

enum class WriteStatus { Written, Exists, Failed };

// Writes the batch of `e` to `path` safely (all or nothing) and never over a
// file that is there; sets `e.file` when written.
WriteStatus WriteBatch(Export& e, const std::string& path, const Settings& s, const CreationTime& created);

// "Keine Zahlungen vom 01.03.2026 bis 31.03.2026 zu exportieren."
std::string NothingMessage(const einvoice::Date& from, const einvoice::Date& to);

// The summary for a person: the file, the numbers of payments and lines, the
// sums per account, and the payments not exported with their reasons.
void WriteTextSummary(std::ostream& out, const Export& e);
// The same as JSON (amounts as strings with a dot; `file` null when none).
void WriteJsonSummary(std::ostream& out, const Export& e);

} // namespace books
