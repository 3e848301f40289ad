#pragma once
// What the XML reader collects while it streams through an invoice, before
// the record is assembled: the values as found, and the Skonto terms in file
// order with what each needs to be computed once the whole file is read (the
// issue date and the amount due may come after the terms).

#include <optional>
#include <string>
#include <vector>

#include "einvoice/invoice.h"

namespace einvoice
{

struct RawTerm {
    TermSource source = TermSource::Line;
    std::optional<int> days;        // TAGE, or a period in days
    std::optional<Date> basisDate;  // structured: the date the period counts from
    std::optional<Date> deadline;   // structured without a period: the block's due date
    std::optional<Decimal> percent; // missing only in a structured block
    std::optional<Decimal> base;    // BASISBETRAG / BasisAmount
    std::optional<Decimal> actual;  // ActualDiscountAmount
    std::optional<Decimal> stated;  // UBL SettlementDiscountAmount: the discount itself
    bool periodIgnored = false;     // a period in another unit than days
    bool untilDueDate = false;      // words: runs to the invoice's due date
    bool countDays = false;         // only a deadline: its days are counted from the issue date
    bool rateFromWords = false;     // a block dated by its due date, the rate read from its text
};

struct Collected {
    Invoice invoice;                     // number, seller, dates, amounts, VAT rates, warnings
    std::optional<Date> paymentDueDate;  // UBL PaymentMeans/PaymentDueDate
    std::vector<Date> dueDateCandidates; // CII blocks whose due date is no discount's deadline
    std::vector<RawTerm> terms;

    bool documentHeader = false;             // CII rsm:ExchangedDocument seen
    std::vector<std::string> notes;          // the invoice notes (BT-22), untrimmed
    std::optional<int> netDays;              // a net term in words: days from the issue date
    std::optional<Date> netDate;             // … or its date
    bool vatIncomplete = false;              // a VAT breakdown line without its amounts: no split
    std::vector<std::size_t> vatWithoutRate; // taxed lines of invoice.vat that state no rate
};

// The record: terms computed (deadline, base, discount, amount to pay),
// structured terms that repeat a text line dropped, the due date chosen.
// A due date before the issue date is dropped, and so is a Skonto term that
// runs out before it, each with a warning. None when an amount leaves the
// exact range.
std::optional<Invoice> Assemble(Collected collected);

} // namespace einvoice
