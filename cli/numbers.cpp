/*
 * Connects the command line to the calculations of the dialog, so that both give the same figures.
 * Numbers arrive as German text, are cleaned and read, go through the calc functions and come back
 * in plain result structs.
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

// Dots only group thousands here: "1.234,5" becomes "1234,5".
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
    // Any other rate, not just 19, is calculated with the entry for 19 percent.
    default:
        return kVatPosition19;
    }
}

} // namespace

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
    // The order has to match the constants used as indexes below. A missing credit rate is
    // calculated as "0".
    const std::array<std::string, kCreditLineInputs> texts{WithoutDots(creditRate.value_or("0")), WithoutDots(discount),
                                                           WithoutDots(discountDays), WithoutDots(paymentDays)};
    const CreditLineOutcome outcome = EvaluateCreditLine(texts, ',');
    // Reads the text as corrected by the evaluation where there is a correction, so the reported
    // inputs are those it used.
    auto read = [&](std::size_t i, int precision) {
        return ReadNumberText(outcome.rewrite[i] ? outcome.cleaned[i] : texts[i], precision, false);
    };

    DialogComparison c;
    c.creditRate = read(kCreditRate, 2);
    c.discountPercent = read(kSupplierDiscount, 2);
    c.discountDays = read(kDiscountDays, 0);
    c.paymentDays = read(kPaymentDays, 0);
    if (outcome.setRate) {
        c.rate = outcome.rate;
        // Without a credit rate there is nothing to compare with, so worthIt stays unset.
        if (creditRate)
            c.worthIt = outcome.message == kMsgWorthIt;
    }
    // With no credit rate given, the verdict would rest on the substituted "0"; the message is
    // kept only if no rate could be calculated.
    if (!outcome.setRate || creditRate)
        c.message = outcome.message;
    return c;
}

} // namespace skonto
