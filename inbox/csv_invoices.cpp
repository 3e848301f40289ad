/*
 * Turns the bytes of a CSV list into invoice records: it decodes the text, picks the separator
 * from the first line, maps header names to column indexes and builds one invoice per record.
 * CsvSplitter keeps its position and line count between calls, so the header has to be taken from
 * it before the data. ReadLine throws LineError for a bad record; ReadInvoiceCsv catches it, notes
 * the line and goes on with the next. Reading from a path only adds a size-bounded read in front.
 */
#include "inbox/csv_invoices.h"

#include <algorithm>
#include <array>
#include <fstream>
#include <optional>
#include <stdexcept>

#include "inbox/file_name.h"
#include "einvoice/iban.h"
#include "einvoice/limits.h"
#include "inbox/text.h"
#include "platform/textcodec.h"

namespace skonto
{

using einvoice::Date;
using einvoice::Decimal;

namespace
{

// The values index kHeaderNames, kFieldTitle and the column array, so a new field goes before
// kFieldCount and into both tables at the same place.
enum Field {
    kNumber,
    kSeller,
    kIssueDate,
    kAmount,
    kPercent,
    kDays,
    kDue,
    kCurrency,
    kIban,
    kBic,
    kVatId,
    kFieldCount
};

// Header names per field, compared without case, blanks, "_" and "-".
const std::array<std::vector<std::string_view>, kFieldCount> kHeaderNames{{
    {"rechnungsnummer", "rechnungsnr.", "rechnungsnr", "belegnummer", "invoicenumber", "invoiceno", "invoiceno.",
     "invoice"},
    {"lieferant", "kreditor", "verkäufer", "supplier", "vendor", "seller"},
    {"rechnungsdatum", "belegdatum", "invoicedate", "issuedate", "date"},
    {"betrag", "bruttobetrag", "rechnungsbetrag", "amount", "amountdue", "total"},
    {"skonto%", "skonto", "skontoprozent", "skontosatz", "discount%", "discount", "discountpercent"},
    {"skontotage", "skontofrist", "discountdays", "discountperiod"},
    {"zahlungsziel", "fälligkeit", "fälligam", "duedate", "paymentterm", "paymentterms"},
    {"währung", "currency"},
    {"iban"},
    {"bic"},
    {"ustidnr", "ustidnr.", "ustid", "vatid"},
}};

const char* const kFieldTitle[kFieldCount] = {"Rechnungsnummer", "Lieferant",    "Rechnungsdatum", "Betrag", "Skonto %",
                                              "Skontotage",      "Zahlungsziel", "Währung",        "IBAN",   "BIC",
                                              "USt-IdNr"};

std::string Trimmed(std::string_view s)
{
    const auto blank = [](char c) { return c == ' ' || c == '\t'; };
    while (!s.empty() && blank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && blank(s.back()))
        s.remove_suffix(1);
    return std::string(s);
}

// Reduces a header cell to the spelling used in kHeaderNames: "USt-IdNr" becomes "ustidnr" and
// "Skonto %" becomes "skonto%".
std::string HeaderKey(std::string_view s)
{
    std::string key;
    for (char c : s) {
        if (c == ' ' || c == '\t' || c == '_' || c == '-')
            continue;
        key += c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
    }
    // The German capitals in header names.
    for (auto [upper, lower] : {std::pair{"Ä", "ä"}, {"Ö", "ö"}, {"Ü", "ü"}})
        for (std::size_t at; (at = key.find(upper)) != std::string::npos;)
            key.replace(at, 2, lower);
    return key;
}

// Splits CSV text into records of fields; quotes may hold separators and line
// breaks, "" is a quote. Each record carries the line it starts on.
class CsvSplitter
{
public:
    CsvSplitter(std::string_view text, char separator) : m_text(text), m_separator(separator) {}

