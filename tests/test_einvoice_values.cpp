// The reader's exact numbers and dates, and the Skonto line rules, as tables.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "einvoice/invoice.h"
#include "einvoice/skonto_text.h"
#include "einvoice/skonto_words.h"
#include "einvoice/vat_split.h"

namespace
{

using namespace einvoice;

// Checks exact decimals, calendar dates, Skonto terms given as structured lines or in plain words,
// and the division of a discount by VAT rate, mainly through tables of input and expected text.
// The table tests call the library function for a row and turn the result into a string, with a
// word such as "refused", "error" or "none" where there is no value, so present and absent results
// compare in the same way. The rows do not depend on each other, and a failed EXPECT in a loop
// lets the remaining rows run. The overflow and VAT tables build their amounts with the decimal
// parser that the first table checks.
struct ParseCase {
    const char* text;
    // Chooses the decimal mark: "2,5" gives 25/1 when this is true and is refused when it is
    // false.
    bool comma;
    const char* expected; // units/scale, or nullptr when refused
};

// The scale is kept as written, so "2.000" is 2000/3 and not 2/0. At most 18 decimals are held:
// surplus zeros are dropped, which turns the long 1.5 into 1500000000000000000/18, while a 1 in
// the 19th decimal place is refused because dropping it would change the value. Units must fit a
// signed 64-bit integer, so 9223372036854775807 is read and the next number is not. A thousands
// point or blank between digits is refused.
const ParseCase kParseCases[] = {
    {"2594.20", false, "259420/2"},
    {"2594.2", false, "25942/1"},
    {"-357.93", false, "-35793/2"},
    {"2", false, "2/0"},
    {"2.000", false, "2000/3"},
    {"+1.5", false, "15/1"},
    {" 7.5 ", false, "75/1"},
    {"0.005", false, "5/3"},
    {"007", false, "7/0"},
    {"2,5", true, "25/1"},
    {"2,5", false, nullptr},
    {"1.234,56", true, nullptr},
    {"1e3", false, nullptr},
    {"", false, nullptr},
    {"-", false, nullptr},
    {".", false, nullptr},
    {"1 000", false, nullptr},
    {"12a", false, nullptr},
    {"9223372036854775807", false, "9223372036854775807/0"},
    {"9223372036854775808", false, nullptr},
    {"0.000000000000000001", false, "1/18"},
    {"0.0000000000000000001", false, nullptr},
    {"1.50000000000000000000000", false, "1500000000000000000/18"},
    // A long run of zeros before a last digit is refused, not carried past
    // the wide intermediate (found by fuzzing the CSV reader).
    {"5,000000000000000000000000000000000000000000000000184467", true, nullptr},
};

// Compares units and scale separately, since Decimal equality ignores the scale: 2.00 equals 2, so
// comparing the values alone would not notice that a parse had lost trailing zeros.
TEST(EinvoiceDecimal, ParseTable)
{
    for (const ParseCase& c : kParseCases) {
        const std::optional<Decimal> d = Decimal::Parse(c.text, c.comma);
        const std::string got = d ? std::to_string(d->units) + "/" + std::to_string(d->scale) : "refused";
        // The quotes around the input make blanks and the empty string visible in a failure
        // message.
        EXPECT_EQ(got, c.expected ? c.expected : "refused") << "'" << c.text << "'";
    }
}

// One percentage calculation; base and percent are written with a decimal point, the discount as
// the text expected at two decimals.
struct PercentCase {
    const char* base;
    const char* percent;
    const char* discount;
};

// base × percent / 100 to the cent, halves away from zero.
const PercentCase kPercentCases[] = {
    {"2594.20", "2.00", "51.88"},
    {"357.93", "1.00", "3.58"},
    {"100.25", "2", "2.01"},
    {"-100.25", "2", "-2.01"},
    {"0.25", "2", "0.01"},
    {"0.24", "2", "0.00"},
    {"-0.25", "2", "-0.01"},
    {"1000", "2.5", "25.00"},
    {"356.17", "0.00", "0.00"},
    {"999.99", "3.000", "30.00"},
    {"12.345", "10", "1.23"},
    {"0.125", "100", "0.13"},
    {"92233720368547758.07", "100", "92233720368547758.07"},
};

// Both texts of a row must parse, because the optionals are dereferenced unchecked. Worked row:
// 100.25 × 2 / 100 = 2.005, a half, which goes to 2.01, and the negative base mirrors it to -2.01.
// In the last row the units times 100 no longer fit 64 bits although the result does, so the
// product needs a wider intermediate.
TEST(EinvoiceDecimal, PercentOfTable)
{
    for (const PercentCase& c : kPercentCases)
        EXPECT_EQ(Decimal::PercentOf(*Decimal::Parse(c.base), *Decimal::Parse(c.percent)).ToString(2), c.discount)
            << c.base << " × " << c.percent << " %";
}

TEST(EinvoiceDecimal, RoundingTextArithmeticAndOrder)
{
    const auto d = [](const char* s) { return *Decimal::Parse(s); };
    EXPECT_EQ(d("2.345").ToString(2), "2.35");
    EXPECT_EQ(d("-2.345").ToString(2), "-2.35");
    // Halves do not go to the even neighbour, which would give 2 here.
    EXPECT_EQ(d("2.5").Rounded(0).ToString(0), "3");
    EXPECT_EQ(d("0.05").ToString(0), "0");
    EXPECT_EQ(d("-0.5").ToString(0), "-1");
    // Missing decimals are filled with zeros, so the text has as many places as asked for,
    // whatever the scale of the value.
    EXPECT_EQ(d("7").ToString(2), "7.00");
    EXPECT_EQ(d("0.07").ToString(2), "0.07");
    // The sign has to survive although the whole part is zero; printing -5 / 100 and -5 % 100
    // separately would lose it. The call also shows that ToString gives two decimals by default.
    EXPECT_EQ(Decimal::FromCents(-5).ToString(), "-0.05");
    // Operands of different scale are aligned first: 25942/1 becomes 259420/2, and 259420 - 5188 =
    // 254232, which is 2542.32.
    EXPECT_EQ((d("2594.2") - d("51.88")).ToString(), "2542.32");
    // Exact in decimal units, whereas the same sum in binary doubles is slightly more than 0.3.
    EXPECT_EQ((d("0.1") + d("0.2")).ToString(1), "0.3");
    EXPECT_EQ(d("2.00"), d("2"));
    EXPECT_LT(d("-1"), d("0.001"));
    // Order goes by value, not by units: 19/0 is greater than 700/2 although 19 is less than 700.
    EXPECT_GT(d("19"), d("7.00"));
    EXPECT_DOUBLE_EQ(d("2594.20").ToDouble(), 2594.2);
}

// Shortens literals in the tables below. The text must be a valid number with a decimal point,
// because an empty optional would be dereferenced. kSplitCases calls it during static
// initialisation, before any test has started.
Decimal D(const char* s)
{
    return *Decimal::Parse(s);
}

// The smallest units at scale 0, set directly through the fields. Its magnitude is one more than
// that of the largest value, so 0 - kMin has no 64-bit result.
constexpr Decimal kMin{std::numeric_limits<std::int64_t>::min(), 0};

struct OverflowCase {
    const char* what;
    // A function rather than a finished value, so the arithmetic runs inside the test. Lambdas
    // without captures convert to this pointer type; one that captures would not compile here.
    Decimal (*result)();
    const char* expected; // the figure at its own scale, or "error"
};

// Out of range is the error value, never a wrapped one, and it stays the
// error value through whatever follows.
const OverflowCase kOverflowCases[] = {
    {"largest + 0", [] { return D("9223372036854775807") + D("0"); }, "9223372036854775807"},
    {"largest + 1", [] { return D("9223372036854775807") + D("1"); }, "error"},
    {"largest cents + 0.01", [] { return D("92233720368547758.07") + D("0.01"); }, "error"},
    {"a sum kept by fewer decimals", [] { return D("500000000000000000.0") + D("500000000000000000"); },
     "1000000000000000000"},
    {"a sum that no scale holds", [] { return D("900000000000000000.1") + D("900000000000000000"); }, "error"},
    {"smallest − 1", [] { return kMin - D("1"); }, "error"},
    {"0 − smallest", [] { return D("0") - kMin; }, "error"},
    {"−largest cents − 0.01: the smallest", [] { return D("-92233720368547758.07") - D("0.01"); },
     "-92233720368547758.08"},
    {"−largest cents − 0.02", [] { return D("-92233720368547758.07") - D("0.02"); }, "error"},
    {"largest × 1 %", [] { return Decimal::PercentOf(D("9223372036854775807"), D("1")); }, "92233720368547758.07"},
    {"largest × 2 %", [] { return Decimal::PercentOf(D("9223372036854775807"), D("2")); }, "error"},
    {"largest × 1000 %", [] { return Decimal::PercentOf(D("9223372036854775807"), D("1000")); }, "error"},
    {"largest cents to the cent", [] { return D("92233720368547758.07").Rounded(2); }, "92233720368547758.07"},
    {"largest to the cent", [] { return D("9223372036854775807").Rounded(2); }, "error"},
    {"largest tenths to the cent", [] { return D("922337203685477580.7").Rounded(2); }, "error"},
    {"largest to whole units", [] { return D("9.223372036854775807").Rounded(0); }, "9"},
    {"overflow − what overflowed it", [] { return D("9223372036854775807") + D("1") - D("1"); }, "error"},
    {"overflow + its negative", [] { return (kMin - D("1")) + (D("0") - kMin); }, "error"},
    {"overflow × 0 %", [] { return Decimal::PercentOf(D("9223372036854775807") + D("1"), D("0")); }, "error"},
    {"0 % of overflow", [] { return Decimal::PercentOf(D("0"), Decimal::Overflow()); }, "error"},
    {"overflow rounded", [] { return Decimal::Overflow().Rounded(0); }, "error"},
    {"a scale beyond 18 is no number",
     [] {
         // Brace initialisation bypasses the checks of Parse, so the scale of 19 does get into the
         // operand and the addition has to answer with the error value.
         return Decimal{1, 19} + D("0");
     },
     "error"},
};

// Prints a figure at its own scale, so the scale chosen by the arithmetic is checked too. Example:
// 500000000000000000.0 + 500000000000000000 would need 10000000000000000000 units at scale 1, too
// many for 64 bits, but the last decimal is zero and the sum is kept at scale 0. With
// 900000000000000000.1 the last decimal is 1, cannot be dropped without loss, and the sum becomes
// the error value.
TEST(EinvoiceDecimal, OverflowIsAValueTable)
{
    for (const OverflowCase& c : kOverflowCases) {
        const Decimal r = c.result();
        // IsError comes first so that a row reads "error" instead of the overflow text that
        // ToString gives for such a value.
        EXPECT_EQ(r.IsError() ? "error" : r.ToString(r.scale), c.expected) << c.what;
    }
}

TEST(EinvoiceDecimal, AnOverflowNeverPassesForAFigure)
{
    // Produced by a real overflowing sum, so the comparison with Decimal::Overflow() further down
    // shows that both ways lead to equal error values.
    const Decimal e = D("9223372036854775807") + D("1");
    for (int places : {0, 2, 18})
        EXPECT_EQ(e.ToString(places), Decimal::kOverflowText);
    EXPECT_EQ(D("9223372036854775807").ToString(2), Decimal::kOverflowText); // its cents overflow
    // NaN is the matching answer for doubles, since further floating-point arithmetic keeps it. It
    // must be tested with isnan because NaN compares unequal even to itself.
    EXPECT_TRUE(std::isnan(e.ToDouble()));
    // The overflow text must not come back as a number if it is ever read again, with either
    // decimal mark.
    EXPECT_FALSE(Decimal::Parse(e.ToString()));
    EXPECT_FALSE(Decimal::Parse(e.ToString(), true));
    // A total order, with the error value above every number: sorting stays sound.
    EXPECT_GT(e, D("9223372036854775807"));
    EXPECT_LT(kMin, e);
    EXPECT_EQ(e, Decimal::Overflow());
    EXPECT_NE(e, D("0"));
    // Two error values among three numbers, in mixed order; sorted, they must read smallest, -1,
    // 2, error, error.
    std::vector<Decimal> v{e, D("2"), kMin, Decimal::Overflow(), D("-1")};
    // std::sort requires a strict weak ordering. An error value that compared the way NaN does
    // would break that rule and make the sort undefined behaviour.
    std::sort(v.begin(), v.end());
    EXPECT_EQ(v[0], kMin);
    EXPECT_EQ(v[2], D("2"));
    EXPECT_TRUE(v[3].IsError() && v[4].IsError());
}

struct DateCase {
    const char* text;
    const char* iso; // nullptr: refused
};

// The three parsers accept one notation each, so a date in another parser's form is refused.
TEST(EinvoiceDate, ParseTables)
{
    // Month and day need two digits and must exist in the calendar: 2024-02-29 passes, 2026-02-29
    // does not. A zone suffix is checked for form and range before it is ignored, which is why
    // +14:00 is taken while +15:00, +01 and a lower-case z are refused.
    const DateCase iso[] = {{"2026-12-16", "2026-12-16"},
                            {"2024-02-29", "2024-02-29"},
                            {"2026-02-29", nullptr},
                            {"2026-13-01", nullptr},
                            {"2026-1-01", nullptr},
                            {"20261216", nullptr},
                            {"2026-12-16T10:00", nullptr},
                            // A zone never moves the day: the calendar date as written.
                            {"2016-06-27Z", "2016-06-27"},
                            {"2016-06-27+01:00", "2016-06-27"},
                            {"2016-06-27-05:00", "2016-06-27"},
                            {"2016-12-31+14:00", "2016-12-31"},
                            {"2016-06-27+15:00", nullptr},
                            {"2016-06-27+01", nullptr},
                            {"2016-06-27z", nullptr},
                            {"2016-06-27 +01:00", nullptr}};
    // Exactly eight digits. The two 29 February rows cover the century rule: 2000 is divisible by
    // 400 and a leap year, 1900 is not.
    const DateCase compact[] = {{"20261216", "2026-12-16"},
                                {"20000229", "2000-02-29"},
                                {"19000229", nullptr},
                                {"2026121", nullptr},
                                {"2026-12-16", nullptr}};
    // Day and month may have one or two digits, the year needs four. 31.4. is refused because
    // April has 30 days, and "016" because it has three digits.
    const DateCase german[] = {{"16.12.2026", "2026-12-16"}, {"1.2.2026", "2026-02-01"}, {"31.4.2026", nullptr},
                               {"16.12.26", nullptr},        {"16-12-2026", nullptr},    {"016.12.2026", nullptr}};
    // The table is taken by reference so that it stays an array with a known length; passed by
    // value it would decay to a pointer and the range-based loop would not compile.
    const auto check = [](const auto& table, auto parse) {
        for (const DateCase& c : table) {
            const std::optional<Date> d = parse(c.text);
            EXPECT_EQ(d ? d->Iso() : "refused", c.iso ? c.iso : "refused") << c.text;
        }
    };
    check(iso, Date::ParseIso);
    check(compact, Date::ParseCompact);
    check(german, Date::ParseGerman);
    EXPECT_EQ(Date::ParseIso("2026-03-05")->German(), "05.03.2026");
}

TEST(EinvoiceDate, DayArithmetic)
{
    // The start day itself is not counted: 1 December plus 14 days is the 15th.
    const Date d{2026, 12, 1};
    EXPECT_EQ(d.PlusDays(14).Iso(), "2026-12-15");
    EXPECT_EQ(d.PlusDays(31).Iso(), "2027-01-01");
    // The extra parentheses are for the preprocessor, which would otherwise split the macro
    // argument at the commas inside the braces. The ten days pass 29 February 2024, so the result
    // is 1 March and not the 2nd.
    EXPECT_EQ((Date{2024, 2, 20}.PlusDays(10).Iso()), "2024-03-01");
    EXPECT_EQ((Date{2026, 3, 1}.PlusDays(-1).Iso()), "2026-02-28");
    EXPECT_EQ(Date::DaysBetween(d, Date{2026, 12, 31}), 30);
    // The result is signed and counts from the first date to the second, so swapping them gives
    // the negative.
    EXPECT_EQ(Date::DaysBetween(Date{2026, 12, 31}, d), -30);
    // 100 × 365 days plus 25 leap days, those of 2000, 2004 and so on up to 2096, make 36525.
    EXPECT_EQ(Date::DaysBetween(Date{2000, 1, 1}, Date{2100, 1, 1}), 36525);
}

struct LineCase {
    // Becomes part of the test name, so it must be unique in the table and consist of letters,
    // digits and underscores.
    const char* label;
    const char* text;
    std::vector<std::string> terms; // "days percent [base]"
    const char* warning;            // part of the only warning, or nullptr for none
};

// Rows fall into three groups: terms read silently, terms read with one warning about their form,
// and lines that give no term. Tolerance covers form only: "1 4" is read as 14 and "2,00" as 2.00,
// but days in words, a negative percentage or 100000 days are refused. Zero percent is a term like
// any other, and a percentage keeps its decimals, so "3.0" stays 3.0. Ordinary text without such a
// line causes no warning.
const LineCase kLineCases[] = {
    {"strict", "#SKONTO#TAGE=14#PROZENT=2.00#\n", {"14 2.00"}, nullptr},
    {"base", "#SKONTO#TAGE=30#PROZENT=1.00#BASISBETRAG=357.93#\n", {"30 1.00 357.93"}, nullptr},
    {"negative_base", "#SKONTO#TAGE=30#PROZENT=1.00#BASISBETRAG=-357.93#\n", {"30 1.00 -357.93"}, nullptr},
    {"indented_crlf_free_text",
     "Zahlbar sofort.\r\n\t  #SKONTO#TAGE=7#PROZENT=3.00#  \r\nDanke.\r\n",
     {"7 3.00"},
     nullptr},
    {"zero_percent", "#SKONTO#TAGE=30#PROZENT=0.00#\n", {"30 0.00"}, nullptr},
    {"no_final_line_feed", "#SKONTO#TAGE=14#PROZENT=2.00#", {"14 2.00"}, "fehlt der Zeilenvorschub"},
    {"one_decimal", "#SKONTO#TAGE=14#PROZENT=3.0#\n", {"14 3.0"}, "Prozentsatz ohne genau zwei Nachkommastellen"},
    {"comma", "#SKONTO#TAGE=14#PROZENT=2,00#\n", {"14 2.00"}, "Komma als Dezimalzeichen"},
    {"lower_case", "#skonto#tage=14#prozent=2.00#\n", {"14 2.00"}, "Kleinbuchstaben"},
    {"blank_in_term", "#SKONTO#TAGE=14#PROZENT=2.00 #\n", {"14 2.00"}, "Leerzeichen in der Angabe"},
    {"blank_inside_key", "#SKONTO#TAGE=14#P ROZENT=1.00#\n", {"14 1.00"}, "Leerzeichen in der Angabe"},
    {"blank_inside_value", "#SKONTO#TAGE=1 4#PROZENT=2. 00#\n", {"14 2.00"}, "Leerzeichen in der Angabe"},
    {"blank_inside_skonto", "#SK ONTO#TAGE=14#PROZENT=2.00#\n", {"14 2.00"}, "Leerzeichen in der Angabe"},
    {"no_closing_hash", "#SKONTO#TAGE=14#PROZENT=2.00\n", {"14 2.00"}, "ohne abschließendes '#'"},
    {"two_on_a_line",
     "#SKONTO#TAGE=7#PROZENT=3.00##SKONTO#TAGE=14#PROZENT=2.00#\n",
     {"7 3.00", "14 2.00"},
     "mehrere Angaben in einer Zeile"},
    {"other_hash_line", "#ADU#Bitte Rechnungsnummer angeben\n", {}, "ist aber keine Skonto-Angabe"},
    {"delay_line", "#VERZUG#TAGE=14#PROZENT=5.00#\n", {}, "#VERZUG#"},
    {"days_not_a_number", "#SKONTO#TAGE=vierzehn#PROZENT=2.00#\n", {}, "nicht gelesen: die Tage"},
    {"negative_percent", "#SKONTO#TAGE=14#PROZENT=-2.00#\n", {}, "nicht gelesen: der Prozentsatz"},
    {"percent_missing", "#SKONTO#TAGE=14#\n", {}, "der Prozentsatz fehlt"},
    {"days_beyond_bound", "#SKONTO#TAGE=100000#PROZENT=2.00#\n", {}, "nicht gelesen"},
    {"term_inside_text", "Skonto: #SKONTO#TAGE=14#PROZENT=2.00#\n", {}, "nicht am Zeilenanfang"},
    {"free_text_only", "Zahlbar innerhalb 30 Tagen netto.", {}, nullptr},
};

// Empty on purpose: the fixture only binds the parameter type, and each row runs as a test of its
// own.
class EinvoiceLines : public ::testing::TestWithParam<LineCase>
{
};

TEST_P(EinvoiceLines, ReadAsTheRulesSay)
{
    std::vector<std::string> warnings;
    std::vector<std::string> got;
    // ParseSkontoText returns the terms and puts its remarks into the vector passed in, so
    // warnings is complete once the loop begins.
    for (const SkontoLine& t : ParseSkontoText(GetParam().text, warnings))
        got.push_back(std::to_string(t.days) + " " + t.percent.ToString(t.percent.scale) +
                      (t.base ? " " + t.base->ToString(2) : ""));
    EXPECT_EQ(got, GetParam().terms);
    if (!GetParam().warning) {
        // The streamed text is evaluated only when the check fails, so front() is not called on an
        // empty vector.
        EXPECT_TRUE(warnings.empty()) << warnings.front();
    } else {
        // Fatal, because the next line indexes the vector. The exact count also catches a line
        // that is reported twice.
        ASSERT_EQ(warnings.size(), 1u);
        EXPECT_NE(warnings[0].find(GetParam().warning), std::string::npos) << warnings[0];
    }
}

INSTANTIATE_TEST_SUITE_P(Lines, EinvoiceLines, ::testing::ValuesIn(kLineCases),
                         [](const auto& info) { return std::string(info.param.label); });

// Expected reading of one text, with days and dates kept apart because a text may name either or
// both.
struct WordCase {
    const char* text;
    std::vector<std::string> terms;        // "percent days deadline", "-" for none, "due" for the due date
    const char* net;                       // "days date" of the net term, nullptr for none
    std::vector<std::string> undated = {}; // Skonto rates without days or a date
};

// "Sofort" counts as 0 days, and "2/10 net 30" means 2 percent within 10 days with 30 days net.
// Where a letter that is also a hex digit follows an escaped byte, the literal is split in two, as
// before "berweisen"; joined, the escape would swallow that letter.
const WordCase kWordCases[] = {
    {"Bei Zahlungen binnen 14 Tagen, 2% Skonto", {"2 14 -"}, nullptr},
    {"Zahlbar innerhalb 30 Tagen netto bis 04.04.2018, 3% Skonto innerhalb 10 Tagen bis 15.03.2018",
     {"3 10 2018-03-15"},
     "30 2018-04-04"},
    {"10 Tage 3% Skonto, 30 Tage netto", {"3 10 -"}, "30 -"},
    {"Bis zum 14.02.2025 erhalten Sie 2,000 % Skonto Bis zum 01.03.2025 erhalten Sie 1,500 % Skonto Bis zum "
     "31.03.2025 ohne Abzug",
     {"2.000 - 2025-02-14", "1.500 - 2025-03-01"},
     "- 2025-03-31"},
    {"Zahlbar innerhalb von 30 Tagen netto auf unser Konto. \xE2\x80\xA6 Skontoabz\xC3\xBCge werden nicht akzeptiert.",
     {},
     "30 -"},
    {"Bei Zahlung innerhalb von 8 Tagen gew\xC3\xA4hren wir 3 Prozent Skonto.\nInnerhalb von 30 Tagen rein netto.",
     {"3 8 -"},
     "30 -"},
    {"Zahlung innerhalb 14 Tg. abz\xC3\xBCglich 2,5 % Skonto oder 30 Tg. netto", {"2.5 14 -"}, "30 -"},
    {"Bei Zahlung sofort unter Abzug von 4% Skonto, sonst 21 Tage ohne Abzug", {"4 0 -"}, "21 -"},
    {"Zahlbar sofort ohne Abzug.", {}, "0 -"},
    {"Skonto: 2 % bei Zahlung bis 10.01.2026 (14 Tage)", {"2 14 2026-01-10"}, nullptr},
    // No term: negations, no days and no date, a percentage over 100 or not by "Skonto".
    {"Zahlbar innerhalb 14 Tagen ohne Skonto.", {}, "14 -"},
    {"Kein Skonto. Zahlbar innerhalb 14 Tagen, 2% Verzugszinsen.", {}, nullptr},
    {"Innerhalb 10 Tagen 2% Skonto nach Vereinbarung", {}, nullptr},
    {"2% Skonto auf alle Artikel", {}, nullptr, {"2"}},
    {"Innerhalb 10 Tagen 120% Skonto", {}, nullptr},
    {"Rechnungsdatum 01.03.2018, 2% Skonto", {}, nullptr, {"2"}},
    {"#SKONTO#TAGE=14#PROZENT=2.00#\n", {}, nullptr},
    // A rate without days and date: the payment-terms block's date makes it a term.
    {"Zahlbar mit 2% Skonto bis", {}, nullptr, {"2"}},
    // Payment periods are net terms, counted from the issue date.
    {"Zahlbar innerhalb 14 Tagen nach Erhalt der Rechnung", {}, "14 -"},
    {"Zahlbar innerhalb von 30 Tagen ab Rechnungsdatum.", {}, "30 -"},
    {"Der Betrag ist innerhalb von 21 Tagen zu \xC3\xBC"
     "berweisen.",
     {},
     "21 -"},
    {"Bitte innerhalb 10 Tagen zu zahlen", {}, "10 -"},
    {"Zahlungsziel 30 Tage", {}, "30 -"},
    {"Zahlungsziel: 45 Tage", {}, "45 -"},
    {" 30 Tage\n", {}, "30 -"},
    {"F\xC3\xA4llig am 15.03.2020", {}, "- 2020-03-15"},
    {"Der Betrag ist f\xC3\xA4llig bis 31.01.2027.", {}, "- 2027-01-31"},
    {"Payable within 30 days", {}, "30 -"},
    {"Payment within 14 days of the invoice date", {}, "14 -"},
    {"Net 30", {}, "30 -"},
    {"Summe net 1190 EUR, netto 30", {}, nullptr},
    {"Due within 45 days.", {}, "45 -"},
    {"Due by 2027-02-01", {}, "- 2027-02-01"},
    {"Due on 15.03.2020", {}, "- 2020-03-15"},
    {"Beanstandungen sind innerhalb 8 Tagen zu melden. Zahlbar innerhalb 30 Tagen.", {}, "30 -"},
    // Skonto in English.
    {"2% discount if paid within 10 days", {"2 10 -"}, nullptr},
    {"Payment within 10 days, 2% discount", {"2 10 -"}, nullptr},
    {"2% discount if paid within 10 days, net 30", {"2 10 -"}, "30 -"},
    {"2% 10 days, net 30", {"2 10 -"}, "30 -"},
    {"2/10 net 30", {"2 10 -"}, "30 -"},
    {"Early payment discount 3% within 7 days", {"3 7 -"}, nullptr},
    {"A discount of 2% applies if you pay by the due date.", {"2 - due"}, nullptr},
    {"Payment by 15.03.2020: 1.5% discount", {"1.5 - 2020-03-15"}, nullptr},
    // Negations; "net 30" is none.
    {"Net 30 days, no discount", {}, "30 -"},
    {"Payable within 30 days without discount", {}, "30 -"},
    {"No discount. Net 14", {}, "14 -"},
    // Never read: a percentage by no Skonto word or by a penalty, a period
    // in a sentence with a Skonto rate or about complaints or interest.
    {"50% prepaid, 50% within one month", {}, nullptr},
    {"Late payment fee 2% after 30 days", {}, nullptr},
    {"Interest of 1% per month is charged on payments later than 30 days.", {}, nullptr},
    {"2% discount if paid within 10 days, 1.5% late fee after 30 days", {"2 10 -"}, nullptr},
    {"2% penalty within 10 days", {}, nullptr},
    {"Zahlbar innerhalb 10 Tagen mit 2% Skonto", {"2 10 -"}, nullptr},
    {"Beanstandungen innerhalb von 8 Tagen", {}, nullptr},
    {"Zahlbar innerhalb 14 Tagen, bei Zahlungsverzug 5% Verzugszinsen", {}, nullptr},
    {"Lieferung am 01.03.2018, 2% Skonto innerhalb 10 Tagen", {"2 10 -"}, nullptr},
    {"Zahlbar innerhalb 14 Tagen\nLieferung am 01.03.2018", {}, "14 -"},
};

TEST(EinvoiceWords, TermsAndNetTermsTable)
{
    const auto date = [](const std::optional<Date>& d) { return d ? d->Iso() : std::string("-"); };
    // Tests for presence and not for zero, so "sofort" prints as 0 and stays distinct from a
    // missing period.
    const auto days = [](const std::optional<int>& n) { return n ? std::to_string(*n) : std::string("-"); };
    for (const WordCase& c : kWordCases) {
        // Only the text goes in, no issue date, so a period in days is not turned into a date at
        // this stage.
        const WordTerms w = ReadSkontoWords(c.text);
        std::vector<std::string> got;
        for (const WordTerm& t : w.terms)
            got.push_back(t.percent.ToString(t.percent.scale) + " " + days(t.days) + " " +
                          (t.untilDueDate ? "due" : date(t.deadline)));
        EXPECT_EQ(got, c.terms) << c.text;
        std::vector<std::string> undated;
        for (const Decimal& p : w.undated)
            undated.push_back(p.ToString(p.scale));
        // Checked for every row: rows that leave the field out thereby state that no rate without
        // days or date was found.
        EXPECT_EQ(undated, c.undated) << c.text;
        // The condition groups as (netDays || netDate) and asks whether the optionals hold a
        // value, so a net term of 0 days gives "0 -" and not "none".
        const std::string net = w.netDays || w.netDate ? days(w.netDays) + " " + date(w.netDate) : "none";
        EXPECT_EQ(net, c.net ? c.net : "none") << c.text;
    }
}

struct SplitCase {
    const char* label;
    const char* discount;
    // Category, rate, taxable amount and tax of each line of the invoice's VAT breakdown, in this
    // order.
    std::vector<VatBreakdown> vat;
    std::vector<std::string> shares; // "category rate discount net tax"; empty: no split
};

const SplitCase kSplitCases[] = {
    // 294.25 and 235.62 gross: 8.8297 and 7.0703 of 15.90; the cent left goes to the larger remainder.
    {"mixed_rates",
     "15.90",
     {{"S", D("7"), D("275.00"), D("19.25")}, {"S", D("19"), D("198.00"), D("37.62")}},
     {"S 7 8.83 8.25 0.58", "S 19 7.07 5.94 1.13"}},
    {"one_rate", "51.88", {{"S", D("19"), D("2180.00"), D("414.20")}}, {"S 19 51.88 43.60 8.28"}},
    // 0.005 and 0.015 of 0.02: equal remainders, so the larger gross gets the cent.
    {"tie_to_larger_gross",
     "0.02",
     {{"Z", D("0"), D("0.01"), D("0.00")}, {"S", D("19"), D("0.03"), D("0.00")}},
     {"Z 0 0.00 0.00 0.00", "S 19 0.02 0.02 0.00"}},
    // Same rate, other category: two shares.
    {"categories_apart",
     "2.00",
     {{"S", D("0"), D("50.00"), D("0.00")}, {"Z", D("0"), D("50.00"), D("0.00")}},
     {"S 0 1.00 1.00 0.00", "Z 0 1.00 1.00 0.00"}},
    {"three_way_remainders",
     "1.00",
     {{"S", D("19"), D("1.00"), D("0.00")}, {"S", D("7"), D("1.00"), D("0.00")}, {"Z", D("0"), D("1.00"), D("0.00")}},
     {"S 19 0.34 0.29 0.05", "S 7 0.33 0.31 0.02", "Z 0 0.33 0.33 0.00"}},
    {"credit_note_negative", "-3.00", {{"S", D("19"), D("-84.03"), D("-15.97")}}, {"S 19 -3.00 -2.52 -0.48"}},
    {"no_breakdown", "1.00", {}, {}},
    {"gross_zero", "1.00", {{"S", D("19"), D("0"), D("0")}}, {}},
};

TEST(EinvoiceVatSplit, SharesAddUpTable)
{
    for (const SplitCase& c : kSplitCases) {
        const auto split = SplitByVat(D(c.discount), c.vat);
        std::vector<std::string> got;
        Decimal sum;
        // No split at all is treated as an empty list here, which matches the rows whose expected
        // shares are empty.
        for (const VatShare& s : split.value_or(std::vector<VatShare>{})) {
            got.push_back(s.category + " " + s.rate.ToString(s.rate.scale) + " " + s.discount.ToString() + " " +
                          s.net.ToString() + " " + s.tax.ToString());
            sum = sum + s.discount;
            // Net and tax must add up to their share exactly, so the tax cannot be rounded
            // independently of the net.
            EXPECT_EQ(s.net + s.tax, s.discount) << c.label;
        }
        EXPECT_EQ(got, c.shares) << c.label;
        if (split) {
            // Only meaningful with a split; without one the sum is still zero and could not equal
            // the discount.
            EXPECT_EQ(sum, D(c.discount)) << c.label;
        }
    }
}

// An amount without cents in range gives a split of one share of error values.
TEST(EinvoiceVatSplit, OutOfRangeIsOneShareOfErrorValues)
{
    // Three ways out of range: an amount that parses but has no room for two decimals, two gross
    // amounts that fit singly but not as a sum, and a net figure that grows about 10000-fold
    // because the discount is divided by 1 - 0.9999.
    const struct {
        const char* label;
        const char* discount;
        std::vector<VatBreakdown> vat;
    } cases[] = {
        {"gross without cents", "1.00", {{"S", D("19"), D("9223372036854775807"), D("0")}}},
        {"gross of one rate summed beyond",
         "1.00",
         {{"S", D("19"), D("90000000000000000.00"), D("0")}, {"S", D("19"), D("90000000000000000.00"), D("0")}}},
        {"net beyond (a rate near −100 %)",
         "92233720368547758.00",
         {{"S", D("-99.99"), D("92233720368547758.00"), D("0")}}},
    };
    for (const auto& c : cases) {
        const auto split = SplitByVat(D(c.discount), c.vat);
        // Fatal, because front() needs both a split and at least one share.
        ASSERT_TRUE(split && split->size() == 1) << c.label;
        const VatShare& s = split->front();
        // All four figures carry the error, so a caller that looks at just one of them still
        // notices.
        EXPECT_TRUE(s.rate.IsError() && s.discount.IsError() && s.net.IsError() && s.tax.IsError()) << c.label;
    }
}

} // namespace
