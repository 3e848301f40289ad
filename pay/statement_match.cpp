/*
 * Compares bank statement entries with the payment journal and the open invoices and turns what
 * fits into new journal rows. Matcher takes a debit as a whole run where it may be one, then
 * transfer by transfer by end-to-end id, then as an open invoice paid outside a run; in credits it
 * looks for returned transfers. JournalState keeps the marks of what is booked or returned, and
 * they are updated while reading, so a later entry sees what an earlier one settled. Matching
 * writes nothing itself: ImportStatements appends the rows, or leaves that out when it only shows.
 */
#include "pay/statement_match.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <set>
#include <unordered_map>
#include <unordered_set>

#include "pay/identity.h"
#include "pay/paths.h"
#include "pay/sepa_text.h"

namespace pay
{

namespace
{

using statement::Direction;
using statement::Entry;
using statement::Statement;
using statement::Transaction;

// What the matcher needs of the journal beyond its own index: the payments
// by end-to-end id, which of them are booked or came back, the payer's
// accounts and the bookings of invoices paid outside a run.
struct JournalState {
    // Held by reference, so the journal must outlive this state. The marks below change during an
    // import while the journal stays as it was read; Live() therefore answers from the journal
    // alone.
    const Journal& journal;
    std::vector<std::pair<std::size_t, std::size_t>> byEndToEnd; // hash of the id, payment; sorted
    std::vector<char> booked;                                    // by payment
    std::vector<char> returned;
    std::set<std::string> accounts;                 // payer IBANs, normal form
    std::unordered_set<std::string> outsideBooking; // references of `außerhalb gezahlt`, taken back or not

