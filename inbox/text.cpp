/*
 * Checks the shape of German numbers without converting them, and blanks out ASCII control bytes
 * while leaving UTF-8 sequences whole.
 */
#include "inbox/text.h"

#include <algorithm>

namespace skonto
{

namespace
{

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

} // namespace

bool IsGermanNumber(std::string_view text)
{
    if (!text.empty() && text.front() == '-')
        text.remove_prefix(1);
    const std::size_t comma = text.find(',');
    std::string_view integer = text.substr(0, comma);
    if (comma != std::string_view::npos) {
        const std::string_view fraction = text.substr(comma + 1);
        // A comma needs decimals after it: "2," is refused.
        if (fraction.empty() || !std::all_of(fraction.begin(), fraction.end(), IsDigit))
            return false;
    }
    if (integer.empty())
        return false;
    if (integer.find('.') == std::string_view::npos)
        return std::all_of(integer.begin(), integer.end(), IsDigit);
    // Grouped: 1 to 3 digits, then groups of exactly three.
    const std::size_t first = integer.find('.');
    if (first == 0 || first > 3)
        return false;
    // After the first dot, each fourth place must be a dot and the others digits: in "1.190.000"
    // the dots are at 1 and 5.
    for (std::size_t i = 0; i < integer.size(); ++i) {
        const bool dotPlace = i >= first && (i - first) % 4 == 0;
        if (dotPlace ? integer[i] != '.' : !IsDigit(integer[i]))
            return false;
    }
    // Makes sure the last group is full: "1.190" leaves 4 characters from the dot on, "1.19" only
    // 3.
    return (integer.size() - first) % 4 == 0;
}

std::string OneLine(std::string_view s)
{
    std::string out(s);
    for (char& c : out)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
            c = ' ';
    return out;
}

} // namespace skonto
