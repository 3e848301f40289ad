/*
 * Tries rounding each amount an invoice states, in its totals, VAT breakdown and Skonto terms, to
 * two places and stops at the first that gives an error value.
 */
#include "inbox/amounts.h"

namespace skonto
{

using einvoice::Decimal;

bool HasPrintableAmounts(const einvoice::Invoice& invoice)
{
    const auto printable = [](const Decimal& d) { return !d.Rounded(2).IsError(); };
    // These three are optional; an absent one passes, as there is nothing to print.
    for (const auto& d : {invoice.amountDue, invoice.totalWithVat, invoice.prepaid})
        if (d && !printable(*d))
            return false;
    for (const einvoice::VatBreakdown& v : invoice.vat)
        for (const Decimal& d : {v.rate, v.taxable, v.tax})
            if (!printable(d))
                return false;
    for (const einvoice::SkontoTerm& t : invoice.terms)
        for (const Decimal& d : {t.percent, t.base, t.discount, t.pay})
            if (!printable(d))
                return false;
    return true;
}

} // namespace skonto