    // Returns false only when no text is left. A blank line gives one empty field rather than
    // none, and a quote that is never closed runs to the end of the text. Fields are trimmed after
    // unquoting, so blanks at the ends inside quotes go too.
    bool Next(std::vector<std::string>& fields, int& line)
    {
        fields.clear();
        if (m_pos >= m_text.size())
            return false;
        // Noted before reading, because line breaks inside quotes move m_line on while the record
        // is read.
        line = m_line;
        std::string field;
        bool quoted = false;
        while (m_pos < m_text.size()) {
            const char c = m_text[m_pos++];
            if (quoted) {
                if (c == '"' && m_pos < m_text.size() && m_text[m_pos] == '"') {
                    field += '"';
                    ++m_pos;
                } else if (c == '"') {
                    quoted = false;
                } else {
                    // A quoted line break belongs to the field but still counts, so later messages
                    // name the right line.
                    m_line += c == '\n';
                    field += c;
                }
            } else if (c == '"') {
                quoted = true;
            } else if (c == m_separator) {
                fields.push_back(Trimmed(field));
                field.clear();
            } else if (c == '\n' || c == '\r') {
                // CR LF is one line end, not two; a CR alone also ends the record.
                if (c == '\r' && m_pos < m_text.size() && m_text[m_pos] == '\n')
                    ++m_pos;
                ++m_line;
                break;
            } else {
                field += c;
            }
        }
        // No separator follows the last field, so it is added here, also when the text ends
        // without a line break.
        fields.push_back(Trimmed(field));
        return true;
    }

private:
    std::string_view m_text;
    char m_separator;
    std::size_t m_pos = 0;
    int m_line = 1;
};

// German ("1.190,00", "2,5") or ISO ("1190.00", "2.5"): a "," makes it German.
std::optional<Decimal> ParseNumber(std::string text)
{
    // "2,5 %" becomes "2,5": the blank before the sign has to go as well.
    if (text.ends_with('%'))
        text = Trimmed(std::string_view(text).substr(0, text.size() - 1));
    // Two or more dots can only be grouping, so "1.190.000" is German even without a comma. A
    // single dot, as in "1.190", goes to the ISO reading.
    const bool german = text.find(',') != std::string::npos || std::count(text.begin(), text.end(), '.') > 1;
    if (!german)
        return Decimal::Parse(text);
    // Checked while the dots are still there: once they are removed, "1.19,00" would pass as
    // 119,00.
    if (!IsGermanNumber(text))
        return std::nullopt;
    text.erase(std::remove(text.begin(), text.end(), '.'), text.end());
    return Decimal::Parse(text, true);
}

std::optional<Date> ParseDate(const std::string& text)
{
    if (auto d = Date::ParseIso(text))
        return d;
    return Date::ParseGerman(text);
}

std::optional<int> ParseDays(const std::string& text)
{
    // Allowing no more digits than the limit itself has keeps the number small for std::stoi,
    // which throws on overflow. Signs and blanks are refused too.
    if (text.empty() || text.size() > std::to_string(einvoice::kMaxSkontoDays).size() ||
        !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    const int days = std::stoi(text);
    return days <= einvoice::kMaxSkontoDays ? std::optional(days) : std::nullopt;
}

// Holds only the middle of the sentence; ReadInvoiceCsv puts the file and line before it and the
// full stop after it.
struct LineError {
    std::string message;
};

// A quoted cell may contain line breaks; OneLine keeps the message on one line.
std::string Quote(const std::string& s)
{
    return "'" + OneLine(s) + "'";
}

// Stops at the first bad cell by throwing LineError, so a record gives either a whole invoice or a
// single error.
einvoice::Invoice ReadLine(const std::vector<std::string>& cells, const std::array<int, kFieldCount>& column)
{
    auto cell = [&](Field f) -> std::string {
        const int c = column[f];
        // A column of -1 means the header does not name the field, and a record may be shorter
        // than the header; both read as an empty cell.
        return c >= 0 && std::size_t(c) < cells.size() ? cells[std::size_t(c)] : std::string();
    };
    einvoice::Invoice inv;
    inv.number = cell(kNumber);
    if (inv.number.empty())
        throw LineError{"die Rechnungsnummer fehlt"};
    inv.seller = cell(kSeller);
    inv.currency = cell(kCurrency).empty() ? "EUR" : cell(kCurrency);
    inv.sellerVatId = cell(kVatId);
    // An IBAN that fails the check is kept, with the result beside it. A BIC without an IBAN is
    // dropped.
    if (const std::string iban = einvoice::NormalizeIban(cell(kIban)); !iban.empty()) {
        inv.accounts.push_back({iban, "", einvoice::NormalizeBic(cell(kBic)), einvoice::IsValidIban(iban)});
    }

    const std::string amount = cell(kAmount);
    inv.amountDue = ParseNumber(amount);
    if (!inv.amountDue)
        throw LineError{"der Betrag " + Quote(amount) + " ist keine Zahl"};
    // The list has one amount column, so it serves as both the total and the amount due.
    inv.totalWithVat = inv.amountDue;

    if (const std::string date = cell(kIssueDate); !date.empty()) {
        inv.issueDate = ParseDate(date);
        if (!inv.issueDate)
            throw LineError{"das Rechnungsdatum " + Quote(date) + " ist kein Datum"};
    }
    if (const std::string due = cell(kDue); !due.empty()) {
        // Days are tried before a date and count from the issue date, which therefore has to be
        // read first: "30" with 16.12.2026 gives 15.01.2027.
        if (const auto days = ParseDays(due)) {
            if (!inv.issueDate)
                throw LineError{"ein Zahlungsziel in Tagen braucht das Rechnungsdatum"};
            inv.dueDate = inv.issueDate->PlusDays(*days);
        } else if (!(inv.dueDate = ParseDate(due))) {
            throw LineError{"das Zahlungsziel " + Quote(due) + " ist weder Datum noch Tage"};
        }
    }

    const std::string percent = cell(kPercent);
    const std::string daysText = cell(kDays);
    // No Skonto at all is fine, but a percentage without days is refused below.
    if (percent.empty() && daysText.empty())
        return inv;
    einvoice::SkontoTerm t;
    const auto p = ParseNumber(percent);
    if (!p || *p < Decimal{} || *p >= Decimal{100, 0})
        throw LineError{"der Skontosatz " + Quote(percent) + " ist kein Prozentsatz unter 100"};
    t.days = ParseDays(daysText);
    if (!t.days)
        throw LineError{"die Skontotage " + Quote(daysText) + " sind keine ganze Zahl von 0 bis " +
                        std::to_string(einvoice::kMaxSkontoDays)};
    // Without an issue date the term keeps its days and gets no deadline.
    if (inv.issueDate)
        t.deadline = inv.issueDate->PlusDays(*t.days);
    t.percent = *p;
    t.base = *inv.amountDue;
    // 2 % of 1190.00 is a discount of 23.80, which leaves 1166.20 to pay.
    t.discount = Decimal::PercentOf(t.base, t.percent);
    t.pay = *inv.amountDue - t.discount;
    // Arithmetic out of range gives an error value instead of throwing, so it has to be asked for
    // before the term is stored.
    if (t.pay.IsError())
        throw LineError{"der Betrag ist zu groß"};
    inv.terms.push_back(t);
    return inv;
}

} // namespace

CsvInvoices ReadInvoiceCsv(std::string_view bytes, const std::string& name)
{
    CsvInvoices out;
    const std::string prefix = "Die Datei '" + name + "'";
    // Taken off first, as HeaderKey would keep the mark as part of the first column's name.
    if (bytes.starts_with("\xEF\xBB\xBF"))
        bytes.remove_prefix(3);
    const std::string text = DecodeFileText(bytes);

    const std::string_view firstLine = std::string_view(text).substr(0, text.find_first_of("\r\n"));
    // A semicolon wins over a comma, so commas may appear in a header split by ";". With neither,
    // the tab is used, which also suits a list of one column.
    const char separator = firstLine.find(';') != std::string_view::npos   ? ';'
                           : firstLine.find(',') != std::string_view::npos ? ','
                                                                           : '\t';
    CsvSplitter splitter(text, separator);
    std::vector<std::string> cells;
    int line = 0;
    if (!splitter.Next(cells, line)) {
        out.errors.push_back(prefix + " ist leer.");
        return out;
    }
    // -1 stands for a field without a column, since 0 is a valid index.
    std::array<int, kFieldCount> column;
    column.fill(-1);
    for (std::size_t c = 0; c < cells.size(); ++c) {
        const std::string key = HeaderKey(cells[c]);
        for (int f = 0; f < kFieldCount; ++f) {
            const auto& names = kHeaderNames[std::size_t(f)];
            // The first matching column wins: with "Betrag" and "Total" side by side, the left one
            // gives the amount. Unknown headers match nothing and are ignored.
            if (column[std::size_t(f)] < 0 && std::find(names.begin(), names.end(), key) != names.end())
                column[std::size_t(f)] = int(c);
        }
    }
    for (Field required : {kNumber, kAmount}) {
        if (column[required] < 0) {
            out.errors.push_back(prefix + " ist keine Rechnungsliste: die Kopfzeile nennt keine Spalte '" +
                                 kFieldTitle[required] + "'.");
            return out;
        }
    }

    while (splitter.Next(cells, line)) {
        // Skips blank lines and rows of bare separators such as ";;;" without an error.
        if (std::all_of(cells.begin(), cells.end(), [](const std::string& c) { return c.empty(); }))
            continue;
        try {
            out.invoices.push_back(ReadLine(cells, column));
        } catch (const LineError& e) {
            out.errors.push_back(prefix + ", Zeile " + std::to_string(line) + ": " + e.message + ".");
        }
    }
    return out;
}

CsvInvoices ReadInvoiceCsvFile(const std::string& path)
{
    CsvInvoices out;
    const auto tooLarge = [&] {
        out.errors.push_back("Die Datei '" + path + "' ist größer als " + std::to_string(kMaxCsvBytes >> 20) +
                             " MiB und wird nicht gelesen.");
        return out;
    };
    std::ifstream in(PathFromName(path), std::ios::binary | std::ios::ate);
    // Refused by its size before a byte is read; the read keeps the bound
    // in case the file grows meanwhile.
    const std::streamoff size = in ? std::streamoff(in.tellg()) : -1;
    if (size > std::streamoff(kMaxCsvBytes))
        return tooLarge();
    // The file was opened at its end to learn the size, so reading has to go back to the start.
    in.seekg(0);
    std::string bytes;
    if (size > 0)
        bytes.reserve(std::size_t(size));
    char chunk[1 << 16];
    while (in && bytes.size() <= kMaxCsvBytes) {
        in.read(chunk, sizeof chunk);
        // The last read usually comes up short and sets the stream's fail state, but gcount still
        // tells how many bytes arrived; they are appended before the loop tests the stream again.
        bytes.append(chunk, std::size_t(in.gcount()));
    }
    // Only reaching the end counts as read. A file that could not be opened skips the loop with no
    // end-of-file state and lands here too.
    if (!in.eof()) {
        if (bytes.size() > kMaxCsvBytes)
            return tooLarge();
        out.errors.push_back("Die Datei '" + path + "' lässt sich nicht lesen.");
        return out;
    }
    return ReadInvoiceCsv(bytes, path);
}

} // namespace skonto
