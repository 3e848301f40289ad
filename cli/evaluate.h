#pragma once
// What an invoice's Skonto terms mean on a given day: days left, whether a
// term has expired, whether paying early on the credit line pays off, and
// the best discount still open. Also the running totals over all invoices.

#include <optional>
#include <string>
#include <vector>

#include "einvoice/invoice.h"

namespace skonto
{

struct TermOutlook {
    std::optional<int> daysLeft; // deadline − today; none without a deadline
    bool expired = false;        // the deadline is before today
    std::optional<bool> paysOff; // none without a credit rate or without a net date
};

struct InvoiceOutlook {
    std::vector<TermOutlook> terms;        // parallel to Invoice::terms
    std::optional<einvoice::Date> netDate; // due date, else the latest deadline of a 0 % term
    std::optional<std::size_t> best;       // the open term with the largest discount
    std::optional<int> daysToDue;          // due date − today
};

// `creditRate` is Z in percent per year. Paying a term early pays off when its
// discount exceeds the interest on the amount paid from the deadline to the
// net date on 360 days: discount − pay·Z/100·days/360 > 0.
InvoiceOutlook Evaluate(const einvoice::Invoice& invoice, const einvoice::Date& today,
                        std::optional<double> creditRate);

// Money owed to the buyer, never paid: a credit note, or an invoice whose
// amount due is negative.
bool IsOwedToBuyer(const einvoice::Invoice& invoice);

// An invoice the seller collects: its first payment-means block is 49 or 59
// (direct debit). Never money owed to the buyer.
bool IsDirectDebit(const einvoice::Invoice& invoice);

// The sums of one currency, in cents.
struct CurrencyTotals {
    std::string currency;
    long long invoices = 0;
    einvoice::Decimal amountDue;
    einvoice::Decimal bestDiscount;        // Σ the best open discount per invoice
    einvoice::Decimal payWithBestDiscount; // Σ amount due − best open discount
    einvoice::Decimal creditNotesAmount;   // Σ the credit notes, as a positive amount
    long long directDebits = 0;            // of `invoices`, those collected by direct debit
    einvoice::Decimal directDebitAmount;   // … and their amount due
};

// Sums per currency, in the order the currencies come. An invoice counts
// when it has a currency and an amount due of zero or more; a credit note
// (or a negative amount due) is summed apart. A record without a currency or
// an amount, or whose currency is no ISO 4217 code, is in no total. Add gives
// false, and changes nothing, when a sum would leave the range.
struct Totals {
    long long invoices = 0;
    long long creditNotes = 0;
    std::vector<CurrencyTotals> byCurrency;

    bool Add(const einvoice::Invoice& invoice, const InvoiceOutlook& outlook);
    // The only currency with invoices to pay; none when there are several or none.
    const CurrencyTotals* Single() const;
    // How many currencies have invoices to pay.
    std::size_t PayableCurrencies() const;
};

} // namespace skonto
