// Transliteration to the SEPA character set, and the lengths the schema and
// the banks allow.
#include "pay/sepa_text.h"

#include <algorithm>
#include <iterator>
#include <optional>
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

struct EpcRow {
    char32_t cp;
    const char* basic;
};
// Compose searches by base and then by mark, so the rows must be sorted in that order.
struct Composition {
    char32_t base, mark, composed;
};
struct Singleton {
    char32_t from, to;
};
struct CombiningClass {
    char32_t mark;
    int ccc;
};

#include "pay/sepa_charset.inc"

// The overloads let one comparison take a table row on one side and a bare code point on the
// other. Find needs both orders: lower_bound compares row with key, the check after it key with
// row.
constexpr char32_t KeyOf(char32_t cp)
{
    return cp;
}
constexpr char32_t KeyOf(const EpcRow& r)
{
    return r.cp;
}
constexpr char32_t KeyOf(const Singleton& r)
{
    return r.from;
}
constexpr char32_t KeyOf(const CombiningClass& r)
{
    return r.mark;
}

// Binary search: the rows must be sorted by `less`, or entries are missed without any error.
// lower_bound gives the first row not below the key, and the second test tells a hit from the next
// larger row. Null means no such row.
template <typename Row, typename Key, typename Less>
const Row* Find(const Row* begin, const Row* end, const Key& key, Less less)
{
    const Row* it = std::lower_bound(begin, end, key, less);
    return it != end && !less(key, *it) ? it : nullptr;
}

char32_t Canonical(char32_t cp)
{
    // Replaces once and does not look the result up again, so a row must lead straight to the
    // final character.
    const auto* row = Find(std::begin(kSingletons), std::end(kSingletons), cp,
                           [](const auto& a, const auto& b) { return KeyOf(a) < KeyOf(b); });
    return row ? row->to : cp;
}

int CombiningClassOf(char32_t cp)
{
    // Unicode has no combining marks below U+0300, so plain Latin text skips the search.
    if (cp < 0x300)
        return 0;
    const auto* row = Find(std::begin(kCombiningClass), std::end(kCombiningClass), cp,
                           [](const auto& a, const auto& b) { return KeyOf(a) < KeyOf(b); });
    return row ? row->ccc : 0;
}

std::optional<char32_t> Compose(char32_t base, char32_t mark)
{
    // The 0 only fills the field; the comparison looks at base and mark alone.
    const Composition key{base, mark, 0};
    const auto* row =
        Find(std::begin(kCompose), std::end(kCompose), key, [](const Composition& a, const Composition& b) {
            return a.base != b.base ? a.base < b.base : a.mark < b.mark;
        });
    if (row)
        return row->composed;
    return std::nullopt;
}

