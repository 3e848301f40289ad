// Transliteration to the SEPA character set, and the lengths the schema and
// the banks allow.
#include "pay/sepa_text.h"

#include <set>

namespace pay
{

namespace
{

bool IsSepaChar(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '/' || c == '-' ||
           c == '?' || c == ':' || c == '(' || c == ')' || c == '.' || c == ',' || c == '\'' || c == '+' || c == ' ';
}

// U+00C0..U+00FF: the base letter, '#' for the letters written with two
// (Ä Æ Ö Ü ß ä æ ö ü), '*' for no letter.
constexpr std::string_view kLatin1 = "AAAA#A#CEEEEIIIIDNOOOO#*OUUU#Y*#aaaa#a#ceeeeiiiidnoooo#*ouuu#y*y";
// U+0100..U+017F: the base letter, '#' for the ligatures (Ĳ ĳ Œ œ).
constexpr std::string_view kLatinA =
    "AaAaAaCcCcCcCcDdDdEeEeEeEeEeGgGgGgGgHhHhIiIiIiIiIi##JjKkkLlLlLlLlLlNnNnNnnNnOoOoOo"
    "##RrRrRrSsSsSsSsTtTtTtUuUuUuUuUuUuWwYyYZzZzZzs";

std::string_view TwoLetters(char32_t cp)
{
    switch (cp) {
    case U'Ä':
        return "Ae";
    case U'Ö':
        return "Oe";
    case U'Ü':
        return "Ue";
    case U'ä':
        return "ae";
    case U'ö':
        return "oe";
    case U'ü':
        return "ue";
    case U'ß':
        return "ss";
    case U'Æ':
        return "AE";
    case U'æ':
        return "ae";
    case U'Ĳ':
        return "IJ";
    case U'ĳ':
        return "ij";
    case U'Œ':
        return "OE";
    case U'œ':
        return "oe";
    default:
        return " ";
    }
}

// Decodes one UTF-8 sequence at `i`; a byte that starts none is returned as
// itself with length 1 and `valid` false.
char32_t Decode(std::string_view s, std::size_t& i, bool& valid)
{
    const auto b = static_cast<unsigned char>(s[i]);
    int len = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 0;
    valid = len > 0 && i + std::size_t(len) <= s.size();
    char32_t cp = len == 1 ? b : len == 2 ? b & 0x1F : len == 3 ? b & 0x0F : b & 0x07;
    for (int k = 1; valid && k < len; ++k) {
        const auto c = static_cast<unsigned char>(s[i + std::size_t(k)]);
        valid = (c & 0xC0) == 0x80;
        cp = (cp << 6) | (c & 0x3F);
    }
    if (valid && ((len == 2 && cp < 0x80) || (len == 3 && cp < 0x800) || (len == 4 && cp < 0x10000)))
        valid = false; // overlong
    if (!valid) {
        ++i;
        return b;
    }
    i += std::size_t(len);
    return cp;
}

void AppendLetter(std::string& out, char32_t cp)
{
    if (cp < 0x80) {
        const char c = char(cp);
        out += IsSepaChar(c) ? c : ' ';
        return;
    }
    char base = '*';
    if (cp >= 0xC0 && cp <= 0xFF)
        base = kLatin1[cp - 0xC0];
    else if (cp >= 0x100 && cp <= 0x17F)
        base = kLatinA[cp - 0x100];
    if (base == '#')
        out += TwoLetters(cp);
    else if (base == '*')
        out += ' ';
    else
        out += base;
}

static_assert(kLatin1.size() == 0x40 && kLatinA.size() == 0x80);

} // namespace

std::string SepaText(std::string_view utf8)
{
    std::string out;
    out.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size();) {
        bool valid = true;
        const char32_t cp = Decode(utf8, i, valid);
        if (!valid) {
            // A byte of Windows-1252 text: its Latin-1 letter, if it is one.
            AppendLetter(out, cp >= 0xC0 ? cp : U' ');
            continue;
        }
        if (cp >= 0x300 && cp <= 0x36F) {
            // A combining accent (decomposed text): the umlaut's two dots turn
            // a, o, u into ae, oe, ue; any other accent goes.
            if (cp == 0x308 && !out.empty() && std::string_view("AOUaou").find(out.back()) != std::string_view::npos)
                out += 'e';
            continue;
        }
        AppendLetter(out, cp);
    }
    return out;
}

