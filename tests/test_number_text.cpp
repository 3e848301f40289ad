// Amount texts: fixed(), reading, grouping and formatting, and the regional
// decimal mark. The whole file runs with the C library's locale set to German,
// where the C library's own conversions would read "12.5" as 12.
#include <cfloat>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "calc/number_text.h"
#include "platform/regional.h"

#include "support/german_locale.h"
#include "support/layer_test.h"

namespace
{

#ifndef _WIN32
// Sets the three locale variables for one scope (nullptr = unset) and empties
// the decimal-mark cache on both ends.
class ScopedLocaleVars
{
public:
    // Saves all three variables before changing the first, so the destructor can bring back the
    // complete earlier state. The values are copied into strings because a pointer from getenv()
    // may become invalid once setenv() is called.
    ScopedLocaleVars(const char* lcAll, const char* lcNumeric, const char* lang)
    {
        for (int i = 0; i < 3; ++i) {
            if (const char* v = std::getenv(kNames[i]))
                m_saved[i] = v;
        }
        Apply(0, lcAll);
        Apply(1, lcNumeric);
        Apply(2, lang);
        // The mark is read once and kept, so without this reset the new variables would have no
        // effect.
        platform::test::ResetDecimalMarkCache();
    }
    ~ScopedLocaleVars()
    {
        // A variable that was unset before is unset again, not left as an empty string.
        for (int i = 0; i < 3; ++i)
            Apply(i, m_saved[i] ? m_saved[i]->c_str() : nullptr);
        platform::test::ResetDecimalMarkCache();
    }
    // A copy would restore the environment a second time, possibly over a later change.
    ScopedLocaleVars(const ScopedLocaleVars&) = delete;
    ScopedLocaleVars& operator=(const ScopedLocaleVars&) = delete;

private:
    // Null removes the variable, while "" sets it to empty; the tables below use both.
    static void Apply(int i, const char* value)
    {
        if (value)
            ::setenv(kNames[i], value, 1);
        else
            ::unsetenv(kNames[i]);
    }
    static constexpr const char* kNames[3] = {"LC_ALL", "LC_NUMERIC", "LANG"};
    // An empty optional means the variable was not set, which differs from being set to empty
    // text.
    std::optional<std::string> m_saved[3];
};

#endif

// Gives each table row its readable name in the test output. Names must be unique within a table
// and made of letters, digits and underscores, or the test library rejects them.
template <class Case> std::string CaseName(const ::testing::TestParamInfo<Case>& info)
{
    return info.param.name;
}

TEST(LocaleIndependence, CLibraryLocaleIsGermanForThisRun)
{
    // Proves the tests below run where the C library's conversions misread ".".
    EXPECT_EQ(std::strtod("12.5", nullptr), 12.0);
    // The same text keeps its fraction here although strtod() has just stopped at the dot, so the
    // reader does not depend on the C library's locale.
    EXPECT_EQ(ReadNumberText("12.5", 2, false), 12.5);
    EXPECT_EQ(FixedText(12.5, 2), "12.50");
}

// ---- fixed() ---------------------------------------------------------------

struct FixedCase {
    const char* name;
    double value;
    int precision;
    const char* expected;
};

class FixedTextTable : public ::testing::TestWithParam<FixedCase>
{
};

TEST_P(FixedTextTable, Renders)
{
    // Runs once for each row of kFixedCases; a new rounding rule needs just another row there.
    const FixedCase& c = GetParam();
    EXPECT_EQ(FixedText(c.value, c.precision), c.expected);
}

// The value is first taken to 17 significant digits, then rounded half up, away from zero in size.
// 0.125 is exact and becomes 0.13, but 2.675 is stored as 2.67499999999999982, so its 17 digits
// lie below the half and give 2.67. Digits past the seventeenth turn into zeros. A negative value
// that rounds to zero keeps its sign, whereas -0.0 shows none, and a value that is not finite
// gives empty text.
const FixedCase kFixedCases[] = {
    {"ExactHalfCarriesUp", 0.125, 2, "0.13"},
    {"NearestDoubleBelowHalf", 2.675, 2, "2.67"},
    {"NearestDoubleBelowHalfToo", 1.005, 2, "1.00"},
    {"HalfToWholeGoesUp", 2.5, 0, "3"},
    {"HalfToWholeGoesUpFromEven", 14.5, 0, "15"},
    {"Ordinary", 1234567.891, 2, "1234567.89"},
    {"NegativePadded", -1234.5, 2, "-1234.50"},
    {"NegativeRoundingToZeroKeepsSign", -0.004, 2, "-0.00"},
    {"NegativeZeroHasNoSign", -0.0, 2, "0.00"},
    {"ZeroWithoutDecimals", 0.0, 0, "0"},
    {"JustBelowHalfGoesDown", 0.49999999999999994, 0, "0"},
    // 1000.0049999999999954…: 17 digits give 1000.0050000000000, which carries.
    {"RoundsTwiceAt17DigitsFirst", 1000.005, 2, "1000.01"},
    {"CarryMakesNewDigit", 999.995, 2, "1000.00"},
    // Exactly 1.00000762939453125: a tie at the 18th digit goes up.
    {"TieAtSeventeenthDigitGoesUp", 1.0 + 1.0 / 131072.0, 16, "1.0000076293945313"},
    {"NoExponentForLargeValues", 1e20, 2, "100000000000000000000.00"},
    {"OnlySeventeenSignificantDigits", 123456789012345678901.0, 0, "123456789012345680000"},
    {"TinyValueIsZero", 1e-300, 2, "0.00"},
    {"SubnormalIsZero", std::numeric_limits<double>::denorm_min(), 2, "0.00"},
    {"NegativePrecisionCountsAsZero", 2.5, -1, "3"},
    {"InfinityGivesEmptyText", std::numeric_limits<double>::infinity(), 2, ""},
    {"NaNGivesEmptyText", std::numeric_limits<double>::quiet_NaN(), 2, ""},
};
INSTANTIATE_TEST_SUITE_P(Part, FixedTextTable, ::testing::ValuesIn(kFixedCases), CaseName<FixedCase>);

TEST(FixedText, LargestDoubleHasAllIntegerDigits)
{
    // The largest double has 309 digits before the point: 17 significant ones followed by 292
    // zeros.
    const std::string expected = "-17976931348623157" + std::string(292, '0') + ".00";
    EXPECT_EQ(FixedText(-DBL_MAX, 2), expected);
}

// ---- reading ---------------------------------------------------------------

struct ReadCase {
    const char* name;
    const char* text;
    // Decimals kept after reading; the number returned is already rounded to them.
    int precision;
    // With true, dots count as thousands separators and are dropped; with false, a dot may serve
    // as the decimal mark.
    bool stripDots;
    double expected;
};

class ReadNumberTable : public ::testing::TestWithParam<ReadCase>
{
};

TEST_P(ReadNumberTable, Reads)
{
    const ReadCase& c = GetParam();
    // Exact comparison works because the result must be the double nearest to the rounded decimal.
    // The text is printed in quotes so that blanks show on failure.
    EXPECT_EQ(ReadNumberText(c.text, c.precision, c.stripDots), c.expected) << '"' << c.text << '"';
}

// Reading takes the longest number at the start and ignores the rest, so "1e" is 1 and "3e+x" is
// 3. With dots stripped, "1.234,567" becomes 1234.567 and then 1234.57. Without stripping, the
// first mark is the decimal one and the second ends the number: "1.234,5" reads as 1.234 and gives
// 1.23. Text without a number gives 0, and so does a value too large for a double. Rounding
// follows the same two steps as FixedText(), so "1000,005" gives 1000.01.
const ReadCase kReadCases[] = {
    {"ThousandsPointDropped", "1.234,567", 2, true, 1234.57},
    {"DotDroppedNotDecimal", "2.5", 2, true, 25},
    {"DotIsDecimalWithoutStrip", "2.5", 2, false, 2.5},
    {"BlanksBeforeTextAfter", "  12,5 EUR", 2, true, 12.5},
    {"Negative", "-3", 2, true, -3},
    {"Exponent", "1e3", 2, true, 1000},
    {"Empty", "", 2, true, 0},
    {"NoNumber", "abc", 2, true, 0},
    {"WholeDays", "14,5", 0, false, 15},
    {"GroupedAmount", "1.234,56", 2, true, 1234.56},
    {"FirstMarkCountsWithoutStrip", "1.234,5", 2, false, 1.23},
    {"RateBelowHalf", "2,675", 2, true, 2.67},
    {"RateExactHalf", "0,125", 2, true, 0.13},
    {"HalfDayCarries", "10,5", 0, false, 11},
    {"RoundsTwice", "1000,005", 2, true, 1000.01},
    {"ExponentLetterD", "1d2", 2, true, 100},
    {"ExponentLetterUpperDNegative", "1D-2", 2, true, 0.01},
    {"ExponentAfterComma", "2,5E+1", 2, true, 25},
    {"ExponentWithoutDigitsIgnored", "1e", 2, true, 1},
    {"ExponentSignWithoutDigitsIgnored", "3e+x", 2, true, 3},
    {"FractionOnly", ",5", 2, true, 0.5},
    {"NegativeFractionOnly", "-,5", 2, true, -0.5},
    {"PlusSign", "+3", 2, true, 3},
    {"SignAlone", "-", 2, true, 0},
    {"MarkAlone", ",", 2, true, 0},
    {"ExponentAlone", "e5", 2, true, 0},
    {"AllWhiteSpaceKinds", "\t\n\v\f\r 7", 2, true, 7},
    {"OverflowIsNoNumber", "1e400", 2, true, 0},
    {"NegativeOverflowIsNoNumber", "-1e400", 2, true, 0},
    {"HugeExponentIsNoNumber", "1e99999999999999999999", 2, true, 0},
    {"UnderflowIsZero", "1e-400", 2, true, 0},
    {"ZeroWithHugeExponent", "0e99999", 2, true, 0},
    {"BeyondFormerBufferLimit", "1e130", 2, true, 1e130},
    {"LongDigitString", "123456789012345678901234567890", 2, true, 123456789012345678901234567890.0},
};
INSTANTIATE_TEST_SUITE_P(Part, ReadNumberTable, ::testing::ValuesIn(kReadCases), CaseName<ReadCase>);

TEST(ReadNumberText, ReadsOnlyTheFirst127Bytes)
{
    // A one and 127 zeros make 128 bytes, or 1e127. Dropping the last byte removes one zero, so
    // the result is 1e126, the same as for the text cut to 127 bytes beforehand.
    const std::string digits128 = "1" + std::string(127, '0');
    EXPECT_EQ(ReadNumberText(digits128, 2, true), 1e126);
    EXPECT_EQ(ReadNumberText(digits128.substr(0, 127), 2, true), 1e126);
}

struct PrefixCase {
    const char* name;
    std::string text;
    // Counts bytes, not characters; the result may be shorter when the limit falls inside a
    // character.
    std::size_t maxBytes;
    std::string expected;
};

class Utf8PrefixTable : public ::testing::TestWithParam<PrefixCase>
{
};

TEST_P(Utf8PrefixTable, Cuts)
{
    const PrefixCase& c = GetParam();
    EXPECT_EQ(Utf8Prefix(c.text, c.maxBytes), c.expected);
}

// The "ü" takes two bytes, so "12ü" has four. A limit of 3 falls inside it and the whole character
// is dropped, while in "1üx" the same limit falls just behind it and keeps it. The last row has
// more continuation bytes in a row than any UTF-8 character can have, so there is no character to
// preserve and the cut stays at 5.
const PrefixCase kPrefixCases[] = {
    {"ShortTextKept", "12,5", 127, "12,5"},
    {"AsciiCutAtLimit", "12345", 3, "123"},
    {"TwoByteCharNotSplit", "12\xC3\xBC", 3, "12"},
    {"TwoByteCharFitsWhole", "1\xC3\xBCx", 3, "1\xC3\xBC"},
    {"FourByteCharNotSplit", "1\xF0\x9F\x98\x80", 4, "1"},
    {"TooManyContinuationBytesCutAsIs", "1\x80\x80\x80\x80\x80", 5, "1\x80\x80\x80\x80"},
};
INSTANTIATE_TEST_SUITE_P(Field, Utf8PrefixTable, ::testing::ValuesIn(kPrefixCases), CaseName<PrefixCase>);

// ---- grouping --------------------------------------------------------------

struct GroupCase {
    const char* name;
    const char* text;
    const char* expected;
};

class GroupThousandsTable : public ::testing::TestWithParam<GroupCase>
{
};

TEST_P(GroupThousandsTable, Groups)
{
    // Grouping changes the string in place, so each row works on its own copy.
    std::string text(GetParam().text);
    GroupThousands(text);
    EXPECT_EQ(text, GetParam().expected);
}

// Dots are counted leftwards from the comma, or from the end when there is none. The sign is not a
// digit: "-123456,00" splits into 123 and 456 without a dot after the minus. Surrounding blanks
// are removed, so text made of blanks ends up empty.
const GroupCase kGroupCases[] = {
    {"Millions", "1234567,89", "1.234.567,89"},
    {"Hundreds", "100,00", "100,00"},
    {"Thousands", "1234,50", "1.234,50"},
    {"NoFraction", "1234", "1.234"},
    {"Negative", "-1234,50", "-1.234,50"},
    {"NegativeShortHasNoDotAfterSign", "-123,45", "-123,45"},
    {"NegativeFullGroupHasNoDotAfterSign", "-123456,00", "-123.456,00"},
    {"EmptyFractionKeepsComma", "12,", "12,"},
    {"BlanksOnly", "   ", ""},
    {"Trimmed", " \t1234567 ", "1.234.567"},
    {"SignOnly", "-", "-"},
    {"SignAndEmptyFractionKept", "-,", "-,"},
};
INSTANTIATE_TEST_SUITE_P(Part, GroupThousandsTable, ::testing::ValuesIn(kGroupCases), CaseName<GroupCase>);

// ---- formatting ------------------------------------------------------------

struct FormatCase {
    const char* name;
    double value;
    int precision;
    // Decides whether the decimal mark is used at all; when false, the result is plain text with a
    // dot, whatever the group flag says.
    bool localize;
    bool group;
    const char* expected;
};

class FormatNumberTable : public ::testing::TestWithParam<FormatCase>
{
};

TEST_P(FormatNumberTable, FormatsWithGermanMark)
{
    const FormatCase& c = GetParam();
    // The mark is passed in directly, so these rows do not depend on the regional setting.
    EXPECT_EQ(FormatNumber(c.value, c.precision, c.localize, c.group, ','), c.expected);
}

constexpr double kInf = std::numeric_limits<double>::infinity();

// The value is rounded before it is grouped: 1197.5232 becomes 1197.52, then 1.197,52. Both rows
// that are not localized give 1234.50, whether grouping is on or off. Infinity and NaN stay empty
// and get neither mark nor dots.
const FormatCase kFormatCases[] = {
    {"Hundreds", 980, 2, true, true, "980,00"},
    {"Thousands", 1197.5232, 2, true, true, "1.197,52"},
    {"HundredThousands", 840517.2413793104, 2, true, true, "840.517,24"},
    {"Negative", -980, 2, true, true, "-980,00"},
    {"HalfCarries", 0.125, 2, true, true, "0,13"},
    {"Ungrouped", 36, 2, true, false, "36,00"},
    {"UngroupedThousands", 1234.5, 2, true, false, "1234,50"},
    {"NotLocalizedGroupOn", 1234.5, 2, false, true, "1234.50"},
    {"NotLocalizedGroupOff", 1234.5, 2, false, false, "1234.50"},
    {"NegativeToZeroKeepsSign", -0.004, 2, true, true, "-0,00"},
    {"NegativeNoDotAfterSign", -123.45, 2, true, true, "-123,45"},
    {"NegativeFullGroup", -123456, 2, true, true, "-123.456,00"},
    {"WholeDays", 1234567, 0, true, true, "1.234.567"},
    {"InfinityEmpty", kInf, 2, true, true, ""},
    {"NegativeInfinityEmpty", -kInf, 2, true, false, ""},
    {"NaNEmpty", std::numeric_limits<double>::quiet_NaN(), 2, false, false, ""},
};
INSTANTIATE_TEST_SUITE_P(Part, FormatNumberTable, ::testing::ValuesIn(kFormatCases), CaseName<FormatCase>);

TEST(FormatNumber, GroupsBeyondFormerBufferLimit)
{
    // The nearest double is 1.00000000000000005978…e130: 17 digits end in 1.
    std::string expected = "10.000.000.000.000.001";
    // The first part holds 17 digits; 38 groups of three zeros bring it to the 131 digits of
    // 1e130.
    for (int i = 0; i < 38; ++i)
        expected += ".000";
    expected += ",00";
    EXPECT_EQ(FormatNumber(1e130, 2, true, true, ','), expected);
}

// The decimal mark given: "." swaps the separators, any other mark takes the
// place of ",".
TEST(FormatNumber, TakesTheGivenDecimalMark)
{
    EXPECT_EQ(FormatNumber(1234567.891, 2, true, true, ','), "1.234.567,89");
    // The dot is now the decimal mark, so the groups take the comma; otherwise both separators
    // would look alike.
    EXPECT_EQ(FormatNumber(1234567.891, 2, true, true, '.'), "1,234,567.89");
    EXPECT_EQ(FormatNumber(1234567.891, 2, true, true, '\''), "1.234.567'89");
    EXPECT_EQ(FormatNumber(-1234.5, 2, true, false, '.'), "-1234.50");
    EXPECT_EQ(FormatNumber(-1234.5, 2, true, false, '\''), "-1234'50");
    // Without localizing, both the mark and the request for grouping are ignored.
    EXPECT_EQ(FormatNumber(-1234.5, 2, false, true, ','), "-1234.50");
}

#ifndef _WIN32
// The regional decimal mark by locale, as the dialog passes it on: "." swaps
// the separators; a mark of more than one byte, a missing setting and "C" all
// mean ",".
struct MarkCase {
    const char* name;
    const char* lcAll;
    const char* grouped;   // 1234567.891, grouped
    const char* ungrouped; // -1234.5, not grouped
};

class DecimalMarkTable : public ::testing::TestWithParam<MarkCase>
{
};

TEST_P(DecimalMarkTable, FollowsRegionalSetting)
{
    const MarkCase& c = GetParam();
    // Has to live through both calls below: its constructor empties the cached mark, and its
    // destructor puts the environment back for the next row.
    ScopedLocaleVars vars(c.lcAll, nullptr, nullptr);
    EXPECT_EQ(FormatNumber(1234567.891, 2, true, true, platform::DecimalMark()), c.grouped);
    EXPECT_EQ(FormatNumber(-1234.5, 2, true, false, platform::DecimalMark()), c.ungrouped);
}

// The mark is passed on as a single char, so the two-byte Arabic one cannot be used and the comma
// stands in. The "C" locale and an unset variable count as no setting, so they also give a comma
// rather than the dot of the C library.
const MarkCase kMarkCases[] = {
    {"German", "de_DE.UTF-8", "1.234.567,89", "-1234,50"},
    {"English", "en_US.UTF-8", "1,234,567.89", "-1234.50"},
    {"MultiByteMarkMeansComma", "ar_EG.UTF-8", "1.234.567,89", "-1234,50"},
    {"CLocaleMeansComma", "C.UTF-8", "1.234.567,89", "-1234,50"},
    {"NoLocaleMeansComma", nullptr, "1.234.567,89", "-1234,50"},
};
INSTANTIATE_TEST_SUITE_P(Regional, DecimalMarkTable, ::testing::ValuesIn(kMarkCases), CaseName<MarkCase>);

TEST(RegionalDecimalMark, IsReadOncePerRun)
{
    ScopedLocaleVars english("en_US.UTF-8", nullptr, nullptr);
    // This first call fills the cache, so the change to German below goes unnoticed until the
    // reset. The destructor of english also undoes that direct setenv(), because it restores all
    // three variables.
    EXPECT_EQ(platform::DecimalMark(), '.');
    ::setenv("LC_ALL", "de_DE.UTF-8", 1);
    EXPECT_EQ(platform::DecimalMark(), '.');
    platform::test::ResetDecimalMarkCache();
    EXPECT_EQ(platform::DecimalMark(), ',');
}

// ---- GetProfileStringA("intl", "sDecimal") ---------------------------------

struct ProfileCase {
    const char* name;
    const char* lcAll;
    const char* lcNumeric;
    const char* lang;
    const char* section;
    const char* key;
    // The size told to the function, including room for the terminator; it may be smaller than the
    // real buffer of 16 bytes.
    DWORD outSize;
    const char* expected;
};

class RegionalSettingTable : public ::testing::TestWithParam<ProfileCase>
{
};

TEST_P(RegionalSettingTable, CopiesLikeTheProfileFunction)
{
    const ProfileCase& c = GetParam();
    ScopedLocaleVars vars(c.lcAll, c.lcNumeric, c.lang);
    char buf[16];
    // Fills the buffer with a known letter, so any byte written past the size given to the
    // function can be seen afterwards.
    std::memset(buf, 'X', sizeof buf);
    const DWORD n = GetProfileStringA(c.section, c.key, "#default", buf, c.outSize);
    EXPECT_EQ(std::string(buf), c.expected);
    // The returned length leaves out the terminator.
    EXPECT_EQ(n, std::strlen(c.expected));
    for (std::size_t i = c.outSize; i < sizeof buf; ++i)
        EXPECT_EQ(buf[i], 'X') << "written beyond the buffer at " << i;
}

// LC_ALL comes before LC_NUMERIC and LANG, and an empty value is passed over. "C" in LC_ALL does
// count as set: it hides the German LANG and leads to the default text. Defaults are cut to fit,
// so size 3 leaves "#d" and the terminator. The Arabic mark needs two bytes plus the terminator;
// with size 2 the result is empty rather than half a character.
const ProfileCase kProfileCases[] = {
    {"German", "de_DE.UTF-8", nullptr, nullptr, "intl", "sDecimal", 2, ","},
    {"English", "en_US.UTF-8", nullptr, nullptr, "intl", "sDecimal", 2, "."},
    {"ModifierIgnored", "de_DE@euro", nullptr, nullptr, "intl", "sDecimal", 2, ","},
    {"NamesIgnoreCase", "en_US.UTF-8", nullptr, nullptr, "INTL", "SDECIMAL", 2, "."},
    {"LcNumericWhenLcAllEmpty", "", "en_GB.UTF-8", "de_DE.UTF-8", "intl", "sDecimal", 2, "."},
    {"LangLast", nullptr, nullptr, "en_US.UTF-8", "intl", "sDecimal", 2, "."},
    {"NothingSetIsMissing", nullptr, nullptr, nullptr, "intl", "sDecimal", 16, "#default"},
    {"CIsMissing", "C", nullptr, "de_DE.UTF-8", "intl", "sDecimal", 16, "#default"},
    {"CUtf8IsMissing", "C.UTF-8", nullptr, nullptr, "intl", "sDecimal", 16, "#default"},
    {"PosixIsMissing", "POSIX", nullptr, nullptr, "intl", "sDecimal", 16, "#default"},
    {"UnknownNameIsMissing", "xx_YY", nullptr, nullptr, "intl", "sDecimal", 16, "#default"},
    {"OtherKeyGivesDefault", "de_DE.UTF-8", nullptr, nullptr, "intl", "sThousand", 16, "#default"},
    {"OtherSectionGivesDefault", "de_DE.UTF-8", nullptr, nullptr, "windows", "sDecimal", 16, "#default"},
    {"DefaultCutToBuffer", "de_DE.UTF-8", nullptr, nullptr, "intl", "sList", 3, "#d"},
    {"MultiByteMarkWhole", "ar_EG.UTF-8", nullptr, nullptr, "intl", "sDecimal", 8, "\xD9\xAB"},
    {"MultiByteMarkNotSplit", "ar_EG.UTF-8", nullptr, nullptr, "intl", "sDecimal", 2, ""},
    {"BufferForTerminatorOnly", "de_DE.UTF-8", nullptr, nullptr, "intl", "sDecimal", 1, ""},
};
INSTANTIATE_TEST_SUITE_P(Regional, RegionalSettingTable, ::testing::ValuesIn(kProfileCases), CaseName<ProfileCase>);

#else

// On Windows the mark is the user's locale's separator; the test session runs
// as a German user.
TEST(RegionalDecimalMark, IsTheUserLocaleSeparator)
{
    // Another test in the same process may already have filled the cache, so it is emptied before
    // the mark is read.
    platform::test::ResetDecimalMarkCache();
    EXPECT_EQ(platform::DecimalMark(), ',');
    char buf[8];
    // One character is reported for the comma; the terminator is written but not counted.
    EXPECT_EQ(platform::UserDecimalSetting(buf, sizeof buf), 1u);
    EXPECT_STREQ(buf, ",");
    EXPECT_EQ(platform::UserDecimalSetting(buf, 1), 0u) << "no room for the mark: nothing";
    // Even when the mark does not fit, the buffer holds a terminated empty string instead of the
    // comma from the call before.
    EXPECT_STREQ(buf, "");
}

#endif

} // namespace
