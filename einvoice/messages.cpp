/*
 * Builds the German sentences the reader reports and makes outside text fit to show. The error
 * builders pair an ErrorKind with a sentence naming the file, and Sentence closes those that end
 * in a caller's detail. AddWarning keeps a record's warning list bounded and free of repeats.
 * ShownText walks a string by code points through CodePoint and asks IsHiddenControl which of the
 * decoded ones to escape. Nothing here keeps state between calls.
 */
#include "einvoice/messages.h"

#include <algorithm>
#include <cstdio>
#include <utility>

#include "einvoice/limits.h"

namespace einvoice
{

namespace
{

// Details may be bare clauses or an exception's own words, so a period is added only where none
// stands; an empty text becomes ".".
std::string Sentence(std::string_view text)
{
    std::string s(text);
    if (s.empty() || s.back() != '.')
        s += '.';
    return s;
}

// The code point at `i` and its length in bytes; length 0 when the bytes
// there are no UTF-8.
std::pair<char32_t, std::size_t> CodePoint(std::string_view s, std::size_t i)
{
    const auto b = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char lead = b(i);
    if (lead < 0x80)
        return {lead, 1};
    // C0 and C1 could only start overlong two-byte forms and F5 upward lies past U+10FFFF, so they
    // get length 0, as does a stray continuation byte.
    const std::size_t n = lead >= 0xC2 && lead <= 0xDF   ? 2
                          : lead >= 0xE0 && lead <= 0xEF ? 3
                          : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                         : 0;
    if (n == 0 || i + n > s.size())
        return {0, 0};
    // Keeps the lead byte's payload bits: E2 80 AE has n = 3, so E2 & 0F gives 2, and the two
    // rounds below make 0x80, then 0x202E.
    char32_t c = lead & (0x7F >> n);
    for (std::size_t k = 1; k < n; ++k) {
        if ((b(i + k) & 0xC0) != 0x80)
            return {0, 0};
        c = (c << 6) | (b(i + k) & 0x3F);
    }
    const bool overlong = (n == 3 && c < 0x800) || (n == 4 && c < 0x10000);
    if (overlong || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
        return {0, 0};
    return {c, n};
}

} // namespace

ReadError CannotOpenError(const std::string& name, std::string_view why)
{
    return {ErrorKind::CannotOpen, "Die Datei '" + name + "' kann nicht geöffnet werden: " + Sentence(why)};
}

ReadError NotAnInvoiceError(const std::string& name)
{
    return {ErrorKind::NotAnInvoice, "Die Datei '" + name + "' enthält keine E-Rechnung."};
}

ReadError DamagedError(const std::string& name, std::string_view detail)
{
    return {ErrorKind::Damaged, "Die Datei '" + name + "' ist beschädigt: " + Sentence(detail)};
}

ReadError RefusedError(const std::string& name, std::string_view detail)
{
    return {ErrorKind::Refused, "Die Datei '" + name + "' wird nicht gelesen: " + Sentence(detail)};
}

std::string NoSkontoMessage(const std::string& name)
{
    return "Die Datei '" + name + "' enthält keine Skonto-Angabe.";
}

std::string CreditNoteMessage(const std::string& name)
{
    return "Die Datei '" + name + "' ist eine Gutschrift, keine Rechnung: es ist nichts zu bezahlen.";
}

const char* MissingFieldText(MissingField field)
{
    switch (field) {
    case MissingField::Number:
        return "die Rechnungsnummer";
    case MissingField::IssueDate:
        return "das Rechnungsdatum";
    case MissingField::Currency:
        return "die Währung";
    case MissingField::AmountDue:
        return "der Zahlbetrag";
    case MissingField::InvalidCurrency:
        return "eine gültige Währung";
    // Leaves the switch for the return at the end, so the function returns a phrase on every path.
    case MissingField::Seller:
        break;
    }
    return "der Name des Verkäufers";
}

std::string IncompleteMessage(const std::string& name, MissingField field)
{
    return "Die Datei '" + name + "' ist unvollständig: es fehlt " + MissingFieldText(field);
}

void AddWarning(std::vector<std::string>& warnings, std::string text)
{
    // Looked up before the bound is tested, so a repeat never brings on the notice of omissions.
    if (std::find(warnings.begin(), warnings.end(), text) != warnings.end())
        return;
    if (warnings.size() < kMaxWarnings)
        warnings.push_back(std::move(text));
    else if (warnings.size() == kMaxWarnings)
        warnings.push_back("Weitere Hinweise zu dieser Datei wurden ausgelassen.");
}

std::string Excerpt(std::string_view text, std::size_t max)
{
    if (text.size() <= max)
        return std::string(text);
    // text[cut] is the first byte dropped; while it is a continuation byte, the cut would split a
    // character and moves back. The "…" comes on top of `max`.
    std::size_t cut = max;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80)
        --cut;
    return std::string(text.substr(0, cut)) + "…";
}

bool IsHiddenControl(char32_t c)
{
    return (c >= 0x80 && c <= 0x9F) || (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069) || c == 0x200E ||
           c == 0x200F || c == 0x061C;
}

std::string ShownText(std::string_view s)
{
    std::string out;
    out.reserve(s.size());
    char buf[16];
    for (std::size_t i = 0; i < s.size();) {
        const auto [c, n] = CodePoint(s, i);
        if (n == 0) {
            std::snprintf(buf, sizeof buf, "\\x%02x", static_cast<unsigned char>(s[i]));
            out += buf;
            // Steps over one byte only, so a valid character right after a broken sequence is
            // still shown.
            ++i;
            continue;
        }
        if (c == '\n') {
            out += "\\n";
        } else if (c == '\r') {
            out += "\\r";
        } else if ((c < 0x20 && c != '\t') || c == 0x7F) {
            std::snprintf(buf, sizeof buf, "\\x%02x", unsigned(c));
            // Must follow the decoding: the bytes C2 85 are U+0085 and come out as "<U+0085>",
            // while a lone 85 was already shown as "\x85".
            out += buf;
        } else if (IsHiddenControl(c)) {
            std::snprintf(buf, sizeof buf, "<U+%04X>", unsigned(c));
            out += buf;
        } else {
            out.append(s, i, n);
        }
        i += n;
    }
    return out;
}

} // namespace einvoice
