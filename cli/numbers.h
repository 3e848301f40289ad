#pragma once
// The command's only door to the number core: reading number texts as the
// dialog reads its fields, printing them as the dialog prints them (always
// with the German "," — the command does not follow the user's locale), and
// the dialog's two calculations.

#include <optional>
#include <string>
#include <string_view>

#include "inbox/text.h"

namespace skonto
{

// `text` read as the dialog reads an amount field: "." groups thousands, ","
// is the decimal mark, rounded to `precision` decimals.
double ReadAmount(std::string_view text, int precision);

// "1.166,20" (with `group`) or "1166,20": `precision` decimals, "," as the mark.
std::string GermanNumber(double value, int precision, bool group);
// "36.73": a point and `precision` decimals, for data formats. Empty when not finite.
std::string PlainNumber(double value, int precision);

// The dialog's simple discount for a VAT rate of 0, 7, 16 or 19 percent.
struct SimpleDiscount {
    double grossAfter = 0.0;
    double discount = 0.0;
    double net = 0.0;
    double vat = 0.0;
};
SimpleDiscount ComputeSimpleDiscount(double gross, double ratePercent, int vatPercent);

// The dialog's credit-line comparison on the four texts (credit rate may be
// absent: the rate is still computed, the verdict is not).
struct DialogComparison {
    double creditRate = 0.0;
    double discountPercent = 0.0;
    double discountDays = 0.0;
    double paymentDays = 0.0;
    std::optional<double> rate;  // 360-day rate; none when a >= b
    std::optional<bool> worthIt; // rate > Z; none without a credit rate
    std::string message;         // the dialog's notice for the outcome
};
DialogComparison CompareLikeDialog(std::optional<std::string_view> creditRate, std::string_view discount,
                                   std::string_view discountDays, std::string_view paymentDays);

} // namespace skonto
