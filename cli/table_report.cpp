#include <algorithm>
#include <ostream>

#include "cli/report.h"
#include "cli/text_util.h"

namespace skonto
{

namespace
{

using einvoice::Date;
using einvoice::Decimal;

// One line of the table: one term of an invoice, or an invoice without terms.
struct Row {
    std::size_t order = 0; // arrival, to keep ties in input order
    std::string number, seller, file, currency;
    std::optional<Date> issueDate, dueDate;
    std::optional<Decimal> amountDue;
    bool hasTerm = false;
    Decimal percent;
    std::optional<int> days;
    std::optional<Date> payBy; // the term's deadline, or the due date
    std::optional<Decimal> pay;
    std::optional<Decimal> discount;
    std::optional<int> daysLeft;
    std::optional<bool> paysOff;
    bool expired = false;
    bool creditNote = false; // kind: a credit note
    bool owed = false;       // money owed to the buyer: nothing to pay
    std::optional<std::vector<einvoice::VatShare>> vatSplit;
};

std::string Note(const Row& r)
{
    if (r.owed)
        return "Gutschrift";
    if (!r.hasTerm)
        return r.daysLeft && *r.daysLeft < 0 ? "ohne Skonto, überfällig" : "ohne Skonto";
    return r.expired ? "abgelaufen" : "";
}

std::string YesNo(const std::optional<bool>& b)
{
    return b ? (*b ? "ja" : "nein") : "";
}

std::string Int(const std::optional<int>& v)
{
    return v ? std::to_string(*v) : "";
}

std::string German(const std::optional<Date>& d)
{
    return d ? d->German() : "";
}

std::string Amount(const std::optional<Decimal>& d, bool group)
{
    return d ? GermanAmount(*d, group) : "";
}

// Text and CSV: rows kept until the end, then sorted by date to pay.
class TableReport final : public Report
{
public:
    TableReport(std::ostream& out, Format format, bool withCredit)
        : m_out(out), m_format(format), m_withCredit(withCredit)
    {
    }

    void Add(const std::string& file, const einvoice::Invoice& inv, const InvoiceOutlook& outlook) override
    {
        Row base;
        base.number = inv.number;
        base.seller = inv.seller;
        base.file = file;
        base.currency = inv.currency;
        base.issueDate = inv.issueDate;
        base.dueDate = inv.dueDate;
        base.amountDue = inv.amountDue;
        base.creditNote = inv.IsCreditNote();
        base.owed = IsOwedToBuyer(inv);
        if (base.owed) {
            // One row, nothing to pay by any date.
            base.order = m_rows.size();
            m_rows.push_back(std::move(base));
            return;
        }
        if (inv.terms.empty()) {
            base.order = m_rows.size();
            base.payBy = inv.dueDate;
            base.pay = inv.amountDue;
            base.daysLeft = outlook.daysToDue;
            m_rows.push_back(std::move(base));
            return;
        }
        for (std::size_t i = 0; i < inv.terms.size(); ++i) {
            const einvoice::SkontoTerm& t = inv.terms[i];
            Row r = base;
            r.order = m_rows.size();
            r.hasTerm = true;
            r.percent = t.percent;
            r.days = t.days;
            r.payBy = t.deadline;
            r.pay = t.pay;
            r.discount = t.discount;
            r.daysLeft = outlook.terms[i].daysLeft;
            r.paysOff = outlook.terms[i].paysOff;
            r.expired = outlook.terms[i].expired;
            r.vatSplit = t.vatSplit;
            m_rows.push_back(std::move(r));
        }
    }

    void Finish(const std::vector<FileError>&, const Totals& totals) override
    {
        // By date to pay; rows without one last; ties in input order.
        std::stable_sort(m_rows.begin(), m_rows.end(), [](const Row& a, const Row& b) {
            if (a.payBy.has_value() != b.payBy.has_value())
                return a.payBy.has_value();
            return a.payBy && *a.payBy < *b.payBy;
        });
        if (m_format == Format::Csv)
            WriteCsv();
        else
            WriteText(totals);
    }

private:
    void WriteCsv();
    void WriteText(const Totals& totals);

