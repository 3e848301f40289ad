#pragma once
// One supplier payment as the bookings for the tax adviser need it, and where
// the payments of a period come from. The writer never reads the journal
// itself: a source hands it these records.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "einvoice/invoice.h"

namespace books
{

// One VAT rate's part of the Skonto: `gross` is that rate's share of the
// discount, tax included.
struct VatPart {
    einvoice::Decimal rate; // percent: 19, 7, 0
    einvoice::Decimal gross;
};

struct Payment {
    std::string seller;
    std::string vatId;
    std::string number;   // the invoice's number
    einvoice::Date booked; // booking date (execution date for a payment not yet booked)
    einvoice::Decimal transferred;
    einvoice::Decimal due; // the invoice's amount due: transferred + discount
    einvoice::Decimal discount;
    // The Skonto's split by rate as recorded with the payment; none when the
    // payment was recorded without one.
    std::optional<std::vector<VatPart>> split;
    // False for a payment whose Skonto was never recorded (it cannot be
    // booked whole).
    bool discountKnown = true;
    // Where the source keeps it (the journal: the row of its `überwiesen`).
    std::size_t origin = 0;
};

// Which payments an export asks for.
struct PaymentQuery {
    einvoice::Date from, to; // booking dates, both included
    bool unbooked = false;   // also payments only transferred, dated by their execution
    bool again = false;      // also payments exported before
};

// Fills `out` with the payments of `query`, in the order they were made.
// False, with `error` (German, naming the file) set, when the records cannot
// be read: a damaged source stops the export.
using PaymentSource =
    std::function<bool(const PaymentQuery& query, std::vector<Payment>& out, std::string& error)>;

} // namespace books
