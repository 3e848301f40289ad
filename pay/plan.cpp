/*
 * Decides which invoices are transferred in this run, which wait for a later one and which are
 * left out, with a German reason. PlanRun first builds a PlannedInvoice for each invoice, choosing
 * account and payee name, and PlanTerms adds the discount term, amount and dates. MarkCopies then
 * compares the invoices with each other, and what is left passes a chain of checks that ends with
 * the journal in CheckJournal. The passes share the decision: once it is Excluded, later passes
 * give no other reason, so their order determines which reason the user sees.
 */
#include "pay/plan.h"

#include <algorithm>
#include <map>
#include <set>
#include <stdexcept>
#include <utility>

#include "einvoice/codes.h"
#include "einvoice/messages.h"
#include "pay/paths.h"
#include "pay/countries.h"
#include "pay/sepa.h"
#include "pay/sepa_text.h"
#include "statement/statement.h"

namespace pay
{

namespace
{

// 999,999,999.99, written as a count of cents with two decimal places. It is compared with the
// amount after discount, and exactly this amount still passes.
const Decimal kMaxTransfer{99999999999, 2};

// How a run treats a payment means code: only Transfer goes on to be paid, and PlanRun has an
// exclusion of its own for each of the other two.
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
    // Stays empty for a code not listed here, and the message then shows the bare code.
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

// "es fehlt die Rechnungsnummer, der Zahlbetrag": each field in the words
// the reader's warnings use.
std::string MissingDetail(const einvoice::Invoice& inv)
{
    std::vector<einvoice::MissingField> missing = inv.missing;
    // PlanRun also refuses an invoice for an empty number or an absent amount, so it can get here
    // with an empty list. One of these two fields is then named, so that the sentence has an
    // object.
    if (missing.empty())
        missing.push_back(inv.number.empty() ? einvoice::MissingField::Number : einvoice::MissingField::AmountDue);
    std::string names;
    for (einvoice::MissingField f : missing)
        names += (names.empty() ? "" : ", ") + std::string(einvoice::MissingFieldText(f));
    return "es fehlt " + names;
}

bool HasSepaLetters(const std::string& name)
{
    // A text of nothing but spaces counts as having no letters, just like an empty one.
    return SepaText(name).find_first_not_of(' ') != std::string::npos;
}

// What a transfer outside the EEA lacks; empty when it can go.
std::string NonEeaMissing(const PlannedInvoice& p, const RunSettings& s)
{
    // Tested first, because neither a BIC nor an address would help with this format.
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

// Sets only the decision and its reason. Amounts, dates and term stay as computed, so they can
// still be shown; a detail set earlier is replaced.
void Exclude(PlannedInvoice& p, Exclusion why, std::string detail = {})
{
    p.decision = Decision::Excluded;
    p.exclusion = why;
    p.detail = std::move(detail);
}

} // namespace

const char* NowReasonCode(NowReason r)
{
    // Immediate leaves the switch and gets its code from the return below, which also gives the
    // function a value on every path.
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
    // Indexed by the enumerator's value, so the order must match Exclusion exactly. A new
    // enumerator needs its code at the same position.
    static constexpr const char* kCodes[] = {
        "incomplete", "duplicate", "conflict",     "credit_note", "nothing_due", "direct_debit", "payment_means",
        "currency",   "no_iban",   "invalid_iban", "not_sepa",    "non_eea",     "no_name",      "nothing_to_transfer",
        "too_large",  "changed",   "already_paid", "returned",    "iban_changed"};
    return kCodes[static_cast<int>(e)];
}

// The stated due date wins. Without one, the latest deadline among the terms with zero percent
// serves: net terms ending on the 10th and the 30th give the 30th. Empty when there is neither.
std::optional<Date> DueDateOf(const einvoice::Invoice& invoice)
{
    std::optional<Date> due = invoice.dueDate;
    if (!due)
        for (const einvoice::SkontoTerm& t : invoice.terms)
            if (t.deadline && t.percent == Decimal{} && (!due || *t.deadline > *due))
                due = t.deadline;
    return due;
}

// Picks the discount term to use and, from it, the amount, the last execution day and Now or
// Later. Returns false when a calculation leaves the range of Decimal. The fields are then only
// partly filled, and the caller must exclude the invoice.
bool PlanTerms(PlannedInvoice& p, const RunSettings& s)
{
    const einvoice::Invoice& inv = p.invoice;
    p.amountDue = inv.amountDue.value_or(Decimal{}).Rounded(2);
    if (p.amountDue.IsError())
        return false;

    p.dueDate = DueDateOf(inv);
    // Stays empty without a due date. The interest comparison below is then skipped, and an
    // invoice without a usable term is paid immediately.
    p.dueExecution = p.dueDate ? std::optional(LatestExecution(*p.dueDate, s.leadDays, s.state)) : std::nullopt;

    for (std::size_t i = 0; i < inv.terms.size(); ++i) {
        // Terms without a deadline cannot be scheduled, and those at zero percent are no discount;
        // DueDateOf reads the latter.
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
            // Simple interest on a 360-day year. For a transfer of 980.00 at 12 percent, 60 days
            // cost 19.60, so a discount of 20.00 is still worth taking; 62 days cost about 20.25,
            // and the term is passed over.
            const double interest = transfer.ToDouble() * *s.creditRate / 100.0 * days / 360.0;
            if (discount.ToDouble() - interest <= 0.0)
                continue;
        }
        if (p.term) {
            // The larger discount in money wins, even when its deadline is earlier. For equal
            // discounts the later deadline wins, which leaves more time; when both are equal, the
            // first term stays.
            const Decimal best = inv.terms[p.term->index].discount.Rounded(2);
            if (discount < best || (discount == best && *t.deadline <= p.term->deadline))
                continue;
        }
        // Keeps the index and not a copy, so `term` is valid only as long as the order of the
        // invoice's terms does not change.
        p.term = ChosenTerm{i, *t.deadline, latest};
    }

