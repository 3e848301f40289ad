/*
 * Maps an e-invoice to field texts, working from the first Skonto term alone; further terms are
 * ignored. FillFromInvoice formats through Amount and Days, and VatPosition turns the list of
 * rates into a list index.
 */
#include "app/invoice_fill.h"

#include <array>
#include <string>

#include "calc/discount.h"
#include "calc/number_text.h"
#include "platform/regional.h"

namespace
{

// Written as the dialog writes its numbers: the user's decimal mark, grouped.
CString Amount(const einvoice::Decimal& d)
{
    return CString(FormatNumber(d.ToDouble(), 2, true, true, platform::DecimalMark()).c_str());
}
CString Days(int days)
{
    return CString(std::to_string(days));
}

// The VAT list's rates, by position.
constexpr std::array<int, 4> kVatListRates{0, 7, 16, 19};
// Ties this table to the position the calculation uses for 19 %, so moving that entry on one side
// only fails to compile.
static_assert(kVatListRates[kVatPosition19] == 19);

std::optional<int> VatPosition(const std::vector<einvoice::Decimal>& rates)
{
    if (rates.size() != 1)
        return std::nullopt;
    // A single rate of 7 % gives position 1; a single rate of 5 % matches no entry and leaves the
    // position unset.
    for (std::size_t i = 0; i < kVatListRates.size(); ++i)
        if (rates.front() == einvoice::Decimal{kVatListRates[i], 0})
            return int(i);
    return std::nullopt;
}

} // namespace

InvoiceFill FillFromInvoice(const einvoice::Invoice& invoice)
{
    InvoiceFill fill;
    if (invoice.terms.empty()) {
        if (invoice.amountDue)
            fill.gross = Amount(*invoice.amountDue);
        return fill;
    }
    const einvoice::SkontoTerm& term = invoice.terms.front();
    fill.hasSkonto = true;
    fill.deadline = term.deadline;
    fill.fromWords = term.source == einvoice::TermSource::Words;
    fill.gross = Amount(term.base);
    fill.rate = Amount(term.percent);
    // Days stated in the term win over its deadline.
    if (term.days)
        fill.discountDays = Days(*term.days);
    else if (term.deadline && invoice.issueDate)
        fill.discountDays = Days(einvoice::Date::DaysBetween(*invoice.issueDate, *term.deadline));
    if (invoice.dueDate && invoice.issueDate)
        fill.paymentDays = Days(einvoice::Date::DaysBetween(*invoice.issueDate, *invoice.dueDate));
    fill.vatPosition = VatPosition(invoice.vatRates);
    return fill;
}
