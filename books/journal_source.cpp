#include "books/journal_source.h"

#include "pay/journal.h"

namespace books
{

PaymentSource JournalPayments(const std::string& path)
{
    return [path](const PaymentQuery& query, std::vector<Payment>& out, std::string& error) {
        pay::Journal journal;
        if (!journal.Load(path, error))
            return false;
        out.clear();
        if (!query.unbooked)
            return true;
        for (const pay::JournalRow& row : journal.Rows()) {
            if (row.execution < query.from || query.to < row.execution)
                continue;
            Payment p;
            p.seller = row.seller;
            p.vatId = row.vatId;
            p.number = row.number;
            p.booked = row.execution;
            p.transferred = row.amount;
            p.due = row.amount;
            p.discountKnown = false;
            out.push_back(std::move(p));
        }
        return true;
    };
}

} // namespace books
