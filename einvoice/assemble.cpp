// Turns what the XML reader collected into the record: each Skonto term gets
// its deadline, base, discount and amount to pay once the whole file is known.
#include <algorithm>

#include "einvoice/collected.h"
#include "einvoice/limits.h"
#include "einvoice/messages.h"
#include "einvoice/vat_rates.h"
#include "einvoice/vat_split.h"

namespace einvoice
{

namespace
{

// Words name no base: a term in words is the same as a line or block with
// the same percentage and days or deadline, whatever that one's base.
bool SameTerm(const SkontoTerm& a, const SkontoTerm& b)
{
    const bool words = a.source == TermSource::Words || b.source == TermSource::Words;
    return a.percent == b.percent && (words || a.base == b.base) &&
           ((a.days && a.days == b.days) || (a.deadline && a.deadline == b.deadline));
}

// A term stated twice is kept once: a "#SKONTO#" line wins over a discount
// block, and both win over the same term in words.
void DropRepeatedTerms(const std::vector<RawTerm>& raw, std::vector<std::optional<SkontoTerm>>& resolved)
{
    const auto rank = [](TermSource s) { return s == TermSource::Line ? 0 : s == TermSource::Structured ? 1 : 2; };
    for (std::size_t i = 0; i < resolved.size(); ++i) {
        if (!resolved[i] || raw[i].source == TermSource::Line)
            continue;
        for (std::size_t j = 0; j < resolved.size(); ++j)
            if (j != i && resolved[j] && rank(raw[j].source) < rank(raw[i].source) &&
                SameTerm(*resolved[i], *resolved[j])) {
                resolved[i].reset();
                break;
            }
    }
}

bool HoldsError(const std::vector<VatShare>& split)
{
    return std::any_of(split.begin(), split.end(),
                       [](const VatShare& s) { return s.discount.IsError() || s.net.IsError() || s.tax.IsError(); });
}

// "Frist: 10 Tage ab Rechnungsdatum wären der 23.11.2019, der Text nennt den 15.03.2020 – bitte prüfen"
void CheckDaysAgainstDate(const std::optional<Date>& issue, const std::optional<int>& days,
                          const std::optional<Date>& date, std::vector<std::string>& warnings)
{
    if (!issue || !days || !date || issue->PlusDays(*days) == *date)
        return;
    AddWarning(warnings, "Frist: " + std::to_string(*days) + " Tage ab Rechnungsdatum wären der " +
                             issue->PlusDays(*days).German() + ", der Text nennt den " + date->German() +
                             " – bitte prüfen");
}

// The invoice's due date: as stated, else a payment-terms block's (the
// latest), else a net term in words. One before the issue date is dropped.
void ChooseDueDate(Collected& c)
{
    Invoice& invoice = c.invoice;
    auto& warnings = invoice.warnings;
    if (!invoice.dueDate && c.paymentDueDate)
        invoice.dueDate = c.paymentDueDate;
    if (!invoice.dueDate && !c.dueDateCandidates.empty())
        invoice.dueDate = *std::max_element(c.dueDateCandidates.begin(), c.dueDateCandidates.end());
    // A net term in words ("30 Tage netto", "Zahlungsziel 30 Tage", "net 30").
    if (!invoice.dueDate && (c.netDate || (c.netDays && invoice.issueDate))) {
        invoice.dueDate = c.netDate ? *c.netDate : invoice.issueDate->PlusDays(*c.netDays);
        CheckDaysAgainstDate(invoice.issueDate, c.netDays, c.netDate, warnings);
        AddWarning(warnings, "Zahlungsziel aus dem Rechnungstext gelesen – bitte prüfen");
    }
    if (invoice.dueDate && invoice.issueDate && *invoice.dueDate < *invoice.issueDate) {
        invoice.dueDate.reset();
        AddWarning(warnings, "Fälligkeitsdatum vor dem Rechnungsdatum – nicht berücksichtigt");
    }
}

// The VAT breakdown's taxed lines without a rate get the rate their amounts
// give, when it is one of the seller's country on the issue date; else the
// discount is not split.
void DeriveVatRates(Collected& c)
{
    Invoice& invoice = c.invoice;
    bool unknown = false;
    for (std::size_t i : c.vatWithoutRate) {
        VatBreakdown& line = invoice.vat[i];
        const std::optional<Decimal> rate =
            invoice.issueDate ? DerivedVatRate(invoice.sellerCountry, *invoice.issueDate, line.taxable, line.tax)
                              : std::nullopt;
        if (!rate) {
            unknown = true;
            continue;
        }
        line.rate = *rate;
        if (std::find(invoice.vatRates.begin(), invoice.vatRates.end(), *rate) == invoice.vatRates.end())
            invoice.vatRates.push_back(*rate);
    }
    if (unknown) {
        c.vatIncomplete = true;
        AddWarning(invoice.warnings, "USt-Satz fehlt in der Aufschlüsselung: keine Aufteilung des Skontos");
    }
}

} // namespace

std::optional<Invoice> Assemble(Collected c)
{
    Invoice& invoice = c.invoice;
    auto& warnings = invoice.warnings;
    ChooseDueDate(c);
    DeriveVatRates(c);
    if (c.terms.empty())
        return std::move(invoice);

    std::optional<Decimal> due = invoice.amountDue;
    if (!due && invoice.totalWithVat) {
        due = invoice.totalWithVat;
        AddWarning(warnings, "Die Rechnung nennt keinen Zahlbetrag; Skonto wurde vom Bruttobetrag berechnet.");
    }
    if (!due) {
        AddWarning(warnings, "Die Rechnung nennt keinen Zahlbetrag; ihre Skonto-Angaben wurden nicht berechnet.");
        return std::move(invoice);
    }

    bool noIssueDate = false, noDeadline = false, splitImpossible = false, beforeIssue = false;
    std::vector<std::optional<SkontoTerm>> resolved;
    resolved.reserve(c.terms.size());
    for (const RawTerm& raw : c.terms) {
        resolved.emplace_back();
        if (!raw.percent) {
            AddWarning(warnings, "Eine Skonto-Angabe ohne Prozentsatz wurde nicht gelesen.");
            continue;
        }
        SkontoTerm t;
        t.percent = *raw.percent;
        t.source = raw.source;
        t.days = raw.days;
        const std::optional<Date> deadline = raw.untilDueDate ? invoice.dueDate : raw.deadline;
        if (deadline && (raw.source == TermSource::Words || raw.countDays || !raw.days)) {
            // A date is the deadline; days not written are counted from the
            // issue date (but a CII discount block's stay as written: none).
            t.deadline = deadline;
            if (!t.days && invoice.issueDate && (raw.source == TermSource::Words || raw.countDays)) {
                // Only as many days as a term may have: a deadline centuries
                // ahead keeps its date but counts no days.
                const int days = Date::DaysBetween(*invoice.issueDate, *deadline);
                if (days >= 0 && days <= kMaxSkontoDays)
                    t.days = days;
            } else if (!invoice.issueDate || !(*deadline < *invoice.issueDate))
                CheckDaysAgainstDate(invoice.issueDate, raw.days, deadline, warnings);
        } else if (raw.days) {
            const std::optional<Date> from = raw.basisDate ? raw.basisDate : invoice.issueDate;
            if (from)
                t.deadline = from->PlusDays(*raw.days);
            else
                noIssueDate = true;
        } else {
            noDeadline = true;
        }
        if (t.deadline && invoice.issueDate && *t.deadline < *invoice.issueDate) {
            beforeIssue = true;
            continue;
        }
        if (raw.periodIgnored)
            AddWarning(warnings, "Eine Skontofrist in einer anderen Einheit als Tagen wurde übergangen.");
        t.base = raw.base ? *raw.base : *due;
        t.discount = raw.stated ? raw.stated->Rounded(2) : Decimal::PercentOf(t.base, t.percent);
        t.pay = *due - t.discount;
        if (t.base == *due)
            t.vatSplit = SplitByVat(t.discount, invoice.vat);
        else if (!invoice.vat.empty())
            splitImpossible = true;
        if (t.pay.IsError() || (t.vatSplit && HoldsError(*t.vatSplit)))
            return std::nullopt;
        if (raw.actual && *raw.actual != t.discount) {
            if (raw.actual->Rounded(2).IsError())
                return std::nullopt;
            AddWarning(warnings, "Die Rechnung nennt als Skontobetrag " + raw.actual->ToString(2) +
                                     ", berechnet sind " + t.discount.ToString(2) + ".");
        }
        resolved.back() = t;
    }
    if (noIssueDate)
        AddWarning(warnings, "Ohne Rechnungsdatum hat eine Skonto-Angabe kein Datum, bis zu dem sie gilt.");
    if (noDeadline)
        AddWarning(warnings, "Eine Skonto-Angabe nennt weder Tage noch ein Datum, bis zu dem sie gilt.");
    if (beforeIssue)
        AddWarning(warnings, "Skonto-Frist vor dem Rechnungsdatum – nicht berücksichtigt");
    if (splitImpossible)
        AddWarning(warnings, "Eine Skonto-Angabe mit eigenem Basisbetrag lässt sich nicht nach Steuersätzen "
                             "aufteilen: welche Sätze der Betrag umfasst, ist unbekannt.");

    DropRepeatedTerms(c.terms, resolved);
    bool fromWords = false;
    for (std::size_t i = 0; i < resolved.size(); ++i) {
        auto& t = resolved[i];
        if (t && invoice.terms.size() < kMaxTerms) {
            if (c.vatIncomplete)
                t->vatSplit.reset();
            fromWords = fromWords || t->source == TermSource::Words || c.terms[i].rateFromWords;
            invoice.terms.push_back(*t);
        }
    }
    if (fromWords)
        AddWarning(warnings, "Skonto aus dem Rechnungstext gelesen – bitte prüfen");
    return std::move(invoice);
}

} // namespace einvoice