    // Three passes: the transfers of runs go into the id index, the bank's events are grouped by
    // run, and then each event is tied to its payment by reference within that run. The run is
    // needed because the same reference may occur in more than one run.
    explicit JournalState(const Journal& j) : journal(j)
    {
        const auto& payments = j.Payments();
        booked.assign(payments.size(), 0);
        returned.assign(payments.size(), 0);
        byEndToEnd.reserve(payments.size());
        // Neighbouring payments mostly share a payer, so the IBAN is normalised again only when it
        // differs from the last one seen.
        const std::string* lastPayer = nullptr;
        for (std::size_t k = 0; k < payments.size(); ++k) {
            const JournalRow& r = j.RowOf(payments[k]);
            if (r.event != Event::Transferred || r.run.empty())
                continue;
            byEndToEnd.emplace_back(std::hash<std::string>{}(r.reference), k);
            if (!r.payerIban.empty() && (!lastPayer || *lastPayer != r.payerIban)) {
                accounts.insert(NormalIban(r.payerIban));
                lastPayer = &r.payerIban;
            }
        }
        // Pairs sort by hash and then by payment index, which is what lets WithEndToEnd return its
        // hits in journal order.
        std::sort(byEndToEnd.begin(), byEndToEnd.end());
        // The events of the bank, by run: only those runs' payments are looked up.
        std::map<std::string, std::vector<const JournalRow*>, std::less<>> byRun;
        for (const JournalRow& r : j.Rows()) {
            // The row of an outside payment stays in the journal after a take-back, and no check
            // for one is made here. A statement read again is thus still recognised and does not
            // pay the reopened invoice a second time.
            if (r.event == Event::PaidElsewhere && r.run.empty())
                outsideBooking.insert(r.reference);
            else if ((r.event == Event::Booked || r.event == Event::Returned) && !r.run.empty())
                byRun[r.run].push_back(&r);
        }
        for (const auto& [id, events] : byRun) {
            const Journal::Run* run = j.FindRun(id);
            if (!run)
                continue;
            std::unordered_map<std::string_view, std::size_t> byReference;
            // emplace keeps the first payment when a reference occurs twice within the run, so the
            // events of that reference mark that one.
            for (std::size_t k : run->payments)
                byReference.emplace(j.RowOf(payments[k]).reference, k);
            for (const JournalRow* r : events)
                if (const auto it = byReference.find(r->reference); it != byReference.end())
                    (r->event == Event::Booked ? booked : returned)[it->second] = 1;
        }
    }
    // The payments with the end-to-end id, in journal order.
    std::vector<std::size_t> WithEndToEnd(const std::string& id) const
    {
        const std::size_t hash = std::hash<std::string>{}(id);
        // The comparison looks at the hash only; the 0 in the probe is a filler and has no effect
        // on the range.
        const auto range = std::equal_range(byEndToEnd.begin(), byEndToEnd.end(), std::pair(hash, std::size_t(0)),
                                            [](const auto& x, const auto& y) { return x.first < y.first; });
        // Different ids can share a hash, so the text of the reference decides in the end.
        std::vector<std::size_t> out;
        for (auto it = range.first; it != range.second; ++it)
            if (Row(it->second).reference == id)
                out.push_back(it->second);
        return out;
    }
    const JournalRow& Row(std::size_t k) const { return journal.RowOf(journal.Payments()[k]); }
    bool Live(std::size_t k) const { return journal.Payments()[k].live; }
};

bool IsEur(const statement::Amount& a)
{
    return a.currency == "EUR";
}

// The transfer's amount: its own, else the entry's when it is the only one.
std::optional<Decimal> AmountOf(const Entry& e, const Transaction& t)
{
    // An amount in another currency is not replaced by the entry's: the transfer then has no
    // usable amount and Transfer lists it as unmatched. With two or more transfers the entry's
    // amount is a sum and says nothing about a single one.
    if (t.amount && IsEur(*t.amount))
        return t.amount->value;
    if (!t.amount && e.transactions.size() <= 1)
        return e.amount.value;
    return std::nullopt;
}

// The entry's additional info is used only when the transfer has neither remittance text nor
// creditor reference, or when there is no transfer at all.
std::string TextOf(const Entry& e, const Transaction* t)
{
    std::string text = t ? t->remittance : std::string();
    if (t && !t->creditorReference.empty())
        text += (text.empty() ? "" : " ") + t->creditorReference;
    if (text.empty())
        text = e.additionalInfo;
    return text;
}

// Compared in the SEPA set, without blanks, case-folded.
std::string Folded(std::string_view s)
{
    // Leaving out the blanks lets a number match that was broken or spaced differently: "RE 10-7"
    // and "re10 -7" both become "re10-7".
    std::string out;
    for (char c : SepaText(s))
        if (c != ' ')
            out += char(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// The day the payee's account is credited: `lead` bank days after the booking.
Date Credited(const Date& booking, int lead, State state)
{
    // With a lead of 1, a booking on Friday steps to Saturday and from there to the next bank day,
    // Monday if that is no holiday. With a lead of 0 the booking date is returned as it is,
    // without a check for a bank day.
    Date d = booking;
    for (int i = 0; i < lead; ++i)
        d = NextBankDay(d.PlusDays(1), state);
    return d;
}

// The bank days from `from` to `to` (0 when `to` is not after `from`).
int BankDaysBetween(const Date& from, const Date& to, State state)
{
    // A bank day counts only when it is not past `to`: from Friday to Sunday the first step lands
    // beyond Sunday and the result is 0. The bound of 1000 ends the loop for dates far apart, so
    // the result is never larger than that.
    int n = 0;
    for (Date d = from; d < to && n < 1000;) {
        d = NextBankDay(d.PlusDays(1), state);
        if (d <= to)
            ++n;
    }
    return n;
}

// Carries the marks of one import across its statements: call Read for each statement, then Finish
// once. The journal and the invoices are referenced, and invoices are remembered by address, so
// neither may be changed or moved meanwhile.
class Matcher
{
public:
    Matcher(const Journal& journal, const std::vector<OpenInvoice>& invoices, const MatchSettings& settings)
        : m_state(journal), m_invoices(invoices), m_settings(settings)
    {
        // Accounts from the settings count as the payer's too, so a statement can be read for an
        // account no run has paid from yet.
        for (const std::string& a : settings.accounts)
            m_state.accounts.insert(NormalIban(a));
    }

    void Read(const Statement& s)
    {
        // A statement of an account that is not known is only listed; none of its entries is
        // looked at. Past this check `account` is never empty, which WholeRun relies on.
        const std::string account = NormalIban(s.account);
        if (account.empty() || !m_state.accounts.count(account)) {
            m_result.otherAccounts.push_back({s.file, s.account.empty() ? s.accountAsWritten : s.account});
            return;
        }
        for (const Entry& e : s.entries) {
            // Taken before the filters below, so that credits and entries in other currencies also
            // show how far the account has been read. NotBooked measures its waiting time against
            // this date.
            if (e.IsBooked() && e.bookingDate) {
                Date& latest = m_latest[account];
                latest = std::max(latest, *e.bookingDate);
            }
            // Pending entries are only reported. They set no mark and make no row, so the same
            // payment can still be booked when it arrives as a booked entry.
            if (e.status == statement::EntryStatus::Pending) {
                const Transaction* t = e.transactions.empty() ? nullptr : &e.transactions.front();
                m_result.pending.push_back({s.message == statement::Message::Mt940 ? std::nullopt : e.bookingDate,
                                            e.amount.value, t ? PartyName(e, *t) : std::string(), TextOf(e, t)});
                continue;
            }
            if (!e.IsBooked())
                continue;
            // What gets past here is booked, in EUR and dated. Book, Credit and RecordOutside
            // dereference the booking date without asking again.
            if (!IsEur(e.amount) || !e.bookingDate) {
                Unmatched(e, e.transactions.empty() ? nullptr : &e.transactions.front());
                continue;
            }
            if (e.direction == Direction::Credit)
                Credit(s, account, e);
            else
                Debit(s, account, e);
        }
    }

    MatchResult Finish()
    {
        // Must come after the last Read, since a later statement may book a payment that still
        // looks open or move the account's latest date on.
        NotBooked();
        // The result is moved out, so a second call would not return it again.
        return std::move(m_result);
    }

private:
    static std::string PartyName(const Entry& e, const Transaction& t)
    {
        return e.direction == Direction::Debit ? t.creditorName : t.debtorName;
    }

    // Stored in the journal row as its origin: the file, followed by the bank's reference for the
    // entry when there is one.
    std::string Source(const Statement& s, const Entry& e) const
    {
        const std::string& ref = e.Reference();
        return ref.empty() ? s.file : s.file + " " + ref;
    }

    void Unmatched(const Entry& e, const Transaction* t)
    {
        // The transfer's own amount and currency go before the entry's, so that one transfer of a
        // collective entry is listed with its share and not with the sum.
        m_result.unmatched.push_back(
            {e.bookingDate, t && t->amount ? t->amount->value : e.amount.value,
             t && t->amount ? t->amount->currency : e.amount.currency, t ? PartyName(e, *t) : std::string(),
             t ? (e.direction == Direction::Debit ? t->creditorIban : t->debtorIban) : std::string(), TextOf(e, t)});
    }

    // The payments of this account with the end-to-end id, of the run named
    // when the statement names one the journal knows.
    std::vector<std::size_t> Candidates(const std::string& account, const Transaction& t) const
    {
        std::vector<std::size_t> out;
        // The id alone is not enough: the same one may have been used in several runs or from
        // another account, so the hits are narrowed by account and, if known, by run.
        const std::vector<std::size_t> same = m_state.WithEndToEnd(t.endToEndId);
        if (same.empty())
            return out;
        // An id the journal does not know as a run is ignored and does not rule out any payment.
        // When both ids name a known run, the message id is taken, as it is tried last.
        std::string run;
        for (const std::string* id : {&t.paymentInfoId, &t.messageId})
            if (!id->empty() && m_state.journal.FindRun(*id))
                run = *id;
        for (std::size_t k : same) {
            const JournalRow& r = m_state.Row(k);
            if (NormalIban(r.payerIban) == account && (run.empty() || r.run == run))
                out.push_back(k);
        }
        return out;
    }

    // Records payment `k` as booked by this entry. The callers pass only payments not yet marked;
    // the mark is set at once, so that the same transfer met again in this import counts as known
    // and makes no second row.
    void Book(const Statement& s, const Entry& e, std::size_t k)
    {
        const JournalRow& paid = m_state.Row(k);
        m_state.booked[k] = 1;
        // The new row is a copy of the payment's row, so run, reference, seller and amounts stay
        // those of the payment; only what the bank's event changes is replaced.
        JournalRow r = paid;
        r.event = Event::Booked;
        r.date = *e.bookingDate;
        r.source = Source(s, e);
        r.reason.clear();
        m_result.rows.push_back(r);

        MatchResult::Booked b{paid.run,       paid.file,    paid.reference,
                              paid.seller,    paid.number,  paid.amount.value_or(Decimal{}),
                              *e.bookingDate, std::nullopt, true};
        // The discount counts as secured when the credit day is not after the moved deadline. With
        // one lead day, a booking on Friday is credited on Monday if that is no holiday: in time
        // for a deadline on Monday, late for one on Friday. A late one is still booked, but listed
        // apart and not added to the sum.
        if (paid.discount && *paid.discount > Decimal{} && paid.discountDeadline) {
            b.discount = *paid.discount;
            const Date deadline = MovedDeadline(*paid.discountDeadline, m_settings.state);
            const Date credited = Credited(*e.bookingDate, m_settings.leadDays, m_settings.state);
            b.inTime = credited <= deadline;
            if (b.inTime)
                m_result.discountSecured = m_result.discountSecured + *paid.discount;
            else
                m_result.lateDiscount.push_back({paid.seller, paid.number, *paid.discount, deadline, credited});
        }
        m_result.booked.push_back(std::move(b));
    }

    // The run a collective booking names, by its batch or its references.
    const Journal::Run* RunOf(const Entry& e) const
    {
        // The order is the priority: the batches first, then the transfers, then the entry's own
        // customer reference. The first id that the journal knows as a run wins, and the pointers
        // refer into `e`.
        std::vector<const std::string*> ids;
        for (const statement::Batch& b : e.batches)
            ids.insert(ids.end(), {&b.paymentInfoId, &b.messageId});
        for (const Transaction& t : e.transactions)
            ids.insert(ids.end(), {&t.paymentInfoId, &t.messageId, &t.customerRef});
        ids.push_back(&e.customerRef);
        for (const std::string* id : ids)
            if (!id->empty())
                if (const Journal::Run* run = m_state.journal.FindRun(*id))
                    return run;
        return nullptr;
    }

    // A whole run: true when the entry is settled here (booked, known, or
    // listed as different).
    bool WholeRun(const Statement& s, const std::string& account, const Entry& e, bool byEndToEnd)
    {
        const Journal::Run* run = RunOf(e);
        if (!run)
            return false;
        // Two sums are kept because the bank may debit the run in full or only what was still
        // open. With live payments of 100, 200 and 300, of which the 100 is booked, liveSum is 600
        // and openSum 500.
        std::vector<std::size_t> open;
        std::size_t live = 0;
        Decimal liveSum, openSum;
        std::string payer;
        for (std::size_t k : run->payments) {
            // Set before the check for live payments, so a run whose payments were all taken back
            // still has a payer. A run without payments leaves it empty, which never equals the
            // account.
            payer = NormalIban(m_state.Row(k).payerIban);
            if (!m_state.Live(k))
                continue;
            const Decimal amount = m_state.Row(k).amount.value_or(Decimal{});
            ++live;
            liveSum = liveSum + amount;
            if (!m_state.booked[k]) {
                open.push_back(k);
                openSum = openSum + amount;
            }
        }
        if (payer != account)
            return false;
        std::optional<int> count;
        for (const statement::Batch& b : e.batches)
            if (b.count)
                count = b.count;
        // The sum must agree exactly, and so must the number of payments when a batch states one.
        // The test for n > 0 keeps an entry of zero from fitting an empty set.
        const auto fits = [&](const Decimal& sum, std::size_t n) {
            return n > 0 && sum == e.amount.value && (!count || std::size_t(*count) == n);
        };
        // The whole run: what is still open of it is booked now, and nothing
        // when all of it was booked before (a camt.054 of it, the statement
        // again, or a record cut short).
        if (fits(liveSum, live) || fits(openSum, open.size())) {
            // Everything was booked before, so the entry counts once as known and the loop below
            // has nothing to do.
            if (open.empty())
                ++m_result.known;
            for (std::size_t k : open)
                Book(s, e, k);
            return true;
        }
        if (byEndToEnd)
            return false; // the transfers are tried one by one
        // Listed only: no payment is marked and no row is made. The expected amount is what is
        // still open, not the sum of the whole run. Returning true keeps the entry from being
        // tried again as single transfers.
        m_result.different.push_back({run->id, std::nullopt, openSum, e.amount.value, std::string(), std::string()});
        return true;
    }

    void Debit(const Statement& s, const std::string& account, const Entry& e)
    {
        // False for an entry without transfers, as all_of alone would be true for none. Such an
        // entry can only be settled as a whole run.
        const bool allWithId =
            !e.transactions.empty() && std::all_of(e.transactions.begin(), e.transactions.end(),
                                                   [](const Transaction& t) { return !t.endToEndId.empty(); });
        // An entry without batches whose transfers all have an end-to-end id skips the run and
        // goes straight to the single transfers. If ids are there and the run's sum does not fit,
        // WholeRun returns false and the transfers are tried as well.
        if ((!e.batches.empty() || !allWithId) && WholeRun(s, account, e, allWithId))
            return;
        if (e.transactions.empty()) {
            Unmatched(e, nullptr);
            return;
        }
        for (std::size_t i = 0; i < e.transactions.size(); ++i)
            Transfer(s, account, e, i);
    }

    // The order of the three loops matters. An open payment that fits is booked first, so a second
    // payment with the same id gets its turn although the first is booked. Only then does a booked
    // one make the transfer known, and only after that is a live one listed as different;
    // otherwise a statement read again would be reported as a deviation. Payments taken back and
    // never booked fall through to Outside.
    void Transfer(const Statement& s, const std::string& account, const Entry& e, std::size_t index)
    {
        const Transaction& t = e.transactions[index];
        const std::optional<Decimal> amount = AmountOf(e, t);
        if (!amount) {
            Unmatched(e, &t);
            return;
        }
        const std::string iban = NormalIban(t.creditorIban);
        const std::vector<std::size_t> candidates =
            t.endToEndId.empty() ? std::vector<std::size_t>{} : Candidates(account, t);
        // An IBAN missing in the statement is no obstacle, but one that is given must be the
        // payee's. A payment without an amount never fits, since `amount` is set here.
        const auto fits = [&](std::size_t k) {
            const JournalRow& r = m_state.Row(k);
            return r.amount == amount && (iban.empty() || NormalIban(r.iban) == iban);
        };
        for (std::size_t k : candidates)
            if (m_state.Live(k) && !m_state.booked[k] && fits(k)) {
                Book(s, e, k);
                return;
            }
        for (std::size_t k : candidates)
            if (m_state.booked[k]) {
                ++m_result.known;
                return;
            }
        for (std::size_t k : candidates)
            if (m_state.Live(k)) {
                const JournalRow& r = m_state.Row(k);
                m_result.different.push_back(
                    {r.run, r.reference, r.amount.value_or(Decimal{}), *amount, r.iban, t.creditorIban});
                return;
            }
        Outside(s, e, index, *amount);
    }

    // The reference an outside payment is known by: the bank's, with the
    // transfer's place when the entry holds several.
    static std::string OutsideReference(const Entry& e, std::size_t index, const Decimal& amount,
                                        const std::string& iban)
    {
        // Must come out the same each time the entry is read, as it is how a repeated booking is
        // recognised. Without a reference from the bank it is built from date, amount and IBAN.
        // The place counts from 1: "X" with two transfers gives "X/1" and "X/2".
        std::string ref = e.Reference();
        if (ref.empty())
            ref = (e.bookingDate ? e.bookingDate->Iso() : std::string()) + "/" + amount.ToString(2) + "/" + iban;
        if (e.transactions.size() > 1)
            ref += "/" + std::to_string(index + 1);
        return ref;
    }

    // Looks for an open invoice this transfer may have paid. Payee account and amount make a hit;
    // only the invoice number in the text makes it a recorded payment. Hits without the number are
    // offered as possible, and with no hit the transfer is unmatched.
    void Outside(const Statement& s, const Entry& e, std::size_t index, const Decimal& amount)
    {
        const Transaction& t = e.transactions[index];
        const std::string iban = NormalIban(t.creditorIban);
        const std::string reference = OutsideReference(e, index, amount, iban);
        if (m_state.outsideBooking.count(reference)) {
            ++m_result.known;
            return;
        }
        struct Hit {
            const OpenInvoice* invoice;
            std::optional<std::size_t> term;
        };
        // Without the payee's IBAN no invoice is tried, so the transfer ends as unmatched even if
        // its text names a number.
        std::vector<Hit> hits;
        if (!iban.empty())
            for (const OpenInvoice& oi : m_invoices) {
                const einvoice::Invoice& inv = oi.invoice;
                if (!inv.amountDue || std::none_of(inv.accounts.begin(), inv.accounts.end(),
                                                   [&](const auto& a) { return NormalIban(a.iban) == iban; }))
                    continue;
                // The full amount is tried before the discounts, so a term is set only when Skonto
                // was deducted. With 1000.00 due and a term of 2 % worth 20.00, a payment of
                // 1000.00 hits without a term and one of 980.00 with it.
                const Decimal due = inv.amountDue->Rounded(2);
                std::optional<Hit> hit;
                if (due == amount)
                    hit = Hit{&oi, std::nullopt};
                for (std::size_t i = 0; !hit && i < inv.terms.size(); ++i)
                    if (inv.terms[i].percent > Decimal{} && due - inv.terms[i].discount.Rounded(2) == amount)
                        hit = Hit{&oi, i};
                // An invoice with a live payment in the journal, or one already matched in this
                // import, is left out, so two equal transfers do not settle the same invoice.
                if (hit && !m_state.journal.LivePaymentOf(SellerOf(inv.seller, inv.sellerVatId, iban), inv.number) &&
                    !m_paidNow.count(&oi))
                    hits.push_back(*hit);
            }
        const std::string text = Folded(TextOf(e, &t));
        for (const Hit& h : hits) {
            const std::string number = Folded(h.invoice->invoice.number);
            // An empty number would be found in every text, so it is passed over. Among several
            // hits the first in the order of the invoices whose number occurs is taken.
            if (number.empty() || text.find(number) == std::string::npos)
                continue;
            RecordOutside(s, e, t, *h.invoice, h.term, amount, reference);
            return;
        }
        if (!hits.empty()) {
            MatchResult::Possible p{e.bookingDate, amount, t.creditorIban, TextOf(e, &t), {}};
            for (const Hit& h : hits)
                p.candidates.push_back({h.invoice->file, h.invoice->invoice.number, h.invoice->invoice.seller});
            m_result.possible.push_back(std::move(p));
            return;
        }
        Unmatched(e, &t);
    }

    // Expects a dated entry and an invoice with an amount due, both checked by the callers.
    // Invoice and reference are marked first, so that later transfers in this import neither pay
    // the invoice again nor record this booking twice.
    void RecordOutside(const Statement& s, const Entry& e, const Transaction& t, const OpenInvoice& oi,
                       std::optional<std::size_t> term, const Decimal& amount, const std::string& reference)
    {
        const einvoice::Invoice& inv = oi.invoice;
        m_paidNow.insert(&oi);
        m_state.outsideBooking.insert(reference);
        // The run is left empty; this is how JournalState tells a payment made outside a run when
        // the journal is read next time.
        JournalRow r;
        r.event = Event::PaidElsewhere;
        r.date = *e.bookingDate;
        r.file = AbsoluteName(oi.file);
        r.reference = reference;
        r.seller = inv.seller;
        r.vatId = inv.sellerVatId;
        r.number = inv.number;
        r.invoiceDate = inv.issueDate;
        // The amount due is kept in full next to what was actually paid; with a term the
        // difference is the discount.
        r.amountDue = inv.amountDue->Rounded(2);
        if (term) {
            const einvoice::SkontoTerm& st = inv.terms[*term];
            r.discount = st.discount.Rounded(2);
            r.discountDeadline = st.deadline;
            if (st.vatSplit)
                r.vatSplit = VatSplitText(*st.vatSplit);
        }
        r.amount = amount;
        r.iban = NormalIban(t.creditorIban);
        r.payerIban = s.account;
        r.source = Source(s, e);
        m_result.rows.push_back(r);
        m_result.paidOutside.push_back({oi.file, inv.seller, inv.number, r.iban, reference, amount, *e.bookingDate});
    }

    // Only transfers that are returns and carry an end-to-end id from one of our payments are
    // handled. The rest of the credit is not listed, and an entry with no such transfer adds one
    // to the count of other credits, however many transfers it holds.
    void Credit(const Statement& s, const std::string& account, const Entry& e)
    {
        bool ours = false;
        for (const Transaction& t : e.transactions) {
            if (t.endToEndId.empty() || !statement::IsReturn(e, t))
                continue;
            const std::vector<std::size_t> candidates = Candidates(account, t);
            if (candidates.empty())
                continue;
            // Set even when the return turns out to be known, so that reading it again does not
            // count it among the other credits.
            ours = true;
            // The payment that went out and has not come back yet; one that
            // came back before is this same return read again.
            const auto open = std::find_if(candidates.rbegin(), candidates.rend(),
                                           [&](std::size_t k) { return m_state.Live(k) && !m_state.returned[k]; });
            // The search runs backwards, so with several payments of the same id the latest one
            // still out is the one that came back.
            if (open == candidates.rend()) {
                ++m_result.known;
                continue;
            }
            const std::size_t k = *open;
            m_state.returned[k] = 1;
            const JournalRow& paid = m_state.Row(k);
            // Used for the report only; the journal row keeps the payment's own amount, which may
            // differ from what came back.
            const Decimal back = t.amount && IsEur(*t.amount) ? t.amount->value : e.amount.value;
            JournalRow r = paid;
            r.event = Event::Returned;
            r.date = *e.bookingDate;
            r.reason = t.returnReason;
            r.source = Source(s, e);
            m_result.rows.push_back(r);
            m_result.returned.push_back({paid.run, paid.reference, paid.seller, paid.number, back,
                                         paid.amount.value_or(Decimal{}), *e.bookingDate, t.returnReason,
                                         std::string(statement::ReturnReasonText(t.returnReason))});
        }
        if (!ours)
            ++m_result.credits;
    }

    // Runs whose account has been read well past their execution and that
    // still have live payments the bank has not booked.
    void NotBooked()
    {
        // Works from the marks and dates gathered by Read and only reports; no journal row comes
        // of it.
        for (const Journal::Run& run : m_state.journal.Runs()) {
            if (run.payments.empty() || run.live == 0)
                continue;
            // The first payment stands for the payer of the whole run. A run whose account was not
            // read in this import is skipped, as nothing can be said about it.
            const auto latest = m_latest.find(NormalIban(m_state.Row(run.payments.front()).payerIban));
            if (latest == m_latest.end() ||
                BankDaysBetween(run.execution, latest->second, m_settings.state) < m_settings.waitDays)
                continue;
            MatchResult::NotBooked nb{run.id, run.file, run.execution, 0, Decimal{}};
            // Counts only the payments still missing, so a run booked in part is listed with its
            // remainder and one booked in full not at all.
            for (std::size_t k : run.payments)
                if (m_state.Live(k) && !m_state.booked[k]) {
                    ++nb.transfers;
                    nb.amount = nb.amount + m_state.Row(k).amount.value_or(Decimal{});
                }
            if (nb.transfers > 0)
                m_result.notBooked.push_back(std::move(nb));
        }
    }

    JournalState m_state;
    const std::vector<OpenInvoice>& m_invoices;
    MatchSettings m_settings;
    MatchResult m_result;
    std::map<std::string, Date> m_latest; // latest booking date read, by account
    // By address, so two invoices with the same number stay distinct.
    std::set<const OpenInvoice*> m_paidNow;
};

} // namespace

// Statements are read in the order given, and the marks pass from one to the next. The rows in the
// result are proposals until a caller appends them.
MatchResult MatchStatements(const std::vector<Statement>& statements, const Journal& journal,
                            const std::vector<OpenInvoice>& invoices, const MatchSettings& settings)
{
    Matcher m(journal, invoices, settings);
    for (const Statement& s : statements)
        m.Read(s);
    return m.Finish();
}

// Label and value pairs for display, in a fixed order. `recorded` is passed in because the rows in
// `m` may not have been written, as when an import is only shown.
std::vector<std::pair<std::string, std::string>> ImportCounts(const MatchResult& m, std::size_t recorded, bool onlyShow)
{
    return {{"Gebucht", std::to_string(m.booked.size())},
            {"Zurückgekommen", std::to_string(m.returned.size())},
            {"Außerhalb gezahlt", std::to_string(m.paidOutside.size())},
            {"Mögliche Zahlungen", std::to_string(m.possible.size())},
            {"Abweichend", std::to_string(m.different.size())},
            {"Nicht zugeordnet", std::to_string(m.unmatched.size())},
            {"Schon eingelesen", std::to_string(m.known)},
            {"Andere Gutschriften", std::to_string(m.credits)},
            {"Skonto gesichert", GermanAmount(m.discountSecured) + " EUR"},
            {onlyShow ? "Eingetragen (nur angezeigt)" : "Eingetragen", std::to_string(recorded)}};
}

// One booked payment is enough, so true does not mean the whole run was booked; a run without
// payments gives false.
bool RunIsBooked(const Journal& journal, const Journal::Run& run)
{
    const std::vector<JournalRow>& rows = journal.Rows();
    for (std::size_t k : run.payments)
        for (std::size_t i : journal.EventsOf(journal.Payments()[k]))
            if (rows[i].event == Event::Booked)
                return true;
    return false;
}

ImportOutcome ImportStatements(const JournalPlace& place, const std::vector<Statement>& statements,
                               const std::vector<OpenInvoice>& invoices, const MatchSettings& settings, bool onlyShow,
                               std::chrono::milliseconds wait)
{
    ImportOutcome out;
    std::string error;
    // Showing goes through the same matching but opens no session, so nothing can be appended
    // here.
    if (onlyShow) {
        Journal journal;
        if (!ReadJournal(place, journal, error))
            return {ImportOutcome::Failed, error, {}, 0};
        out.result = MatchStatements(statements, journal, invoices, settings);
        out.status = ImportOutcome::Done;
        return out;
    }
    // One session spans reading, matching and appending, so the rows are written by the same
    // session whose journal they were worked out from.
    JournalSession session;
    switch (session.Open(place, wait, error)) {
    case JournalSession::Status::Ok:
        break;
    case JournalSession::Status::Busy:
        return {ImportOutcome::Busy, error, {}, 0};
    case JournalSession::Status::Failed:
        return {ImportOutcome::Failed, error, {}, 0};
    }
    out.result = MatchStatements(statements, session.Read(), invoices, settings);
    // With no rows there is nothing to append, which is no failure. If appending fails, the
    // matches are still handed back, with 0 recorded.
    if (!out.result.rows.empty() && !session.Append(out.result.rows, error))
        return {ImportOutcome::Failed, error + " Es wurde nichts eingetragen.", std::move(out.result), 0};
    out.recorded = out.result.rows.size();
    out.status = ImportOutcome::Done;
    return out;
}

// Reopens an invoice by appending a row; the payment's row is not removed. Its reference therefore
// stays known, and reading the statement again does not mark the invoice as paid once more.
OutsideTakeBack TakeBackOutsidePayment(const JournalPlace& place, const std::string& reference, const Date& today,
                                       std::chrono::milliseconds wait)
{
    JournalSession session;
    std::string error;
    switch (session.Open(place, wait, error)) {
    case JournalSession::Status::Ok:
        break;
    case JournalSession::Status::Busy:
        return {OutsideTakeBack::Busy, error};
    case JournalSession::Status::Failed:
        return {OutsideTakeBack::Failed, error};
    }
    const Journal& journal = session.Read();
    for (const Journal::Payment& p : journal.Payments()) {
        const JournalRow& r = journal.RowOf(p);
        if (r.event != Event::PaidElsewhere || r.reference != reference)
            continue;
        // The first outside payment with the reference decides. If it is no longer live, nothing
        // is appended, so a second call does not write a second take-back.
        if (!p.live)
            return {OutsideTakeBack::Unknown, "Die Zahlung '" + reference + "' ist schon zurückgenommen."};
        // A copy, so that the new row names the same reference, seller and invoice as the payment
        // it takes back; only event and date differ.
        JournalRow back = r;
        back.event = Event::TakenBack;
        back.date = today;
        if (!session.Append({back}, error))
            return {OutsideTakeBack::Failed, error + " Es wurde nichts zurückgenommen."};
        return {OutsideTakeBack::Done, "Rechnung " + r.number + " von " + r.seller +
                                           " ist wieder offen; die Buchung '" + reference + "' bleibt bekannt."};
    }
    return {OutsideTakeBack::Unknown, "Eine außerhalb eines Zahllaufs gezahlte Rechnung mit der Buchung '" + reference +
                                          "' kennt das Journal nicht."};
}

} // namespace pay
