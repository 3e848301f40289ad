#pragma once
// The payments of the journal of payment runs (pay/journal.h), as the DATEV
// export reads them. A payment is the journal's `überwiesen` row with its
// later events: it is in a period when the bank booked it then (`gebucht`,
// or `außerhalb gezahlt` for one settled another way: its latest such date),
// or, with `unbooked`, when it is only transferred and its run was executed
// then. A payment taken back or returned is in no period; one exported
// before only with `again`.
//
// Exported before means: in a batch whose `exportiert` rows are followed by
// its `Stapel gespeichert`, or whose file is there (that row lost in a crash
// after the file took its name). The rows of a batch that never took its
// name count for nothing, so its payments export again.
//
// A row recorded without a split (an empty USt-Aufteilung) has no split: its
// Skonto is booked at SKONTO_OHNE_SATZ, or listed. A row of the journal's
// earlier form records neither the amount due nor the Skonto: its Skonto is
// unknown, and it is listed, never guessed.

#include <vector>

#include "books/payment.h"
#include "pay/journal_file.h"

namespace books
{

// The payments of `query` in `journal`, in the order they were made; each
// one's `origin` is the row of its `überwiesen`.
std::vector<Payment> PaymentsOf(const pay::Journal& journal, const PaymentQuery& query);

// A source over the journal at `place`, read without its lock (a missing
// file has no payments).
PaymentSource JournalPayments(const pay::JournalPlace& place);

// "19:23,80/7:1,05" as the journal writes a Skonto's split; none when the
// text is empty or not of that form.
std::optional<std::vector<VatPart>> ParseVatSplit(const std::string& text);

} // namespace books
