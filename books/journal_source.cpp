#include "books/journal_source.h"

#include <algorithm>

#include "pay/journal.h"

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
    std::optional<einvoice::Date> booked; // the latest `gebucht`
    bool exported = false;
};

PaymentState StateOf(const pay::Journal& journal, const pay::Journal::Payment& payment)
{
    PaymentState s;
    for (std::size_t row : journal.EventsOf(payment)) {
        const pay::JournalRow& r = journal.Rows()[row];
        if (r.event == pay::Event::Booked)
            s.booked = r.date;
        else if (r.event == pay::Event::Exported)
            s.exported = true;
    }
    return s;
}

Payment PaymentOf(const pay::JournalRow& row, const einvoice::Date& booked)
{
    Payment p;
    p.seller = row.seller;
    p.vatId = row.vatId;
    p.number = row.number;
    p.booked = booked;
    p.transferred = row.amount.value_or(einvoice::Decimal{});
    // A row of the earlier form has no amount due: its Skonto is unknown.
    p.discountKnown = row.amountDue.has_value();
    p.due = row.amountDue.value_or(p.transferred);
    p.discount = row.discount.value_or(einvoice::Decimal{});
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

PaymentSource JournalPayments(const pay::JournalPlace& place)
{
    return [place](const PaymentQuery& query, std::vector<Payment>& out, std::string& error) {
        pay::Journal journal;
        if (!pay::ReadJournal(place, journal, error))
            return false;
        out.clear();
        for (const pay::Journal::Payment& payment : journal.Payments()) {
            if (!payment.live)
                continue;
            const PaymentState state = StateOf(journal, payment);
            if (state.exported && !query.again)
                continue;
            const pay::JournalRow& row = journal.RowOf(payment);
            std::optional<einvoice::Date> dated = state.booked;
            if (!dated && query.unbooked)
                dated = row.execution.value_or(row.date);
            if (!dated || *dated < query.from || query.to < *dated)
                continue;
            out.push_back(PaymentOf(row, *dated));
        }
        return true;
    };
}

} // namespace books
