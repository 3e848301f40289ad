/*
 * Turns the rows of the payment journal into the payments an export asks for. PaymentsOf has
 * StatesOf walk the rows once for booking dates and exports, filters by these states, and lets
 * PaymentOf copy the row that made each payment. CountingExports settles beforehand which export
 * rows count, and may ask the file system for that. JournalPayments wraps reading and selecting
 * into a source that reads the journal afresh on each call.
 */
#include "books/journal_source.h"

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <unordered_map>

#include "pay/journal.h"
#include "pay/paths.h"

namespace books
{

namespace
{

std::optional<einvoice::Decimal> GermanDecimal(std::string_view text)
{
    return einvoice::Decimal::Parse(text, true);
}

// What the journal says of one payment, from its events.
struct PaymentState {
    std::optional<einvoice::Date> booked; // the latest `gebucht` or `außerhalb gezahlt`
    bool exported = false;
};

// Looks at the entry itself and not at what it links to, so a link whose target is gone still
// counts as there.
bool FileThere(const std::string& path)
{
    std::error_code ec;
    return std::filesystem::exists(std::filesystem::symlink_status(pay::PathOf(path), ec));
}

// Which rows are `exportiert` rows that count (see the header). A batch's
// rows are appended at once under the lock, so they follow one another.
std::vector<bool> CountingExports(const std::vector<pay::JournalRow>& rows)
{
    std::vector<bool> counts(rows.size(), false);
    std::unordered_map<std::string, bool> there; // each file asked once
    for (std::size_t i = 0; i < rows.size();) {
        if (rows[i].event != pay::Event::Exported) {
            ++i;
            continue;
        }
        const std::string& file = rows[i].source;
        // [i, end) becomes one batch's block: neighbouring export rows with the same file. With
        // such rows at 4, 5 and 6, end stops at 7; if row 7 is the matching BatchSaved, all three
        // count without a look at the disk.
        std::size_t end = i;
        while (end < rows.size() && rows[end].event == pay::Event::Exported && rows[end].source == file)
            ++end;
        bool done = end < rows.size() && rows[end].event == pay::Event::BatchSaved && rows[end].source == file;
        if (!done) {
            const auto it = there.find(file);
            done = it != there.end() ? it->second : there.emplace(file, FileThere(file)).first->second;
        }
        std::fill(counts.begin() + std::ptrdiff_t(i), counts.begin() + std::ptrdiff_t(end), done);
        i = end;
    }
    return counts;
}

// The state of every payment (into Payments()), in one pass over the rows.
std::vector<PaymentState> StatesOf(const pay::Journal& journal)
{
    const std::vector<pay::JournalRow>& rows = journal.Rows();
    std::vector<PaymentState> states(journal.Payments().size());
    std::unordered_map<std::string, std::size_t> byReference; // run NUL reference → payment
    byReference.reserve(states.size());
    // The NUL keeps the two parts apart: without it, run "ab" with reference "c" and run "a" with
    // "bc" would share a key.
    const auto key = [](const pay::JournalRow& r) { return r.run + '\0' + r.reference; };
    const std::vector<bool> counting = CountingExports(rows);
    std::size_t next = 0; // the next payment's `überwiesen`
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const pay::JournalRow& r = rows[i];
        // Relies on Payments() being in row order, since `next` moves on only when its row comes
        // up. A key used again points to the newer payment from here on, so later events go to
        // that one; a payment without a run receives none.
        if (next < states.size() && journal.Payments()[next].row == i) {
            if (!r.run.empty())
                byReference[key(r)] = next;
            ++next;
            continue;
        }
        const bool booked = r.event == pay::Event::Booked || r.event == pay::Event::PaidElsewhere;
        if (r.run.empty() || (!booked && r.event != pay::Event::Exported))
            continue;
        const auto it = byReference.find(key(r));
        if (it == byReference.end())
            continue;
        // The last such row in the journal wins, by its position and not by comparing dates.
        if (booked)
            states[it->second].booked = r.date;
        else if (counting[i])
            states[it->second].exported = true;
    }
    return states;
}

Payment PaymentOf(const pay::JournalRow& row, std::size_t origin, const einvoice::Date& booked)
{
    Payment p;
    p.origin = origin;
    p.seller = row.seller;
    p.vatId = row.vatId;
    p.number = row.number;
    p.booked = booked;
    p.transferred = row.amount.value_or(einvoice::Decimal{});
    // A row of the earlier form has no amount due: its Skonto is unknown.
    p.discountKnown = row.amountDue.has_value();
    p.due = row.amountDue.value_or(p.transferred);
    p.discount = row.discount.value_or(einvoice::Decimal{});
    // Derived only when the amount due is recorded but the Skonto is not: 100 due and 98
    // transferred give 2.
    if (p.discountKnown && !row.discount)
        p.discount = p.due - p.transferred;
    p.split = ParseVatSplit(row.vatSplit);
    return p;
}

} // namespace

std::optional<std::vector<VatPart>> ParseVatSplit(const std::string& text)
{
    if (text.empty())
        return std::nullopt;
    std::vector<VatPart> parts;
    std::size_t start = 0;
    // With <=, the empty part after a trailing slash is still looked at and refused for its
    // missing colon. In "19:23,80/7:1,05" (15 characters) the parts end at 8 and 15; start then
    // becomes 16 and the loop stops.
    while (start <= text.size()) {
        const std::size_t end = std::min(text.find('/', start), text.size());
        const std::string_view part = std::string_view(text).substr(start, end - start);
        const std::size_t colon = part.find(':');
        if (colon == std::string_view::npos)
            return std::nullopt;
        const auto rate = GermanDecimal(part.substr(0, colon));
        const auto gross = GermanDecimal(part.substr(colon + 1));
        if (!rate || !gross)
            return std::nullopt;
        parts.push_back({*rate, *gross});
        start = end + 1;
    }
    return parts;
}

std::vector<Payment> PaymentsOf(const pay::Journal& journal, const PaymentQuery& query)
{
    std::vector<Payment> out;
    const std::vector<PaymentState> states = StatesOf(journal);
    for (std::size_t k = 0; k < journal.Payments().size(); ++k) {
        const pay::Journal::Payment& payment = journal.Payments()[k];
        if (!payment.live || (states[k].exported && !query.again))
            continue;
        const pay::JournalRow& row = journal.RowOf(payment);
        std::optional<einvoice::Date> dated = states[k].booked;
        // A booking date wins even when unbooked payments are asked for: one executed on 30 June
        // and booked on 1 July belongs to July only.
        if (!dated && query.unbooked)
            dated = row.execution.value_or(row.date);
        if (!dated || *dated < query.from || query.to < *dated)
            continue;
        out.push_back(PaymentOf(row, payment.row, *dated));
    }
    return out;
}

PaymentSource JournalPayments(const pay::JournalPlace& place)
{
    // `place` is captured by copy, so the source does not depend on the caller's argument staying
    // alive. A failed read leaves `out` as it was.
    return [place](const PaymentQuery& query, std::vector<Payment>& out, std::string& error) {
        pay::Journal journal;
        if (!pay::ReadJournal(place, journal, error))
            return false;
        out = PaymentsOf(journal, query);
        return true;
    };
}

} // namespace books
