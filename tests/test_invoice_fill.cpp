// What an opened e-invoice puts into the dialog, from records made in the
// test (the dialog tests open real files).
#include <gtest/gtest.h>

#include "app/invoice_fill.h"
#include "support/german_locale.h"

namespace
{

using einvoice::Date;
using einvoice::Decimal;

// Days and deadline may each be missing. Percent and base are whole numbers with a count of
// decimal places, so {200, 2} is 2.00.
einvoice::SkontoTerm Term(std::optional<int> days, std::optional<Date> deadline, Decimal percent, Decimal base)
{
    return {days, deadline, percent, base, {}, {}, einvoice::TermSource::Line, std::nullopt};
}

// The starting point for the tests, consistent in itself: 14 days after 1 December is the first
// deadline, and 30 days after it is the due date. Tests change single fields of their own copy.
einvoice::Invoice TwoTerms()
{
    einvoice::Invoice inv;
    inv.number = "R-1";
    inv.issueDate = Date{2026, 12, 1};
    inv.dueDate = Date{2026, 12, 31};
    inv.amountDue = Decimal{259420, 2};
    inv.vatRates = {Decimal{19, 0}};
    // The terms differ in days, deadline and percent, so values taken from the second one would
    // show.
    inv.terms = {Term(14, Date{2026, 12, 15}, Decimal{200, 2}, Decimal{259420, 2}),
                 Term(30, Date{2026, 12, 31}, Decimal{100, 2}, Decimal{259420, 2})};
    return inv;
}

// Keeps a field that was not set apart from one set to an empty text.
std::string Or(const std::optional<CString>& s)
{
    return s ? s->str() : "(unset)";
}

TEST(InvoiceFill, FillsFromTheFirstTerm)
{
    const InvoiceFill f = FillFromInvoice(TwoTerms());
    EXPECT_TRUE(f.hasSkonto);
    EXPECT_EQ(Or(f.gross), "2.594,20");
    EXPECT_EQ(Or(f.rate), "2,00");
    EXPECT_EQ(Or(f.discountDays), "14");
    // Counted from the issue date to the due date, not taken from the second term: without a due
    // date this field stays unset although that term still has its 30 days.
    EXPECT_EQ(Or(f.paymentDays), "30");
    EXPECT_EQ(f.vatPosition, 3);
    // The next line dereferences the optional, so it must hold a value.
    ASSERT_TRUE(f.deadline);
    EXPECT_EQ(f.deadline->German(), "15.12.2026");
}

TEST(InvoiceFill, EachRuleOnItsOwn)
{
    struct Row {
        const char* name;
        std::function<void(einvoice::Invoice&)> change;
        const char *gross, *rate, *discountDays, *paymentDays;
    };
    const Row rows[] = {
        {"days from the issue date to the deadline",
         [](auto& i) {
             // From 1 December to 10 January is 30 days to the end of the month plus 10, so 40.
             i.terms[0].days.reset();
             i.terms[0].deadline = Date{2027, 1, 10};
         },
         "2.594,20", "2,00", "40", "30"},
        {"neither days nor issue date",
         [](auto& i) {
             // Without an issue date neither count can be worked out, so the payment days are lost
             // too, although the due date is still there.
             i.terms[0].days.reset();
             i.issueDate.reset();
         },
         "2.594,20", "2,00", "(unset)", "(unset)"},
        {"no due date", [](auto& i) { i.dueDate.reset(); }, "2.594,20", "2,00", "14", "(unset)"},
        {"base differs from the amount due, percent as written",
         [](auto& i) {
             // The term's base of -357.93 takes precedence over the amount due of 2594.20 and
             // keeps its sign.
             i.terms[0].base = Decimal{-35793, 2};
             i.terms[0].percent = Decimal{25, 1};
         },
         "-357,93", "2,50", "14", "30"},
        {"no discount (0 %) is a term too",
         [](auto& i) {
             i.terms[0].percent = Decimal{0, 2};
         },
         "2.594,20", "0,00", "14", "30"},
        {"no term: only the amount due", [](auto& i) { i.terms.clear(); }, "2.594,20", "(unset)", "(unset)", "(unset)"},
        {"no term and no amount",
         [](auto& i) {
             i.terms.clear();
             i.amountDue.reset();
         },
         "(unset)", "(unset)", "(unset)", "(unset)"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // A fresh invoice for each row, so that changes do not add up.
        einvoice::Invoice inv = TwoTerms();
        r.change(inv);
        const InvoiceFill f = FillFromInvoice(inv);
        // Depends only on whether a term is left, so a 0 % term still counts.
        EXPECT_EQ(f.hasSkonto, !inv.terms.empty());
        EXPECT_EQ(Or(f.gross), r.gross);
        EXPECT_EQ(Or(f.rate), r.rate);
        EXPECT_EQ(Or(f.discountDays), r.discountDays);
        EXPECT_EQ(Or(f.paymentDays), r.paymentDays);
    }
}

TEST(InvoiceFill, VatPositionOnlyForExactlyOneListedRate)
{
    struct Row {
        std::vector<Decimal> rates;
        std::optional<int> position;
    };
    // The listed rates 0, 7, 16 and 19 have positions 0 to 3. They are compared by value and not
    // by notation: 700 with two places is 7. Two rates, an unlisted one such as 5.5, or none at
    // all give no position.
    const Row rows[] = {
        {{Decimal{0, 0}}, 0},
        {{Decimal{700, 2}}, 1},
        {{Decimal{16, 0}}, 2},
        {{Decimal{19000, 3}}, 3},
        {{Decimal{7, 0}, Decimal{19, 0}}, std::nullopt},
        {{Decimal{55, 1}}, std::nullopt},
        {{}, std::nullopt},
    };
    for (const Row& r : rows) {
        einvoice::Invoice inv = TwoTerms();
        inv.vatRates = r.rates;
        EXPECT_EQ(FillFromInvoice(inv).vatPosition, r.position) << ::testing::PrintToString(r.rates.size());
    }
    // The single rate of 19 would give position 3, but without a term it is not used.
    einvoice::Invoice noTerm = TwoTerms();
    noTerm.terms.clear();
    EXPECT_EQ(FillFromInvoice(noTerm).vatPosition, std::nullopt); // the rest stays as it is
}

} // namespace
