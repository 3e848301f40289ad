// The credit-line comparison over the four input texts: cleaning and writing
// back, the two notices, the rate text and the verdict. Runs with the German
// decimal mark and the C library's locale German.
#include <clocale>
#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include "calc/credit_line.h"
#include "calc/number_text.h"

#include "support/german_locale.h"

namespace
{

// Runs EvaluateCreditLine over a table of typed inputs and checks what the outcome tells its
// caller to write and say. Each row supplies four texts; the parameterized test merges the rewrite
// flags and cleaned texts into what the fields would then hold, and compares the rate and the
// message as well. Two separate tests pin the decimal mark passed by the caller and the exact
// bytes of the messages.
struct ComparisonCase {
    const char* name;
    const char* typed[kCreditLineInputs];       // ZKK, SK, SKZ, ZZ as typed
    const char* fieldsAfter[kCreditLineInputs]; // what each field holds afterwards
    const char* rateText;                       // nullptr: the rate field is left alone
    const char* message;
};

class CreditLineTable : public ::testing::TestWithParam<ComparisonCase>
{
};

TEST_P(CreditLineTable, Evaluates)
{
    const ComparisonCase& c = GetParam();
    std::array<std::string, kCreditLineInputs> texts;
    for (std::size_t i = 0; i < kCreditLineInputs; ++i)
        texts[i] = c.typed[i];

    const CreditLineOutcome out = EvaluateCreditLine(texts, ',');

    for (std::size_t i = 0; i < kCreditLineInputs; ++i) {
        // cleaned[i] counts only where rewrite[i] is set; otherwise the typed text stands, blanks
        // included. So " -12 " becomes "12", while " 12 " stays as typed.
        const std::string& after = out.rewrite[i] ? out.cleaned[i] : texts[i];
        EXPECT_EQ(after, c.fieldsAfter[i]) << "field " << i;
        // A rewrite must change something: a field that needs no cleaning has to be left alone.
        if (out.rewrite[i]) {
            EXPECT_NE(out.cleaned[i], texts[i]) << "field " << i << " rewritten unchanged";
        }
    }
    // A null rateText expects no write to the rate field at all, which differs from writing 0,00.
    // The text is compared only when there is one, since a std::string cannot be compared with a
    // null pointer.
    EXPECT_EQ(out.setRate, c.rateText != nullptr);
    if (c.rateText) {
        EXPECT_EQ(out.rateText, c.rateText);
    }
    EXPECT_STREQ(out.message, c.message);
}

// The expected rates follow SK × 360 / (ZZ − SKZ): 2 × 360 / (30 − 10) = 36,00 and 3 × 360 / (60 −
// 14) = 23,48. Days are rounded first, so 10,4 and 10,6 become 10 and 11 and give 720,00. Only a
// rate strictly above ZKK is worth it, and text without a number counts as 0.
const ComparisonCase kComparisonCases[] = {
    {"WorthIt", {"12", "2", "10", "30"}, {"12", "2", "10", "30"}, "36,00", kMsgWorthIt},
    {"EqualRatesNotWorthIt", {"36", "2", "10", "30"}, {"36", "2", "10", "30"}, "36,00", kMsgNotWorthIt},
    {"RateRounded", {"10", "3", "14", "60"}, {"10", "3", "14", "60"}, "23,48", kMsgWorthIt},
    // r = 12.3428…: shown like Z, still greater.
    {"UnroundedRateCompared", {"12,34", "0,24", "3", "10"}, {"12,34", "0,24", "3", "10"}, "12,34", kMsgWorthIt},
    {"DaysRoundedToWhole", {"10", "2", "10,4", "10,6"}, {"10", "2", "10,4", "10,6"}, "720,00", kMsgWorthIt},
    {"SameDays", {"10", "2", "30", "30"}, {"10", "2", "30", "30"}, nullptr, kMsgNetAfterDiscount},
    {"DiscountPeriodLonger", {"10", "2", "31", "30"}, {"10", "2", "31", "30"}, nullptr, kMsgNetAfterDiscount},
    {"EmptyInput", {"10", "", "10", "30"}, {"10", "", "10", "30"}, nullptr, kMsgFillAll},
    {"BlanksOnlyLeftAlone", {"10", "2", "   ", "30"}, {"10", "2", "   ", "30"}, nullptr, kMsgFillAll},
    {"MinusOnlyWrittenBackEmpty", {"10", " - ", "10", "30"}, {"10", "", "10", "30"}, nullptr, kMsgFillAll},
    {"AllCleanedBeforeNotice", {"1.5", "-", "", "-30"}, {"1,5", "", "", "30"}, nullptr, kMsgFillAll},
    {"MinusDroppedDotToComma", {"10", "-2.5", "10", "30"}, {"10", "2,5", "10", "30"}, "45,00", kMsgWorthIt},
    {"DotIsDecimalMark", {"1.5", "2", "10", "30"}, {"1,5", "2", "10", "30"}, "36,00", kMsgWorthIt},
    {"UntouchedKeepsBlanks", {" 12 ", "\t2", "10 ", "30"}, {" 12 ", "\t2", "10 ", "30"}, "36,00", kMsgWorthIt},
    {"RewrittenLosesBlanks", {" -12 ", "2", "10", "30"}, {"12", "2", "10", "30"}, "36,00", kMsgWorthIt},
    {"DiscountWithoutNumber", {"10", "abc", "10", "30"}, {"10", "abc", "10", "30"}, "0,00", kMsgNotWorthIt},
    {"DaysWithoutNumber", {"10", "2", "abc", "abc"}, {"10", "2", "abc", "abc"}, nullptr, kMsgNetAfterDiscount},
};
// The row name becomes part of the test name, so it must be unique and hold only letters, digits
// or underscores.
INSTANTIATE_TEST_SUITE_P(Worked, CreditLineTable, ::testing::ValuesIn(kComparisonCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CreditLine, RateTextTakesTheGivenDecimalMark)
{
    const std::array<std::string, kCreditLineInputs> texts{"12", "2", "10", "30"};
    EXPECT_EQ(EvaluateCreditLine(texts, '.').rateText, "36.00");
    EXPECT_EQ(EvaluateCreditLine(texts, ',').rateText, "36,00");
}

TEST(CreditLine, NoticeTextsAreUtf8)
{
    EXPECT_STREQ(kMsgFillAll, "Bitte f\xC3\xBCllen Sie zuerst alle Eingabefelder aus!");
    EXPECT_STREQ(kMsgNetAfterDiscount, "Die Nettozahlung mu\xC3\x9F nach der Zahlung unter Skontoabzug erfolgen!");
    // The literal is split after the last escape because a hex escape takes in every hex digit
    // that follows, and the e of "er" is one.
    EXPECT_STREQ(kMsgWorthIt, "Der berechnete Prozentsatz ist gr\xC3\xB6\xC3\x9F"
                              "er als der Ihrer Kontokreditlinie, die Nutzung Ihrer Kreditlinie zur "
                              "Zahlung mit Skonto lohnt sich.");
    EXPECT_STREQ(kMsgNotWorthIt, "Der berechnete Prozentsatz ist kleiner als der Ihrer Kontokreditlinie, die "
                                 "Nutzung Ihrer Kreditlinie zur Zahlung mit Skonto lohnt sich nicht.");
}

} // namespace
