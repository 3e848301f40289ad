#include "pay/plan.h"

#include <algorithm>
#include <set>
#include <stdexcept>
#include <utility>

#include "einvoice/codes.h"
#include "pay/countries.h"
#include "pay/sepa.h"
#include "pay/sepa_text.h"

namespace pay
{

namespace
{

const Decimal kMaxTransfer{99999999999, 2};

enum class Means { Transfer, DirectDebit, Other };

// A run pays by transfer what asks for one, what names no means, and what
// names only the general codes 1 ("not defined") and ZZZ ("mutually
// defined"); the seller collects direct debits itself.
Means MeansOf(const std::string& code)
{
    switch (einvoice::PaymentMeansOf(code)) {
    case einvoice::PaymentMeans::None:
    case einvoice::PaymentMeans::Transfer:
        return Means::Transfer;
    case einvoice::PaymentMeans::DirectDebit:
        return Means::DirectDebit;
    case einvoice::PaymentMeans::Other:
        break;
    }
    return code == "1" || code == "ZZZ" ? Means::Transfer : Means::Other;
}

std::string MeansDetail(const std::string& code)
{
    std::string name;
    if (code == "10")
        name = " (Bargeld)";
    else if (code == "20")
        name = " (Scheck)";
    else if (code == "48")
        name = " (Karte)";
    else if (code == "54")
        name = " (Kreditkarte)";
    else if (code == "55")
        name = " (Debitkarte)";
    return "Zahlungsart " + code + name + " ist keine Überweisung";
}

std::string MissingDetail(const einvoice::Invoice& inv)
{
    std::string names;
    const auto add = [&](const char* name) { names += (names.empty() ? "" : ", ") + std::string(name); };
    for (einvoice::MissingField f : inv.missing) {
        switch (f) {
        case einvoice::MissingField::Number:
            add("Rechnungsnummer");
            break;
        case einvoice::MissingField::IssueDate:
            add("Rechnungsdatum");
            break;
        case einvoice::MissingField::Currency:
            add("Währung");
            break;
        case einvoice::MissingField::AmountDue:
            add("fälliger Betrag");
            break;
        case einvoice::MissingField::InvalidCurrency:
            add("gültige Währung");
            break;
        case einvoice::MissingField::Seller:
            add("Name des Lieferanten");
            break;
        }
    }
    if (names.empty() && inv.number.empty())
        add("Rechnungsnummer");
    if (names.empty())
        add("fälliger Betrag");
    return "es fehlt: " + names;
}

bool HasSepaLetters(const std::string& name)
{
    return SepaText(name).find_first_not_of(' ') != std::string::npos;
}

// What a transfer outside the EEA lacks; empty when it can go.
std::string NonEeaMissing(const PlannedInvoice& p, const RunSettings& s)
{
    if (s.pain03)
        return "nur mit pain.001.001.09";
    const bool bic = IsBicForm(p.bic);
    if (!bic && !s.payerAddress)
        return "BIC des Zahlungsempfängers und Anschrift des Auftraggebers fehlen";
    if (!bic)
        return "BIC des Zahlungsempfängers fehlt";
    if (!s.payerAddress)
        return "Anschrift des Auftraggebers fehlt";
    return {};
}

void Exclude(PlannedInvoice& p, Exclusion why, std::string detail = {})
{
    p.decision = Decision::Excluded;
    p.exclusion = why;
    p.detail = std::move(detail);
}

} // namespace

const char* NowReasonCode(NowReason r)
{
    switch (r) {
    case NowReason::Skonto:
        return "skonto";
    case NowReason::Due:
        return "due";
    case NowReason::Overdue:
        return "overdue";
    case NowReason::Immediate:
        break;
    }
    return "immediate";
}

const char* ExclusionCode(Exclusion e)
{
    static constexpr const char* kCodes[] = {"incomplete",          "duplicate",     "credit_note",  "nothing_due",
                                             "direct_debit",        "payment_means", "currency",     "no_iban",
                                             "invalid_iban",        "not_sepa",      "non_eea",      "no_name",
                                             "nothing_to_transfer", "too_large",     "already_paid", "iban_changed"};
    return kCodes[static_cast<int>(e)];
}

std::optional<Date> DueDateOf(const einvoice::Invoice& invoice)
{
    std::optional<Date> due = invoice.dueDate;
    if (!due)
        for (const einvoice::SkontoTerm& t : invoice.terms)
            if (t.deadline && t.percent == Decimal{} && (!due || *t.deadline > *due))
                due = t.deadline;
    return due;
}

bool PlanTerms(PlannedInvoice& p, const RunSettings& s)
{
    const einvoice::Invoice& inv = p.invoice;
    p.amountDue = inv.amountDue.value_or(Decimal{}).Rounded(2);
    if (p.amountDue.IsError())
        return false;

    p.dueDate = DueDateOf(inv);
    p.dueExecution = p.dueDate ? std::optional(LatestExecution(*p.dueDate, s.leadDays, s.state)) : std::nullopt;

    for (std::size_t i = 0; i < inv.terms.size(); ++i) {
        const einvoice::SkontoTerm& t = inv.terms[i];
        if (!t.deadline || t.percent <= Decimal{})
            continue;
        const Date latest = LatestExecution(*t.deadline, s.leadDays, s.state);
        if (latest < s.execution)
            continue; // no longer reachable
        const Decimal discount = t.discount.Rounded(2);
        if (discount.IsError())
            return false;
        if (s.creditRate && p.dueExecution) {
            // Paying early costs the credit line's interest on the transfer
            // amount from this term's last day to the due date's.
            const int days = std::max(0, Date::DaysBetween(latest, *p.dueExecution));
            const Decimal transfer = p.amountDue - discount;
            if (transfer.IsError())
                return false;
            const double interest = transfer.ToDouble() * *s.creditRate / 100.0 * days / 360.0;
            if (discount.ToDouble() - interest <= 0.0)
                continue;
        }
        if (p.term) {
            const Decimal best = inv.terms[p.term->index].discount.Rounded(2);
            if (discount < best || (discount == best && *t.deadline <= p.term->deadline))
                continue;
        }
        p.term = ChosenTerm{i, *t.deadline, latest};
    }

    p.discount = p.term ? inv.terms[p.term->index].discount.Rounded(2) : Decimal{};
    p.amount = p.amountDue - p.discount;
    if (p.amount.IsError())
        return false;
    p.latestExecution = p.term ? std::optional(p.term->latestExecution) : p.dueExecution;
    if (p.term) {
        p.decision = p.term->latestExecution < s.nextRun ? Decision::Now : Decision::Later;
        p.nowReason = NowReason::Skonto;
    } else if (p.dueExecution) {
        p.decision = *p.dueExecution < s.nextRun ? Decision::Now : Decision::Later;
        p.nowReason = *p.dueExecution < s.execution ? NowReason::Overdue : NowReason::Due;
    } else {
        p.decision = Decision::Now;
        p.nowReason = NowReason::Immediate;
    }
    return true;
}

std::vector<PlannedInvoice> PlanRun(std::vector<std::pair<std::string, einvoice::Invoice>> invoices,
                                    const RunSettings& s, const Journal& journal)
{
    std::vector<PlannedInvoice> plan;
    plan.reserve(invoices.size());
    std::set<std::pair<std::string, std::string>> seen;
    for (auto& [file, invoice] : invoices) {
        PlannedInvoice& p = plan.emplace_back();
        p.file = std::move(file);
        p.invoice = std::move(invoice);
        const einvoice::Invoice& inv = p.invoice;
        p.sellerKey = SellerKey(inv.seller, inv.sellerVatId);
        // The first valid IBAN is paid; without one, the first IBAN is named.
        const auto& accounts = inv.accounts;
        auto account =
            std::find_if(accounts.begin(), accounts.end(), [](const einvoice::PayeeAccount& a) { return a.ibanValid; });
        const bool valid = account != accounts.end();
        if (!valid)
            account = std::find_if(accounts.begin(), accounts.end(),
                                   [](const einvoice::PayeeAccount& a) { return !a.iban.empty(); });
        if (account != accounts.end()) {
            p.iban = account->iban;
            p.bic = account->bic;
        }
        // The name the payee's bank compares: the account's own, else the
        // payee's, else the seller's, the first that has SEPA letters.
        const std::string* names[] = {account != accounts.end() ? &account->name : nullptr, &inv.payeeName,
                                      &inv.seller};
        const auto named = std::find_if(std::begin(names), std::end(names),
                                        [](const std::string* n) { return n && HasSepaLetters(*n); });
        p.payeeName = named != std::end(names) ? **named : inv.seller;
        const bool hasName = named != std::end(names);

        if (!inv.IsComplete() || inv.number.empty() || !inv.amountDue) {
            Exclude(p, Exclusion::Incomplete, MissingDetail(inv));
            continue;
        }
        if (!PlanTerms(p, s)) {
            Exclude(p, Exclusion::Incomplete, "ein Betrag liegt außerhalb des Bereichs, in dem gerechnet wird");
            continue;
        }
        if (!seen.insert({p.sellerKey, inv.number}).second) {
            Exclude(p, Exclusion::Duplicate, "dieselbe Rechnung steht schon in diesem Lauf");
        } else if (inv.IsCreditNote() || p.amountDue < Decimal{}) {
            Exclude(p, Exclusion::CreditNote, "Gutschrift");
        } else if (p.amountDue == Decimal{}) {
            Exclude(p, Exclusion::NothingDue, "nichts mehr zu zahlen");
        } else if (MeansOf(inv.paymentMeansCode) == Means::DirectDebit) {
            Exclude(p, Exclusion::DirectDebit, "wird per Lastschrift eingezogen");
        } else if (MeansOf(inv.paymentMeansCode) == Means::Other) {
            Exclude(p, Exclusion::PaymentMeans, MeansDetail(inv.paymentMeansCode));
        } else if (inv.currency != "EUR") {
            Exclude(p, Exclusion::Currency, "Währung " + inv.currency + ", nicht EUR");
        } else if (p.iban.empty()) {
            Exclude(p, Exclusion::NoIban, "keine IBAN des Zahlungsempfängers");
        } else if (!valid) {
            Exclude(p, Exclusion::InvalidIban, "IBAN " + p.iban + " ist ungültig");
        } else if (const std::string country = p.iban.substr(0, 2); SepaAreaOf(country) == SepaArea::None) {
            Exclude(p, Exclusion::NotSepa, "IBAN aus " + country + ": keine SEPA-Überweisung");
        } else if (const std::string missing = SepaAreaOf(country) == SepaArea::NonEea ? NonEeaMissing(p, s) : "";
                   !missing.empty()) {
            Exclude(p, Exclusion::NonEea, "IBAN aus " + country + ", außerhalb des EWR: " + missing);
        } else if (!hasName) {
            Exclude(p, Exclusion::NoName, "kein Name des Zahlungsempfängers in SEPA-Zeichen");
        } else if (p.amount <= Decimal{}) {
            Exclude(p, Exclusion::NothingToTransfer,
                    "Skonto " + GermanAmount(p.discount) + " EUR bei fällig " + GermanAmount(p.amountDue) +
                        " EUR: nichts zu überweisen");
        } else if (p.amount > kMaxTransfer) {
            Exclude(p, Exclusion::TooLarge,
                    "Überweisung " + GermanAmount(p.amount) + " EUR über dem Höchstbetrag 999.999.999,99 EUR");
        } else if (!s.again && journal.WasPaid(p.sellerKey, inv.number)) {
            Exclude(p, Exclusion::AlreadyPaid, "schon in einem früheren Zahllauf überwiesen");
        } else if (const auto last = journal.LastIban(p.sellerKey);
                   last && *last != p.iban &&
                   std::find(s.allowedIbans.begin(), s.allowedIbans.end(), p.iban) == s.allowedIbans.end()) {
            Exclude(p, Exclusion::IbanChanged,
                    "ACHTUNG: IBAN geändert – bisher " + *last + ", jetzt " + p.iban +
                        "; vor der Zahlung beim Lieferanten auf bekanntem Weg nachfragen");
        } else {
            p.newIban = !journal.KnowsIban(p.iban);
        }
    }
    return plan;
}

RunTotals TotalsOf(const std::vector<PlannedInvoice>& plan)
{
    RunTotals t;
    for (const PlannedInvoice& p : plan) {
        if (p.decision != Decision::Now)
            continue;
        ++t.transfers;
        t.amount = t.amount + p.amount;
        t.discount = t.discount + p.discount;
    }
    return t;
}

} // namespace pay