// Windows-1252's characters at 0x80..0x9F (0: none there).
constexpr char16_t kCp1252[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                  0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                  0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                  0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// Decodes one UTF-8 sequence at `i`; a byte that starts none is taken as the
// Windows-1252 character it would be.
char32_t Decode(std::string_view s, std::size_t& i)
{
    const auto b = static_cast<unsigned char>(s[i]);
    // The lead byte's top bits give the length: 110 means 2, 1110 means 3, 11110 means 4. A
    // continuation byte or 0xF8 and above gives 0 and goes the Windows-1252 way.
    int len = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 0;
    // Checked before the loop, so a sequence cut off at the end of the text is not read past it.
    bool valid = len > 0 && i + std::size_t(len) <= s.size();
    char32_t cp = len == 1 ? b : len == 2 ? b & 0x1F : len == 3 ? b & 0x0F : b & 0x07;
    for (int k = 1; valid && k < len; ++k) {
        const auto c = static_cast<unsigned char>(s[i + std::size_t(k)]);
        valid = (c & 0xC0) == 0x80;
        cp = (cp << 6) | (c & 0x3F);
    }
    // A longer form than needed is refused: C1 81 would otherwise decode to 0x41, a second
    // spelling of "A".
    if (valid && ((len == 2 && cp < 0x80) || (len == 3 && cp < 0x800) || (len == 4 && cp < 0x10000)))
        valid = false; // overlong
    if (!valid) {
        // Steps over one byte only, so the bytes after a bad lead are decoded afresh. In a
        // Windows-1252 "Müller" the byte FC becomes "ü" and the "l" after it survives.
        ++i;
        return b >= 0xA0 ? char32_t(b) : b >= 0x80 ? char32_t(kCp1252[b - 0x80]) : char32_t(b);
    }
    i += std::size_t(len);
    return cp;
}

// The text's code points in composed form: singletons replaced, and each
// combining mark joined to the letter before it where Unicode composes the
// two (a mark is blocked by one of the same or a higher class between).
std::u32string Composed(std::string_view utf8)
{
    std::u32string out;
    out.reserve(utf8.size());
    // Index in `out` of the last character of class 0, the one a following mark may join; npos
    // until there is one.
    std::size_t starter = std::u32string::npos;
    int lastClass = 0;
    for (std::size_t i = 0; i < utf8.size();) {
        const char32_t cp = Canonical(Decode(utf8, i));
        const int ccc = CombiningClassOf(cp);
        // A mark may join when it directly follows the starter or its class is above that of the
        // last mark kept. After a kept mark of class 220, one of class 230 may still join, a
        // second 220 may not. A joined mark is not appended and leaves lastClass alone, so "u"
        // with U+0308 becomes "ü" and can take a further mark.
        if (starter != std::u32string::npos && (ccc > lastClass || out.size() == starter + 1))
            if (const auto joined = Compose(out[starter], cp)) {
                out[starter] = *joined;
                continue;
            }
        if (ccc == 0) {
            starter = out.size();
            lastClass = 0;
        } else {
            lastClass = ccc;
        }
        out += cp;
    }
    return out;
}

// What one composed character becomes, before the EPC table is asked.
std::optional<std::string_view> OwnRule(char32_t cp)
{
    switch (cp) {
    // The German banks' own forms.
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
    case U'ẞ':
        return "SS";
    // Cyrillic letters the table has no Latin for.
    case U'ы':
        return "y";
    case U'Ы':
        return "Y";
    case U'ё':
    case U'э':
        return "e";
    case U'Ё':
    case U'Э':
        return "E";
    case U'і':
        return "i";
    case U'І':
        return "I";
    case U'ї':
        return "yi";
    case U'Ї':
        return "Yi";
    case U'є':
        return "ye";
    case U'Є':
        return "Ye";
    // Signs the table leaves to XML or drops.
    case U'&':
        // "A & B" thus becomes "A + B", and no "&" is left for the XML escaping.
        return "+";
    case U'\'':
    case U'„':
    case U'“':
    case U'”':
    case U'‚':
    case U'‘':
    case U'’':
    case U'«':
    case U'»':
    case U'‹':
    case U'›':
        return "'";
    case U'–':
    case U'—':
        return "-";
    case U'"':
    case U'<':
    case U'>':
        // Together with the blanks around it this shrinks to one in SepaText.
        return " ";
    default:
        return std::nullopt;
    }
}

std::string_view Converted(char32_t cp)
{
    // Asked first, so these forms win over both the ASCII test and the table.
    if (const auto own = OwnRule(cp))
        return *own;
    if (cp < 0x80 && IsSepaChar(char(cp))) {
        // Static because the returned view points into it and must outlive the call. Each index
        // holds its own character, so substr(cp, 1) is that character.
        static const std::string kAscii = [] {
            std::string s(0x80, ' ');
            for (int c = 0; c < 0x80; ++c)
                s[std::size_t(c)] = char(c);
            return s;
        }();
        return std::string_view(kAscii).substr(cp, 1);
    }
    const auto* row = Find(std::begin(kEpcTable), std::end(kEpcTable), cp,
                           [](const auto& a, const auto& b) { return KeyOf(a) < KeyOf(b); });
    // A character without a row becomes a blank, so the words on either side stay apart.
    return row ? std::string_view(row->basic) : std::string_view(" ");
}

} // namespace

