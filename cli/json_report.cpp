#include <ostream>

#include "cli/report.h"
#include "cli/text_util.h"

namespace skonto
{

namespace
{

std::string JsonOptionalInt(const std::optional<int>& v)
{
    return v ? std::to_string(*v) : "null";
}

std::string JsonOptionalBool(const std::optional<bool>& v)
{
    return v ? (*v ? "true" : "false") : "null";
}

// Writes {"invoices": [...], "errors": [...], "totals": {...}}, each invoice
// as soon as it is read, one per line.
class JsonReport final : public Report
{
public:
    explicit JsonReport(std::ostream& out) : m_out(out) { m_out << "{\"invoices\": ["; }

    void Add(const std::string& file, const einvoice::Invoice& inv, const InvoiceOutlook& outlook) override
    {
        m_out << (m_first ? "\n" : ",\n") << "  {\"file\": " << JsonString(file)
              << ", \"number\": " << JsonString(inv.number) << ", \"seller\": " << JsonString(inv.seller)
              << ", \"issue_date\": " << JsonDate(inv.issueDate) << ", \"due_date\": " << JsonDate(inv.dueDate)
              << ", \"currency\": " << JsonString(inv.currency) << ", \"amount_due\": " << JsonAmount(inv.amountDue)
              << ", \"terms\": [";
        for (std::size_t i = 0; i < inv.terms.size(); ++i) {
            const einvoice::SkontoTerm& t = inv.terms[i];
            const TermOutlook& o = outlook.terms[i];
            m_out << (i ? ", " : "") << "{\"days\": " << JsonOptionalInt(t.days)
                  << ", \"deadline\": " << JsonDate(t.deadline) << ", \"percent\": " << JsonAmount(t.percent)
                  << ", \"base\": " << JsonAmount(t.base) << ", \"discount\": " << JsonAmount(t.discount)
                  << ", \"pay\": " << JsonAmount(t.pay) << ", \"days_left\": " << JsonOptionalInt(o.daysLeft)
                  << ", \"pays_off\": " << JsonOptionalBool(o.paysOff) << "}";
        }
        m_out << "]}";
        m_first = false;
    }

    void Finish(const std::vector<FileError>& errors, const Totals& totals) override
    {
        m_out << (m_first ? "],\n" : "\n],\n") << "\"errors\": [";
        for (std::size_t i = 0; i < errors.size(); ++i)
            m_out << (i ? ",\n  " : "\n  ") << "{\"file\": " << JsonString(errors[i].file)
                  << ", \"message\": " << JsonString(errors[i].message) << "}";
        m_out << (errors.empty() ? "],\n" : "\n],\n") << "\"totals\": {\"invoices\": " << totals.invoices
              << ", \"amount_due\": " << JsonAmount(totals.amountDue)
              << ", \"best_discount\": " << JsonAmount(totals.bestDiscount)
              << ", \"pay_with_best_discount\": " << JsonAmount(totals.payWithBestDiscount) << "}}\n";
    }

private:
    std::ostream& m_out;
    bool m_first = true;
};

} // namespace

std::unique_ptr<Report> MakeJsonReport(std::ostream& out)
{
    return std::make_unique<JsonReport>(out);
}

} // namespace skonto
