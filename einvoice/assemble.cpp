// Turns what the XML reader collected into the record: each Skonto term gets
// its deadline, base, discount and amount to pay once the whole file is known.
#include <algorithm>

#include "einvoice/collected.h"
#include "einvoice/limits.h"
#include "einvoice/messages.h"

namespace einvoice
{

namespace
{

bool SameTerm(const SkontoTerm& a, const SkontoTerm& b)
{
    return a.percent == b.percent && a.base == b.base &&
           ((a.days && a.days == b.days) || (a.deadline && a.deadline == b.deadline));
}

} // namespace

Invoice Assemble(Collected c)
{
    Invoice& invoice = c.invoice;
    auto& warnings = invoice.warnings;
    if (!invoice.dueDate && c.paymentDueDate)
        invoice.dueDate = c.paymentDueDate;
    if (!invoice.dueDate && !c.dueDateCandidates.empty())
        invoice.dueDate = *std::max_element(c.dueDateCandidates.begin(), c.dueDateCandidates.end());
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

    bool noIssueDate = false, noDeadline = false;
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
        t.days = raw.days;
        if (raw.days) {
            const std::optional<Date> from = raw.basisDate ? raw.basisDate : invoice.issueDate;
            if (from)
                t.deadline = from->PlusDays(*raw.days);
            else
                noIssueDate = true;
        } else {
            t.deadline = raw.deadline;
            noDeadline = noDeadline || !raw.deadline;
        }
        if (raw.periodIgnored)
            AddWarning(warnings, "Eine Skontofrist in einer anderen Einheit als Tagen wurde übergangen.");
        t.base = raw.base ? *raw.base : *due;
        t.discount = Decimal::PercentOf(t.base, t.percent);
        t.pay = *due - t.discount;
        if (raw.actual && *raw.actual != t.discount)
            AddWarning(warnings, "Die Rechnung nennt als Skontobetrag " + raw.actual->ToString(2) +
                                     ", berechnet sind " + t.discount.ToString(2) + ".");
        resolved.back() = t;
    }
    if (noIssueDate)
        AddWarning(warnings, "Ohne Rechnungsdatum hat eine Skonto-Angabe kein Datum, bis zu dem sie gilt.");
    if (noDeadline)
        AddWarning(warnings, "Eine Skonto-Angabe nennt weder Tage noch ein Datum, bis zu dem sie gilt.");

    // A discount block that repeats a text line is the same term.
    for (std::size_t i = 0; i < resolved.size(); ++i) {
        if (!resolved[i] || (c.terms[i].structured == false))
            continue;
        for (std::size_t j = 0; j < resolved.size(); ++j)
            if (!c.terms[j].structured && resolved[j] && SameTerm(*resolved[i], *resolved[j])) {
                resolved[i].reset();
                break;
            }
    }
    for (auto& t : resolved)
        if (t && invoice.terms.size() < kMaxTerms)
            invoice.terms.push_back(*t);
    return std::move(invoice);
}

} // namespace einvoice
