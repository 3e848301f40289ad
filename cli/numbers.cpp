/*
 * Connects the command's number texts with the calculations in calc, fixing the comma as decimal
 * mark. IsGermanNumber is the strict test of form; ReadAmount and CompareLikeDialog do not call
 * it, so a caller that wants bad input refused has to test first, as the option parser does. The
 * two calculation wrappers translate arguments and results and leave the arithmetic to calc.
 */
#include "cli/numbers.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "calc/credit_line.h"
#include "calc/discount.h"
#include "calc/number_text.h"

namespace skonto
{

namespace
{

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

std::string WithoutDots(std::string_view text)
{
    std::string s(text);
    s.erase(std::remove(s.begin(), s.end(), '.'), s.end());
    return s;
}

// Position of a VAT rate in the dialog's list.
int VatPosition(int vatPercent)
{
    switch (vatPercent) {
    case 0:
        return 0;
    case 7:
        return 1;
    case 16:
        return 2;
    // Any rate other than 0, 7 and 16 lands here; the option parser lets only 19 through besides
    // those.
    default:
        return kVatPosition19;
    }
}

} // namespace

bool IsGermanNumber(std::string_view text)
{
    if (!text.empty() && text.front() == '-')
        text.remove_prefix(1);
    const std::size_t comma = text.find(',');
    std::string_view integer = text.substr(0, comma);
    if (comma != std::string_view::npos) {
        const std::string_view fraction = text.substr(comma + 1);
        if (fraction.empty() || !std::all_of(fraction.begin(), fraction.end(), IsDigit))
            return false;
    }
    // Refuses an empty text, a lone "-" and ",5": digits are required before the comma.
    if (integer.empty())
        return false;
    if (integer.find('.') == std::string_view::npos)
        return std::all_of(integer.begin(), integer.end(), IsDigit);
    // Grouped: 1 to 3 digits, then groups of exactly three.
    const std::size_t first = integer.find('.');
    if (first == 0 || first > 3)
        return false;
    for (std::size_t i = 0; i < integer.size(); ++i) {
        // Dots belong at the first dot and every fourth place after it. In "1.190" the first dot
        // is at 1 and the next would be at 5, the end.
        const bool dotPlace = i >= first && (i - first) % 4 == 0;
        if (dotPlace ? integer[i] != '.' : !IsDigit(integer[i]))
            return false;
    }
    // The last group must be full: "1.190" leaves 5 − 1 = 4 and passes, "1.19" leaves 3 and fails.
    return (integer.size() - first) % 4 == 0;
}

double ReadAmount(std::string_view text, int precision)
{
    return ReadNumberText(text, precision, true);
}

std::string GermanNumber(double value, int precision, bool group)
{
    return FormatNumber(value, precision, true, group, ',');
}

std::string PlainNumber(double value, int precision)
{
    return FormatNumber(value, precision, false, false, ',');
}

SimpleDiscount ComputeSimpleDiscount(double gross, double ratePercent, int vatPercent)
{
    const DiscountResult r = ComputeDiscount(gross, ratePercent, VatPosition(vatPercent));
    return {r.grossAfter, r.discount, r.net, r.vat};
}

DialogComparison CompareLikeDialog(std::optional<std::string_view> creditRate, std::string_view discount,
                                   std::string_view discountDays, std::string_view paymentDays)
{
    // The order of the texts must match the index constants used below. Grouping dots go first, so
    // "1.190" is passed on as "1190"; a missing credit rate is passed as "0".
    const std::array<std::string, kCreditLineInputs> texts{WithoutDots(creditRate.value_or("0")), WithoutDots(discount),
                                                           WithoutDots(discountDays), WithoutDots(paymentDays)};
    const CreditLineOutcome outcome = EvaluateCreditLine(texts, ',');
    auto read = [&](std::size_t i, int precision) {
        // Prefers the cleaned text where the outcome calls for a rewrite, and otherwise reads the
        // text that was passed in.
        return ReadNumberText(outcome.rewrite[i] ? outcome.cleaned[i] : texts[i], precision, false);
    };

    DialogComparison c;
    c.creditRate = read(kCreditRate, 2);
    c.discountPercent = read(kSupplierDiscount, 2);
    c.discountDays = read(kDiscountDays, 0);
    c.paymentDays = read(kPaymentDays, 0);
    if (outcome.setRate) {
        c.rate = outcome.rate;
        if (creditRate)
            c.worthIt = outcome.message == kMsgWorthIt;
    }
    // When a rate was found without a credit rate, the notice would judge the "0" put in above, so
    // it is left out. If no rate came out, the notice is kept in either case.
    if (!outcome.setRate || creditRate)
        c.message = outcome.message;
    return c;
}

} // namespace skonto
