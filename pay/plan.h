#pragma once
// One payment run: for each invoice, which Skonto term to take, whether it is
// paid in this run or can wait for the next, the amount, and the reasons an
// invoice is never put into a transfer file.

#include <optional>
#include <string>
#include <vector>

#include "einvoice/invoice.h"
#include "pay/calendar.h"
#include "pay/identity.h"
#include "pay/journal.h"

namespace pay
{

using einvoice::Decimal;

struct RunSettings {
    Date execution;                        // E
    Date nextRun;                          // N
    std::optional<double> creditRate;      // Z, percent per year
    int leadDays = 1;                      // bank days a transfer needs
    State state = State::None;             // the payer's state, for its holidays
    bool again = false;                    // let invoices paid before (or changed since) in
    std::vector<std::string> allowedIbans; // changed IBANs let in, each by itself
    // What a transfer outside the EEA needs of the file: the payer's postal
    // address, which pain.001.001.03 has no room for.
    bool payerAddress = false; // street, post code, town and country are known
    bool pain03 = false;       // the file is pain.001.001.03
};

enum class Decision { Now, Later, Excluded };

// Why an invoice is paid now.
enum class NowReason { Skonto, Due, Overdue, Immediate };

// Why an invoice is never transferred; when several apply, the first here.
enum class Exclusion {
    Incomplete,
    Duplicate,
    Conflict, // the same invoice twice, with another amount or IBAN
    CreditNote,
    NothingDue,
    DirectDebit,
    PaymentMeans,
    Currency,
    NoIban,
    InvalidIban,
    NotSepa,           // the IBAN's country is outside the SEPA schemes
    NonEea,            // outside the EEA, and the BIC or the payer's address is missing
    NoName,            // no payee name is left in the SEPA set
    NothingToTransfer, // the Skonto leaves 0,00 or less
    TooLarge,          // over 999 999 999,99
    Changed,           // paid before, and now asks for more
    AlreadyPaid,
    Returned, // the last transfer came back
    IbanChanged,
};

const char* NowReasonCode(NowReason r); // "skonto", "due", "overdue", "immediate"
const char* ExclusionCode(Exclusion e); // "incomplete", "duplicate", …

// A term that can be taken in this run.
struct ChosenTerm {
    std::size_t index = 0; // into Invoice::terms
    Date deadline;         // as the invoice states it
    Date latestExecution;
};

struct PlannedInvoice {
    std::string file;
    einvoice::Invoice invoice;
    Decision decision = Decision::Excluded;
    NowReason nowReason = NowReason::Immediate;
    Exclusion exclusion = Exclusion::Incomplete;
    std::string detail; // German, for an exclusion

    std::optional<ChosenTerm> term;
    std::optional<Date> dueDate;         // the due date, else the last 0 % term's deadline
    std::optional<Date> dueExecution;    // its latest execution date
    std::optional<Date> latestExecution; // by when this or a later run must pay it
    Decimal amountDue;
    Decimal discount; // of the chosen term, else 0
    Decimal amount;   // amount due − discount

    SellerId seller;       // in its normal forms
    std::string sellerKey; // one text for the seller: "vat:…", "name:…" or "iban:…"
    // The invoice's latest live payment in the journal: for already_paid
    // and changed, and for an invoice let in again with `again`.
    std::optional<std::size_t> earlier; // into Journal::Payments()
    // What that earlier run paid, for already_paid and changed: its Skonto
    // (of an old journal without one: amount due less transfer, when both
    // are known) and its transfer.
    std::optional<Decimal> paidDiscount, paidAmount;
    bool paidAgain = false; // paid now although the journal has it
    std::string payeeName;  // BT-85, else BT-59, else the seller: the first with SEPA letters
    std::string iban;       // the first valid IBAN, else the first one
    std::string bic;
    bool newIban = false; // the journal has never seen this IBAN
};

// Plans the invoices in the order given. Of the same invoice twice with the
// same amount and IBAN one is planned: the e-invoice rather than a CSV row,
// XML rather than PDF, else the first. `journal` holds the earlier runs.
std::vector<PlannedInvoice> PlanRun(std::vector<std::pair<std::string, einvoice::Invoice>> invoices,
                                    const RunSettings& settings, const Journal& journal);

// When the full amount of `invoice` is due: its due date, else the latest
// deadline of a 0 % term (no discount: it only says when the full amount is
// due); nothing when it names neither.
std::optional<Date> DueDateOf(const einvoice::Invoice& invoice);

// The terms and dates of one invoice without the reasons that keep it out of a
// transfer (used by PlanRun, and for the calendar). False, with `p` half
// planned, when an amount leaves the range the program computes in.
[[nodiscard]] bool PlanTerms(PlannedInvoice& p, const RunSettings& settings);

// A sum that leaves the range the program computes in is the error value.
struct RunTotals {
    std::size_t transfers = 0;
    Decimal amount;
    Decimal discount;
    bool InRange() const { return !amount.IsError() && !discount.IsError(); }
};
RunTotals TotalsOf(const std::vector<PlannedInvoice>& plan);

// The seller's one text (PlannedInvoice::sellerKey).
std::string SellerKey(const SellerId& seller);
// "DE89 3704 0044 0532 0130 00".
std::string IbanInGroups(const std::string& iban);
// "im Zahllauf vom 17.12.2026 (Zahllauf-2026-12-17.xml) 4.664,80 EUR überwiesen".
std::string EarlierPaymentText(const JournalRow& paid);

} // namespace pay
