/*
 * Judges one invoice's discount terms against a given day and adds the results up per currency.
 * Evaluate produces an outlook whose terms run parallel to the invoice's own, and Totals::Add uses
 * its `best` index to look the discount up again, so both calls must get the same, unchanged
 * invoice. IsOwedToBuyer draws the line for both: such records get no deadlines and are summed
 * apart from what is to be paid.
 */
#include "cli/evaluate.h"

#include <algorithm>

#include "pay/plan.h"

#include "einvoice/codes.h"

namespace skonto
{

using einvoice::Date;
using einvoice::Decimal;

// A missing amount due does not make an invoice owed to the buyer, and neither does exactly zero;
// only a value below zero or a credit note does.
bool IsOwedToBuyer(const einvoice::Invoice& invoice)
{
    return invoice.IsCreditNote() || (invoice.amountDue && *invoice.amountDue < Decimal{});
}

// The check for money owed comes first, so a credit note that carries a direct debit code is still
// not counted as a collection.
bool IsDirectDebit(const einvoice::Invoice& invoice)
{
    return !IsOwedToBuyer(invoice) &&
           einvoice::PaymentMeansOf(invoice.paymentMeansCode) == einvoice::PaymentMeans::DirectDebit;
}

// Terms without a deadline still get an empty outlook, which keeps the indices parallel; they can
// never become `best`.
InvoiceOutlook Evaluate(const einvoice::Invoice& invoice, const Date& today, std::optional<double> creditRate)
{
    InvoiceOutlook out;
    if (IsOwedToBuyer(invoice)) {
        // Nothing to pay: no deadlines running, nothing overdue.
        out.terms.resize(invoice.terms.size());
        return out;
    }
    // netDate may fall back to a term's deadline, but daysToDue is set only from a real due date.
    // An invoice can therefore have the first without the second.
    out.netDate = pay::DueDateOf(invoice);
    if (invoice.dueDate)
        out.daysToDue = Date::DaysBetween(today, *invoice.dueDate);

    for (std::size_t i = 0; i < invoice.terms.size(); ++i) {
        const einvoice::SkontoTerm& t = invoice.terms[i];
        TermOutlook o;
        if (t.deadline) {
            o.daysLeft = Date::DaysBetween(today, *t.deadline);
            // On the deadline itself daysLeft is 0 and the term is still open; it expires the day
            // after, at -1.
            o.expired = *o.daysLeft < 0;
            // The strict comparison keeps the earlier term when two open ones give the same
            // discount.
            if (!o.expired && (!out.best || t.discount > invoice.terms[*out.best].discount))
                out.best = i;
            if (creditRate && out.netDate) {
                // A deadline after the net date would give negative days and so negative interest;
                // it counts as 0 days of credit instead.
                const int creditDays = std::max(0, Date::DaysBetween(*t.deadline, *out.netDate));
                // Example: paying 980 to save 20, with 20 days between deadline and net date,
                // costs 980·12/100·20/360 = 6.53 at 12 %, so it pays off. At 40 % the interest is
                // 21.78 and it does not. An exact tie counts as not paying off.
                const double interest = t.pay.ToDouble() * *creditRate / 100.0 * creditDays / 360.0;
                o.paysOff = t.discount.ToDouble() - interest > 0.0;
            }
        }
        out.terms.push_back(o);
    }
    return out;
}

// True means the caller may go on, not that something was summed: a record left out of the totals
// also gives true. False is kept for a sum out of range.
bool Totals::Add(const einvoice::Invoice& invoice, const InvoiceOutlook& outlook)
{
    const auto& missing = invoice.missing;
    if (invoice.currency.empty() || !invoice.amountDue ||
        std::find(missing.begin(), missing.end(), einvoice::MissingField::InvalidCurrency) != missing.end())
        return true;
    // Rounded to cents before adding, so the total equals the sum of the rounded amounts.
    const Decimal due = invoice.amountDue->Rounded(2);
    auto entry = std::find_if(byCurrency.begin(), byCurrency.end(),
                              [&](const CurrencyTotals& t) { return t.currency == invoice.currency; });
    // The sums are built in a copy and stored only after the range check below, so a refused
    // invoice leaves the entry and the counters as they were.
    CurrencyTotals next;
    if (entry != byCurrency.end())
        next = *entry;
    next.currency = invoice.currency;
    const bool owed = IsOwedToBuyer(invoice);
    if (owed) {
        // A credit note may state its amount with either sign; -50.00 and 50.00 both add 50.00.
        next.creditNotesAmount = next.creditNotesAmount + (due < Decimal{} ? Decimal{} - due : due);
    } else {
        // Without an open term the best discount is zero, and the full amount goes into
        // payWithBestDiscount. With 1190.00 due and 23.80 off, 1166.20 is added.
        const Decimal best = outlook.best ? invoice.terms[*outlook.best].discount.Rounded(2) : Decimal{};
        next.amountDue = next.amountDue + due;
        next.bestDiscount = next.bestDiscount + best;
        next.payWithBestDiscount = next.payWithBestDiscount + (due - best);
        ++next.invoices;
        if (IsDirectDebit(invoice)) {
            next.directDebitAmount = next.directDebitAmount + due;
            ++next.directDebits;
        }
    }
    for (const Decimal& sum :
         {next.amountDue, next.bestDiscount, next.payWithBestDiscount, next.creditNotesAmount, next.directDebitAmount})
        if (sum.IsError())
            return false;
    if (entry == byCurrency.end())
        byCurrency.push_back(std::move(next));
    else
        *entry = std::move(next);
    ++(owed ? creditNotes : invoices);
    return true;
}

// A currency that has only credit notes has an entry but no invoices, so it is not counted here.
std::size_t Totals::PayableCurrencies() const
{
    return std::size_t(
        std::count_if(byCurrency.begin(), byCurrency.end(), [](const CurrencyTotals& t) { return t.invoices > 0; }));
}

// The pointer leads into byCurrency, and a later Add may move the entries; use it before adding
// more. The search cannot miss, because exactly one entry was counted just before.
const CurrencyTotals* Totals::Single() const
{
    if (PayableCurrencies() != 1)
        return nullptr;
    return &*std::find_if(byCurrency.begin(), byCurrency.end(), [](const CurrencyTotals& t) { return t.invoices > 0; });
}

} // namespace skonto
