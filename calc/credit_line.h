#pragma once
// The credit-line comparison: converts the supplier's discount for paying
// early into an annual interest rate on a banking year of 360 days and
// compares it with the interest rate of the account's credit line.

#include <array>
#include <cstddef>
#include <string>

inline constexpr const char kMsgFillAll[] = "Bitte füllen Sie zuerst alle Eingabefelder aus!";
inline constexpr const char kMsgNetAfterDiscount[] =
    "Die Nettozahlung muß nach der Zahlung unter Skontoabzug erfolgen!";
inline constexpr const char kMsgWorthIt[] =
    "Der berechnete Prozentsatz ist größer als der Ihrer Kontokreditlinie, die Nutzung Ihrer "
    "Kreditlinie zur Zahlung mit Skonto lohnt sich.";
inline constexpr const char kMsgNotWorthIt[] =
    "Der berechnete Prozentsatz ist kleiner als der Ihrer Kontokreditlinie, die Nutzung Ihrer "
    "Kreditlinie zur Zahlung mit Skonto lohnt sich nicht.";

// Positions of the four inputs, in the order they are read and cleaned.
enum CreditLineInput : std::size_t {
    kCreditRate = 0,   // IDC_ZKK: interest rate of the credit line Z
    kSupplierDiscount, // IDC_SK: the supplier's discount S
    kDiscountDays,     // IDC_SKZ: discount period a
    kPaymentDays,      // IDC_ZZ: payment term without discount b
    kCreditLineInputs
};

// Cleans one input text: trims white space (bytes 9-13 and 32) at both ends, then removes every
// "-" and replaces every "." by ",". `s` always ends up trimmed and cleaned
// (that is the text tested for emptiness). Returns true when the "-"/"." step
// changed something: only then is the cleaned text written back into its
// field; trimming alone leaves the field as typed, blanks included.
bool CleanComparisonText(std::string& s);

// The discount S (percent) for paying after a instead of b days, as an annual
// rate on 360 days: (S × 360) ÷ (b − a), in this order.
double AnnualRate(double S, double a, double b);

// What one press of "Berechnen" does with the four input texts.
struct CreditLineOutcome {
    // rewrite[i]: set input i's text to cleaned[i] (before anything is read).
    std::array<bool, kCreditLineInputs> rewrite{};
    std::array<std::string, kCreditLineInputs> cleaned;
    // setRate: set the rate output's text to rateText; otherwise leave it.
    bool setRate = false;
    std::string rateText; // the rate with two decimals and `decimalMark`
    double rate = 0.0;
    // The notice to show; always one of the four kMsg texts.
    const char* message = kMsgFillAll;
};

// The whole comparison over the texts as the fields hold them (index by
// CreditLineInput): cleaning, the empty test, reading the numbers from the
// fields' resulting texts, the day test, the rate and the verdict.
CreditLineOutcome EvaluateCreditLine(const std::array<std::string, kCreditLineInputs>& texts, char decimalMark);
