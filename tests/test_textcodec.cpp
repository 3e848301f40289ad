// UTF-8 validation, Windows-1252 decoding and byte limits that respect UTF-8.
#include <string>

#include <gtest/gtest.h>

#include "platform/textcodec.h"

namespace
{

// `bytes` is a std::string because one case holds a NUL, at which a plain C string would end.
struct Utf8Case {
    const char* name;
    std::string bytes;
    bool valid;
};

TEST(TextCodec, IsValidUtf8)
{
    // The invalid rows sit on the edges of the format. C0 AF and E0 80 AF are longer spellings of
    // "/", ED A0 80 would be the surrogate U+D800, and F4 90 80 80 is U+110000, one past the
    // highest code point.
    const Utf8Case cases[] = {
        {"empty", "", true},
        {"ascii", "Skonto 2%", true},
        {"umlaut", "Gr\xC3\xBC\xC3\x9F", true},
        {"euro", "\xE2\x82\xAC", true},
        {"four byte", "\xF0\x9F\x98\x80", true},
        {"highest code point", "\xF4\x8F\xBF\xBF", true},
        {"embedded NUL", std::string("a\0b", 3), true},
        {"truncated two byte", "a\xC3", false},
        {"truncated three byte", "\xE2\x82", false},
        {"stray continuation", "\x80", false},
        {"overlong two byte", "\xC0\xAF", false},
        {"overlong three byte", "\xE0\x80\xAF", false},
        {"overlong four byte", "\xF0\x80\x80\xAF", false},
        {"surrogate", "\xED\xA0\x80", false},
        {"above U+10FFFF", "\xF4\x90\x80\x80", false},
        {"F5 lead", "\xF5\x80\x80\x80", false},
        {"latin-1 umlaut", "Gr\xFC\xDF", false},
        {"lead followed by ascii",
         "\xC3"
         "A",
         false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsValidUtf8(c.bytes), c.valid) << c.name;
}

TEST(TextCodec, Windows1252MapsEveryByte)
{
    // The five bytes Windows-1252 leaves undefined become the control character of the same
    // number, 0x81 for example U+0081, so every byte has a result.
    const struct {
        const char* name;
        unsigned char byte;
        const char* utf8;
    } cases[] = {
        {"NUL", 0x00, "\0"},
        {"ascii", 'A', "A"},
        {"DEL", 0x7F, "\x7F"},
        {"euro", 0x80, "\xE2\x82\xAC"},
        {"undefined 0x81 to C1", 0x81, "\xC2\x81"},
        {"low quote", 0x84, "\xE2\x80\x9E"},
        {"undefined 0x8D to C1", 0x8D, "\xC2\x8D"},
        {"undefined 0x8F to C1", 0x8F, "\xC2\x8F"},
        {"undefined 0x90 to C1", 0x90, "\xC2\x90"},
        {"trade mark", 0x99, "\xE2\x84\xA2"},
        {"undefined 0x9D to C1", 0x9D, "\xC2\x9D"},
        {"Y diaeresis", 0x9F, "\xC5\xB8"},
        {"no-break space", 0xA0, "\xC2\xA0"},
        {"section sign", 0xA7, "\xC2\xA7"},
        {"sharp s", 0xDF, "\xC3\x9F"},
        {"a umlaut", 0xE4, "\xC3\xA4"},
        {"y diaeresis", 0xFF, "\xC3\xBF"},
    };
    for (const auto& c : cases) {
        const std::string in(1, char(c.byte));
        // Read as a C string, the NUL row's expected text would be empty, so that one-byte string
        // is built here.
        const std::string expected = c.byte == 0 ? std::string(1, '\0') : std::string(c.utf8);
        EXPECT_EQ(Windows1252ToUtf8(in), expected) << c.name;
    }

    // All 256 bytes at once: valid UTF-8, one code point per byte.
    std::string all;
    for (int b = 0; b < 256; ++b)
        all += char(b);
    const std::string out = Windows1252ToUtf8(all);
    EXPECT_TRUE(IsValidUtf8(out));
    std::size_t leadBytes = 0;
    // Continuation bytes have the form 10xxxxxx and every other byte starts a code point. The euro
    // sign, E2 82 AC, therefore counts once.
    for (char c : out)
        leadBytes += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    EXPECT_EQ(leadBytes, 256u);
}

// Back from code points: every defined byte, and nothing for the code points
// the code page lacks (the C1 controls stand for no character in it).
TEST(TextCodec, Windows1252ByteOfACodePoint)
{
    const std::pair<char32_t, int> cases[] = {
        {U'A', 'A'},  {0x20AC, 0x80}, {0x201E, 0x84}, {0x2122, 0x99}, {0x0178, 0x9F}, {0x00A0, 0xA0}, {U'ß', 0xDF},
        {U'ÿ', 0xFF}, {0x0081, -1},   {0x009D, -1},   {0x0100, -1},   {0x010D, -1},   {0x2212, -1},   {0x1F600, -1},
    };
    for (auto [cp, byte] : cases)
        EXPECT_EQ(Windows1252Byte(cp), byte) << std::hex << std::uint32_t(cp);
}

TEST(TextCodec, DecodeFileTextTakesTheWholeTextOneWay)
{
    // Valid UTF-8 comes back unchanged; the next text is invalid as UTF-8, so FC and DF are
    // decoded as ü and ß.
    EXPECT_EQ(DecodeFileText("Gr\xC3\xBC\xC3\x9F"), "Gr\xC3\xBC\xC3\x9F");
    EXPECT_EQ(DecodeFileText("Gr\xFC\xDF"), "Gr\xC3\xBC\xC3\x9F");
    // One invalid byte makes the whole text Windows-1252, UTF-8 part included.
    EXPECT_EQ(DecodeFileText("\xC3\xA4 \xE4"), "\xC3\x83\xC2\xA4 \xC3\xA4");
    EXPECT_EQ(DecodeFileText(""), "");
}

TEST(TextCodec, Utf8SafePrefixLength)
{
    const std::string mixed = "a\xC3\xA4\xE2\x82\xAC\xF0\x9F\x98\x80"; // a ä € 😀: 1+2+3+4
    // The result is the longest length up to `max` that cuts no character. In `mixed` the euro
    // sign fills bytes 3 to 5, so a limit of 4 or 5 falls back to 3, and 6 takes it whole.
    // Continuation bytes without a lead byte are not backed over, but a lead byte right before the
    // cut is dropped, even if no continuation follows it.
    const struct {
        const char* name;
        std::string s;
        std::size_t max;
        std::size_t expected;
    } cases[] = {
        {"fits whole", mixed, 100, 10},
        {"exact length", mixed, 10, 10},
        {"zero", mixed, 0, 0},
        {"after ascii", mixed, 1, 1},
        {"inside two byte", mixed, 2, 1},
        {"after two byte", mixed, 3, 3},
        {"inside three byte 1", mixed, 4, 3},
        {"inside three byte 2", mixed, 5, 3},
        {"after three byte", mixed, 6, 6},
        {"inside four byte 3", mixed, 9, 6},
        {"ascii cut", "abcdef", 4, 4},
        {"stray continuations are ordinary bytes", "\x80\x80\x80\x80\x80\x80", 5, 5},
        {"lone lead byte before cut",
         "ab\xC3"
         "cd",
         3, 2},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Utf8SafePrefixLength(c.s, c.max), c.expected) << c.name;
}

TEST(TextCodec, JsonStringEscapesWhatJsonMustAndKeepsTheRest)
{
    const struct {
        std::string s;
        const char* expected;
    } cases[] = {
        {"", "\"\""},
        {"M\xC3\xBCller \xE2\x82\xAC", "\"M\xC3\xBCller \xE2\x82\xAC\""},
        {"a\"b\\c", "\"a\\\"b\\\\c\""},
        {"1\n2\t3", "\"1\\n2\\t3\""},
        {std::string("\x01\r\x7F", 3), "\"\\u0001\\u000d\\u007f\""},
        {std::string("\0", 1), "\"\\u0000\""},
        // Not UTF-8: a replacement character each, the rest kept.
        {"x\xE4y\xC3", "\"x\xEF\xBF\xBDy\xEF\xBF\xBD\""},
        {"\xED\xA0\x80", "\"\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(JsonString(c.s), c.expected) << c.s;
}

} // namespace
