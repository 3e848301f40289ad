/*
 * Brings account numbers and bank codes into one electronic form and checks them. Text passes
 * through normalization first, because the checks accept upper-case ASCII letters and digits only
 * and treat blanks as errors. The table of country lengths backs the form test, the full validity
 * test and the German explanation, so a country missing there is refused by all three. The
 * functions keep no state between calls.
 */
#include "einvoice/iban.h"

#include <algorithm>
#include <iterator>

namespace einvoice
{

namespace
{

// `code` has room for the terminating zero, so it can be compared as a string.
struct CountryLength {
    char code[3];
    int length;
};

// The IBAN registry's countries and the length of their IBANs, sorted by code.
constexpr CountryLength kLengths[] = {
    {"AD", 24}, {"AE", 23}, {"AL", 28}, {"AT", 20}, {"AZ", 28}, {"BA", 20}, {"BE", 16}, {"BG", 22}, {"BH", 22},
    {"BI", 27}, {"BR", 29}, {"BY", 28}, {"CH", 21}, {"CR", 22}, {"CY", 28}, {"CZ", 24}, {"DE", 22}, {"DJ", 27},
    {"DK", 18}, {"DO", 28}, {"EE", 20}, {"EG", 29}, {"ES", 24}, {"FI", 18}, {"FK", 18}, {"FO", 18}, {"FR", 27},
    {"GB", 22}, {"GE", 22}, {"GI", 23}, {"GL", 18}, {"GR", 27}, {"GT", 28}, {"HN", 28}, {"HR", 21}, {"HU", 28},
    {"IE", 22}, {"IL", 23}, {"IQ", 23}, {"IS", 26}, {"IT", 27}, {"JO", 30}, {"KW", 30}, {"KZ", 20}, {"LB", 28},
    {"LC", 32}, {"LI", 21}, {"LT", 20}, {"LU", 20}, {"LV", 21}, {"LY", 25}, {"MC", 27}, {"MD", 24}, {"ME", 22},
    {"MK", 19}, {"MN", 20}, {"MR", 27}, {"MT", 31}, {"MU", 30}, {"NI", 28}, {"NL", 18}, {"NO", 15}, {"OM", 23},
    {"PK", 24}, {"PL", 28}, {"PS", 29}, {"PT", 25}, {"QA", 29}, {"RO", 24}, {"RS", 22}, {"RU", 33}, {"SA", 24},
    {"SC", 31}, {"SD", 18}, {"SE", 24}, {"SI", 19}, {"SK", 24}, {"SM", 27}, {"SO", 23}, {"ST", 25}, {"SV", 28},
    {"TL", 23}, {"TN", 24}, {"TR", 26}, {"UA", 29}, {"VA", 22}, {"VG", 24}, {"XK", 20}, {"YE", 30},
};

// Binary search, so `kLengths` must stay sorted by code; an entry out of order could hide itself
// or others. An unknown country gives 0, which no IBAN length equals.
int LengthOf(std::string_view country)
{
    const auto* it = std::lower_bound(std::begin(kLengths), std::end(kLengths), country,
                                      [](const CountryLength& c, std::string_view k) { return c.code < k; });
    return it != std::end(kLengths) && it->code == country ? it->length : 0;
}

bool IsUpper(char c)
{
    return c >= 'A' && c <= 'Z';
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

std::string NormalizeOnce(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n')
            continue;
        // On the last byte `compare` sees one character only, so a lone trailing C2 is kept.
        if (text.compare(i, 2, "\xC2\xA0") == 0) { // U+00A0 in UTF-8
            ++i;
            continue;
        }
        out += c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c;
    }
    return out;
}

} // namespace

// Repeats the pass until nothing changes: C2 C2 A0 A0 loses its inner pair first, and the C2 A0
// left over goes in the next pass. Letters are already in upper case after the first pass, so
// later changes only shorten the text and the loop ends.
std::string NormalizeIban(std::string_view text)
{
    std::string out = NormalizeOnce(text);
    // Dropping a no-break space can join the bytes of another.
    for (std::string again = NormalizeOnce(out); again != out; again = NormalizeOnce(out))
        out = std::move(again);
    return out;
}

// Looks at the first four characters only: "DE89" passes, whatever the length or check digits.
bool HasIbanForm(std::string_view id)
{
    return id.size() >= 4 && IsUpper(id[0]) && IsUpper(id[1]) && IsDigit(id[2]) && IsDigit(id[3]) &&
           LengthOf(id.substr(0, 2)) > 0;
}

bool HasBicForm(std::string_view bic)
{
    if (bic.size() != 8 && bic.size() != 11)
        return false;
    for (std::size_t i = 0; i < bic.size(); ++i)
        if (!(IsUpper(bic[i]) || (i >= 6 && IsDigit(bic[i]))))
            return false;
    return true;
}

bool IsValidIban(std::string_view iban)
{
    if (iban.size() < 5 || !IsUpper(iban[0]) || !IsUpper(iban[1]) || !IsDigit(iban[2]) || !IsDigit(iban[3]))
        return false;
    if (LengthOf(iban.substr(0, 2)) != int(iban.size()))
        return false;
    // The account part first, then country and check digits; letters count 10..35.
    int rest = 0;
    // Taking the remainder at each step keeps the number within an int. For DE89370400440532013000
    // the account part leaves 16; D gives 1613 % 97 = 61, E gives 6114 % 97 = 3, then 8 gives 38
    // and 9 gives 389 % 97 = 1.
    for (std::size_t i = 0; i < iban.size(); ++i) {
        const char c = iban[(i + 4) % iban.size()];
        if (IsDigit(c))
            rest = (rest * 10 + (c - '0')) % 97;
        else if (IsUpper(c))
            rest = (rest * 100 + (c - 'A' + 10)) % 97;
        else
            return false;
    }
    return rest == 1;
}

// The checks run from general to specific, and the first that fails supplies the message.
std::string IbanProblem(std::string_view iban)
{
    if (iban.empty())
        return "Bitte geben Sie die IBAN ein.";
    for (const char c : iban)
        if (!IsUpper(c) && !IsDigit(c))
            return "Eine IBAN hat nur Buchstaben und Ziffern.";
    if (iban.size() < 4 || !IsUpper(iban[0]) || !IsUpper(iban[1]) || !IsDigit(iban[2]) || !IsDigit(iban[3]))
        return "Eine IBAN beginnt mit dem Länderkennzeichen und zwei Prüfziffern (DE89…).";
    const std::string country(iban.substr(0, 2));
    const int length = LengthOf(country);
    if (length == 0)
        return "Für das Länderkennzeichen " + country + " gibt es keine IBAN.";
    if (int(iban.size()) != length)
        return "Eine IBAN aus " + country + " hat " + std::to_string(length) + " Stellen, diese hat " +
               std::to_string(iban.size()) + ".";
    // Characters, prefix, country and length have passed by now, so only the remainder can fail
    // here.
    if (!IsValidIban(iban))
        return "Die Prüfziffern passen nicht: bitte Stelle für Stelle vergleichen.";
    return {};
}

std::string NormalizeBic(std::string_view text)
{
    return NormalizeIban(text);
}

} // namespace einvoice
