// The decision per invoice: which term, now or later, and every reason an
// invoice is never transferred, with the journal of earlier runs.

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "pay/plan.h"
#include "support/pay_fixture.h"

using namespace pay;
using namespace payfix;

namespace
{

// E = Thursday 26 March 2026, N = 2 April 2026 (a week later).
RunSettings Settings()
{
    // The two dates bound each decision: a payment whose latest execution lies before nextRun goes
    // out now, one that can wait until nextRun or beyond is left for later. The remaining settings
    // keep their defaults, which the cases below show to include one bank day of lead: a deadline
    // of 27 March gives 26 March.
    RunSettings s;
    s.execution = D("2026-03-26");
    s.nextRun = D("2026-04-02");
    return s;
}

// Plans a single invoice as a run of its own, so no other file can make it a duplicate. The
// default journal is empty, which means nothing counts as paid before and no earlier IBAN can
// conflict.
PlannedInvoice PlanOne(const einvoice::Invoice& inv, const RunSettings& s = Settings(), const Journal& j = {})
{
    // PlanRun answers with one entry per source, excluded ones included, so entry 0 belongs to
    // this invoice; at() would throw rather than read past the end if the plan came back empty.
    auto plan = PlanRun({{"r.xml", inv}}, s, j);
    return plan.at(0);
}

// Folds the decision and its reason into one string, so a single comparison checks both and a
// failure prints which of the two differs. Only the reason that belongs to the decision is read:
// nowReason for Now, exclusion for Excluded.
std::string Code(const PlannedInvoice& p)
{
    switch (p.decision) {
    case Decision::Now:
        return std::string("now:") + NowReasonCode(p.nowReason);
    case Decision::Later:
        return "later";
    case Decision::Excluded:
        // Excluded leaves the switch for the return below it, which also gives the function a
        // value on every path.
        break;
    }
    return std::string("excluded:") + ExclusionCode(p.exclusion);
}

} // namespace

