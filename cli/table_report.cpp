/*
 * Produces the text table, the CSV and the workbook of the invoices read. Add copies what a line
 * needs into rows: one per discount term, or a single one for an invoice that has no terms or is
 * owed to the buyer. Nothing is written before Finish, because the sort order, the column widths
 * and the VAT columns depend on all rows. Finish sorts them and chooses the writer, so each Add
 * must come before it. CSV and workbook share the typed cells built by Table, while the text
 * output forms its own cells and adds the totals.
 */
#include <algorithm>
#include <ostream>
#include <sstream>

#include "cli/report.h"
#include "cli/text_util.h"
#include "einvoice/messages.h"
#include "pay/workbook.h"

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
    bool creditNote = false;  // kind: a credit note
    bool owed = false;        // money owed to the buyer: nothing to pay
    bool directDebit = false; // the seller collects it
    std::optional<std::vector<einvoice::VatShare>> vatSplit;
};

// Money owed to the buyer hides every other remark. Otherwise the parts add up: no terms, daysLeft
// of -3 and direct debit give "ohne Skonto, überfällig, Lastschrift". A daysLeft of 0 is not
// overdue yet.
std::string Note(const Row& r)
{
    if (r.owed)
        return "Gutschrift";
    std::string note;
    if (!r.hasTerm)
        note = r.daysLeft && *r.daysLeft < 0 ? "ohne Skonto, überfällig" : "ohne Skonto";
    else if (r.expired)
        note = "abgelaufen";
    if (r.directDebit)
        note += note.empty() ? "Lastschrift" : ", Lastschrift";
    return note;
}

// An unknown answer stays empty, so it cannot be read as "nein".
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

// A missing amount gives an empty text, not "0,00"; the text table puts a dash in its place where
// it wants one.
std::string Amount(const std::optional<Decimal>& d, bool group)
{
    return d ? GermanAmount(*d, group) : "";
}

// A name or file name in the text table: escaped, on one line.
std::string Shown(const std::string& s)
{
    return OneLine(einvoice::ShownText(s));
}

