#include "cli/evaluate.h"

#include <algorithm>
#include <stdexcept>

namespace skonto
{

using einvoice::Date;
using einvoice::Decimal;

InvoiceOutlook Evaluate(const einvoice::Invoice& invoice, const Date& today, std::optional<double> creditRate)
{
    InvoiceOutlook out;
    out.netDate = invoice.dueDate;
    if (invoice.dueDate)
        out.daysToDue = Date::DaysBetween(today, *invoice.dueDate);
    if (!out.netDate) {
        for (const einvoice::SkontoTerm& t : invoice.terms)
            if (t.deadline && t.percent == Decimal{} && (!out.netDate || *t.deadline > *out.netDate))
                out.netDate = t.deadline;
    }

    for (std::size_t i = 0; i < invoice.terms.size(); ++i) {
        const einvoice::SkontoTerm& t = invoice.terms[i];
        TermOutlook o;
        if (t.deadline) {
            o.daysLeft = Date::DaysBetween(today, *t.deadline);
            o.expired = *o.daysLeft < 0;
            if (!o.expired && (!out.best || t.discount > invoice.terms[*out.best].discount))
                out.best = i;
            if (creditRate && out.netDate) {
                const int creditDays = std::max(0, Date::DaysBetween(*t.deadline, *out.netDate));
                const double interest = t.pay.ToDouble() * *creditRate / 100.0 * creditDays / 360.0;
                o.paysOff = t.discount.ToDouble() - interest > 0.0;
            }
        }
        out.terms.push_back(o);
    }
    return out;
}

bool HasPrintableAmounts(const einvoice::Invoice& invoice)
{
    try {
        for (const auto& d : {invoice.amountDue, invoice.totalWithVat})
            if (d)
                d->Rounded(2);
        for (const einvoice::SkontoTerm& t : invoice.terms)
            for (const Decimal& d : {t.percent, t.base, t.discount, t.pay})
                d.Rounded(2);
    } catch (const std::overflow_error&) {
        return false;
    }
    return true;
}

void Totals::Add(const einvoice::Invoice& invoice, const InvoiceOutlook& outlook)
{
    const Decimal due = invoice.amountDue.value_or(Decimal{}).Rounded(2);
    const Decimal best = outlook.best ? invoice.terms[*outlook.best].discount.Rounded(2) : Decimal{};
    const Decimal newAmountDue = amountDue + due;
    const Decimal newBestDiscount = bestDiscount + best;
    const Decimal newPay = payWithBestDiscount + (due - best);
    amountDue = newAmountDue;
    bestDiscount = newBestDiscount;
    payWithBestDiscount = newPay;
    ++invoices;
}

} // namespace skonto