// Each deadline is counted back by the lead time in bank days, and the result is compared with E
// and N. Before E a term is lost, while a due date turns into overdue; from E up to the day before
// N the invoice is paid now; from N on it waits. The largest discount still reachable is preferred
// to the due date, and with neither a term nor a due date the invoice is paid at once.
TEST(PaymentPlan, TermChoiceAndTiming)
{
    const struct Case {
        const char* name;
        // Takes the settings as well as the invoice, because the credit and lead time cases change
        // the run and not only the document.
        std::function<void(einvoice::Invoice&, RunSettings&)> setup;
        std::string code;
        // Position in the invoice's own list of terms, in the order the setup adds them. A 0 %
        // term is never chosen, so the case with one expects -1 although its date decides as the
        // due date.
        int term; // chosen term index, -1 none
        const char* amount;
        // Counted in bank days, not calendar days: a deadline of Tuesday 7 April gives Thursday 2
        // April, since Good Friday, the weekend and Easter Monday lie between. That is N itself,
        // hence later. For an overdue invoice the date lies before E, as with 2 March, which gives
        // Friday 27 February.
        const char* latest; // latest execution date of this or a later run, "" none
    } cases[] = {
        {"term before next run: now with Skonto",
         [](auto& i, auto&) { WithTerm(i, "2026-03-30", "2"), i.dueDate = D("2026-04-19"); }, "now:skonto", 0, "980.00",
         "2026-03-27"},
        {"term reachable today exactly", [](auto& i, auto&) { WithTerm(i, "2026-03-27", "2"); }, "now:skonto", 0,
         "980.00", "2026-03-26"},
        {"term expired, no due date: immediate", [](auto& i, auto&) { WithTerm(i, "2026-03-26", "2"); },
         "now:immediate", -1, "1000.00", ""},
        {"no terms, no due date: immediate", [](auto&, auto&) {}, "now:immediate", -1, "1000.00", ""},
        {"term after next run: later", [](auto& i, auto&) { WithTerm(i, "2026-04-14", "2"); }, "later", 0, "980.00",
         "2026-04-13"},
        {"term latest execution on N itself: later", [](auto& i, auto&) { WithTerm(i, "2026-04-07", "2"); }, "later", 0,
         "980.00", "2026-04-02"},
        {"term latest execution the day before N: now", [](auto& i, auto&) { WithTerm(i, "2026-04-02", "2"); },
         "now:skonto", 0, "980.00", "2026-04-01"},
        {"expired term, due before next run",
         [](auto& i, auto&) { WithTerm(i, "2026-03-20", "2"), i.dueDate = D("2026-03-31"); }, "now:due", -1, "1000.00",
         "2026-03-30"},
        {"due date long passed: overdue", [](auto& i, auto&) { i.dueDate = D("2026-03-02"); }, "now:overdue", -1,
         "1000.00", "2026-02-27"},
        {"due date far away: later", [](auto& i, auto&) { i.dueDate = D("2026-04-30"); }, "later", -1, "1000.00",
         "2026-04-29"},
        {"largest discount wins",
         [](auto& i, auto&) { WithTerm(i, "2026-03-30", "2"), WithTerm(i, "2026-03-28", "3"); }, "now:skonto", 1,
         "970.00", "2026-03-27"},
        {"tie: the later deadline wins",
         [](auto& i, auto&) { WithTerm(i, "2026-03-28", "2"), WithTerm(i, "2026-03-31", "2"); }, "now:skonto", 1,
         "980.00", "2026-03-30"},
        {"0 % term is no discount but the due date",
         [](auto& i, auto&) { WithTerm(i, "2026-03-20", "2"), WithTerm(i, "2026-03-31", "0"); }, "now:due", -1,
         "1000.00", "2026-03-30"},
        {"credit: worth it",
         [](auto& i, auto& s) { WithTerm(i, "2026-03-30", "2"), i.dueDate = D("2026-04-19"), s.creditRate = 10.0; },
         "now:skonto", 0, "980.00", "2026-03-27"},
        // 0.10 % over 21 days at 12 %: 1.00 < 999.00 × 0.12 × 21/360 = 6.99.
        {"credit: not worth it, so due date decides",
         [](auto& i, auto& s) { WithTerm(i, "2026-03-30", "0.1"), i.dueDate = D("2026-04-19"), s.creditRate = 12.0; },
         "later", -1, "1000.00", "2026-04-17"},
        {"credit without due date: always worth it",
         [](auto& i, auto& s) { WithTerm(i, "2026-03-30", "0.1"), s.creditRate = 12.0; }, "now:skonto", 0, "999.00",
         "2026-03-27"},
        {"credit: the larger term not worth it, the smaller one is",
         [](auto& i, auto& s) {
             // 2.00 < 998.00 × 3 % × 33/360 = 2.74; 1.50 > 998.50 × 3 % × 16/360 = 1.33.
             WithTerm(i, "2026-03-30", "0.2"), WithTerm(i, "2026-04-14", "0.15"), i.dueDate = D("2026-04-30"),
                                                                                  s.creditRate = 3.0;
         },
         "later", 1, "998.50", "2026-04-13"},
        {"no lead time", [](auto& i, auto& s) { WithTerm(i, "2026-03-30", "2"), s.leadDays = 0; }, "now:skonto", 0,
         "980.00", "2026-03-30"},
    };
    // The interest in the credit cases runs between the two latest execution dates, not between
    // the deadlines. For a term of 30 March and a due date of 19 April these are 27 March and 17
    // April, 21 days; at 10 % that costs 980.00 × 0.10 × 21/360 = 5.72, less than the 20.00 of
    // Skonto, so the term is taken.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        einvoice::Invoice inv = Invoice("RE-1", "1000.00");
        // Fresh settings for each case, so a credit rate or lead time set by one setup does not
        // reach the next.
        RunSettings s = Settings();
        c.setup(inv, s);
        const PlannedInvoice p = PlanOne(inv, s);
        EXPECT_EQ(Code(p), c.code);
        // A missing term becomes -1, which no index can be, so "no term" and "the first term" stay
        // apart.
        EXPECT_EQ(p.term ? int(p.term->index) : -1, c.term);
        EXPECT_EQ(p.amount.ToString(2), c.amount);
        EXPECT_EQ(p.latestExecution ? p.latestExecution->Iso() : "", c.latest);
    }
}

