/*
 * Turns decimals, dates and text into the strings the outputs print: JSON values, German numbers,
 * CSV lines and aligned labels. For a sheet, WriteCsvSheet sends each typed cell through CsvText,
 * which guards text with TextCell, and WriteCsvLine then quotes and joins the fields. The guard
 * must run before the quoting, since it looks at the first character, which quoting may turn into
 * a quote mark. No state is kept between calls.
 */
#include "cli/text_util.h"

#include <algorithm>
#include <ostream>

#include "cli/numbers.h"
#include "einvoice/messages.h"
#include "platform/textcodec.h"

namespace skonto
{

std::string FromWindows1252(std::string_view s)
{
    return Windows1252ToUtf8(s);
}

std::string JsonAmount(const std::optional<einvoice::Decimal>& d)
{
    return d ? '"' + d->ToString(2) + '"' : "null";
}

std::string JsonDate(const std::optional<einvoice::Date>& d)
{
    return d ? '"' + d->Iso() + '"' : "null";
}

bool IsValidUtf8(std::string_view s)
{
    return ::IsValidUtf8(s);
}

std::size_t DisplayWidth(std::string_view s)
{
    // Counts the bytes that are not UTF-8 continuation bytes (10xxxxxx): "für" has four bytes and
    // gives 3.
    std::size_t w = 0;
    for (char c : s)
        w += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return w;
}

std::string CsvCell(const std::string& s)
{
    if (s.find_first_of(";\"\r\n") == std::string::npos)
        return s;
    // For example, a"b becomes "a""b".
    std::string out = "\"";
    for (char c : s) {
        if (c == '"')
            out += '"';
        out += c;
    }
    return out + '"';
}

std::string TextCell(const std::string& s)
{
    if (!s.empty() && (s[0] == '=' || s[0] == '+' || s[0] == '-' || s[0] == '@' || s[0] == '\t' || s[0] == '\r'))
        return "'" + s;
    return s;
}

namespace
{

std::string CsvText(const pay::SheetCell& c)
{
    using Kind = pay::SheetCell::Kind;
    switch (c.kind) {
    case Kind::Empty:
        return "";
    case Kind::Text:
        return TextCell(einvoice::ShownText(c.text));
    case Kind::Amount:
    case Kind::Percent:
        return GermanAmount(c.value, false);
    case Kind::Days:
        return std::to_string(c.days);
    case Kind::Date:
        return c.date.German();
    }
    return "";
}

void WriteCsvLine(std::ostream& out, const std::vector<std::string>& cells)
{
    bool first = true;
    for (const std::string& c : cells) {
        out << (first ? "" : ";") << CsvCell(c);
        first = false;
    }
    out << "\r\n";
}

} // namespace

void WriteCsvSheet(std::ostream& out, const pay::Sheet& sheet)
{
    out << "\xEF\xBB\xBF";
    // The titles are quoted like other cells but skip TextCell's guard, which only CsvText
    // applies.
    WriteCsvLine(out, sheet.header);
    for (const std::vector<pay::SheetCell>& row : sheet.rows) {
        std::vector<std::string> cells;
        for (const pay::SheetCell& c : row)
            cells.push_back(CsvText(c));
        WriteCsvLine(out, cells);
    }
}

void WriteLabelled(std::ostream& out, const std::vector<std::pair<std::string, std::string>>& lines)
{
    std::size_t labelWidth = 0, valueWidth = 0;
    for (const auto& [label, value] : lines) {
        labelWidth = std::max(labelWidth, DisplayWidth(label));
        valueWidth = std::max(valueWidth, DisplayWidth(value));
    }
    for (const auto& [label, value] : lines)
        out << label << ':' << std::string(labelWidth - DisplayWidth(label) + 2, ' ')
            << std::string(valueWidth - DisplayWidth(value), ' ') << value << '\n';
}

std::string RateText(const einvoice::Decimal& rate)
{
    std::string s = rate.ToString(rate.scale);
    // Only a text with a point is trimmed, else "100" would shrink to "1". "19.00" becomes "19."
    // and then "19"; "5.50" becomes "5.5".
    if (s.find('.') != s.npos) {
        s.erase(s.find_last_not_of('0') + 1);
        if (s.back() == '.')
            s.pop_back();
    }
    return s;
}

std::string GermanAmount(const einvoice::Decimal& d, bool group)
{
    // Rounds while still decimal, so that the conversion to double doesn't decide a half cent.
    return GermanNumber(d.Rounded(2).ToDouble(), 2, group);
}

} // namespace skonto