std::string Fitted(std::string_view s, std::size_t max)
{
    s = s.substr(0, max);
    while (!s.empty() && s.front() == ' ')
        s.remove_prefix(1);
    while (!s.empty() && s.back() == ' ')
        s.remove_suffix(1);
    return std::string(s);
}

std::string EndToEndId(std::string_view number)
{
    std::string id;
    for (char c : SepaText(number))
        if (!(c == '/' && !id.empty() && id.back() == '/'))
            id += c;
    // Cutting can leave a blank or a "/" at the end again.
    for (;;) {
        std::string next = Fitted(id, kMaxSepaId);
        while (!next.empty() && next.front() == '/')
            next.erase(0, 1);
        while (!next.empty() && next.back() == '/')
            next.pop_back();
        if (next == id)
            break;
        id = std::move(next);
    }
    return id.empty() ? "NOTPROVIDED" : id;
}

void MakeUnique(std::vector<std::string>& ids)
{
    std::set<std::string> used;
    for (std::string& id : ids) {
        if (used.insert(id).second)
            continue;
        for (int n = 2;; ++n) {
            const std::string suffix = "-" + std::to_string(n);
            std::string head = id.substr(0, kMaxSepaId - suffix.size());
            while (!head.empty() && head.back() == ' ')
                head.pop_back();
            if (used.insert(head + suffix).second) {
                id = head + suffix;
                break;
            }
        }
    }
}

std::string GermanAmount(const einvoice::Decimal& d)
{
    std::string plain = d.ToString(2);
    std::string sign;
    if (!plain.empty() && plain.front() == '-') {
        sign = "-";
        plain.erase(0, 1);
    }
    const std::size_t point = plain.find('.');
    const std::string whole = plain.substr(0, point);
    std::string grouped;
    for (std::size_t i = 0; i < whole.size(); ++i) {
        if (i > 0 && (whole.size() - i) % 3 == 0)
            grouped += '.';
        grouped += whole[i];
    }
    return sign + grouped + "," + plain.substr(point + 1);
}

std::string RemittanceText(const einvoice::Invoice& invoice, const std::optional<einvoice::Decimal>& discount,
                           const std::optional<einvoice::Decimal>& percent)
{
    std::string full, shortSuffix;
    if (discount && percent) {
        const std::string amount = GermanAmount(*discount) + " EUR";
        full = " abzgl. " + GermanAmount(*percent) + " Prozent Skonto " + amount;
        shortSuffix = " Skonto " + amount;
    }
    const auto withSuffix = [&](const std::string& base) {
        for (const std::string* suffix : {&full, &shortSuffix})
            if (base.size() + suffix->size() <= kMaxRemittance)
                return base + *suffix;
        return base;
    };

    // The seller's own reference is what its bank matches on: never cut
    // (beyond the field's length).
    if (const std::string own = Fitted(SepaText(invoice.remittance), kMaxRemittance); !own.empty())
        return withSuffix(own);

    const std::string date = invoice.issueDate ? " vom " + invoice.issueDate->German() : std::string();
    std::string number = Fitted(SepaText(invoice.number), kMaxRemittance);
    const std::size_t room = kMaxRemittance - std::string("Rechnung ").size() - date.size();
    if (number.size() > room)
        number = Fitted(number, room);
    return withSuffix(number.empty() ? "Rechnung" + date : "Rechnung " + number + date);
}

} // namespace pay