// Joins the converted characters and keeps one blank of each run, also where the blanks come from
// different characters. One blank may remain at either end; Fitted removes it.
std::string SepaText(std::string_view utf8)
{
    std::string out;
    out.reserve(utf8.size());
    for (const char32_t cp : Composed(utf8))
        for (const char c : Converted(cp))
            if (c != ' ' || out.empty() || out.back() != ' ')
                out += c;
    return out;
}

std::string Fitted(std::string_view s, std::size_t max)
{
    // Counts bytes, which are characters only in SepaText's output, so transliterate first. The
    // cut comes before the trimming, and the result can be shorter than `max`: "ab cd" cut to 3
    // gives "ab".
    s = s.substr(0, max);
    while (!s.empty() && s.front() == ' ')
        s.remove_prefix(1);
    while (!s.empty() && s.back() == ' ')
        s.remove_suffix(1);
    return std::string(s);
}

// Brings an invoice number into the form of an id: no "//" inside, no "/" or blank at either end,
// at most kMaxSepaId long.
std::string EndToEndId(std::string_view number)
{
    std::string id;
    for (char c : SepaText(number))
        if (!(c == '/' && !id.empty() && id.back() == '/'))
            id += c;
    // Cutting can leave a blank or a "/" at the end again.
    for (;;) {
        // Repeats until nothing changes, as removing a "/" can lay a blank bare and the other way
        // round: "/ /A" becomes " /A", then "A". Each further round shortens the id, so the loop
        // ends.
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

// The first holder of an id keeps it and later ones get a number: "A", "A", "A" become "A", "A-2",
// "A-3". Made-up ids count as used too, so in "A", "A", "A-2" the last becomes "A-2-2".
void MakeUnique(std::vector<std::string>& ids)
{
    std::set<std::string> used;
    for (std::string& id : ids) {
        if (used.insert(id).second)
            continue;
        for (int n = 2;; ++n) {
            const std::string suffix = "-" + std::to_string(n);
            // The id gives way to the suffix, so the result stays within kMaxSepaId even when the
            // number gains a digit.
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
    // The sign is set aside so that it does not count as a digit: "-123.00" would otherwise come
    // out as "-.123,00".
    if (!plain.empty() && plain.front() == '-') {
        sign = "-";
        plain.erase(0, 1);
    }
    const std::size_t point = plain.find('.');
    const std::string whole = plain.substr(0, point);
    std::string grouped;
    for (std::size_t i = 0; i < whole.size(); ++i) {
        // A dot goes in wherever a multiple of three digits is still to come: for "1234" at i ==
        // 1, with three left, giving "1.234".
        if (i > 0 && (whole.size() - i) % 3 == 0)
            grouped += '.';
        grouped += whole[i];
    }
    return sign + grouped + "," + plain.substr(point + 1);
}

std::string RemittanceText(const einvoice::Invoice& invoice, const std::optional<einvoice::Decimal>& discount,
                           const std::optional<einvoice::Decimal>& percent)
{
    // Both stay empty without a discount, and withSuffix then returns the base unchanged.
    std::string full, shortSuffix;
    if (discount && percent) {
        const std::string amount = GermanAmount(*discount) + " EUR";
        full = " abzgl. " + GermanAmount(*percent) + " Prozent Skonto " + amount;
        shortSuffix = " Skonto " + amount;
    }
    const auto withSuffix = [&](const std::string& base) {
        // Takes the longer wording if it fits, else the shorter, else none. For 12.34 at 2 percent
        // these are " abzgl. 2,00 Prozent Skonto 12,34 EUR" and " Skonto 12,34 EUR". The base
        // itself is not shortened for them.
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
    // The date is kept whole and a long number is cut to what is left.
    const std::size_t room = kMaxRemittance - std::string("Rechnung ").size() - date.size();
    if (number.size() > room)
        number = Fitted(number, room);
    // `date` brings its own leading blank, so an empty number gives "Rechnung vom …" with a single
    // one.
    return withSuffix(number.empty() ? "Rechnung" + date : "Rechnung " + number + date);
}

} // namespace pay
