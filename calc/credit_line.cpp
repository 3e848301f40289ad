/*
 * Turns the four input texts into a rate, a verdict and instructions for the caller, which applies
 * them to the fields itself. Every text is cleaned before the emptiness test, and numbers are read
 * only once that test passes. Either early return leaves setRate false, so the previous rate
 * output stays.
 */
#include "calc/credit_line.h"

#include <algorithm>

#include "calc/number_text.h"

namespace
{
bool IsSpace(char c)
{
    return c == ' ' || (c >= 9 && c <= 13);
}
} // namespace

bool CleanComparisonText(std::string& s)
{
    const auto first = std::find_if_not(s.begin(), s.end(), IsSpace);
    const auto last = std::find_if_not(s.rbegin(), s.rend(), IsSpace).base();
    // For blank text `last` ends up at the beginning, so the test fails and the result is empty.
    s = first < last ? std::string(first, last) : std::string();
    const auto removed = std::erase(s, '-');
    std::size_t replaced = 0;
    for (char& c : s)
        if (c == '.') {
            c = ',';
            ++replaced;
        }
    return removed + replaced > 0;
}

double AnnualRate(double S, double a, double b)
{
    const double interest = S * 360.0;
    return interest / (b - a);
}

CreditLineOutcome EvaluateCreditLine(const std::array<std::string, kCreditLineInputs>& texts, char decimalMark)
{
    CreditLineOutcome out;
    bool anyEmpty = false;
    for (std::size_t i = 0; i < kCreditLineInputs; ++i) {
        out.cleaned[i] = texts[i];
        out.rewrite[i] = CleanComparisonText(out.cleaned[i]);
        anyEmpty = anyEmpty || out.cleaned[i].empty();
    }
    if (anyEmpty) {
        out.message = kMsgFillAll;
        return out;
    }

    // The numbers come from what the fields hold now.
    auto field = [&](std::size_t i) -> const std::string& { return out.rewrite[i] ? out.cleaned[i] : texts[i]; };
    // Cleaning has removed every minus, so "-3" reads as 3. Days round to whole numbers: "10,5"
    // becomes 11.
    const double Z = ReadNumberText(field(kCreditRate), 2, false);
    const double S = ReadNumberText(field(kSupplierDiscount), 2, false);
    const double a = ReadNumberText(field(kDiscountDays), 0, false);
    const double b = ReadNumberText(field(kPaymentDays), 0, false);
    // Also keeps the divisor b - a above zero.
    if (a >= b) {
        out.message = kMsgNetAfterDiscount;
        return out;
    }

    // With S = 2, a = 10 and b = 30: 720 / 20 = 36 percent.
    out.rate = AnnualRate(S, a, b);
    out.setRate = true;
    out.rateText = FormatNumber(out.rate, 2, true, false, decimalMark);
    // Compares the unrounded rate; one equal to Z counts as not worth it.
    out.message = out.rate > Z ? kMsgWorthIt : kMsgNotWorthIt;
    return out;
}
