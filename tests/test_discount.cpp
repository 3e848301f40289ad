// The simple discount calculation, from the typed texts to the shown texts,
// with the German decimal mark and the C library's locale German as well.
#include <clocale>
#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include "calc/discount.h"
#include "calc/number_text.h"

#include "support/german_locale.h"

namespace
{

struct DiscountCase {
    const char* name;
    const char* gross;
    const char* rate;
    int vatPosition;
    const char* grossAfter;
    const char* discount;
    const char* net;
    const char* vat;
};

class DiscountTable : public ::testing::TestWithParam<DiscountCase>
{
};

// What the dialog does on every change: read both inputs, compute, show four.
TEST_P(DiscountTable, FromTypedTextsToShownTexts)
{
    const DiscountCase& c = GetParam();
    const double G = ReadNumberText(c.gross, 2, true);
    const double R = ReadNumberText(c.rate, 2, true);
    const DiscountResult r = ComputeDiscount(G, R, c.vatPosition);
    EXPECT_EQ(FormatNumber(r.grossAfter, 2, true, true, ','), c.grossAfter);
    EXPECT_EQ(FormatNumber(r.discount, 2, true, true, ','), c.discount);
    EXPECT_EQ(FormatNumber(r.net, 2, true, true, ','), c.net);
    EXPECT_EQ(FormatNumber(r.vat, 2, true, true, ','), c.vat);
}

const DiscountCase kDiscountCases[] = {
    {"Ordinary", "1000", "2", 2, "980,00", "20,00", "844,83", "135,17"},
    {"GroupedGrossReducedVat", "1.234,56", "3", 1, "1.197,52", "37,04", "1.119,18", "78,34"},
    {"Million", "1000000", "2,5", 2, "975.000,00", "25.000,00", "840.517,24", "134.482,76"},
    {"NoDiscountNoVat", "250", "0", 0, "250,00", "0,00", "250,00", "0,00"},
    {"EmptyInputs", "", "", 2, "0,00", "0,00", "0,00", "0,00"},
    {"TextWithoutNumbers", "abc", "x", 2, "0,00", "0,00", "0,00", "0,00"},
    {"NegativeGross", "-1000", "2", 2, "-980,00", "-20,00", "-844,83", "-135,17"},
    {"NegativeRate", "100", "-10", 2, "110,00", "-10,00", "94,83", "15,17"},
    // D, N and V come from the unrounded E: 1,38 rather than 9,99 − 8,62.
    {"RoundedOnlyForDisplay", "10", "0,05", 2, "9,99", "0,01", "8,62", "1,38"},
    {"DotInRateIsThousandsMark", "1000", "2.5", 2, "750,00", "250,00", "646,55", "103,45"},
    {"RateRoundedBeforeUse", "1000", "2,675", 0, "973,30", "26,70", "973,30", "0,00"},
    {"RateAbove100", "100", "150", 0, "-50,00", "150,00", "-50,00", "0,00"},
    // (R × G) × 0.01 gives E = 105.10500000000000398…; R × (G × 0.01) would give
    // 105.10499999999998977… and show 105,10.
    {"ProductBeforePercent", "107,8", "2,5", 2, "105,11", "2,69", "90,61", "14,50"},
    {"NoVatSelection", "116", "0", -1, "116,00", "0,00", "100,00", "16,00"},
    {"StandardVat19", "1190", "2", 3, "1.166,20", "23,80", "980,00", "186,20"},
};
INSTANTIATE_TEST_SUITE_P(Worked, DiscountTable, ::testing::ValuesIn(kDiscountCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(VatFactorForPosition, ByPositionNotByItemText)
{
    const struct {
        int pos;
        double factor;
    } cases[] = {{0, 1.0}, {1, 1.07}, {2, 1.16}, {3, 1.19}, {-1, 1.16}, {4, 1.16}};
    for (const auto& c : cases)
        EXPECT_EQ(VatFactorForPosition(c.pos), c.factor) << "position " << c.pos;
}

} // namespace
