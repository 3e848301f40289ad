#pragma once
// What the bank statements say about the journal's payments: which were
// booked, which came back, which invoices were paid outside a run, and which
// runs the bank has not booked yet. The matching reads the journal and the
// statements and gives the rows to append; ImportStatements does it under
// the journal's lock and appends them.
//
// Each debit entry is tried in this order: a whole run (a collective
// booking by the run's id, with its sum and count), one payment (by its
// end-to-end id, with amount and creditor IBAN, each transfer of an entry by
// itself), an invoice paid outside a run (creditor IBAN, amount due or
// amount less a Skonto term, and the invoice number in the text), else it is
// not matched. A payment already booked is never booked again, and an entry
// already read records nothing.

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "einvoice/invoice.h"
#include "pay/calendar.h"
#include "pay/journal.h"
#include "pay/journal_file.h"
#include "statement/statement.h"

namespace pay
{

struct MatchSettings {
    State state = State::None;
    int leadDays = 1;                  // bank days from the booking to the payee's account
    int waitDays = 2;                  // bank days after the execution before an unbooked run is named
    Date today;                        // the events' date
    std::vector<std::string> accounts; // the payer's own IBANs beyond the journal's (electronic form)
};

// An invoice read from the folders of invoices that may have been paid
// outside a run.
struct OpenInvoice {
    std::string file;
    einvoice::Invoice invoice;
};

struct MatchResult {
    struct Booked {
        std::string run, file, endToEndId, seller, number;
        Decimal amount;
        Date bookingDate;
        std::optional<Decimal> discount;
        bool inTime = true;
    };
    struct Returned {
        std::string run, endToEndId, seller, number;
        Decimal amount; // what came back
        Decimal paid;   // what was sent
        Date date;
        std::string reason, reasonText;
    };
    struct PaidOutside {
        std::string file, seller, number, iban, reference;
        Decimal amount;
        Date bookingDate;
    };
    struct Candidate {
        std::string file, number, seller;
    };
    struct Possible {
        std::optional<Date> bookingDate;
        Decimal amount;
        std::string iban, text;
        std::vector<Candidate> candidates;
    };
    struct Different {
        std::string run;
        std::optional<std::string> endToEndId; // none: a whole run's amount differs
        Decimal expectedAmount, amount;
        std::string expectedIban, iban;
    };
    struct Unmatched {
        std::optional<Date> bookingDate;
        Decimal amount;
        std::string currency; // "EUR", or the other currency (listed, never matched)
        std::string name, iban, text;
    };
    struct LateDiscount {
        std::string seller, number;
        Decimal discount;
        Date deadline, credited;
    };
    struct NotBooked {
        std::string run, file;
        Date execution;
        std::size_t transfers = 0;
        Decimal amount;
    };
    struct Pending {
        std::optional<Date> bookingDate;
        Decimal amount;
        std::string name, text;
    };
    struct OtherAccount {
        std::string file, account;
    };

    std::vector<Booked> booked;
    std::vector<Returned> returned;
    std::vector<PaidOutside> paidOutside;
    std::vector<Possible> possible;
    std::vector<Different> different;
    std::vector<Unmatched> unmatched;
    std::vector<LateDiscount> lateDiscount;
    std::vector<NotBooked> notBooked;
    std::vector<Pending> pending;
    std::vector<OtherAccount> otherAccounts;
    std::size_t credits = 0; // credits that bring back none of our payments
    std::size_t known = 0;   // entries read before: nothing recorded again
    Decimal discountSecured; // Skonto of the payments booked in time

    std::vector<JournalRow> rows; // to append
};

// Matches the statements against the journal (and the open invoices).
MatchResult MatchStatements(const std::vector<statement::Statement>& statements, const Journal& journal,
                            const std::vector<OpenInvoice>& invoices, const MatchSettings& settings);

// Whether a run has a booked payment (it can no longer be taken back).
bool RunIsBooked(const Journal& journal, const Journal::Run& run);

struct ImportOutcome {
    enum Status { Done, Busy, Failed } status = Failed;
    std::string message; // German, for Busy and Failed
    MatchResult result;
    std::size_t recorded = 0; // journal rows appended
};

// Takes the journal's lock, matches under it and appends the rows (none
// with `onlyShow`).
ImportOutcome ImportStatements(const JournalPlace& place, const std::vector<statement::Statement>& statements,
                               const std::vector<OpenInvoice>& invoices, const MatchSettings& settings, bool onlyShow,
                               std::chrono::milliseconds wait = kJournalWait);

// The counts of an import, label and value, as the text output ends with
// them and the window reports them.
std::vector<std::pair<std::string, std::string>> ImportCounts(const MatchResult& m, std::size_t recorded,
                                                              bool onlyShow);

struct OutsideTakeBack {
    enum Status { Done, Unknown, Busy, Failed } status = Failed;
    std::string message; // German
};

// Takes back an invoice recorded as paid outside a run, by the booking's
// reference: `zurückgenommen` for it. The booking stays known.
OutsideTakeBack TakeBackOutsidePayment(const JournalPlace& place, const std::string& reference, const Date& today,
                                       std::chrono::milliseconds wait = kJournalWait);

} // namespace pay
