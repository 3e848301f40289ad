/*
 * Turns VAT IDs and seller names into plain comparison keys, going byte by byte with ASCII rules
 * that do not depend on the locale.
 */
#include "pay/seller_match.h"

#include "pay/sepa_text.h"

namespace pay
{

namespace
{

char Upper(char c)
{
    return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c;
}

char Lower(char c)
{
    return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}

// Expects a letter already lowered: an "A" would count as a gap.
bool IsLetterOrDigit(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

} // namespace

std::string NormalVatId(std::string_view vatId)
{
    std::string out;
    for (char c : vatId)
        if (c != ' ' && c != '.' && c != '-' && c != '\t')
            out += Upper(c);
    return out;
}

std::string NormalName(std::string_view name)
{
    std::string spelled;
    // Spelled out before SepaText, which turns "&" into "+", and the loop below would take that
    // for a gap.
    for (char c : name)
        spelled += c == '&' || c == '+' ? std::string(" und ") : std::string(1, c);
    std::string out;
    bool gap = false;
    for (char c : SepaText(spelled)) {
        c = Lower(c);
        if (!IsLetterOrDigit(c)) {
            gap = true;
            continue;
        }
        // The blank waits for the next letter, so none ends the name.
        if (gap && !out.empty())
            out += ' ';
        gap = false;
        out += c;
    }
    return out;
}

} // namespace pay
