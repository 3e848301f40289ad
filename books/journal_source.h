#pragma once
// The payments of the journal of payment runs (pay/journal.h), as the DATEV
// export reads them. A payment is the journal's `überwiesen` row with its
// later events: it is in a period when the bank booked it then (`gebucht`),
// or, with `unbooked`, when it is only transferred and its run was executed
// then. A payment taken back or returned is in no period; one exported
// before (`exportiert`) only with `again`. A row of the journal's earlier
// form records neither the amount due nor the Skonto: its Skonto is unknown.

#include "books/payment.h"
#include "pay/journal_file.h"

namespace books
{

// A source over the journal at `place` (a missing file has no payments).
PaymentSource JournalPayments(const pay::JournalPlace& place);

// "19:23,80/7:1,05" as the journal writes a Skonto's split; none when the
// text is empty or not of that form.
std::optional<std::vector<VatPart>> ParseVatSplit(const std::string& text);

} // namespace books
