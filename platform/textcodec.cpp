/*
 * Converts between raw file bytes, UTF-8 and Windows-1252, and writes text as JSON literals.
 * Everything that judges UTF-8 rests on one strict sequence check, which reports zero for a bad
 * start, so callers can stop, fall back or replace a byte. Decoding tries that check over the
 * whole text first and converts through the high-control table only when it fails. The same table,
 * searched backwards, gives the byte for a code point. The functions keep no state between calls.
 */
#include "platform/textcodec.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>

namespace
{

// Code points of bytes 0x80-0x9F; the rest of Windows-1252 equals Latin-1.
constexpr std::array<char16_t, 32> kHighControls = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// Writes at most three bytes, enough for the callers here: the table's largest entry is U+2122 and
// the other input is a single byte. For example 0x20AC becomes E2 82 AC, from its top 4, middle 6
// and low 6 bits.
void AppendUtf8(std::string& out, char32_t cp)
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

bool IsContinuation(unsigned char b)
{
    return (b & 0xC0) == 0x80;
}

// Length of the sequence a lead byte announces; 0 for a byte that cannot lead.
std::size_t SequenceLength(unsigned char b)
{
    if (b < 0x80)
        return 1;
    // 0xC0 and 0xC1 are left out because they could only begin overlong forms of ASCII.
    if (b >= 0xC2 && b <= 0xDF)
        return 2;
    if (b >= 0xE0 && b <= 0xEF)
        return 3;
    if (b >= 0xF0 && b <= 0xF4)
        return 4;
    return 0;
}

} // namespace

std::size_t Utf8SequenceLength(std::string_view s, std::size_t i)
{
    const std::size_t n = s.size();
    if (i >= n)
        return 0;
    const auto b0 = static_cast<unsigned char>(s[i]);
    const std::size_t len = SequenceLength(b0);
    // i < n holds here, so n - i cannot wrap; a sequence cut off by the end of the text counts as
    // none.
    if (len == 0 || n - i < len)
        return 0;
    for (std::size_t k = 1; k < len; ++k)
        if (!IsContinuation(static_cast<unsigned char>(s[i + k])))
            return 0;
    if (len >= 3) {
        const auto b1 = static_cast<unsigned char>(s[i + 1]);
        if (b0 == 0xE0 && b1 < 0xA0) // overlong
            return 0;
        if (b0 == 0xED && b1 >= 0xA0) // surrogate
            return 0;
        if (b0 == 0xF0 && b1 < 0x90) // overlong
            return 0;
        if (b0 == 0xF4 && b1 >= 0x90) // above U+10FFFF
            return 0;
    }
    return len;
}

bool IsValidUtf8(std::string_view s)
{
    for (std::size_t i = 0, len = 0; i < s.size(); i += len)
        if ((len = Utf8SequenceLength(s, i)) == 0)
            return false;
    return true;
}

std::string Windows1252ToUtf8(std::string_view bytes)
{
    std::string out;
    out.reserve(bytes.size() + bytes.size() / 2);
    for (char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        if (b >= 0x80 && b < 0xA0)
            AppendUtf8(out, kHighControls[b - 0x80]);
        else
            AppendUtf8(out, b);
    }
    return out;
}

int Windows1252Byte(char32_t cp)
{
    if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF))
        return int(cp);
    // Must come before the search: the table maps the undefined bytes to themselves, so U+0081
    // would otherwise be found and returned as 0x81.
    if (cp < 0x100)
        return -1;
    const auto it = std::find(kHighControls.begin(), kHighControls.end(), cp);
    return it == kHighControls.end() ? -1 : 0x80 + int(it - kHighControls.begin());
}

std::string DecodeFileText(std::string_view bytes)
{
    if (IsValidUtf8(bytes))
        return std::string(bytes);
    return Windows1252ToUtf8(bytes);
}

std::size_t Utf8SafePrefixLength(std::string_view s, std::size_t maxBytes)
{
    if (s.size() <= maxBytes)
        return s.size();
    // Look back at most three bytes for the lead byte of the sequence that
    // straddles the cut; stray continuation bytes are cut like any byte.
    for (std::size_t back = 1; back <= 4 && back <= maxBytes; ++back) {
        const std::size_t pos = maxBytes - back;
        const auto b = static_cast<unsigned char>(s[pos]);
        if (IsContinuation(b))
            continue;
        const std::size_t len = SequenceLength(b);
        // A sequence longer than the distance to the cut is dropped whole. With "a" and the euro
        // sign (61 E2 82 AC) and a limit of 3, the lead is found at back 2, its length 3 exceeds
        // that, and the result is 1.
        return (len > back) ? pos : maxBytes;
    }
    return maxBytes;
}

bool EqualsIgnoringAsciiCase(std::string_view a, std::string_view b)
{
    // Bytes outside A-Z pass through unchanged, and the four-iterator comparison makes texts of
    // different length unequal.
    const auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; };
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [&](char x, char y) { return lower(x) == lower(y); });
}

std::string JsonString(std::string_view s)
{
    std::string out;
    out.reserve(s.size() + 2);
    out += '"';
    for (std::size_t i = 0; i < s.size();) {
        const char c = s[i];
        const std::size_t n = Utf8SequenceLength(s, i);
        if (n == 0) {
            out += "\xEF\xBF\xBD";
            // Only one byte is skipped, so each bad byte gets its own U+FFFD and a valid sequence
            // right after it is still found.
            ++i;
            continue;
        }
        if (n > 1) {
            // C1 and the bidi controls as escapes: the parsed string is the
            // same, and nothing reading the file raw is turned around. (The
            // e-invoice reader's ShownText escapes the same set for people;
            // it cannot use the layer.)
            char32_t cp = static_cast<unsigned char>(c) & (0x7F >> n);
            // The mask has left the lead byte's payload bits, and each continuation byte adds six.
            // E2 80 AE gives 0x2, then 0x80, then 0x202E, which is written as an escape.
            for (std::size_t k = 1; k < n; ++k)
                cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
            const bool hidden = (cp >= 0x80 && cp <= 0x9F) || (cp >= 0x202A && cp <= 0x202E) ||
                                (cp >= 0x2066 && cp <= 0x2069) || cp == 0x200E || cp == 0x200F || cp == 0x061C;
            if (hidden) {
                // Each code point escaped here is below 0x10000, so four digits suffice without a
                // surrogate pair: six characters and the terminator fit in eight.
                char buf[8];
                std::snprintf(buf, sizeof buf, "\\u%04x", unsigned(cp));
                out += buf;
            } else {
                out.append(s, i, n);
            }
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
