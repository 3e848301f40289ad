#include "cli/text_util.h"

#include <algorithm>
#include <cstdio>
#include <ostream>

#include "cli/numbers.h"

namespace skonto
{

namespace
{

// Length of the valid UTF-8 sequence at s[i], or 0.
std::size_t Utf8Length(std::string_view s, std::size_t i)
{
    const auto b = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char c = b(i);
    std::size_t n = 0;
    unsigned lowest = 0;
    if (c < 0x80)
        return 1;
    if (c >= 0xC2 && c <= 0xDF)
        n = 2, lowest = 0x80;
    else if (c >= 0xE0 && c <= 0xEF)
        n = 3, lowest = 0x800;
    else if (c >= 0xF0 && c <= 0xF4)
        n = 4, lowest = 0x10000;
    else
        return 0;
    if (i + n > s.size())
        return 0;
    unsigned cp = c & (0x7F >> n);
    for (std::size_t k = 1; k < n; ++k) {
        if ((b(i + k) & 0xC0) != 0x80)
            return 0;
        cp = (cp << 6) | (b(i + k) & 0x3F);
    }
    if (cp < lowest || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
        return 0;
    return n;
}

void AppendUtf8(std::string& out, unsigned cp)
{
    if (cp < 0x80) {
        out += char(cp);
    } else if (cp < 0x800) {
        out += char(0xC0 | (cp >> 6));
        out += char(0x80 | (cp & 0x3F));
    } else {
        out += char(0xE0 | (cp >> 12));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    }
}

} // namespace

std::string FromWindows1252(std::string_view s)
{
    // 0x80..0x9F; the five unassigned bytes keep their C1 code points.
    static constexpr unsigned kHigh[32] = {0x20AC, 0x81,   0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                           0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x8D,   0x017D, 0x8F,
                                           0x90,   0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                           0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x9D,   0x017E, 0x0178};
    std::string out;
    out.reserve(s.size() + s.size() / 8);
    for (char ch : s) {
        const unsigned char c = static_cast<unsigned char>(ch);
        AppendUtf8(out, c >= 0x80 && c < 0xA0 ? kHigh[c - 0x80] : c);
    }
    return out;
}

std::string JsonString(std::string_view s)
{
    std::string out;
    out.reserve(s.size() + 2);
    out += '"';
    for (std::size_t i = 0; i < s.size();) {
        const char c = s[i];
        const std::size_t n = Utf8Length(s, i);
        if (n == 0) {
            out += "\xEF\xBF\xBD";
            ++i;
            continue;
        }
        if (n > 1) {
            out.append(s, i, n);
        } else if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\t') {
            out += "\\t";
        } else if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\u%04x", static_cast<unsigned char>(c));
            out += buf;
        } else {
            out += c;
        }
        i += n;
    }
    out += '"';
    return out;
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
    for (std::size_t i = 0, n = 0; i < s.size(); i += n)
        if ((n = Utf8Length(s, i)) == 0)
            return false;
    return true;
}

std::size_t DisplayWidth(std::string_view s)
{
    std::size_t w = 0;
    for (char c : s)
        w += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return w;
}

std::string OneLine(std::string_view s)
{
    std::string out(s);
    for (char& c : out)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
            c = ' ';
    return out;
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

std::string GermanAmount(const einvoice::Decimal& d, bool group)
{
    return GermanNumber(d.Rounded(2).ToDouble(), 2, group);
}

} // namespace skonto
