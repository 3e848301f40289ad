// zahllaeufe.csv: UTF-8, ";" between fields, fields in double quotes when they
// hold one, a header line first:
//   Ausführung;Lieferant;USt-IdNr;Rechnungsnummer;Betrag;IBAN
//   2026-12-17;Müller Bürobedarf GmbH;DE123456789;RE-2026-0815;2542.32;DE89370400440532013000
#include "pay/journal.h"

#include <stdexcept>

#include "pay/files.h"

namespace pay
{

namespace
{

constexpr std::string_view kHeader = "Ausführung;Lieferant;USt-IdNr;Rechnungsnummer;Betrag;IBAN";
constexpr std::size_t kColumns = 6;

// Control characters (line breaks, tabs) become blanks: one row is one line.
std::string Clean(std::string_view s)
{
    std::string out(s);
    for (char& c : out)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
            c = ' ';
    return out;
}

std::string Field(std::string_view s)
{
    const std::string clean = Clean(s);
    if (clean.find_first_of(";\"") == std::string::npos)
        return clean;
    std::string out = "\"";
    for (char c : clean) {
        out += c;
        if (c == '"')
            out += '"';
    }
    return out + "\"";
}

// An amount of whole cents within the range the program computes in.
bool HasCents(const einvoice::Decimal& d)
{
    const einvoice::Decimal cents = d.Rounded(2);
    return !cents.IsError() && cents == d;
}

bool IsElectronicIban(std::string_view s)
{
    if (s.empty())
        return false;
    for (char c : s)
        if (!((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')))
            return false;
    return true;
}

// One line into fields; false when a quote is not closed.
bool SplitLine(std::string_view line, std::vector<std::string>& fields)
{
    fields.assign(1, {});
    bool quoted = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (quoted) {
            if (c == '"' && i + 1 < line.size() && line[i + 1] == '"') {
                fields.back() += '"';
                ++i;
            } else if (c == '"') {
                quoted = false;
            } else {
                fields.back() += c;
            }
        } else if (c == '"') {
            quoted = true;
        } else if (c == ';') {
            fields.emplace_back();
        } else {
            fields.back() += c;
        }
    }
    return !quoted;
}

} // namespace

std::string SellerKey(const std::string& seller, const std::string& vatId)
{
    return vatId.empty() ? "name:" + Clean(seller) : "vat:" + Clean(vatId);
}

bool Journal::Load(const std::string& path, std::string& error)
{
    std::string text;
    if (!ReadWholeFile(path, text, true)) {
        error = "Das Journal '" + path + "' lässt sich nicht lesen.";
        return false;
    }
    return Parse(text, path, error);
}

bool Journal::Parse(std::string_view text, const std::string& name, std::string& error)
{
    if (text.starts_with("\xEF\xBB\xBF"))
        text.remove_prefix(3);
    std::vector<std::string> fields;
    int lineNumber = 0;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        ++lineNumber;
        if (line.ends_with('\r'))
            line.remove_suffix(1);
        if (line.empty() || (lineNumber == 1 && line == kHeader))
            continue;
        const auto damaged = [&] {
            error = "Das Journal '" + name + "' ist in Zeile " + std::to_string(lineNumber) +
                    " beschädigt; es wird nichts überwiesen, bis die Zeile berichtigt ist.";
            return false;
        };
        if (!SplitLine(line, fields) || fields.size() != kColumns)
            return damaged();
        for (const std::string& f : fields)
            if (f != Clean(f))
                return damaged();
        JournalRow row;
        const auto date = einvoice::Date::ParseIso(fields[0]);
        const auto amount = einvoice::Decimal::Parse(fields[4]);
        if (!date || !amount || !HasCents(*amount) || fields[3].empty() || !IsElectronicIban(fields[5]) ||
            (fields[1].empty() && fields[2].empty()))
            return damaged();
        row.execution = *date;
        row.seller = fields[1];
        row.vatId = fields[2];
        row.number = fields[3];
        row.amount = *amount;
        row.iban = fields[5];
        Add(row);
    }
    return true;
}

void Journal::Add(const JournalRow& row)
{
    const std::string key = SellerKey(row.seller, row.vatId);
    m_paid.insert({key, row.number});
    m_lastIban[key] = row.iban;
    m_ibans.insert(row.iban);
    m_rows.push_back(row);
}

bool Journal::WasPaid(const std::string& sellerKey, const std::string& number) const
{
    return m_paid.count({sellerKey, Clean(number)}) > 0;
}

std::optional<std::string> Journal::LastIban(const std::string& sellerKey) const
{
    const auto it = m_lastIban.find(sellerKey);
    return it == m_lastIban.end() ? std::nullopt : std::optional(it->second);
}

bool Journal::KnowsIban(const std::string& iban) const
{
    return m_ibans.count(iban) > 0;
}

std::string AppendedJournal(std::string_view text, const std::vector<JournalRow>& rows)
{
    std::string out(text);
    if (out.empty())
        out = std::string(kHeader) + "\n";
    else if (out.back() != '\n')
        out += '\n'; // a last line without its end stays a line of its own
    for (const JournalRow& r : rows)
        out += r.execution.Iso() + ";" + Field(r.seller) + ";" + Field(r.vatId) + ";" + Field(r.number) + ";" +
               r.amount.ToString(2) + ";" + Field(r.iban) + "\n";
    return out;
}

bool AppendToJournal(const std::string& path, const std::vector<JournalRow>& rows, std::string& error,
                     std::string* previous)
{
    std::string text;
    if (!ReadWholeFile(path, text, true)) {
        error = "Das Journal '" + path + "' lässt sich nicht lesen.";
        return false;
    }
    if (previous)
        *previous = text;
    if (!WriteReplacing(path, AppendedJournal(text, rows))) {
        error = "Das Journal '" + path + "' lässt sich nicht schreiben.";
        return false;
    }
    return true;
}

} // namespace pay
