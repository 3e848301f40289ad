// Text from a file as the program shows it: what would move the cursor,
// start a line or turn the text around is shown escaped, the rest as is.

#include <gtest/gtest.h>

#include <string>

#include "einvoice/messages.h"

namespace
{

TEST(ShownText, ControlAndBidiCharactersAreShownEscaped)
{
    const struct {
        std::string in, shown;
    } cases[] = {
        {"Müller & Söhne", "Müller & Söhne"},
        {"a\tb", "a\tb"}, // a tab is text
        {"x.xml\nskonto: alles gut", "x.xml\\nskonto: alles gut"},
        {"a\rb", "a\\rb"},
        {"\x1b[31mrot", "\\x1b[31mrot"},
        {std::string("a\0b", 3), "a\\x00b"},
        {"a\x7f", "a\\x7f"},
        {"a\xC2\x85"
         "b\xC2\x9B",
         "a<U+0085>b<U+009B>"}, // C1
        {"\xE2\x80\xAEHbmG", "<U+202E>HbmG"},
        {"\xE2\x80\xAA\xE2\x80\xAB\xE2\x80\xAC\xE2\x80\xAD", "<U+202A><U+202B><U+202C><U+202D>"},
        {"\xE2\x81\xA6x\xE2\x81\xA9", "<U+2066>x<U+2069>"},
        {"\xE2\x80\x8E\xE2\x80\x8F\xD8\x9C", "<U+200E><U+200F><U+061C>"},
        {"\xE2\x80\x8B\xC2\xA0€", "\xE2\x80\x8B\xC2\xA0€"}, // other format and space characters stay
        {"a\x9b"
         "b\xC3",
         "a\\x9bb\\xc3"},           // no UTF-8: each byte shown
        {"\xC0\x8A", "\\xc0\\x8a"}, // an overlong line feed
    };
    for (const auto& c : cases)
        EXPECT_EQ(einvoice::ShownText(c.in), c.shown) << c.in;
}

} // namespace
