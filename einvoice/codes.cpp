/*
 * Answers yes/no and classification questions about short invoice codes by comparing them with
 * fixed lists. Each public function trims XML white space from the code, directly or through
 * PaymentMeansOf, and then compares exactly, so case and leading zeros count. Currency lookups go
 * through a binary search over two packed strings, while the other lists are short enough to
 * compare one by one. Nothing here keeps state, so calls may come in any order.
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

namespace
{

// ISO 4217: the current codes, then the withdrawn ones; each list sorted.
constexpr std::string_view kCurrentCurrencies =
    "AED AFN ALL AMD ANG AOA ARS AUD AWG AZN BAM BBD BDT BGN BHD BIF BMD BND BOB BOV BRL BSD BTN BWP BYN BZD CAD "
    "CDF CHE CHF CHW CLF CLP CNY COP COU CRC CUC CUP CVE CZK DJF DKK DOP DZD EGP ERN ETB EUR FJD FKP GBP GEL GHS "
    "GIP GMD GNF GTQ GYD HKD HNL HTG HUF IDR ILS INR IQD IRR ISK JMD JOD JPY KES KGS KHR KMF KPW KRW KWD KYD KZT "
    "LAK LBP LKR LRD LSL LYD MAD MDL MGA MKD MMK MNT MOP MRU MUR MVR MWK MXN MXV MYR MZN NAD NGN NIO NOK NPR NZD "
    "OMR PAB PEN PGK PHP PKR PLN PYG QAR RON RSD RUB RWF SAR SBD SCR SDG SEK SGD SHP SLE SLL SOS SRD SSP STN SVC "
    "SYP SZL THB TJS TMT TND TOP TRY TTD TWD TZS UAH UGX USD USN UYI UYU UYW UZS VED VES VND VUV WST XAF XAG XAU "
    "XBA XBB XBC XBD XCD XCG XDR XOF XPD XPF XPT XSU XUA YER ZAR ZMW ZWG ZWL";
// A new code must go in at its sorted place, and each literal but the last must keep its trailing
// blank, or the entries after it shift out of step.
constexpr std::string_view kWithdrawnCurrencies =
    "ADP AFA ALK AON AOR ARA ARP ATS AYM AZM BAD BEC BEF BEL BGL BOP BRB BRC BRE BRN BRR BYB BYR CSD CSK CYP DDM "
    "DEM ECS ECV EEK ESA ESB ESP FIM FRF GEK GHC GRD GWP HRD HRK IEP ILP ILR ITL LTL LTT LUC LUF LUL LVL LVR MGF "
    "MLF MRO MTL MXP MZM NIC NLG PEI PES PLZ PTE ROL RUR SDD SIT SKK SRG STD SUR TJR TMM TPE TRL UAK UGS USS UYP "
    "VEB VEF VNN XEU XFO XFU YUD YUM YUN ZAL ZMK ZRN ZRZ ZWD ZWN ZWR";

// The last entry has no blank after it, hence the + 1: "AAA BBB CCC" is 11 characters long and (11
// + 1) / 4 gives 3 entries, with entry 1 starting at offset 4.
bool InList(std::string_view list, std::string_view code)
{
    // Three letters and a blank each: a binary search over the entries.
    std::size_t lo = 0, hi = (list.size() + 1) / 4;
    // The range is half-open: hi is never read, and an empty range means the code is absent.
    while (lo < hi) {
        const std::size_t mid = (lo + hi) / 2;
        const std::string_view entry = list.substr(mid * 4, 3);
        if (entry == code)
            return true;
        if (entry < code)
            lo = mid + 1;
        else
            hi = mid;
    }
    return false;
}

} // namespace

bool IsTaxedCategory(std::string_view category)
{
    category = TrimXmlSpace(category);
    return category == "S" || category == "H" || category == "AA" || category == "L" || category == "M";
}

bool IsIsoCurrency(std::string_view code)
{
    code = TrimXmlSpace(code);
    // The size test only spares the searches, since an entry of three letters equals no code of
    // another length.
    return code.size() == 3 && (InList(kCurrentCurrencies, code) || InList(kWithdrawnCurrencies, code));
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
    // An unknown code also lands here, so Other does not imply a valid code.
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
        // The view is copied into a string of its own, so the result does not depend on the
        // caller's buffer.
        return std::string(TrimXmlSpace(code));
    case PaymentMeans::None:
        break;
    }
    return {};
}

} // namespace einvoice
