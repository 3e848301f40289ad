#include "inbox/amounts.h"

#include <stdexcept>

namespace skonto
{

using einvoice::Decimal;

bool HasPrintableAmounts(const einvoice::Invoice& invoice)
{
    try {
        for (const auto& d : {invoice.amountDue, invoice.totalWithVat, invoice.prepaid})
            if (d)
                d->Rounded(2);
        for (const einvoice::VatBreakdown& v : invoice.vat)
            for (const Decimal& d : {v.rate, v.taxable, v.tax})
                d.Rounded(2);
        for (const einvoice::SkontoTerm& t : invoice.terms)
            for (const Decimal& d : {t.percent, t.base, t.discount, t.pay})
                d.Rounded(2);
    } catch (const std::overflow_error&) {
        return false;
    }
    return true;
}

} // namespace skonto
