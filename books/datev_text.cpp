/*
 * Turns UTF-8 texts, invoice numbers and decimals into the strings a batch line holds.
 * ToWindows1252 walks the text in clusters, a character with the combining accents behind it, and
 * leaves to pay::SepaText whatever has no single byte in the code page. Cut counts bytes, so it
 * has to come after that conversion: on UTF-8 it could split a character.
 */
#include "books/datev_text.h"

#include "pay/sepa_text.h"
#include "platform/textcodec.h"

namespace books
{

namespace
{

bool IsCombining(char32_t cp)
{
    return cp >= 0x300 && cp <= 0x36F;
}

// `i` and `len` must span one whole sequence, as nothing is checked here. The lead byte gives its
// low bits, each further byte six more: "ü" is C3 BC, so 3 << 6 | 3C = FC.
char32_t CodePoint(std::string_view s, std::size_t i, std::size_t len)
{
    const auto b = static_cast<unsigned char>(s[i]);
    char32_t cp = len == 1 ? b : len == 2 ? b & 0x1F : len == 3 ? b & 0x0F : b & 0x07;
    for (std::size_t k = 1; k < len; ++k)
        cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
    return cp;
}

bool IsDatevDocumentChar(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '$' || c == '&' ||
           c == '%' || c == '*' || c == '+' || c == '-' || c == '/';
}

} // namespace

std::string ToWindows1252(std::string_view utf8)
{
    std::string out;
    out.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size();) {
        const auto lead = static_cast<unsigned char>(utf8[i]);
        // Plain ASCII not followed by an accent (U+0300..U+036F start with CC or CD).
        if (lead < 0x80 && (i + 1 == utf8.size() || (static_cast<unsigned char>(utf8[i + 1]) & 0xFE) != 0xCC)) {
            out += lead < 0x20 || lead == 0x7F ? ' ' : char(lead);
            ++i;
            continue;
        }
        const std::size_t len = Utf8SequenceLength(utf8, i);
        if (len == 0) {
            // Only the five bytes that the code page leaves undefined go.
            const std::string asUtf8 = Windows1252ToUtf8(utf8.substr(i, 1));
            const char32_t was = CodePoint(asUtf8, 0, asUtf8.size());
            out += Windows1252Byte(was) >= 0 ? utf8[i] : ' ';
            ++i;
            continue;
        }
        const char32_t cp = CodePoint(utf8, i, len);
        // A character with the accents that follow it: one cluster.
        std::size_t end = i + len;
        while (end < utf8.size()) {
            const std::size_t next = Utf8SequenceLength(utf8, end);
            if (next == 0 || !IsCombining(CodePoint(utf8, end, next)))
                break;
            end += next;
        }
        const int byte = Windows1252Byte(cp);
        // The byte stands only for a character alone; with an accent behind it the whole cluster
        // goes to the SEPA text, or the accent would be lost.
        if (end == i + len && byte >= 0) {
            out += cp < 0x20 || cp == 0x7F ? ' ' : char(byte);
        } else {
            // The SEPA text knows every Latin letter's plain form.
            out += pay::SepaText(utf8.substr(i, end - i));
        }
        i = end;
    }
    return out;
}

std::string Cut(std::string_view text, std::size_t max)
{
    text = text.substr(0, max);
    // The cut itself can leave a blank at the end: "Miete Mai" at 6 is "Miete ", then "Miete".
    while (!text.empty() && text.back() == ' ')
        text.remove_suffix(1);
    return std::string(text);
}

std::string DocumentField(std::string_view number)
{
    std::string out;
    for (std::size_t i = 0; i < number.size();) {
        const char c = number[i];
        const std::size_t len = Utf8SequenceLength(number, i);
        // A broken byte still moves on by one, and a longer character is passed whole, so "ü"
        // gives one "-", not two.
        i += len == 0 ? 1 : len;
        if (c == ' ' || c == '\t')
            continue;
        out += len == 1 && IsDatevDocumentChar(c) ? c : '-';
    }
    return out.size() > kMaxDocumentField ? out.substr(out.size() - kMaxDocumentField) : out;
}

std::string DatevAmount(const einvoice::Decimal& d)
{
    std::string s = d.ToString(2);
    // Counts on ToString(2) writing a point for whole amounts too.
    s[s.find('.')] = ',';
    return s;
}

std::string RateText(const einvoice::Decimal& rate)
{
    std::string s = rate.ToString(rate.scale);
    if (const std::size_t point = s.find('.'); point != std::string::npos) {
        // Zeros go only behind a point, so "20" stays; "5.50" gives "5,5" and "19.00" ends as
        // "19".
        while (s.back() == '0')
            s.pop_back();
        if (s.back() == '.')
            s.pop_back();
        else
            s[point] = ',';
    }
    return s;
}

} // namespace books
