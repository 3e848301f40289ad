/*
 * Turns the plan of a payment run into rows with check boxes and keeps the user's checks across
 * new plans. Build serves both Plan and Replan: it calls PlanRun, fills m_rows and m_history side
 * by side under one index, then lays the stored choices over the fresh rows. SetChecked stores a
 * choice under the invoice's key, not its row index, so Build can find it again in the next plan.
 * Totals and Checked both go by the check boxes, so the sum shown and the invoices handed on
 * describe the same rows.
 */
#include "pay/proposal.h"

#include <array>

#include "einvoice/messages.h"
#include "pay/sepa_text.h"
#include "pay/wording.h"
#include "statement/statement.h"

namespace pay
{

namespace
{

// A row's invoice across plans: its file, its seller and its number.
std::string KeyOf(const PlannedInvoice& p)
{
    std::string key = p.file;
    // The zero characters keep the parts apart: without them file "a" with seller "bc" and file
    // "ab" with seller "c" would share one key, and one row would take over the other's choice.
    key.append(1, '\0').append(p.sellerKey).append(1, '\0').append(NormalNumber(p.invoice.number));
    return key;
}

// Only for rows that are not excluded: an excluded one would be worded by its meaningless
// nowReason. With NowReason::Skonto the term must be set, as it is dereferenced here.
std::string PaymentHint(const PlannedInvoice& p)
{
    std::string hint;
    if (p.decision == Decision::Later) {
        hint = "später";
    } else {
        switch (p.nowReason) {
        case NowReason::Skonto:
            hint = "Skonto " + GermanAmount(p.invoice.terms[p.term->index].percent) + " %";
            break;
        case NowReason::Due:
            hint = "fällig";
            break;
        case NowReason::Overdue:
            hint = "überfällig";
            break;
        case NowReason::Immediate:
            hint = "sofort fällig";
            break;
        }
    }
    return p.newIban ? hint + ", neue IBAN" : hint;
}

// A paid row: "gebucht am …" once a statement shows the payment.
std::string PaidHint(const Journal& journal, const PlannedInvoice& p, const std::string& on)
{
    // The first booked event of the live payment decides the date; without one the hint falls back
    // to the run's date in `on`.
    if (const Journal::Payment* paid = journal.LivePaymentOf(p.seller, p.invoice.number))
        for (std::size_t i : journal.EventsOf(*paid))
            if (journal.Rows()[i].event == Event::Booked)
                return "gebucht am " + journal.Rows()[i].date.German();
    return ReasonWord(ExclusionCode(Exclusion::AlreadyPaid)) + " am " + on;
}

// A row whose transfer came back: when, and why.
std::string ReturnedHint(const Journal& journal, const PlannedInvoice& p)
{
    const JournalRow* back = journal.ReturnOf(p.seller, p.invoice.number);
    if (!back)
        return p.detail;
    // A reason code without a known text is shown as it stands, so the user can still look it up.
    std::string why(statement::ReturnReasonText(back->reason));
    if (why.empty())
        why = back->reason.empty() ? "ohne Grund" : back->reason;
    return "zurückgekommen am " + back->date.German() + ": " + why;
}

// What a checked row pays: a later one is paid now, with its term or in full.
PlannedInvoice PaidNow(PlannedInvoice p)
{
    // Only the decision and its reason change. Amount and discount stay as planned, so the
    // transfer equals the figure Totals added for this row.
    if (p.decision == Decision::Later) {
        p.decision = Decision::Now;
        p.nowReason = p.term ? NowReason::Skonto : NowReason::Due;
    }
    return p;
}

} // namespace

void Proposal::Plan(std::vector<std::pair<std::string, einvoice::Invoice>> invoices, const RunSettings& settings,
                    const Journal& journal)
{
    m_settings = settings;
    // A first plan starts without choices; Replan leaves them in place, which is the only
    // difference in what the two keep.
    m_choices.clear();
    Build(std::move(invoices), journal);
}

void Proposal::Replan(const RunSettings& settings, const Journal& journal)
{
    std::vector<std::pair<std::string, einvoice::Invoice>> invoices;
    invoices.reserve(m_rows.size());
    // The rows are emptied by these moves and must not be read again until Build has replaced
    // them.
    for (ProposalRow& r : m_rows)
        invoices.emplace_back(std::move(r.plan.file), std::move(r.plan.invoice));
    m_settings = settings;
    Build(std::move(invoices), journal);
}

void Proposal::Build(std::vector<std::pair<std::string, einvoice::Invoice>> invoices, const Journal& journal)
{
    std::vector<PlannedInvoice> plan = PlanRun(std::move(invoices), m_settings, journal);
    m_rows.assign(plan.size(), {});
    m_history.assign(plan.size(), {});
    for (std::size_t i = 0; i < plan.size(); ++i) {
        ProposalRow& row = m_rows[i];
        InvoiceHistory& history = m_history[i];
        PlannedInvoice& p = plan[i];
        history.key = KeyOf(p);
        // Without a live payment the count stays 0 and paidOn empty, which ConfirmationText takes
        // as "not paid before".
        if (const Journal::Payment* paid = journal.LivePaymentOf(p.seller, p.invoice.number)) {
            history.journalCount = journal.LivePaymentCount(p.seller, p.invoice.number);
            const JournalRow& row = journal.RowOf(*paid);
            history.paidOn = row.execution.value_or(row.date);
        }
        row.supplier = p.invoice.seller;
        row.number = p.invoice.number;

        std::string hint;
        if (p.decision != Decision::Excluded) {
            row.checkable = true;
            row.checked = p.decision == Decision::Now;
            hint = PaymentHint(p);
        } else if (p.exclusion == Exclusion::AlreadyPaid || p.exclusion == Exclusion::Changed ||
                   p.exclusion == Exclusion::Returned || p.exclusion == Exclusion::IbanChanged) {
            // Looked up for all four exclusions, not just IbanChanged: a plan carries a single
            // exclusion, so a paid invoice with a new IBAN would otherwise hide the second reason
            // from the question. Both sides are compared in normal form, so a different spelling
            // alone is no change.
            if (const Journal::Payment* last = journal.LatestOfSeller(p.seller);
                last && NormalIban(journal.RowOf(*last).iban) != NormalIban(p.iban))
                history.oldIban = journal.RowOf(*last).iban;
            history.changed = p.exclusion == Exclusion::Changed;
            history.returned = p.exclusion == Exclusion::Returned ? p.detail : std::string();
            if (p.exclusion != Exclusion::IbanChanged && p.exclusion != Exclusion::Returned) {
                row.paidDiscount = p.paidDiscount;
                row.paidAmount = p.paidAmount;
            }
            const std::string on = history.paidOn ? history.paidOn->German() : std::string();
            hint = p.exclusion == Exclusion::AlreadyPaid ? PaidHint(journal, p, on)
                   : p.exclusion == Exclusion::Returned
                       ? ReturnedHint(journal, p)
                       : ReasonWord(ExclusionCode(p.exclusion)) +
                             (p.exclusion == Exclusion::IbanChanged
                                  ? ": bisher " + IbanInGroups(history.oldIban.value_or(""))
                              : p.exclusion == Exclusion::Changed ? ", überwiesen am " + on
                                                                  : " am " + on);
            // Released for this invoice alone, as --erneut and --neue-iban
            // do; what the user confirms names both reasons when both apply.
            RunSettings released = m_settings;
            released.again = true;
            released.allowedIbans.push_back(p.iban);
            std::vector<PlannedInvoice> one = PlanRun({{p.file, p.invoice}}, released, journal);
            // An invoice that stays excluded even when released has a further obstacle; it keeps
            // its first plan and gets no check box.
            if (one.at(0).decision != Decision::Excluded) {
                // From here on `p` is the released plan, so the dates and amounts below are those
                // of the payment once confirmed, while the hint still tells why it was held back.
                // The row stays unchecked.
                p = std::move(one[0]);
                row.checkable = true;
                row.needsConfirmation = true;
            }
        } else if (p.exclusion == Exclusion::NonEea) {
            hint = p.detail; // what is missing
        } else {
            hint = ReasonWord(ExclusionCode(p.exclusion));
        }
        row.hint = std::move(hint);

        row.deadline = p.term ? std::optional(p.term->deadline) : p.dueDate;
        const bool planned = !(p.decision == Decision::Excluded && p.exclusion == Exclusion::Incomplete);
        // With execution on 17.12., a latest execution of 16.12. gives "immediately", while 17.12.
        // itself is still shown as a date. No date at all also means at once, except for an
        // incomplete invoice, about which nothing is known.
        row.immediately = planned && (!p.latestExecution || *p.latestExecution < m_settings.execution);
        if (!row.immediately)
            row.latestExecution = p.latestExecution;
        row.amount = p.amountDue;
        row.discount = p.discount;
        row.transfer = p.amount;
        row.amountMissing = !p.invoice.amountDue;
        row.creditNote = p.decision == Decision::Excluded && p.exclusion == Exclusion::CreditNote;

        // Must come before the choice is applied: ConfirmationText reads the IBAN from row.plan.
        // `p` is not to be used after this.
        row.plan = std::move(p);

        if (const auto it = m_choices.find(history.key); it != m_choices.end() && row.checkable) {
            // A confirmation holds only while the journal has not gained the
            // invoice and the question is the one answered; for every other
            // row the choice is the user's.
            const Choice& c = it->second;
            // An ordinary row checked by the user is stored with confirmed = false. Once its run
            // is in the journal the row needs confirmation, so the old check no longer counts and
            // the paid invoice comes up unchecked.
            if (!row.needsConfirmation)
                row.checked = c.checked;
            else
                row.checked = c.checked && c.confirmed && c.journalCount == history.journalCount &&
                              c.confirmation == ConfirmationText(i);
        }
    }
}

Proposal::Toggle Proposal::SetChecked(std::size_t index, bool checked, bool confirmed)
{
    if (index >= m_rows.size() || !m_rows[index].checkable)
        return Toggle::NotCheckable;
    ProposalRow& row = m_rows[index];
    // Unchecking never asks, and neither does checking a row that is already checked.
    if (checked && !row.checked && row.needsConfirmation && !confirmed)
        return Toggle::NeedsConfirmation;
    row.checked = checked;
    // `confirmed` need not be looked at again: a checked row of this kind was confirmed either
    // just now or when it was first checked.
    const bool confirmedNow = checked && row.needsConfirmation;
    m_choices[m_history[index].key] =
        Choice{checked, confirmedNow, m_history[index].journalCount, confirmedNow ? ConfirmationText(index) : ""};
    return Toggle::Done;
}

std::string Proposal::ConfirmationText(std::size_t index) const
{
    // The text is also the record of what was confirmed: Build compares it with the stored one, so
    // a different amount or IBAN named in it voids the confirmation. It must therefore depend on
    // nothing but the row and its history.
    if (index >= m_rows.size() || !m_rows[index].needsConfirmation)
        return {};
    const ProposalRow& row = m_rows[index];
    const InvoiceHistory& history = m_history[index];
    std::string text;
    if (history.journalCount > 0 && history.paidOn)
        text += "Die Rechnung " + einvoice::ShownText(row.number) + " von " + einvoice::ShownText(row.supplier) +
                " wurde bereits im Zahllauf vom " + history.paidOn->German() + " überwiesen.\n\n";
    if (!history.returned.empty())
        text += "Rechnung " + einvoice::ShownText(row.number) + " von " + einvoice::ShownText(row.supplier) + ": " +
                history.returned + ".\n\n";
    if (history.changed)
        text += "Sie nennt jetzt einen höheren Betrag als damals überwiesen: " + GermanAmount(row.amount) + " EUR.\n\n";
    if (history.oldIban)
        text += "Die IBAN von " + einvoice::ShownText(row.supplier) +
                " hat sich geändert:\nbisher: " + IbanInGroups(*history.oldIban) +
                "\njetzt: " + IbanInGroups(row.plan.iban) +
                "\n\nEine geänderte IBAN kann auf einen Betrug deuten. Fragen Sie vor der Zahlung beim Lieferanten "
                "auf bekanntem Weg nach.\n\n";
    return text + "Trotzdem überweisen?";
}

RunTotals Proposal::Totals() const
{
    RunTotals t;
    for (const ProposalRow& row : m_rows) {
        // A checked row planned for later counts, and an unchecked one planned for now does not.
        if (!row.checked)
            continue;
        ++t.transfers;
        t.amount = t.amount + row.transfer;
        t.discount = t.discount + row.discount;
    }
    return t;
}

std::vector<PlannedInvoice> Proposal::Checked() const
{
    std::vector<PlannedInvoice> out;
    for (const ProposalRow& row : m_rows)
        if (row.checked)
            out.push_back(PaidNow(row.plan));
    return out;
}

} // namespace pay