// Text and CSV: rows kept until the end, then sorted by date to pay.
class TableReport final : public Report
{
public:
    TableReport(std::ostream& out, Format format, bool withCredit, std::string workbook)
        : m_out(out), m_format(format), m_withCredit(withCredit), m_workbook(std::move(workbook))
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
        // Money owed to the buyer carries a minus sign, whichever sign the file gives it.
        if (IsOwedToBuyer(inv) && base.amountDue && *base.amountDue > Decimal{})
            base.amountDue = Decimal{} - *base.amountDue;
        base.creditNote = inv.IsCreditNote();
        base.owed = IsOwedToBuyer(inv);
        base.directDebit = IsDirectDebit(inv);
        // Decided before the terms are looked at, so terms on such an invoice produce no rows, and
        // payBy stays empty, which sorts the row to the end.
        if (base.owed) {
            // One row, nothing to pay by any date.
            base.order = m_rows.size();
            m_rows.push_back(std::move(base));
            return;
        }
        if (inv.terms.empty()) {
            base.order = m_rows.size();
            // The due date stands in for a term's deadline, so invoices without a discount are
            // sorted in among the terms by the day they must be paid.
            base.payBy = inv.dueDate;
            base.pay = inv.amountDue;
            base.daysLeft = outlook.daysToDue;
            m_rows.push_back(std::move(base));
            return;
        }
        // outlook.terms is read with the same index, so it must hold an entry for each term of the
        // invoice, in the same order.
        for (std::size_t i = 0; i < inv.terms.size(); ++i) {
            const einvoice::SkontoTerm& t = inv.terms[i];
            // A copy, because `base` is needed again for the next term; only the finished row is
            // moved.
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

    // The error list is not used by this report. The totals appear only in the text output.
    void Finish(const std::vector<FileError>&, const Totals& totals) override
    {
        // By date to pay; rows without one last; ties in input order.
        std::stable_sort(m_rows.begin(), m_rows.end(), [](const Row& a, const Row& b) {
            // Once this test is passed, both rows have a date or neither has, so *b.payBy is valid
            // whenever a.payBy is set. Two rows without a date compare as equal, which lets the
            // stable sort keep their order.
            if (a.payBy.has_value() != b.payBy.has_value())
                return a.payBy.has_value();
            return a.payBy && *a.payBy < *b.payBy;
        });
        // Every format other than CSV and the workbook is written as text.
        if (m_format == Format::Csv)
            WriteCsv();
        else if (m_format == Format::Xlsx)
            WriteWorkbook();
        else
            WriteText(totals);
    }

    std::optional<std::string> WorkbookError() const override { return m_workbookError; }

private:
    pay::Sheet Table() const;
    void WriteCsv();
    void WriteWorkbook();
    void WriteText(const Totals& totals);

    // Held by reference: the stream must outlive the report.
    std::ostream& m_out;
    Format m_format;
    bool m_withCredit;
    std::string m_workbook; // --ausgabe of --format xlsx
    // Set by WriteWorkbook alone, so it stays empty for the other formats and until Finish has
    // run.
    std::optional<std::string> m_workbookError;
    std::vector<Row> m_rows;
};

// "19", "7", "5,5": a VAT rate in a column title.
std::string RateLabel(const Decimal& rate)
{
    std::string s = RateText(rate);
    std::replace(s.begin(), s.end(), '.', ',');
    return s;
}

// The CSV's columns, one typed cell each: the CSV writes their texts, the
// workbook their values.
pay::Sheet TableReport::Table() const
{
    // One column pair per VAT rate found in the run, lowest rate first.
    std::vector<Decimal> rates;
    // Each rate is added once however many rows carry it, since every entry becomes a column pair.
    // value_or returns a vector by value, and the range-for keeps that temporary alive for the
    // loop.
    for (const Row& r : m_rows)
        for (const einvoice::VatShare& v : r.vatSplit.value_or(std::vector<einvoice::VatShare>{}))
            if (std::find(rates.begin(), rates.end(), v.rate) == rates.end())
                rates.push_back(v.rate);
    std::sort(rates.begin(), rates.end());

    using pay::SheetCell;
    pay::Sheet sheet;
    sheet.name = "Rechnungen";
    sheet.header = {"Rechnung", "Lieferant",  "Datei",      "Rechnungsdatum", "Fällig am", "Währung",  "Betrag",
                    "Skonto %", "Skontotage", "Zahlen bis", "Zahlbetrag",     "Ersparnis", "Resttage", "Lohnt sich",
                    "Hinweis",  "Art"};
    for (const Decimal& rate : rates) {
        sheet.header.push_back("Skonto netto " + RateLabel(rate) + " %");
        sheet.header.push_back("Skonto USt " + RateLabel(rate) + " %");
    }
    for (const Row& r : m_rows) {
        // Cells and titles are matched by position only. A new column must be put at the same
        // place in the header above and in this list, and the VAT columns must follow the fixed
        // ones in both.
        std::vector<SheetCell> cells{
            SheetCell::Text(r.number),      SheetCell::Text(r.seller),
            SheetCell::Text(r.file),        SheetCell::Date(r.issueDate),
            SheetCell::Date(r.dueDate),     SheetCell::Text(r.currency),
            SheetCell::Amount(r.amountDue), SheetCell::Percent(r.hasTerm ? std::optional(r.percent) : std::nullopt),
            SheetCell::Days(r.days),        SheetCell::Date(r.payBy),
            SheetCell::Amount(r.pay),       SheetCell::Amount(r.discount),
            SheetCell::Days(r.daysLeft),    SheetCell::Text(YesNo(r.paysOff)),
            SheetCell::Text(Note(r)),       SheetCell::Text(r.creditNote ? "Gutschrift" : "Rechnung")};
        for (const Decimal& rate : rates) {
            // Left empty when the row has no share at this rate, so the cell is blank instead of
            // zero. Several shares at one rate are summed: 1.00 and 0.50 net give 1.50.
            std::optional<Decimal> net, tax;
            for (const einvoice::VatShare& v : r.vatSplit.value_or(std::vector<einvoice::VatShare>{}))
                if (v.rate == rate) {
                    net = net.value_or(Decimal{}) + v.net;
                    tax = tax.value_or(Decimal{}) + v.tax;
                }
            cells.push_back(SheetCell::Amount(net));
            cells.push_back(SheetCell::Amount(tax));
        }
        // Turns texts without content, such as an unknown "Lohnt sich", into truly empty cells.
        for (SheetCell& c : cells)
            if (c.kind == SheetCell::Kind::Text && c.text.empty())
                c = SheetCell::Empty();
        sheet.rows.push_back(std::move(cells));
    }
    return sheet;
}

void TableReport::WriteCsv()
{
    WriteCsvSheet(m_out, Table());
}

void TableReport::WriteWorkbook()
{
    const pay::Sheet sheet = Table();
    // On failure nothing goes to the output; the message is kept for the caller to fetch through
    // WorkbookError.
    m_workbookError = pay::WriteWorkbook(m_workbook, sheet);
    if (!m_workbookError)
        m_out << "Arbeitsmappe '" << m_workbook << "' geschrieben: " << sheet.rows.size()
              << (sheet.rows.size() == 1 ? " Zeile" : " Zeilen") << ".\n";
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
        // Titles, alignment and the cells built below must agree in number and order, as writeLine
        // uses one index for all of them. The optional column is therefore added under the same
        // condition in both places.
        std::vector<Column> columns{{"Rechnung", false},  {"Lieferant", false}, {"Betrag", true},
                                    {"", false},          {"Skonto", true},     {"Zahlen bis", false},
                                    {"Zahlbetrag", true}, {"Ersparnis", true},  {"Tage", true}};
        if (m_withCredit)
            columns.push_back({"Lohnt sich", false});
        columns.push_back({"Hinweis", false});

        std::vector<std::vector<std::string>> cells;
        cells.reserve(m_rows.size());
        for (const Row& r : m_rows) {
            // A dash marks a value that is unknown or does not apply. The amount to pay of money
            // owed to the buyer is left blank instead, because nothing is to be paid.
            std::vector<std::string> c{Shown(r.number),
                                       Shown(r.seller),
                                       r.amountDue ? Amount(r.amountDue, true) : "–",
                                       Shown(r.currency),
                                       r.hasTerm ? GermanAmount(r.percent, true) + " %" : "–",
                                       German(r.payBy),
                                       r.owed  ? ""
                                       : r.pay ? Amount(r.pay, true)
                                               : "–",
                                       r.hasTerm ? Amount(r.discount, true) : "–",
                                       Int(r.daysLeft)};
            // An expired term shows no verdict here, whereas Table passes on whatever paysOff
            // holds.
            if (m_withCredit)
                c.push_back(r.hasTerm && !r.expired ? YesNo(r.paysOff) : "");
            c.push_back(Note(r));
            cells.push_back(std::move(c));
        }

        std::vector<std::size_t> width(columns.size());
        for (std::size_t k = 0; k < columns.size(); ++k) {
            // Widths are measured as displayed, not in bytes: "ü" and "–" take several bytes in
            // UTF-8 and would push the columns out of line.
            width[k] = DisplayWidth(columns[k].title);
            for (const auto& row : cells)
                width[k] = std::max(width[k], DisplayWidth(row[k]));
        }
        auto writeLine = [&](const std::vector<std::string>& row) {
            std::string line;
            for (std::size_t k = 0; k < columns.size(); ++k) {
                // The subtraction cannot fall below zero, because width[k] is the maximum over the
                // title and every row. With width 10, "1.166,20" gets two blanks, placed in front
                // in a right-aligned column.
                const std::string pad(width[k] - DisplayWidth(row[k]), ' ');
                line += k ? "  " : "";
                line += columns[k].right ? pad + row[k] : row[k] + pad;
            }
            // Removes the padding after the last text. For a line of blanks only, find_last_not_of
            // returns npos, npos + 1 wraps to 0, and the whole line is erased.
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
    // The sums per currency, each with its code; none to pay is 0,00. The
    // direct debits' line follows its "Fällig zusammen" as written, unaligned.
    std::vector<std::pair<std::string, std::string>> lines{{"Rechnungen", std::to_string(totals.invoices)}};
    std::vector<std::pair<std::size_t, std::string>> after; // (line index, text)
    if (totals.PayableCurrencies() == 0) {
        lines.push_back({"Fällig zusammen", GermanAmount(Decimal{}, true)});
    }
    for (const CurrencyTotals& t : totals.byCurrency) {
        // A currency can be listed for credit notes alone; it has nothing to pay and appears only
        // in the block further down.
        if (t.invoices == 0)
            continue;
        const std::string code = " " + OneLine(t.currency);
        lines.push_back({"Fällig zusammen", GermanAmount(t.amountDue, true) + code});
        // lines.size() - 1 is the index of the "Fällig zusammen" line just added, so this must
        // stay ahead of the next push_back.
        if (t.directDebits > 0)
            after.push_back({lines.size() - 1, "davon per Lastschrift: " + std::to_string(t.directDebits) +
                                                   ", zusammen " + GermanAmount(t.directDebitAmount, true) + code});
        lines.push_back({"Skonto bei Zahlung in offener Frist", GermanAmount(t.bestDiscount, true) + code});
        lines.push_back({"Zu zahlen mit diesem Skonto", GermanAmount(t.payWithBestDiscount, true) + code});
    }
    // The count covers all currencies, while the sums follow one per currency, leaving out those
    // that come to zero.
    if (totals.creditNotes > 0) {
        lines.push_back({"Gutschriften", std::to_string(totals.creditNotes)});
        for (const CurrencyTotals& t : totals.byCurrency)
            if (t.creditNotesAmount != Decimal{})
                lines.push_back(
                    {"Gutschriften zusammen", GermanAmount(t.creditNotesAmount, true) + " " + OneLine(t.currency)});
    }
    // The labelled lines go through a buffer so that the direct debit lines can be slipped in
    // without affecting the alignment. This needs WriteLabelled to write exactly one line per
    // entry, so that k is the index in `lines`.
    std::ostringstream labelled;
    WriteLabelled(labelled, lines);
    std::istringstream in(labelled.str());
    std::string line;
    for (std::size_t k = 0, next = 0; std::getline(in, line); ++k) {
        m_out << line << '\n';
        // `after` was filled with rising indexes, so one forward pass is enough. An entry with
        // index 1 is printed right below the second line.
        for (; next < after.size() && after[next].first == k; ++next)
            m_out << after[next].second << '\n';
    }
}

} // namespace

std::unique_ptr<Report> MakeTableReport(std::ostream& out, Format format, bool withCredit, const std::string& workbook)
{
    return std::make_unique<TableReport>(out, format, withCredit, workbook);
}

} // namespace skonto
