#pragma once
// The payments of the journal of payment runs (pay/journal.h), as the DATEV
// export reads them. Each row of the journal is a transfer: it counts as
// booked only once the bank says so, so without `unbooked` none of them is
// in a period yet, and with it each is dated by its execution date. A row
// records neither the Skonto taken nor its split.

#include <string>

#include "books/payment.h"

namespace books
{

// A source over the journal at `path` (a missing file has no payments).
PaymentSource JournalPayments(const std::string& path);

} // namespace books
