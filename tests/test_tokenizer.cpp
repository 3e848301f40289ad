// c_StringTokenizer: every row of its edge-case table, by name.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "banner/tokenizer.h"

namespace
{

// `sourceAfter` is the caller's string after the call, since trimming also changes the source
// itself.
struct TokenCase {
    const char* name;
    const char* source;
    bool trim;
    bool collapse;
    std::vector<std::string> tokens;
    const char* sourceAfter;
};

// Lets GoogleTest print a failing row by its name.
std::ostream& operator<<(std::ostream& os, const TokenCase& c)
{
    return os << c.name;
}

class TokenizerTable : public ::testing::TestWithParam<TokenCase>
{
};

TEST_P(TokenizerTable, SplitsAndTrims)
{
    const TokenCase& c = GetParam();
    CString source(c.source);
    // The tokenizer gets the named string, not a temporary, so that the trimmed source can be
    // checked afterwards.
    c_StringTokenizer tok(source, ';', c.trim, c.collapse);

    std::vector<std::string> got;
    for (const CString& t : tok.m_aTokens)
        got.push_back(t.str());
    EXPECT_EQ(got, c.tokens);
    EXPECT_EQ(source.str(), c.sourceAfter);
}

// Trimming takes whitespace off the ends of the source first, then only spaces off each token. An
// empty source gives no token, but a delimiter has a token on either side, even an empty one.
// Collapsing drops leading delimiters and joins runs, yet a single trailing one still yields an
// empty token.
const TokenCase kCases[] = {
    {"Empty", "", true, false, {}, ""},
    {"Single", "a", true, false, {"a"}, "a"},
    {"Two", "a;b", true, false, {"a", "b"}, "a;b"},
    {"EmptyBetween", "a;;b", true, false, {"a", "", "b"}, "a;;b"},
    {"LeadingDelimiter", ";a", true, false, {"", "a"}, ";a"},
    {"TrailingDelimiter", "a;", true, false, {"a", ""}, "a;"},
    {"DelimiterOnly", ";", true, false, {"", ""}, ";"},
    {"SpacesAndTabAroundSource", "  a ; b\t", true, false, {"a", "b"}, "a ; b"},
    {"TrailingSpacesAfterDelimiter", "a;   ", true, false, {"a", ""}, "a;"},
    {"TabNextToInnerDelimiterStays", "a; \tb", true, false, {"a", "\tb"}, "a; \tb"},
    {"WhitespaceOnly", " \t\r\n\v\f ", true, false, {}, ""},
    {"NonBreakingSpaceIsNoWhitespace",
     "\xC2\xA0"
     "a",
     true,
     false,
     {"\xC2\xA0"
      "a"},
     "\xC2\xA0"
     "a"},
    {"NoTrimKeepsSpaceToken", "a; ", false, false, {"a", " "}, "a; "},
    {"NoTrimKeepsSurroundingWhitespace", " a ", false, false, {" a "}, " a "},
    {"CollapseDropsLeadingAndRuns", ";;a;;b;", true, true, {"a", "b", ""}, ";;a;;b;"},
    {"CollapseDelimitersOnly", ";;;", true, true, {}, ";;;"},
    {"CollapseKeepsSingleTrailing", "a;", true, true, {"a", ""}, "a;"},
};

// The row names become part of the test names, so they must be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(Rows, TokenizerTable, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Tokenizer, LineFeedDelimiterTrimsEveryLineOfSpacesOnly)
{
    // The outer line feeds and the last tab go with the source's ends, which leaves three lines.
    // The tab before "second" is inside the source and stays.
    CString text("\n  first line \n\n\tsecond\t\n");
    c_StringTokenizer tok(text, '\n', true, false);
    ASSERT_EQ(tok.m_aTokens.GetSize(), 3);
    EXPECT_EQ(tok.m_aTokens[0], "first line");
    EXPECT_EQ(tok.m_aTokens[1], "");
    EXPECT_EQ(tok.m_aTokens[2], "\tsecond");
}

} // namespace
