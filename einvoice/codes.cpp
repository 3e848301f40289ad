#include "einvoice/codes.h"

#include <algorithm>
#include <iterator>

namespace einvoice
{

namespace
{

std::string_view Trimmed(std::string_view s)
{
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\n' || s.front() == '\r'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\n' || s.back() == '\r'))
        s.remove_suffix(1);
    return s;
}

} // namespace

bool IsCreditNoteTypeCode(std::string_view code)
{
    code = Trimmed(code);
    return std::find(std::begin(kCreditNoteTypeCodes), std::end(kCreditNoteTypeCodes), code) !=
           std::end(kCreditNoteTypeCodes);
}

PaymentMeans PaymentMeansOf(std::string_view code)
{
    code = Trimmed(code);
    if (code.empty())
        return PaymentMeans::None;
    if (code == "30" || code == "31" || code == "42" || code == "58")
        return PaymentMeans::Transfer;
    if (code == "49" || code == "59")
        return PaymentMeans::DirectDebit;
    return PaymentMeans::Other;
}

std::string PaymentMeansName(std::string_view code)
{
    switch (PaymentMeansOf(code)) {
    case PaymentMeans::Transfer:
        return "transfer";
    case PaymentMeans::DirectDebit:
        return "direct_debit";
    case PaymentMeans::Other:
        return std::string(Trimmed(code));
    case PaymentMeans::None:
        break;
    }
    return {};
}

} // namespace einvoice
