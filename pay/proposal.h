#pragma once
// The payment proposal a window shows: one row per invoice as the run plans
// it, with a check box that says whether it goes into the transfer file.
//
// What is paid now starts checked, what can wait starts unchecked but can be
// checked (it is then paid now, with the term the rules choose at the
// execution date, else in full). An invoice paid in an earlier run and one
// whose IBAN changed start unchecked and are checked only after the user
// confirmed it (as --erneut and --neue-iban do on the command line, for that
// invoice alone). Every other invoice the run must not pay has no check box.

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "pay/calendar.h"
#include "pay/journal.h"
#include "pay/plan.h"

namespace pay
{

struct ProposalRow {
    PlannedInvoice plan; // as planned; a row that needs confirmation: as it is paid once confirmed
    bool checkable = false;
    bool needsConfirmation = false; // paid before, or a changed IBAN
    bool checked = false;
    std::string supplier, number;
    std::optional<Date> deadline;        // the chosen term's deadline, else the due date, as stated
    std::optional<Date> latestExecution; // none when `immediately`
    bool immediately = false;            // overdue or due at once: "sofort"
    Decimal amount;                      // the amount due
    Decimal discount, transfer;
    bool amountMissing = false; // the invoice states no amount: "–", never 0,00
    bool creditNote = false;    // no deadline, no transfer; the amount with a minus sign
    // A row paid in an earlier run: what that run paid (its Skonto, its
    // transfer), shown instead of today's figures while it is not paid again.
    std::optional<Decimal> paidDiscount, paidAmount;
    std::string hint; // "Skonto 2,00 %", "später", "IBAN fehlt", …
};

class Proposal
{
public:
    enum class Toggle { Done, NeedsConfirmation, NotCheckable };

    // Plans `invoices` (file name, invoice) in this order.
    void Plan(std::vector<std::pair<std::string, einvoice::Invoice>> invoices, const RunSettings& settings,
              const Journal& journal);
    // Plans the same invoices again with other settings or a newer journal.
    // The user's own checks stay on the rows of the same invoice (same file
    // and invoice), except on invoices the journal has gained since: those
    // are paid, unchecked.
    void Replan(const RunSettings& settings, const Journal& journal);

    const std::vector<ProposalRow>& Rows() const { return m_rows; }

    // Checks or unchecks a row. Checking a row that needs confirmation
    // without `confirmed` changes nothing and says so.
    Toggle SetChecked(std::size_t row, bool checked, bool confirmed = false);
    // The question to ask before a row that needs confirmation is checked.
    std::string ConfirmationText(std::size_t row) const;

    // Of the checked rows. A sum that leaves the range the program computes
    // in is the error value (RunTotals::InRange).
    RunTotals Totals() const;
    // The checked rows as paid now, in row order: what a transfer file holds.
    std::vector<PlannedInvoice> Checked() const;

    const RunSettings& Settings() const { return m_settings; }

private:
    // A check the user set or took away. A confirmed check holds only for
    // what was confirmed: the same question, the journal as it was.
    struct Choice {
        bool checked = false;
        bool confirmed = false;
        std::size_t journalCount = 0; // the invoice's journal rows when the user chose
        std::string confirmation;     // the question answered
    };
    // Which invoice a row is, and what the journal knows of it.
    struct InvoiceHistory {
        std::string key;                    // file and invoice
        std::size_t journalCount = 0;       // the invoice's rows in the journal
        std::optional<Date> paidOn;         // its latest earlier run
        std::optional<std::string> oldIban; // the seller's last IBAN, when it differs
        bool changed = false;               // paid before, and asks for more now
        std::string returned;               // why its last transfer came back
    };

    void Build(std::vector<std::pair<std::string, einvoice::Invoice>> invoices, const Journal& journal);

    RunSettings m_settings;
    std::vector<ProposalRow> m_rows;
    std::vector<InvoiceHistory> m_history; // one per row of m_rows
    std::map<std::string, Choice> m_choices;
};

} // namespace pay