    // Zero without a term, so the full amount due is transferred.
    p.discount = p.term ? inv.terms[p.term->index].discount.Rounded(2) : Decimal{};
    p.amount = p.amountDue - p.discount;
    if (p.amount.IsError())
        return false;
    p.latestExecution = p.term ? std::optional(p.term->latestExecution) : p.dueExecution;
    if (p.term) {
        // Later only if the next run can still meet the day. If the last day is the 12th, a next
        // run on the 12th gives Later and one on the 13th gives Now.
        p.decision = p.term->latestExecution < s.nextRun ? Decision::Now : Decision::Later;
        p.nowReason = NowReason::Skonto;
    } else if (p.dueExecution) {
        p.decision = *p.dueExecution < s.nextRun ? Decision::Now : Decision::Later;
        // Measured by the last execution day, not by the due date itself. An invoice can thus
        // count as overdue when its due date is still ahead but a transfer would arrive too late.
        p.nowReason = *p.dueExecution < s.execution ? NowReason::Overdue : NowReason::Due;
    } else {
        p.decision = Decision::Now;
        p.nowReason = NowReason::Immediate;
    }
    return true;
}

namespace
{

// Which of two equal copies is paid: an e-invoice rather than a CSV row,
// XML rather than PDF.
int Preference(const PlannedInvoice& p)
{
    const std::string& f = p.file;
    const bool csv = f.size() >= 4 && (f.ends_with(".csv") || f.ends_with(".CSV") || f.ends_with(".Csv"));
    return csv ? 0 : p.invoice.fromPdf ? 1 : 2;
}

// "DATEI (1.234,56 EUR, IBAN DE89 …)" for each copy.
std::string CopiesText(const std::vector<PlannedInvoice*>& copies)
{
    std::string out;
    for (const PlannedInvoice* c : copies)
        out += (out.empty() ? "" : "; ") + BaseName(c->file) + " (" + GermanAmount(c->amountDue) + " EUR, IBAN " +
               (c->iban.empty() ? std::string("keine") : IbanInGroups(c->iban)) + ")";
    return out;
}

// One invoice with all its copies. The pointers lead into the plan, so the plan must not grow or
// be reordered while groups exist.
struct Copies {
    std::vector<PlannedInvoice*> members;
};

// The same invoice more than once in this run: one is paid when all agree,
// none when they differ in amount or IBAN. Names with two VAT IDs identify
// no invoice that has only the name.
void MarkCopies(std::vector<PlannedInvoice>& plan, const Journal& journal)
{
    std::map<std::string, std::set<std::string>> vatsOfName;
    // Invoices already excluded take part here too: a VAT ID on an incomplete invoice still shows
    // that the name is ambiguous.
    for (const PlannedInvoice& p : plan)
        if (!p.seller.name.empty() && !p.seller.vatId.empty())
            vatsOfName[p.seller.name].insert(p.seller.vatId);
    std::map<std::string, std::vector<std::size_t>> byNumber; // number and kind → groups
    std::vector<Copies> groups;
    for (PlannedInvoice& p : plan) {
        if (p.decision == Decision::Excluded)
            continue;
        if (p.seller.vatId.empty() && !p.seller.name.empty()) {
            // A copy, so that the VAT IDs from the journal are added for this check without
            // changing the map.
            std::set<std::string> vats = vatsOfName[p.seller.name];
            if (const std::set<std::string>* known = journal.VatIdsOfName(p.seller.name))
                vats.insert(known->begin(), known->end());
            // Exactly one known VAT ID is no conflict; two or more leave open which supplier is
            // meant.
            if (vats.size() > 1) {
                std::string list;
                for (const std::string& v : vats)
                    list += (list.empty() ? "" : ", ") + v;
                Exclude(p, Exclusion::Conflict,
                        "der Lieferant " + p.invoice.seller + " ist mit mehreren USt-IdNr bekannt (" + list +
                            "); ohne USt-IdNr ist die Rechnung keinem zuzuordnen");
                continue;
            }
        }
        // The suffix keeps a credit note apart from an invoice with the same number, so the two
        // are not treated as copies.
        const std::string key = NormalNumber(p.invoice.number) + (p.invoice.IsCreditNote() ? "\ncredit" : "\n");
        std::vector<std::size_t>& candidates = byNumber[key];
        // One number can come from several sellers, so each number has a list of groups, and the
        // seller is compared with the first member of each. The list holds indexes because
        // `groups` may move its elements as it grows.
        const auto same = std::find_if(candidates.begin(), candidates.end(), [&](std::size_t g) {
            return SameSeller(groups[g].members.front()->seller, p.seller);
        });
        if (same == candidates.end()) {
            candidates.push_back(groups.size());
            groups.push_back({{&p}});
        } else {
            groups[*same].members.push_back(&p);
        }
    }
    for (Copies& g : groups) {
        if (g.members.size() < 2)
            continue;
        const PlannedInvoice& first = *g.members.front();
        // Amounts are compared as PlanTerms rounded them, before discount. IBANs are compared in
        // normal form, so that a different spelling alone makes no conflict.
        const bool agree = std::all_of(g.members.begin(), g.members.end(), [&](const PlannedInvoice* c) {
            return c->amountDue == first.amountDue && NormalIban(c->iban) == NormalIban(first.iban);
        });
        if (!agree) {
            const std::string detail =
                "dieselbe Rechnung steht mehrmals in diesem Lauf, verschieden: " + CopiesText(g.members);
            // All copies are excluded, the first included, since nothing here tells which one is
            // right.
            for (PlannedInvoice* c : g.members)
                Exclude(*c, Exclusion::Conflict, detail);
            continue;
        }
        // max_element returns the first of several equals, so among copies of the same kind the
        // one that came first in the plan is paid.
        const auto paid =
            std::max_element(g.members.begin(), g.members.end(), [](const PlannedInvoice* a, const PlannedInvoice* b) {
                return Preference(*a) < Preference(*b);
            });
        for (PlannedInvoice* c : g.members)
            if (c != *paid)
                Exclude(*c, Exclusion::Duplicate,
                        "dieselbe Rechnung steht schon in diesem Lauf (" + BaseName((*paid)->file) + ")");
    }
}

// The journal's doors: paid before, asks for more now, a changed IBAN.
void CheckJournal(PlannedInvoice& p, const RunSettings& s, const Journal& journal)
{
    const einvoice::Invoice& inv = p.invoice;
    if (const Journal::Payment* paid = journal.LivePaymentOf(p.seller, inv.number)) {
        // The position of the payment in the journal's list, taken from the distance to its first
        // element. It refers to this journal as it was loaded.
        p.earlier = std::size_t(paid - journal.Payments().data());
        const JournalRow& row = journal.RowOf(*paid);
        p.paidAmount = row.amount;
        p.paidDiscount = row.discount;
        // For a row that names no discount it is worked out: 1,000.00 due and 980.00 paid give
        // 20.00.
        if (!row.discount && row.amountDue && row.amount)
            p.paidDiscount = *row.amountDue - *row.amount;
        // Only a higher amount counts as changed. After a payment on 100.00 due, an invoice now at
        // 120.00 is reported as Changed, and one at 90.00 as AlreadyPaid.
        if (!s.again && row.amountDue && p.amountDue > *row.amountDue) {
            Exclude(p, Exclusion::Changed,
                    EarlierPaymentText(row) + "; die Rechnung nennt jetzt " + GermanAmount(p.amountDue) + " EUR");
            return;
        }
        if (!s.again) {
            Exclude(p, Exclusion::AlreadyPaid, EarlierPaymentText(row));
            return;
        }
        // With `again` the invoice stays in the run, marked as a repeat. The IBAN check below
        // still applies to it.
        p.paidAgain = true;
        p.detail = "erneut, schon " + EarlierPaymentText(row);
    } else if (const JournalRow* back = journal.ReturnOf(p.seller, inv.number); back && !s.again) {
        // A reason code without a text of its own is shown as it stands, and an empty one as "ohne
        // Grund".
        std::string why(statement::ReturnReasonText(back->reason));
        if (why.empty())
            why = back->reason.empty() ? "ohne Grund" : back->reason;
        Exclude(p, Exclusion::Returned, "Überweisung am " + back->date.German() + " zurückgekommen: " + why);
        return;
    }
    // A seller without an earlier payment has no IBAN to compare with; such an invoice is not held
    // back, only marked below if its IBAN is new.
    if (const Journal::Payment* last = journal.LatestOfSeller(p.seller)) {
        const std::string& before = journal.RowOf(*last).iban;
        const auto allowed = [&](const std::string& iban) { return NormalIban(iban) == NormalIban(p.iban); };
        // A changed IBAN stops the payment unless the user has allowed exactly this one. Both
        // sides are normalised, so spacing alone raises no alarm.
        if (NormalIban(before) != NormalIban(p.iban) &&
            std::none_of(s.allowedIbans.begin(), s.allowedIbans.end(), allowed)) {
            Exclude(p, Exclusion::IbanChanged,
                    "ACHTUNG: IBAN geändert – bisher " + IbanInGroups(before) + ", jetzt " + IbanInGroups(p.iban) +
                        "; vor der Zahlung beim Lieferanten auf bekanntem Weg nachfragen");
            return;
        }
    }
    // Set only for an invoice that passed every check. It marks an IBAN the journal has not seen,
    // without excluding anything.
    p.newIban = !journal.KnowsIban(p.iban);
}

} // namespace

// The strongest identity available is used: VAT ID, then name, then IBAN. The prefix keeps a name
// from ever equaling a VAT ID or an IBAN.
std::string SellerKey(const SellerId& seller)
{
    if (!seller.vatId.empty())
        return "vat:" + seller.vatId;
    if (!seller.name.empty())
        return "name:" + seller.name;
    return "iban:" + seller.iban;
}

// An IBAN of 22 characters gives five groups of four and a last one of two. Normalising first
// means that spaces already in the text do not shift the groups.
std::string IbanInGroups(const std::string& iban)
{
    const std::string plain = NormalIban(iban);
    std::string out;
    for (std::size_t i = 0; i < plain.size(); i += 4)
        out += (i ? " " : "") + plain.substr(i, 4);
    return out;
}

// Returns a phrase without a full stop, because callers put words before or after it. A payment
// made outside a run has its own wording; one from a run is dated by its execution day, or by the
// row's date if that is absent.
std::string EarlierPaymentText(const JournalRow& paid)
{
    if (paid.event == Event::PaidElsewhere)
        return "außerhalb eines Zahllaufs am " + paid.date.German() + " " +
               GermanAmount(paid.amount.value_or(Decimal{})) + " EUR gezahlt";
    std::string text = "im Zahllauf vom " + paid.execution.value_or(paid.date).German();
    if (!paid.file.empty())
        text += " (" + BaseName(paid.file) + ")";
    return text + " " + GermanAmount(paid.amount.value_or(Decimal{})) + " EUR überwiesen";
}

// Keeps one entry per invoice, in the order given, excluded ones included. Duplicates can only be
// judged once all invoices are planned, hence the separate passes.
std::vector<PlannedInvoice> PlanRun(std::vector<std::pair<std::string, einvoice::Invoice>> invoices,
                                    const RunSettings& s, const Journal& journal)
{
    std::vector<PlannedInvoice> plan;
    plan.reserve(invoices.size());
    for (auto& [file, invoice] : invoices) {
        PlannedInvoice& p = plan.emplace_back();
        p.file = std::move(file);
        p.invoice = std::move(invoice);
        const einvoice::Invoice& inv = p.invoice;
        // The first valid IBAN is paid; without one, the first IBAN is named.
        const auto& accounts = inv.accounts;
        auto account =
            std::find_if(accounts.begin(), accounts.end(), [](const einvoice::PayeeAccount& a) { return a.ibanValid; });
        if (account == accounts.end())
            account = std::find_if(accounts.begin(), accounts.end(),
                                   [](const einvoice::PayeeAccount& a) { return !a.iban.empty(); });
        if (account != accounts.end()) {
            p.iban = account->iban;
            p.bic = account->bic;
        }
        // Must follow the choice of account, because the IBAN is part of the seller's identity.
        p.seller = SellerOf(inv.seller, inv.sellerVatId, p.iban);
        p.sellerKey = SellerKey(p.seller);
        // The name the payee's bank compares: the account's own, else the
        // payee's, else the seller's, the first that has SEPA letters.
        const std::string* names[] = {account != accounts.end() ? &account->name : nullptr, &inv.payeeName,
                                      &inv.seller};
        const auto named = std::find_if(std::begin(names), std::end(names),
                                        [](const std::string* n) { return n && HasSepaLetters(*n); });
        // If no name has SEPA letters, the seller's name is entered all the same, and the NoName
        // check below then excludes the invoice.
        p.payeeName = named != std::end(names) ? **named : inv.seller;

        if (!inv.IsComplete() || inv.number.empty() || !inv.amountDue) {
            // Not planned, but the amount it states is shown.
            p.amountDue = inv.amountDue.value_or(Decimal{}).Rounded(2);
            Exclude(p, Exclusion::Incomplete, MissingDetail(inv));
            continue;
        }
        // The exclusion also keeps MarkCopies from comparing amounts that were not fully
        // calculated.
        if (!PlanTerms(p, s)) {
            Exclude(p, Exclusion::Incomplete, "ein Betrag liegt außerhalb des Bereichs, in dem gerechnet wird");
        }
    }
    // Runs before the other checks, so copies that disagree are reported as a conflict even if one
    // of them could not be paid anyway.
    MarkCopies(plan, journal);
    for (PlannedInvoice& p : plan) {
        if (p.decision == Decision::Excluded)
            continue;
        const einvoice::Invoice& inv = p.invoice;
        // True exactly when the account chosen above has a valid IBAN, since a valid one is
        // preferred there.
        const bool valid = std::any_of(inv.accounts.begin(), inv.accounts.end(),
                                       [](const einvoice::PayeeAccount& a) { return a.ibanValid; });
        // The first condition that holds gives the reason. What lies in the invoice's nature comes
        // first, then account and name, then the amount, so a credit note without an IBAN is
        // reported as a credit note.
        if (inv.IsCreditNote() || p.amountDue < Decimal{}) {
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
            // An IBAN without a valid check is still shown, so that the user can find the mistake
            // in the invoice.
            Exclude(p, Exclusion::InvalidIban, "IBAN " + IbanInGroups(p.iban) + " ist ungültig");
        } else if (const std::string country = p.iban.substr(0, 2); SepaAreaOf(country) == SepaArea::None) {
            Exclude(p, Exclusion::NotSepa, "IBAN aus " + country + ": keine SEPA-Überweisung");
        } else if (const std::string missing = SepaAreaOf(country) == SepaArea::NonEea ? NonEeaMissing(p, s) : "";
                   !missing.empty()) {
            Exclude(p, Exclusion::NonEea, "IBAN aus " + country + ", außerhalb des EWR: " + missing);
        } else if (!HasSepaLetters(p.payeeName)) {
            // Tests the name that PlanRun settled on, after all three sources were tried.
            Exclude(p, Exclusion::NoName, "kein Name des Zahlungsempfängers in SEPA-Zeichen");
        } else if (p.amount <= Decimal{}) {
            // Happens when the discount reaches the amount due: 10.00 due less 10.00 leaves 0.00.
            Exclude(p, Exclusion::NothingToTransfer,
                    "Skonto " + GermanAmount(p.discount) + " EUR bei fällig " + GermanAmount(p.amountDue) +
                        " EUR: nichts zu überweisen");
        } else if (p.amount > kMaxTransfer) {
            Exclude(p, Exclusion::TooLarge,
                    "Überweisung " + GermanAmount(p.amount) + " EUR über dem Höchstbetrag 999.999.999,99 EUR");
        } else {
            // Last, so the journal is consulted only for invoices that could otherwise be
            // transferred.
            CheckJournal(p, s, journal);
        }
    }
    return plan;
}

// Counts only what goes out in this run; Later and Excluded are left out. The amounts can be added
// without regard to currency, because PlanRun excludes everything that is not in EUR.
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
