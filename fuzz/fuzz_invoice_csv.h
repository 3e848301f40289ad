#pragma once
// The command's CSV reader as a fuzz entry (see fuzz_readers.h): any bytes
// end in invoices and line errors, never in an exception; every error names
// the file, every invoice has a number and an amount in valid UTF-8, and its
// one term adds up exactly; what the command shows of it fits cents or is
// refused as out of range. Planned into a payment run, every transfer's texts
// keep to the SEPA character set and lengths.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "cli/evaluate.h"
#include "cli/text_util.h"
#include "einvoice/limits.h"
#include "fuzz/fuzz_support.h"
#include "inbox/amounts.h"
#include "inbox/csv_invoices.h"
#include "pay/plan.h"
#include "pay/sepa.h"
#include "pay/sepa_text.h"

namespace zalvimo::fuzz
{

namespace detail
{

inline void CheckCsv(std::string_view in)
{
    const skonto::CsvInvoices r = skonto::ReadInvoiceCsv(in, "liste.csv");
    for (const std::string& e : r.errors)
        FUZZ_CHECK(e.starts_with("Die Datei 'liste.csv'") && skonto::IsValidUtf8(e));
    const einvoice::Date today{2026, 12, 16};
    skonto::Totals totals;
    for (const einvoice::Invoice& inv : r.invoices) {
        FUZZ_CHECK(!inv.number.empty() && inv.amountDue);
        FUZZ_CHECK(skonto::IsValidUtf8(inv.number) && skonto::IsValidUtf8(inv.seller));
        FUZZ_CHECK(inv.terms.size() <= 1);
        for (const einvoice::SkontoTerm& t : inv.terms) {
            FUZZ_CHECK(t.days && *t.days >= 0 && *t.days <= einvoice::kMaxSkontoDays);
            FUZZ_CHECK(!t.discount.IsError() && !t.pay.IsError());
            FUZZ_CHECK(t.discount == einvoice::Decimal::PercentOf(t.base, t.percent));
            FUZZ_CHECK(t.pay == *inv.amountDue - t.discount);
        }
        const skonto::InvoiceOutlook outlook = skonto::Evaluate(inv, today, 9.5);
        FUZZ_CHECK(outlook.terms.size() == inv.terms.size());
        if (skonto::HasPrintableAmounts(inv)) {
            FUZZ_CHECK(!skonto::JsonAmount(inv.amountDue).empty());
            // A sum out of range leaves the totals as they were.
            const long long before = totals.invoices + totals.creditNotes;
            if (!totals.Add(inv, outlook))
                FUZZ_CHECK(totals.invoices + totals.creditNotes == before);
        }
    }
    for (const skonto::CurrencyTotals& t : totals.byCurrency)
        FUZZ_CHECK(!t.amountDue.IsError() && !t.bestDiscount.IsError() && !t.payWithBestDiscount.IsError() &&
                   !t.creditNotesAmount.IsError());

    pay::RunSettings settings;
    settings.execution = today;
    settings.nextRun = today.PlusDays(7);
    settings.creditRate = 9.5;
    std::vector<std::pair<std::string, einvoice::Invoice>> invoices;
    for (const einvoice::Invoice& inv : r.invoices)
        invoices.emplace_back("liste.csv", inv);
    const auto plan = pay::PlanRun(std::move(invoices), settings, {});
    // An amount out of range keeps its invoice out of the run.
    for (const pay::PlannedInvoice& p : plan)
        if (p.decision != pay::Decision::Excluded)
            FUZZ_CHECK(!p.amountDue.IsError() && !p.discount.IsError() && !p.amount.IsError());
    const pay::RunTotals totalsOfRun = pay::TotalsOf(plan);
    FUZZ_CHECK(totalsOfRun.InRange() || totalsOfRun.transfers > 1);
    const auto sepaText = [](const std::string& s, std::size_t max) {
        return !s.empty() && s.size() <= max && pay::SepaText(s) == s && s.front() != ' ' && s.back() != ' ';
    };
    for (const pay::Transfer& t : pay::TransfersOf(plan)) {
        FUZZ_CHECK(sepaText(t.name, pay::kMaxSepaName));
        FUZZ_CHECK(sepaText(t.remittance, pay::kMaxRemittance));
        FUZZ_CHECK(sepaText(t.endToEndId, pay::kMaxSepaId));
        FUZZ_CHECK(t.endToEndId.front() != '/' && t.endToEndId.back() != '/' &&
                   t.endToEndId.find("//") == std::string::npos);
        FUZZ_CHECK(t.bic.empty() || pay::IsBicForm(t.bic));
    }
}

} // namespace detail

// No exception leaves the reader, the totals or the planner.
inline int InvoiceCsv(const std::uint8_t* data, std::size_t size)
{
    const std::string_view in(reinterpret_cast<const char*>(data), size);
    NothingEscapes("an exception left the CSV reader, its totals or the planner", [&] { detail::CheckCsv(in); });
    return 0;
}

} // namespace zalvimo::fuzz
