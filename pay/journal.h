#pragma once
// The journal of payment runs, zahllaeufe.csv: a log of events, only ever
// appended to. Each payment put into a transfer file is an event
// `überwiesen`; the run's file taking its name is `gespeichert`; a run taken
// back is `zurückgenommen` for each of its payments. Readers of bank
// statements and writers of bookings add their own events; a new event is
// one more value of `Ereignis`.
//
// A payment is live, and counts as paid, unless its latest event takes it
// back. The journal answers the questions that stop a payment going out
// twice or to a forged account (was this invoice paid, which IBAN did this
// seller get last), and lists the runs with their files and payments.
//
// The file opens in a German spreadsheet: UTF-8 with a byte-order mark, ";"
// between fields, decimal commas, dates as TT.MM.JJJJ, CR LF after each row.
// A journal of the earlier form (six columns, one row per payment) is read
// as it is; the first writer converts it (pay/journal_file.h).

#include <cstddef>
#include <map>
#include <optional>
#include <set>
#include <utility>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "einvoice/invoice.h"
#include "pay/identity.h"

namespace pay
{

using einvoice::Date;
using einvoice::Decimal;

inline constexpr const char* kJournalFileName = "zahllaeufe.csv";

enum class Event {
    Transferred,   // überwiesen: the payment went into a file
    Saved,         // gespeichert: the run's file took its name
    TakenBack,     // zurückgenommen: the run was taken back
    Booked,        // gebucht: the bank statement shows it
    Returned,      // zurückgekommen: the bank sent it back
    PaidElsewhere, // außerhalb gezahlt
    Exported,      // exportiert: in a booking batch
};
const char* EventName(Event e); // "überwiesen", …
std::optional<Event> EventFromName(std::string_view name);
// Whether an event, as a payment's latest, makes it no longer paid.
bool TakesBack(Event e);

// One row: one event. Fields an event does not use stay empty.
struct JournalRow {
    Event event = Event::Transferred;
    Date date;                            // Datum: when the event happened
    std::string run;                      // Lauf: the file's message id (also its PmtInfId)
    std::optional<Date> execution;        // Ausführung: the run's execution date
    std::string file;                     // Datei: the transfer file's absolute path
    std::string computer;                 // Rechner: the computer that wrote the file
    std::string reference;                // Referenz: the payment's end-to-end id
    std::string seller;                   // Lieferant
    std::string vatId;                    // USt-IdNr
    std::string number;                   // Rechnungsnummer
    std::optional<Date> invoiceDate;      // Rechnungsdatum
    std::optional<Decimal> amountDue;     // Fällig
    std::optional<Decimal> discount;      // Skonto
    std::optional<Date> discountDeadline; // Skontofrist
    std::optional<Decimal> amount;        // Betrag: the amount transferred
    std::string iban, bic;                // the payee's account
    std::string payerIban;                // Auftraggeber-IBAN
    std::string vatSplit;                 // USt-Aufteilung: "19:23,80/7:1,05"
    std::string source;                   // Beleg: where the event comes from
    std::string reason;                   // Grund: a reason code

    friend bool operator==(const JournalRow&, const JournalRow&) = default;
};

// The Skonto's VAT split as the journal writes it: "19:23,80/7:1,05", the
// rate without trailing zeros, then the share of the discount.
std::string VatSplitText(const std::vector<einvoice::VatShare>& split);

// Rows as the journal's text (without the heading).
std::string JournalText(const std::vector<JournalRow>& rows);
// The heading row, with the byte-order mark before it.
std::string JournalHeading();

class Journal
{
public:
    struct Payment {
        std::size_t row = 0;    // its `überwiesen`
        std::size_t latest = 0; // its latest event
        bool live = true;
        std::optional<std::size_t> run; // into Runs(); none for a row of the earlier form
    };
    struct Run {
        std::string id;
        Date execution;
        std::string file, computer;
        bool saved = false;                // it has `gespeichert`
        std::vector<std::size_t> payments; // into Payments()
        std::size_t live = 0;              // of them live
        Decimal liveSum;                   // their amounts
    };

    // Parses the journal's text; `name` is used in messages. False, with
    // `error` (German) set, when a row is damaged: a journal that is only
    // partly understood must not let a payment through. A last row without
    // its line end (torn by a crash while it was written) is left out.
    bool Parse(std::string_view text, const std::string& name, std::string& error);
    // Reads the journal `path` without its lock, for readers that only read
    // (pay/journal_file.h finds it and takes the lock for writers).
    bool Load(const std::string& path, std::string& error);

    const std::vector<JournalRow>& Rows() const { return m_rows; }
    // Of the earlier form (which the first writer converts).
    bool OldForm() const { return m_oldForm; }
    // The bytes up to the end of the last whole row; a torn row follows.
    std::size_t IntactLength() const { return m_intact; }

    const std::vector<Payment>& Payments() const { return m_payments; }
    // The rows of one payment's events, `überwiesen` first.
    std::vector<std::size_t> EventsOf(const Payment& p) const;
    // Runs in the order they first appear.
    const std::vector<Run>& Runs() const { return m_runs; }
    const Run* FindRun(std::string_view id) const;
    // The runs whose file is `path` (absolute, as written).
    std::vector<const Run*> RunsOfFile(std::string_view path) const;

    // The latest live payment of the same invoice (same seller, number).
    const Payment* LivePaymentOf(const SellerId& seller, std::string_view number) const;
    // The live payments of the same invoice, in journal order.
    std::vector<std::size_t> LivePaymentsOf(const SellerId& seller, std::string_view number) const;
    // How many live payments the same invoice has.
    std::size_t LivePaymentCount(const SellerId& seller, std::string_view number) const;
    // The latest live payment of the same seller.
    const Payment* LatestOfSeller(const SellerId& seller) const;
    bool KnowsIban(std::string_view iban) const;
    // The VAT IDs the journal knows for a seller name (normal forms).
    const std::set<std::string>* VatIdsOfName(const std::string& normalName) const;

    const JournalRow& RowOf(const Payment& p) const { return m_rows[p.row]; }
    // The seller of payment `k` (into Payments()) in its normal forms.
    const SellerId& SellerOfPayment(std::size_t k) const { return m_sellers[k]; }

private:
    void BuildIndex();
    void IndexSellers();

    std::vector<JournalRow> m_rows;
    bool m_oldForm = false;
    std::size_t m_intact = 0;
    std::vector<Payment> m_payments;
    std::vector<SellerId> m_sellers; // beside m_payments, in normal forms
    std::vector<Run> m_runs;
    std::map<std::string, std::size_t, std::less<>> m_runIndex;
    std::vector<std::pair<std::size_t, std::size_t>> m_byNumber; // hash of the normal number, live payment
    using Index = std::unordered_map<std::string, std::vector<std::size_t>>;
    Index m_byVat, m_byName; // → live payments, in order
    Index m_byIbanOnly;      // anonymous sellers
    std::unordered_set<std::string> m_ibans;
    std::unordered_map<std::string, std::set<std::string>> m_vatsOfName;
};

} // namespace pay
