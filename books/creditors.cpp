/*
 * Loads supplier accounts from a CSV and looks them up. Load reads the file up to a size limit and
 * hands the bytes to Parse, which checks each row and enters its account under the normalised VAT
 * ID, the normalised name, or both. Find normalises its arguments the same way, so spellings with
 * one normal form meet. Parse empties the maps first and stops at the first bad row, so only a
 * true result means that they hold the whole file.
 */
#include "books/creditors.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <vector>

#include "books/csv_fields.h"
#include "pay/identity.h"
#include "pay/paths.h"
#include "platform/textcodec.h"

namespace books
{

namespace
{

std::string Trimmed(std::string_view s)
{
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
        s.remove_suffix(1);
    return std::string(s);
}

// The header's names compared without case and without blanks, "-" and ".".
std::string HeaderKey(std::string_view s)
{
    // "USt-IdNr." becomes "ustidnr". Only ASCII letters are lowered, which suffices for the three
    // expected names.
    std::string key;
    for (char c : s)
        if (c != ' ' && c != '-' && c != '.' && c != '_')
            key += c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
    return key;
}

} // namespace

bool Creditors::Parse(std::string_view bytes, const std::string& name, std::size_t maxDigits, std::string& error)
{
    m_byVatId.clear();
    m_byName.clear();
    m_rows = 0;
    if (bytes.starts_with("\xEF\xBB\xBF"))
        bytes.remove_prefix(3);
    const std::string text = DecodeFileText(bytes);
    CsvFields reader(text, ';');
    std::vector<std::string> fields;
    int line = 0;
    const auto bad = [&](const std::string& why) {
        error = "Die Kreditorendatei '" + name + "', Zeile " + std::to_string(line) + ": " + why;
        return false;
    };
    if (!reader.Next(fields, line))
        return bad("die Kopfzeile USt-IdNr;Name;Kreditor fehlt.");
    if (fields.size() != 3 || HeaderKey(fields[0]) != "ustidnr" || HeaderKey(fields[1]) != "name" ||
        HeaderKey(fields[2]) != "kreditor")
        return bad("die Kopfzeile muss USt-IdNr;Name;Kreditor lauten.");
    while (reader.Next(fields, line)) {
        for (std::string& f : fields)
            f = Trimmed(f);
        // Comes before the field count, so an empty line or a row of bare separators is skipped
        // whatever its number of fields.
        if (std::all_of(fields.begin(), fields.end(), [](const std::string& f) { return f.empty(); }))
            continue;
        if (!reader.Closed())
            return bad("ein Anführungszeichen wird nicht geschlossen.");
        if (fields.size() != 3)
            return bad("die Zeile hat " + std::to_string(fields.size()) + " statt 3 Felder.");
        const std::string vatId = pay::NormalVatId(fields[0]), seller = pay::NormalName(fields[1]);
        const std::string& account = fields[2];
        if (vatId.empty() && seller.empty())
            return bad("weder USt-IdNr noch Name.");
        // The account stays text, so leading zeros survive.
        if (account.empty() || !std::all_of(account.begin(), account.end(), [](char c) { return c >= '0' && c <= '9'; }))
            return bad("„" + account + "“ ist keine Kontonummer.");
        if (account.size() > maxDigits)
            return bad("das Konto " + account + " hat mehr als " + std::to_string(maxDigits) + " Stellen.");
        // emplace keeps the first entry. Repeating a supplier with the same account is accepted,
        // but 70001 followed by 70002 for one key is an error, whether the VAT ID or the name
        // clashes.
        for (auto [map, key] : {std::pair{&m_byVatId, vatId}, std::pair{&m_byName, seller}}) {
            if (key.empty())
                continue;
            const auto [it, added] = map->emplace(key, account);
            if (!added && it->second != account)
                return bad("der Lieferant steht schon mit dem Konto " + it->second + " in der Datei.");
        }
        // Counts accepted rows, not suppliers: a repeated row counts again.
        ++m_rows;
    }
    return true;
}

bool Creditors::Load(const std::string& path, std::size_t maxDigits, std::string& error)
{
    std::ifstream in(pay::PathOf(path), std::ios::binary);
    std::string bytes;
    char chunk[1 << 16];
    // Stops once the limit is passed, so a huge file costs at most one chunk more than the limit
    // in memory.
    while (in && bytes.size() <= kMaxCreditorFileBytes) {
        in.read(chunk, sizeof chunk);
        bytes.append(chunk, std::size_t(in.gcount()));
    }
    // A file that cannot be opened sets no eof and so lands here as well. One of exactly the limit
    // passes: the loop runs once more, reads nothing and meets the end.
    if (!in.eof() || bytes.size() > kMaxCreditorFileBytes) {
        error = "Die Kreditorendatei '" + path + "' lässt sich nicht lesen.";
        return false;
    }
    return Parse(bytes, path, maxDigits, error);
}

std::optional<std::string> Creditors::Find(const std::string& vatId, const std::string& seller) const
{
    if (m_rows == 0)
        return std::nullopt;
    // A VAT ID that is given but not in the file falls through to the name. Empty keys are
    // skipped, as Parse stores none.
    if (const std::string key = pay::NormalVatId(vatId); !key.empty())
        if (const auto it = m_byVatId.find(key); it != m_byVatId.end())
            return it->second;
    if (const std::string key = pay::NormalName(seller); !key.empty())
        if (const auto it = m_byName.find(key); it != m_byName.end())
            return it->second;
    return std::nullopt;
}

} // namespace books