    std::ostream& m_out;
    Format m_format;
    bool m_withCredit;
    std::vector<Row> m_rows;
};

// "19", "7", "5,5": a VAT rate in a column title.
std::string RateLabel(const Decimal& rate)
{
    std::string s = RateText(rate);
    std::replace(s.begin(), s.end(), '.', ',');
    return s;
}

void TableReport::WriteCsv()
{
    // One column pair per VAT rate found in the run, lowest rate first.
    std::vector<Decimal> rates;
    for (const Row& r : m_rows)
        for (const einvoice::VatShare& v : r.vatSplit.value_or(std::vector<einvoice::VatShare>{}))
            if (std::find(rates.begin(), rates.end(), v.rate) == rates.end())
                rates.push_back(v.rate);
    std::sort(rates.begin(), rates.end());

    m_out << "\xEF\xBB\xBF"
          << "Rechnung;Lieferant;Datei;Rechnungsdatum;Fällig am;Währung;Betrag;Skonto %;Skontotage;Zahlen bis;"
             "Zahlbetrag;Ersparnis;Resttage;Lohnt sich;Hinweis;Art";
    for (const Decimal& rate : rates)
        m_out << ";Skonto netto " << RateLabel(rate) << " %;Skonto USt " << RateLabel(rate) << " %";
    m_out << "\r\n";
    for (const Row& r : m_rows) {
        std::vector<std::string> cells{TextCell(r.number),
                                       TextCell(r.seller),
                                       TextCell(r.file),
                                       German(r.issueDate),
                                       German(r.dueDate),
                                       TextCell(r.currency),
                                       Amount(r.amountDue, false),
                                       r.hasTerm ? GermanAmount(r.percent, false) : "",
                                       Int(r.days),
                                       German(r.payBy),
                                       Amount(r.pay, false),
                                       Amount(r.discount, false),
                                       Int(r.daysLeft),
                                       YesNo(r.paysOff),
                                       Note(r),
                                       r.creditNote ? "Gutschrift" : "Rechnung"};
        for (const Decimal& rate : rates) {
            std::optional<Decimal> net, tax;
            for (const einvoice::VatShare& v : r.vatSplit.value_or(std::vector<einvoice::VatShare>{}))
                if (v.rate == rate) {
                    net = net.value_or(Decimal{}) + v.net;
                    tax = tax.value_or(Decimal{}) + v.tax;
                }
            cells.push_back(Amount(net, false));
            cells.push_back(Amount(tax, false));
        }
        bool first = true;
        for (const std::string& c : cells) {
            m_out << (first ? "" : ";") << CsvCell(c);
            first = false;
        }
        m_out << "\r\n";
    }
}

void TableReport::WriteText(const Totals& totals)
{
    if (m_rows.empty()) {
        m_out << "Keine Rechnungen gelesen.\n";
    } else {
        struct Column {
            const char* title;
            bool right;
        };
        std::vector<Column> columns{{"Rechnung", false},  {"Lieferant", false}, {"Betrag", true},
                                    {"", false},          {"Skonto", true},     {"Zahlen bis", false},
                                    {"Zahlbetrag", true}, {"Ersparnis", true},  {"Tage", true}};
        if (m_withCredit)
            columns.push_back({"Lohnt sich", false});
        columns.push_back({"Hinweis", false});

        std::vector<std::vector<std::string>> cells;
        cells.reserve(m_rows.size());
        for (const Row& r : m_rows) {
            std::vector<std::string> c{OneLine(r.number),
                                       OneLine(r.seller),
                                       Amount(r.amountDue, true),
                                       OneLine(r.currency),
                                       r.hasTerm ? GermanAmount(r.percent, true) + " %" : "–",
                                       German(r.payBy),
                                       Amount(r.pay, true),
                                       r.hasTerm ? Amount(r.discount, true) : "–",
                                       Int(r.daysLeft)};
            if (m_withCredit)
                c.push_back(r.hasTerm && !r.expired ? YesNo(r.paysOff) : "");
            c.push_back(Note(r));
            cells.push_back(std::move(c));
        }

        std::vector<std::size_t> width(columns.size());
        for (std::size_t k = 0; k < columns.size(); ++k) {
            width[k] = DisplayWidth(columns[k].title);
            for (const auto& row : cells)
                width[k] = std::max(width[k], DisplayWidth(row[k]));
        }
        auto writeLine = [&](const std::vector<std::string>& row) {
            std::string line;
            for (std::size_t k = 0; k < columns.size(); ++k) {
                const std::string pad(width[k] - DisplayWidth(row[k]), ' ');
                line += k ? "  " : "";
                line += columns[k].right ? pad + row[k] : row[k] + pad;
            }
            line.erase(line.find_last_not_of(' ') + 1);
            m_out << line << '\n';
        };
        std::vector<std::string> titles;
        for (const Column& c : columns)
            titles.emplace_back(c.title);
        writeLine(titles);
        for (const auto& row : cells)
            writeLine(row);
    }

    m_out << '\n';
    // The sums per currency, each with its code; none to pay is 0,00.
    std::vector<std::pair<std::string, std::string>> lines{{"Rechnungen", std::to_string(totals.invoices)}};
    if (totals.PayableCurrencies() == 0) {
        lines.push_back({"Fällig zusammen", GermanAmount(Decimal{}, true)});
    }
    for (const CurrencyTotals& t : totals.byCurrency) {
        if (t.invoices == 0)
            continue;
        const std::string code = " " + OneLine(t.currency);
        lines.push_back({"Fällig zusammen", GermanAmount(t.amountDue, true) + code});
        lines.push_back({"Skonto bei Zahlung in offener Frist", GermanAmount(t.bestDiscount, true) + code});
        lines.push_back({"Zu zahlen mit diesem Skonto", GermanAmount(t.payWithBestDiscount, true) + code});
    }
    if (totals.creditNotes > 0) {
        lines.push_back({"Gutschriften", std::to_string(totals.creditNotes)});
        for (const CurrencyTotals& t : totals.byCurrency)
            if (t.creditNotesAmount != Decimal{})
                lines.push_back(
                    {"Gutschriften zusammen", GermanAmount(t.creditNotesAmount, true) + " " + OneLine(t.currency)});
    }
    WriteLabelled(m_out, lines);
}

} // namespace

std::unique_ptr<Report> MakeTableReport(std::ostream& out, Format format, bool withCredit)
{
    return std::make_unique<TableReport>(out, format, withCredit);
}

} // namespace skonto