// With 3 bank days of lead time, a deadline of Monday 30 March must leave on
// Wednesday 25 March, before E: the term is not reachable any more.
TEST(PaymentPlan, UnreachableTermIsNotChosen)
{
    // No due date is set, so once the term is lost nothing is left to wait for and the full amount
    // goes out at once.
    einvoice::Invoice inv = Invoice("RE-1", "1000.00");
    WithTerm(inv, "2026-03-30", "2");
    RunSettings s = Settings();
    // Counting back from Monday 30 March passes Friday 27 and Thursday 26 and ends on Wednesday
    // 25. With the default lead of one bank day the same term would still be reachable, on 27
    // March.
    s.leadDays = 3;
    const PlannedInvoice p = PlanOne(inv, s);
    EXPECT_FALSE(p.term);
    EXPECT_EQ(Code(p), "now:immediate");
}

// An invoice can meet several reasons, and only the first in the order of checks is reported. The
// cases named "beats" meet two at once and pin that order: missing fields before credit note,
// direct debit before currency. Moving a check changes the reason people are shown.
TEST(PaymentPlan, EveryExclusionInTableOrder)
{
    // One journal serves all cases. Its first row knows the seller by VAT ID, its second only by
    // name because that column is empty, so both ways of recognising a seller are covered. The
    // invoices that are to be paid must match neither row.
    Journal journal;
    std::string error;
    ASSERT_TRUE(journal.Parse("Ausführung;Lieferant;USt-IdNr;Rechnungsnummer;Betrag;IBAN\n"
                              "2026-03-19;Alt GmbH;DE111;RE-OLD;10.00;DE89370400440532013000\n"
                              "2026-03-19;Neu AG;;RE-9;10.00;DE89370400440532013000\n",
                              "j", error))
        << error;

    const struct Case {
        const char* name;
        std::function<void(einvoice::Invoice&)> setup;
        std::string code;
    } cases[] = {
        {"incomplete", [](auto& i) { i.missing.push_back(einvoice::MissingField::Currency); }, "excluded:incomplete"},
        {"incomplete beats credit note",
         [](auto& i) {
             // Both conditions hold here. The missing field wins, because an invoice that was not
             // read completely is not judged any further.
             i.missing.push_back(einvoice::MissingField::IssueDate), i.kind = einvoice::DocumentKind::CreditNote;
         },
         "excluded:incomplete"},
        {"credit note", [](auto& i) { i.kind = einvoice::DocumentKind::CreditNote; }, "excluded:credit_note"},
        {"negative amount due", [](auto& i) { i.amountDue = Dec("-5.00"); }, "excluded:credit_note"},
        {"nothing due", [](auto& i) { i.amountDue = Dec("0.00"), i.prepaid = Dec("1000.00"); }, "excluded:nothing_due"},
        {"direct debit 59", [](auto& i) { i.paymentMeansCode = "59"; }, "excluded:direct_debit"},
        {"direct debit 49 beats currency", [](auto& i) { i.paymentMeansCode = "49", i.currency = "CHF"; },
         "excluded:direct_debit"},
        {"card", [](auto& i) { i.paymentMeansCode = "48"; }, "excluded:payment_means"},
        {"cash", [](auto& i) { i.paymentMeansCode = "10"; }, "excluded:payment_means"},
        {"unknown code", [](auto& i) { i.paymentMeansCode = "97"; }, "excluded:payment_means"},
        {"currency", [](auto& i) { i.currency = "USD"; }, "excluded:currency"},
        {"no account", [](auto& i) { i.accounts.clear(); }, "excluded:no_iban"},
        {"only an account id that is no IBAN",
         [](auto& i) {
             // An account that carries only an id counts as having no IBAN at all, which is a
             // different reason from an IBAN that is present but wrong.
             einvoice::PayeeAccount other;
             other.id = "https://pay.example/x";
             i.accounts = {other};
         },
         "excluded:no_iban"},
        {"invalid IBAN",
         [](auto& i) {
             // The last value marks the IBAN as not valid. It is the only account, so there is no
             // valid one to fall back on.
             i.accounts = {{"DE00123", "", "", false}};
         },
         "excluded:invalid_iban"},
        {"already paid", [](auto& i) { i.seller = "Alt GmbH", i.sellerVatId = "DE111", i.number = "RE-OLD"; },
         "excluded:already_paid"},
        {"already paid, known by name", [](auto& i) { i.seller = "Neu AG", i.number = "RE-9"; },
         "excluded:already_paid"},
        {"IBAN changed",
         [](auto& i) {
             // The name differs from the journal's but the VAT ID is the same, so this is still
             // the known seller. The new number keeps the already paid check from answering first.
             i.seller = "Alt GmbH Umbenannt", i.sellerVatId = "DE111", i.number = "RE-NEW";
             i.accounts = {{"DE02120300000000202051", "", "", true}};
         },
         "excluded:iban_changed"},
        // Transfers: the general codes and none at all.
        {"code 1", [](auto& i) { i.paymentMeansCode = "1"; }, "now:immediate"},
        {"code ZZZ", [](auto& i) { i.paymentMeansCode = "ZZZ"; }, "now:immediate"},
        {"code 30", [](auto& i) { i.paymentMeansCode = "30"; }, "now:immediate"},
        {"no code", [](auto& i) { i.paymentMeansCode.clear(); }, "now:immediate"},
        {"first valid IBAN of several",
         [](auto& i) {
             // The invalid account is put in front, so taking simply the first one would fail. The
             // plan has to pass over it to the valid account behind, which the check on the IBAN
             // in the loop confirms.
             i.accounts.insert(i.accounts.begin(), {"DE00999", "", "", false});
         },
         "now:immediate"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        einvoice::Invoice inv = Invoice("RE-1", "1000.00");
        c.setup(inv);
        const PlannedInvoice p = PlanOne(inv, Settings(), journal);
        EXPECT_EQ(Code(p), c.code);
        // The IBAN is compared only for invoices that are paid, as an excluded one has no transfer
        // to address.
        if (p.decision == Decision::Now) {
            EXPECT_EQ(p.iban, "DE89370400440532013000");
        }
    }
}

TEST(PaymentPlan, AmountsBeyondTheRangeKeepTheInvoiceOut)
{
    // A discount of −90 000 000 000 000 000.00 makes the transfer twice the amount due.
    const auto negativeDiscount = [](einvoice::Invoice& i) {
        // The due date is needed for the credit line cases: without one a term counts as worth it
        // and nothing is weighed, so the oversized amount would not go through that calculation.
        i.dueDate = D("2026-04-20");
        // 100 % of the negative base is a discount of -90 000 000 000 000 000.00. Taking it off
        // the same positive amount gives 180 000 000 000 000 000.00, or 1.8 × 10^19 cents, above
        // the 64-bit limit of about 9.22 × 10^18.
        i.terms.push_back(Term("2026-04-01", "100", Dec("-90000000000000000.00")));
    };
    // … and a later term that would be chosen over it.
    const auto thenABetterTerm = [&](einvoice::Invoice& i) {
        negativeDiscount(i);
        // 2 % of the amount due is a positive discount and beats the negative one. The invoice
        // must stay out all the same: one term that cannot be calculated is enough, even if
        // another would have been chosen.
        i.terms.push_back(Term("2026-04-01", "2", *i.amountDue));
    };
    const struct Case {
        const char* name;
        const char* amount;
        std::function<void(einvoice::Invoice&)> setup;
        std::optional<double> creditRate;
        std::string code;
    } cases[] = {
        // In range, but no bank takes it.
        {"largest cents", "92233720368547758.07", [](auto&) {}, std::nullopt, "excluded:too_large"},
        {"no cents in range", "9223372036854775807", [](auto&) {}, std::nullopt, "excluded:incomplete"},
        {"transfer beyond, weighed against the credit line", "90000000000000000.00", thenABetterTerm, 9.5,
         "excluded:incomplete"},
        {"a better term alone", "90000000000000000.00",
         [](auto& i) {
             i.dueDate = D("2026-04-20");
             // The good term without the bad one: 2 % off leaves 88 200 000 000 000 000.00, which
             // is in range but far above the largest transfer. The different code shows that the
             // negative term alone causes "incomplete" in the case before.
             i.terms.push_back(Term("2026-04-01", "2", *i.amountDue));
         },
         9.5, "excluded:too_large"},
        {"transfer beyond", "90000000000000000.00", negativeDiscount, std::nullopt, "excluded:incomplete"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        einvoice::Invoice inv = Invoice("RE-1", c.amount);
        c.setup(inv);
        RunSettings s = Settings();
        s.creditRate = c.creditRate;
        const PlannedInvoice p = PlanOne(inv, s);
        EXPECT_EQ(Code(p), c.code);
        if (p.exclusion == pay::Exclusion::Incomplete) {
            // Incomplete usually stands for missing fields, so the detail has to say that here an
            // amount is the cause.
            EXPECT_EQ(p.detail, "ein Betrag liegt außerhalb des Bereichs, in dem gerechnet wird");
        }
    }

    // A sum of transfers beyond the range is the error value (no run of
    // transfers a bank takes gets there, but the sum never wraps).
    std::vector<PlannedInvoice> plan(2);
    // The entries are filled by hand, because PlanRun would exclude amounts of this size as too
    // large and the sum would never be reached.
    for (PlannedInvoice& p : plan) {
        p.decision = Decision::Now;
        p.amount = Dec("90000000000000000.00");
    }
    const RunTotals t = TotalsOf(plan);
    // The count stays right when the sum does not. Each amount fits alone, as the last check
    // shows; only the two together, 1.8 × 10^19 cents, leave the range.
    EXPECT_EQ(t.transfers, 2u);
    EXPECT_FALSE(t.InRange());
    EXPECT_TRUE(t.amount.IsError());
    EXPECT_TRUE(TotalsOf({plan[0]}).InRange());
}

// What the bank would refuse never goes into the file: each reason with its
// detail, and the first that applies when several do.
TEST(PaymentPlan, WhatTheBankRefuses)
{
    // Builds a list with one account marked as valid, so that country, BIC and the payer's address
    // decide the case. Assigning it replaces the fixture's account, otherwise that one could be
    // used instead.
    const auto account = [](const char* iban, const char* bic = "") {
        return std::vector<einvoice::PayeeAccount>{{iban, "", bic, true}};
    };
    const struct Case {
        const char* name;
        std::function<void(einvoice::Invoice&, RunSettings&)> setup;
        std::string code;
        // Empty for invoices that are paid; the loop compares it in every case, so a stray detail
        // on a good transfer fails too.
        std::string detail;
    } cases[] = {
        {"Brazil", [&](auto& i, auto&) { i.accounts = account("BR1800360305000010009795493C1"); }, "excluded:not_sepa",
         "IBAN aus BR: keine SEPA-Überweisung"},
        {"invalid beats not SEPA",
         [&](auto& i, auto&) {
             // Marked as not valid and from a country outside SEPA. The validity check comes
             // first, because the country code of a wrong IBAN says nothing reliable.
             i.accounts = {{"BR0000360305000010009795493C1", "", "", false}};
         },
         "excluded:invalid_iban", "IBAN BR00 0036 0305 0000 1000 9795 493C 1 ist ungültig"},
        {"Switzerland without BIC and address", [&](auto& i, auto&) { i.accounts = account("CH9300762011623852957"); },
         "excluded:non_eea",
         "IBAN aus CH, außerhalb des EWR: BIC des Zahlungsempfängers und Anschrift des Auftraggebers fehlen"},
        {"UK without BIC",
         [&](auto& i, auto& s) { i.accounts = account("GB29NWBK60161331926819"), s.payerAddress = true; },
         "excluded:non_eea", "IBAN aus GB, außerhalb des EWR: BIC des Zahlungsempfängers fehlt"},
        {"UK, a BIC of the wrong form",
         [&](auto& i, auto& s) { i.accounts = account("GB29NWBK60161331926819", "NWBK"), s.payerAddress = true; },
         "excluded:non_eea", "IBAN aus GB, außerhalb des EWR: BIC des Zahlungsempfängers fehlt"},
        {"Gibraltar without the payer's address",
         [&](auto& i, auto&) { i.accounts = account("GI75NWBK000000007099453", "NWBKGIGIXXX"); }, "excluded:non_eea",
         "IBAN aus GI, außerhalb des EWR: Anschrift des Auftraggebers fehlt"},
        {"Montenegro into pain.001.001.03",
         [&](auto& i, auto& s) {
             // BIC and address are both given, so the older file format is the only thing left to
             // object to. France with the same format passes below, which limits this rule to
             // countries outside the EEA.
             i.accounts = account("ME25505000012345678951", "CKBCMEPGXXX"), s.payerAddress = true, s.pain03 = true;
         },
         "excluded:non_eea", "IBAN aus ME, außerhalb des EWR: nur mit pain.001.001.09"},
        {"no name in SEPA letters", [](auto& i, auto&) { i.seller = "日本株式会社"; }, "excluded:no_name",
         "kein Name des Zahlungsempfängers in SEPA-Zeichen"},
        {"not SEPA beats no name",
         [&](auto& i, auto&) { i.seller = "日本", i.accounts = account("BR1800360305000010009795493C1"); },
         "excluded:not_sepa", "IBAN aus BR: keine SEPA-Überweisung"},
        {"Skonto above the amount due", [](auto& i, auto&) { i.terms = {Term("2026-03-30", "2", Dec("70290.00"))}; },
         "excluded:nothing_to_transfer", "Skonto 1.405,80 EUR bei fällig 1.000,00 EUR: nichts zu überweisen"},
        {"Skonto equal to the amount due",
         [](auto& i, auto&) { i.terms = {Term("2026-03-30", "100", Dec("1000.00"))}; }, "excluded:nothing_to_transfer",
         "Skonto 1.000,00 EUR bei fällig 1.000,00 EUR: nichts zu überweisen"},
        {"a cent left", [](auto& i, auto&) { i.terms = {Term("2026-03-30", "99.999", Dec("1000.00"))}; }, "now:skonto",
         ""},
        {"over the largest amount", [](auto& i, auto&) { i.amountDue = Dec("1000000000.00"); }, "excluded:too_large",
         "Überweisung 1.000.000.000,00 EUR über dem Höchstbetrag 999.999.999,99 EUR"},
        {"the largest amount", [](auto& i, auto&) { i.amountDue = Dec("999999999.99"); }, "now:immediate", ""},
        {"over the largest amount, less Skonto within",
         [](auto& i, auto&) {
             // The limit applies to what is transferred, not to what is due: 1 % off 1 000 000
             // 000.00 leaves 990 000 000.00, below 999 999 999.99.
             i.amountDue = Dec("1000000000.00"), i.terms = {Term("2026-03-30", "1", Dec("1000000000.00"))};
         },
         "now:skonto", ""},
        {"Switzerland with BIC and address",
         [&](auto& i, auto& s) { i.accounts = account("CH9300762011623852957", "UBSWCHZH80A"), s.payerAddress = true; },
         "now:immediate", ""},
        {"Albania with BIC and address",
         [&](auto& i, auto& s) {
             i.accounts = account("AL47212110090000000235698741", "BKALALTRXXX"), s.payerAddress = true;
         },
         "now:immediate", ""},
        {"France needs neither, also for .03",
         [&](auto& i, auto& s) { i.accounts = account("FR1420041010050500013M02606"), s.pain03 = true; },
         "now:immediate", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        einvoice::Invoice inv = Invoice("RE-1", "1000.00");
        RunSettings s = Settings();
        c.setup(inv, s);
        const PlannedInvoice p = PlanOne(inv, s);
        EXPECT_EQ(Code(p), c.code);
        EXPECT_EQ(p.detail, c.detail);
    }

    // One refused invoice leaves the others to be paid.
    einvoice::Invoice refused = Invoice("RE-2", "1000.00");
    // Valid but outside SEPA, and placed between two good invoices, so a plan that stopped at the
    // first refusal would lose the third.
    refused.accounts = account("BR1800360305000010009795493C1");
    const auto plan = PlanRun(
        {{"a.xml", Invoice("RE-1", "10.00")}, {"b.xml", refused}, {"c.xml", Invoice("RE-3", "20.00")}}, Settings(), {});
    EXPECT_EQ(TotalsOf(plan).transfers, 2u);
    // 10.00 + 20.00; the 1000.00 of the refused invoice must not enter the sum.
    EXPECT_EQ(TotalsOf(plan).amount, Dec("30.00"));
}

// The name the payee's bank compares with its account holder.
TEST(PaymentPlan, PayeeNameIsTheAccountsFirst)
{
    // The candidates are tried in the order account name, payee, seller, and one with no character
    // left in the SEPA set is passed over. In the fourth case blanks and then Japanese characters
    // fall out, so the seller is used.
    const struct Case {
        const char* account; // BT-85
        const char* payee;   // BT-59
        const char* seller;
        const char* name;
    } cases[] = {
        {"Müller Holding AG Treuhandkonto", "Müller Inkasso", "Müller GmbH", "Müller Holding AG Treuhandkonto"},
        {"", "Müller Inkasso", "Müller GmbH", "Müller Inkasso"},
        {"", "", "Müller GmbH", "Müller GmbH"},
        {"   ", "日本", "Müller GmbH", "Müller GmbH"}, // nothing left of the first two
        {"Εταιρεία", "", "Müller GmbH", "Εταιρεία"},   // Greek has Latin letters in the SEPA set
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        einvoice::Invoice inv = Invoice("RE-1", "10.00", c.seller);
        inv.accounts[0].name = c.account;
        inv.payeeName = c.payee;
        const PlannedInvoice p = PlanOne(inv);
        EXPECT_EQ(Code(p), "now:immediate");
        // The name is kept as the invoice spells it, with umlauts or in Greek; the SEPA set only
        // decides whether it can be used.
        EXPECT_EQ(p.payeeName, c.name);
    }
}

TEST(PaymentPlan, DuplicatesArePlannedOnce)
{
    // The same invoice arrives as PDF and as XML, and a second supplier happens to use the same
    // number. A duplicate is therefore the same seller with the same number, not the number alone.
    einvoice::Invoice inv = Invoice("RE-1", "1000.00");
    einvoice::Invoice other = Invoice("RE-1", "1000.00", "Anderer Lieferant");
    const auto plan = PlanRun({{"a.pdf", inv}, {"a.xml", inv}, {"b.xml", other}}, Settings(), {});
    ASSERT_EQ(plan.size(), 3u);
    EXPECT_EQ(Code(plan[0]), "now:immediate");
    // The first file in the order given keeps the payment and the later one is excluded. It stays
    // in the plan under its own file name, so the user can see what became of it.
    EXPECT_EQ(Code(plan[1]), "excluded:duplicate");
    EXPECT_EQ(plan[1].file, "a.xml");
    EXPECT_EQ(Code(plan[2]), "now:immediate");
    const RunTotals t = TotalsOf(plan);
    EXPECT_EQ(t.transfers, 2u);
    EXPECT_EQ(t.amount.ToString(2), "2000.00");
}

// A changed IBAN is let in only by its own flag, and --erneut lets in what
// was paid before; an IBAN the journal never saw is marked, not held.
TEST(PaymentPlan, JournalDoors)
{
    Journal journal;
    std::string error;
    ASSERT_TRUE(journal.Parse("2026-03-19;Alt GmbH;DE111;RE-OLD;10.00;DE89370400440532013000\n", "j", error));
    // Known to the journal by VAT ID with the IBAN beginning DE89, now asking for one beginning
    // DE02 under a number not paid before, so only the change of IBAN can hold it back.
    einvoice::Invoice changed = Invoice("RE-2", "100.00", "Alt GmbH");
    changed.sellerVatId = "DE111";
    changed.accounts = {{"DE02120300000000202051", "", "", true}};

    RunSettings s = Settings();
    PlannedInvoice p = PlanOne(changed, s, journal);
    EXPECT_EQ(Code(p), "excluded:iban_changed");
    // Both IBANs in groups of four, as people read them.
    EXPECT_NE(p.detail.find("bisher DE89 3704 0044 0532 0130 00, jetzt DE02 1203 0000 0000 2020 51"), std::string::npos)
        << p.detail;

    s.allowedIbans = {"DE75512108001245126199"}; // another IBAN opens nothing
    EXPECT_EQ(Code(PlanOne(changed, s, journal)), "excluded:iban_changed");
    // The list is matched by IBAN, so adding the right one beside the other opens the door for
    // this account only.
    s.allowedIbans.push_back("DE02120300000000202051");
    p = PlanOne(changed, s, journal);
    EXPECT_EQ(Code(p), "now:immediate");
    // Letting the IBAN in does not make it a known one: the mark stays, so the change remains
    // visible in the plan.
    EXPECT_TRUE(p.newIban);

    einvoice::Invoice old = Invoice("RE-OLD", "10.00", "Alt GmbH");
    old.sellerVatId = "DE111";
    EXPECT_EQ(Code(PlanOne(old, Settings(), journal)), "excluded:already_paid");
    // Starting from fresh settings drops the allowed IBANs, so the again flag has to open this
    // door by itself.
    s = Settings();
    s.again = true;
    p = PlanOne(old, s, journal);
    EXPECT_EQ(Code(p), "now:immediate");
    // The journal's row for this seller holds the same IBAN, so paying again brings no mark.
    EXPECT_FALSE(p.newIban);

    // The journal has no row for this seller, so there is no earlier IBAN to conflict with and the
    // account is only marked as new.
    einvoice::Invoice stranger = Invoice("X", "1.00", "Fremd");
    stranger.accounts = {{"DE75512108001245126199", "", "", true}};
    EXPECT_TRUE(PlanOne(stranger, Settings(), journal).newIban);
}

// A journal of the earlier form: each row one payment, read as it is; a row
// that cannot be read stops the run, naming its line.
TEST(PaymentJournal, EarlierFormIsReadAndDamageStopsTheRun)
{
    const std::string text = "Ausführung;Lieferant;USt-IdNr;Rechnungsnummer;Betrag;IBAN\n"
                             "2026-03-26;\"Müller; \"\"Bürobedarf\"\"\";DE123;\"RE;1\";2542.32;DE89370400440532013000\n"
                             "2026-03-26;Ohne USt;;7;1.00;DE02120300000000202051\n";
    Journal j;
    std::string error;
    ASSERT_TRUE(j.Parse(text, "j", error)) << error;
    EXPECT_TRUE(j.OldForm());
    ASSERT_EQ(j.Rows().size(), 2u);
    EXPECT_EQ(j.Rows()[0].seller, "Müller; \"Bürobedarf\"");
    EXPECT_EQ(j.Rows()[0].number, "RE;1");
    // The earlier form has no columns for event, run or amount due. Each row is taken as a
    // transfer, the run stays empty and the amount due stays unset rather than zero.
    EXPECT_EQ(j.Rows()[0].event, Event::Transferred);
    EXPECT_EQ(j.Rows()[0].run, "");
    EXPECT_FALSE(j.Rows()[0].amountDue);
    // The name given does not match the row; the VAT ID alone finds the payment. The next check
    // has no VAT ID on either side and finds its row by name.
    EXPECT_TRUE(j.LivePaymentOf(SellerOf("egal", "DE123", ""), "RE;1"));
    EXPECT_TRUE(j.LivePaymentOf(SellerOf("Ohne USt", "", ""), "7"));
    EXPECT_EQ(j.RowOf(*j.LatestOfSeller(SellerOf("", "DE123", ""))).iban, "DE89370400440532013000");
    // Rows without a run name do not form a run, so there is none to list although two payments
    // were read.
    EXPECT_TRUE(j.Runs().empty());

    // The latest row of a seller gives the IBAN used before.
    Journal k;
    // The added row has the same VAT ID but a shorter name and another IBAN, so it must be seen as
    // the same seller and replace the earlier account.
    ASSERT_TRUE(k.Parse(text + "2026-04-02;Müller;DE123;RE-2;5.00;DE75512108001245126199\n", "j", error));
    EXPECT_EQ(k.RowOf(*k.LatestOfSeller(SellerOf("", "DE123", ""))).iban, "DE75512108001245126199");

    // A payment without seller name and VAT ID is no damage (its invoice was
    // paid, and the journal must not stop every later run for it).
    Journal anonymous;
    // The short IBAN passes here, so in the damaged rows below, which mostly end in the same one,
    // it is not the reason for the refusal.
    EXPECT_TRUE(anonymous.Parse(text + "2026-03-26;;;1;1.00;DE89\n", "j", error)) << error;

    // One fault per row, in this order: a field too few, month 13, an amount that is no number, an
    // unclosed quote, a blank in the IBAN, a tab in the number, three decimals, an empty invoice
    // number, and an amount whose cents leave the range.
    for (const char* damaged :
         {"2026-03-26;A;;1;1.00\n", "2026-13-26;A;;1;1.00;DE89\n", "2026-03-26;A;;1;x;DE89\n",
          "2026-03-26;\"A;;1;1.00;DE89\n", "2026-03-26;A;;1;1.00;DE 89\n", "2026-03-26;A;;1\t2;1.00;DE89\n",
          "2026-03-26;A;;1;1.005;DE89\n", "2026-03-26;A;;;1.00;DE89\n", "2026-03-26;A;;1;9223372036854775807;DE89\n"}) {
        Journal bad;
        EXPECT_FALSE(bad.Parse(text + damaged, "j", error)) << damaged;
        EXPECT_NE(error.find("Zeile 4"), std::string::npos) << error;
    }
}
