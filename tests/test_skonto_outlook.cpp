// What a term means on a given day: whether paying early on the credit line
// pays off, which net date that is measured against, and which discount is
// the best still open.
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "cli/evaluate.h"
#include "cli/text_util.h"

namespace
{

using einvoice::Date;
using einvoice::Decimal;

// A term of 1.190,00 due: `percent` % until `deadline` (ISO, or none).
einvoice::SkontoTerm Term(const char* percent, const char* deadline)
{
    einvoice::SkontoTerm t;
    t.percent = *Decimal::Parse(percent);
    if (deadline)
        t.deadline = Date::ParseIso(deadline);
    t.base = *Decimal::Parse("1190.00");
    t.discount = Decimal::PercentOf(t.base, t.percent);
    t.pay = t.base - t.discount;
    return t;
}

struct OutlookCase {
    const char* name;
    const char* dueDate; // ISO or none
    std::vector<einvoice::SkontoTerm> terms;
    std::optional<double> creditRate;
    std::vector<std::optional<bool>> paysOff;
    std::optional<std::size_t> best;
};

void PrintTo(const OutlookCase& c, std::ostream* os)
{
    *os << c.name;
}

class SkontoOutlook : public ::testing::TestWithParam<OutlookCase>
{
};

TEST_P(SkontoOutlook, PaysOffAndBestOpenTerm)
{
    const OutlookCase& c = GetParam();
    einvoice::Invoice invoice;
    invoice.amountDue = Decimal::Parse("1190.00");
    if (c.dueDate)
        invoice.dueDate = Date::ParseIso(c.dueDate);
    invoice.terms = c.terms;
    const skonto::InvoiceOutlook o = skonto::Evaluate(invoice, *Date::ParseIso("2026-12-15"), c.creditRate);
    ASSERT_EQ(o.terms.size(), c.paysOff.size());
    for (std::size_t i = 0; i < c.paysOff.size(); ++i)
        EXPECT_EQ(o.terms[i].paysOff, c.paysOff[i]) << "term " << i;
    EXPECT_EQ(o.best, c.best);
}

// 2 % of 1.190,00 is 23,80; 10 days' interest on 1.166,20 is 3,24 at 10 % and
// 25,91 at 80 %.
INSTANTIATE_TEST_SUITE_P(
    Cases, SkontoOutlook,
    ::testing::Values(
        OutlookCase{"cheap_credit", "2026-12-31", {Term("2.00", "2026-12-21")}, 10.0, {true}, 0},
        OutlookCase{"dear_credit", "2026-12-31", {Term("2.00", "2026-12-21")}, 80.0, {false}, 0},
        OutlookCase{"no_credit_rate", "2026-12-31", {Term("2.00", "2026-12-21")}, std::nullopt, {std::nullopt}, 0},
        OutlookCase{"net_date_from_zero_term",
                    nullptr,
                    {Term("2.00", "2026-12-21"), Term("0.00", "2026-12-31")},
                    80.0,
                    {false, false},
                    0},
        OutlookCase{"no_net_date", nullptr, {Term("2.00", "2026-12-21")}, 10.0, {std::nullopt}, 0},
        OutlookCase{"deadline_after_due_date", "2026-12-20", {Term("2.00", "2026-12-21")}, 80.0, {true}, 0},
        OutlookCase{
            "best_skips_expired_and_undated",
            "2026-12-31",
            {Term("3.00", "2026-12-14"), Term("1.00", "2026-12-25"), Term("2.00", "2026-12-15"), Term("5.00", nullptr)},
            std::nullopt,
            {std::nullopt, std::nullopt, std::nullopt, std::nullopt},
            2},
        OutlookCase{"all_expired", "2026-12-31", {Term("3.00", "2026-12-14")}, 10.0, {true}, std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SkontoTotals, BestOpenDiscountPerInvoice)
{
    einvoice::Invoice a;
    a.currency = "EUR";
    a.amountDue = Decimal::Parse("1190.00");
    a.terms = {Term("3.00", "2026-12-14"), Term("2.00", "2026-12-21")};
    einvoice::Invoice b;
    b.currency = "EUR";
    b.amountDue = Decimal::Parse("100.5");
    // Owed to the buyer, summed apart: a credit note, and an invoice below zero.
    einvoice::Invoice credit = a;
    credit.kind = einvoice::DocumentKind::CreditNote;
    einvoice::Invoice negative = b;
    negative.amountDue = Decimal::Parse("-10.00");
    // In no total: without a currency, without an amount.
    einvoice::Invoice noCurrency = b;
    noCurrency.currency.clear();
    einvoice::Invoice noAmount = b;
    noAmount.amountDue.reset();
    skonto::Totals totals;
    const Date today = *Date::ParseIso("2026-12-15");
    for (const einvoice::Invoice* inv : {&a, &b, &credit, &negative, &noCurrency, &noAmount})
        totals.Add(*inv, skonto::Evaluate(*inv, today, std::nullopt));
    EXPECT_EQ(totals.invoices, 2);
    EXPECT_EQ(totals.creditNotes, 2);
    ASSERT_TRUE(totals.Single());
    const skonto::CurrencyTotals& eur = *totals.Single();
    EXPECT_EQ(eur.amountDue.ToString(), "1290.50");
    EXPECT_EQ(eur.bestDiscount.ToString(), "23.80");
    EXPECT_EQ(eur.payWithBestDiscount.ToString(), "1266.70");
    EXPECT_EQ(eur.creditNotesAmount.ToString(), "1200.00");
    // A credit note has no running term: nothing is best, nothing expires.
    const skonto::InvoiceOutlook o = skonto::Evaluate(credit, today, 10.0);
    EXPECT_FALSE(o.best);
    EXPECT_FALSE(o.daysToDue);
    EXPECT_FALSE(o.terms[0].expired);
}

// A sum beyond the range is refused whole: the totals stay as they were, in
// whichever sum it would overflow.
TEST(SkontoTotals, ASumBeyondTheRangeChangesNothing)
{
    const auto invoice = [](const char* amount, einvoice::DocumentKind kind = einvoice::DocumentKind::Invoice) {
        einvoice::Invoice inv;
        inv.currency = "EUR";
        inv.kind = kind;
        inv.amountDue = Decimal::Parse(amount);
        return inv;
    };
    const struct {
        const char* name;
        einvoice::Invoice first, second;
    } cases[] = {
        {"amount due", invoice("90000000000000000.00"), invoice("90000000000000000.00")},
        {"credit notes", invoice("90000000000000000.00", einvoice::DocumentKind::CreditNote),
         invoice("-90000000000000000.00")},
        {"no cents", invoice("1.00"), invoice("9223372036854775807")},
    };
    const Date today = *Date::ParseIso("2026-12-15");
    for (const auto& c : cases) {
        skonto::Totals totals;
        ASSERT_TRUE(totals.Add(c.first, skonto::Evaluate(c.first, today, std::nullopt))) << c.name;
        const skonto::CurrencyTotals before = totals.byCurrency.at(0);
        EXPECT_FALSE(totals.Add(c.second, skonto::Evaluate(c.second, today, std::nullopt))) << c.name;
        EXPECT_EQ(totals.invoices + totals.creditNotes, 1) << c.name;
        ASSERT_EQ(totals.byCurrency.size(), 1u) << c.name;
        const skonto::CurrencyTotals& after = totals.byCurrency[0];
        EXPECT_TRUE(after.invoices == before.invoices && after.amountDue == before.amountDue &&
                    after.creditNotesAmount == before.creditNotesAmount)
            << c.name;
    }
}

// What the command and the window show of an overflow is no figure.
TEST(SkontoTexts, AnOverflowShowsNoFigure)
{
    EXPECT_EQ(skonto::GermanAmount(Decimal::Overflow(), true), "");
    EXPECT_EQ(skonto::GermanAmount(*Decimal::Parse("9223372036854775807"), true), ""); // its cents overflow
    EXPECT_EQ(skonto::JsonAmount(Decimal::Overflow()), std::string("\"") + Decimal::kOverflowText + "\"");
}

} // namespace
