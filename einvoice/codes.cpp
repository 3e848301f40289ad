/*
 * Sorts the code strings of an invoice into credit note or not, and into kinds of payment. Codes
 * are compared as trimmed text, not as numbers, so "030" is not "30"; PaymentMeansName builds on
 * PaymentMeansOf.
 */
#include "einvoice/codes.h"

#include <algorithm>
#include <iterator>

#include "einvoice/xml_reader.h"

namespace einvoice
{

bool IsCreditNoteTypeCode(std::string_view code)
{
    code = TrimXmlSpace(code);
    return std::find(std::begin(kCreditNoteTypeCodes), std::end(kCreditNoteTypeCodes), code) !=
           std::end(kCreditNoteTypeCodes);
}

PaymentMeans PaymentMeansOf(std::string_view code)
{
    code = TrimXmlSpace(code);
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
        // Trimmed again, since PaymentMeansOf trims only its own view: " 48 " gives "48".
        return std::string(TrimXmlSpace(code));
    case PaymentMeans::None:
        break;
    }
    return {};
}

} // namespace einvoice
