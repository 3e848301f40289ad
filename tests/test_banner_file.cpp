// Banner list parsing, the list file on disk, splitting a banner line and
// forming the image path.
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "banner/banner_file.h"
#include "support/temp_dir.h"

namespace fs = std::filesystem;
using namespace std::string_literals;

namespace
{

// Copies the entries into standard strings, so that whole lists can be compared at once and are
// printed readably when a test fails.
std::vector<std::string> Lines(const CArray<CString, CString>& list)
{
    std::vector<std::string> v;
    for (const CString& s : list)
        v.push_back(s.str());
    return v;
}

// Of these seven fields SplitBannerLine returns the second as image, the third as address, the
// fourth as display time in milliseconds and the sixth as tooltip.
const char* const kSeven = "1;b1.jpg;https://a.example/;8000;31.12.2005;Besuchen Sie uns;0";
const char* const kSevenB = "2;b2.jpg;https://b.example/;5000;01.01.2006;Mehr;1";

struct ListCase {
    const char* name;
    // A std::string and not a C string, as some cases contain NUL bytes.
    std::string content;
    std::vector<std::string> accepted;
};

// The number of fields is the number of semicolons plus one. ";;;;;;" has six semicolons and
// passes with seven empty fields, and "1;2;3;4;5;6;" passes because its last semicolon opens an
// empty seventh; ";;;;;" has only six fields and is dropped.
TEST(BannerListText, AcceptsLinesOfSevenOrMoreFields)
{
    const std::string seven = kSeven;
    const std::string sevenB = kSevenB;
    // The NUL cases need the s suffix, since a plain literal would end at the NUL when turned into
    // a string. Some literals are split before "e" because a hex escape would otherwise take that
    // letter as another digit.
    const ListCase cases[] = {
        {"empty file", "", {}},
        {"blank lines only", "\n\r\n  \n\t\n", {}},
        {"two lines LF", seven + "\n" + sevenB + "\n", {seven, sevenB}},
        {"two lines CRLF", seven + "\r\n" + sevenB + "\r\n", {seven, sevenB}},
        {"no final line end", seven + "\n" + sevenB, {seven, sevenB}},
        {"blank lines around and between", "\n\n" + seven + "\n\n\n" + sevenB + "\n\n", {seven, sevenB}},
        {"six fields rejected", "1;2;3;4;5;6\n" + sevenB, {sevenB}},
        {"seven empty fields", ";;;;;;", {";;;;;;"}},
        {"five semicolons rejected", ";;;;;", {}},
        {"seven fields and trailing semicolon", seven + ";", {seven + ";"}},
        {"six fields and trailing semicolon", "1;2;3;4;5;6;", {"1;2;3;4;5;6;"}},
        {"NUL cuts the line and ends the file", seven + "\n1;2;3;\0;5;6;7\n"s + sevenB, {seven}},
        {"NUL after a full line", seven + "\0\n"s + sevenB, {seven}},
        {"stray CR inside a field removed", "1;b1.j\rpg;u;1;d;t;0", {"1;b1.jpg;u;1;d;t;0"}},
        {"tabs at the line's ends removed", "\t1;2;3;4;5;6;7\t", {"1;2;3;4;5;6;7"}},
        {"tab next to inner semicolon stays", "1;\t2;3;4;5;6\t;7", {"1;\t2;3;4;5;6\t;7"}},
        {"spaces around the line removed, inside kept", "  1 ; b 1.jpg ;3;4;5;6;7  ", {"1 ; b 1.jpg ;3;4;5;6;7"}},
        {"UTF-8 BOM stays in field 1", "\xEF\xBB\xBF" + seven, {"\xEF\xBB\xBF" + seven}},
        {"Windows-1252 umlaut",
         "1;b.jpg;u;1;d;Gr\xFC\xDF"
         "e;0",
         {"1;b.jpg;u;1;d;Gr\xC3\xBC\xC3\x9F"
          "e;0"}},
        {"UTF-8 umlaut unchanged",
         "1;b.jpg;u;1;d;Gr\xC3\xBC\xC3\x9F"
         "e;0",
         {"1;b.jpg;u;1;d;Gr\xC3\xBC\xC3\x9F"
          "e;0"}},
    };
    for (const auto& c : cases) {
        // Parsing appends, so each case needs a fresh list.
        CArray<CString, CString> list;
        ParseBannerListText(c.content, list);
        EXPECT_EQ(Lines(list), c.accepted) << c.name;
    }
}

TEST(BannerListText, AppendsToWhatTheListHolds)
{
    CArray<CString, CString> list;
    list.Add(CString("earlier"));
    ParseBannerListText(kSeven, list);
    EXPECT_EQ(Lines(list), (std::vector<std::string>{"earlier", kSeven}));
}

class BannerListFile : public ::testing::Test
{
protected:
    // Binary mode keeps the line ends as given, and the temporary stream is closed before the path
    // is returned, so the reader finds the complete file.
    std::string Write(const std::string& name, const std::string& content)
    {
        const std::string path = m_tmp.Path(name);
        std::ofstream(path, std::ios::binary) << content;
        return path;
    }
    TempDir m_tmp{"zalvimo-banner"};
    // Derived from the path of a file that need not exist. It must be declared after m_tmp,
    // because members are initialised in the order of their declaration.
    const std::string m_dir = fs::path(m_tmp.Path("x")).parent_path().string();
};

TEST_F(BannerListFile, ReadsTheFile)
{
    // The middle line has two fields and is dropped without ending the reading.
    const std::string path = Write("banner1.txt", std::string(kSeven) + "\r\nshort;line\r\n" + kSevenB + "\r\n");
    CArray<CString, CString> list;
    ASSERT_TRUE(ReadBannerListFile(path.c_str(), list));
    EXPECT_EQ(Lines(list), (std::vector<std::string>{kSeven, kSevenB}));
}

TEST_F(BannerListFile, FailsQuietlyAndLeavesTheList)
{
    fs::create_directory(m_dir + "/dir.txt");
    // The name alone has 260 bytes, so the path is too long wherever the temporary folder lies.
    const std::string longPath = m_dir + "/" + std::string(260, 'x');
    const struct {
        const char* name;
        std::string path;
    } cases[] = {
        {"missing", m_dir + "/banner1.txt"},
        {"directory", m_dir + "/dir.txt"},
        {"path of 260 bytes or more", longPath},
    };
    for (const auto& c : cases) {
        CArray<CString, CString> list;
        // An entry put in beforehand shows that a failed read neither clears the list nor adds to
        // it.
        list.Add(CString("kept"));
        EXPECT_FALSE(ReadBannerListFile(c.path.c_str(), list)) << c.name;
        EXPECT_EQ(Lines(list), std::vector<std::string>{"kept"}) << c.name;
    }
    CArray<CString, CString> list;
    EXPECT_FALSE(ReadBannerListFile(nullptr, list));
}

TEST_F(BannerListFile, HugeFileIsReadOnlyUpToTheLimitInWholeLines)
{
    // Lines of 64 bytes; the limit falls inside a line, which must not count.
    std::string line = "n;b.jpg;https://x.example/;1000;01.01.2006;Tip;0;";
    // The text so far has 49 bytes; 14 bytes of padding and the line feed bring it to 64. The
    // padding forms an eighth field, which is allowed.
    line += std::string(63 - line.size(), 'p') + "\n";
    ASSERT_EQ(line.size(), 64u);
    std::string content;
    // A quarter more than the limit, so there are whole lines behind it that must not be read.
    const std::size_t total = kMaxBannerListBytes + kMaxBannerListBytes / 4;
    content.reserve(total);
    while (content.size() + line.size() <= total)
        content += line;
    const std::string path = Write("banner1.txt", content);

    // A 100 MB sparse tail behind the lines changes nothing.
    fs::resize_file(path, std::uintmax_t(100) << 20);

    CArray<CString, CString> list;
    ASSERT_TRUE(ReadBannerListFile(path.c_str(), list));
    // The division rounds down, which leaves out the line that the limit cuts.
    EXPECT_EQ(std::size_t(list.GetSize()), kMaxBannerListBytes / line.size());
    // 63 is the full line without its line feed, so the last entry is not a fragment.
    EXPECT_EQ(list[list.GetSize() - 1].GetLength(), 63);
}

TEST(BannerLine, SplitsTheFieldsTheRotationUses)
{
    // The display time is a 32-bit value: the number is clamped to the signed range and then taken
    // as unsigned. -1000 becomes 4294967296 - 1000 = 4294966296, and -99999999999 is first clamped
    // to -2147483648 and then becomes 2147483648.
    const struct {
        const char* name;
        const char* line;
        const char* image;
        const char* url;
        const char* tooltip;
        unsigned long displayMs;
    } cases[] = {
        {"ordinary", kSeven, "b1.jpg", "https://a.example/", "Besuchen Sie uns", 8000},
        {"empty fields", ";;;;;;", "", "", "", 0},
        {"fields trimmed of spaces", "1; b.jpg ; u ; 42 ;d; tip with spaces ;0", "b.jpg", "u", "tip with spaces", 42},
        {"leading whitespace and sign", "1;b;u;\t+250;d;t;0", "b", "u", "t", 250},
        {"digits up to the first other byte", "1;b;u;12x5;d;t;0", "b", "u", "t", 12},
        {"no number", "1;b;u;abc;d;t;0", "b", "u", "t", 0},
        {"minus one wraps", "1;b;u;-1;d;t;0", "b", "u", "t", 4294967295ul},
        {"negative wraps like a DWORD", "1;b;u;-1000;d;t;0", "b", "u", "t", 4294966296ul},
        {"overflow saturates at LONG_MAX", "1;b;u;99999999999;d;t;0", "b", "u", "t", 2147483647ul},
        {"negative overflow saturates at LONG_MIN", "1;b;u;-99999999999;d;t;0", "b", "u", "t", 2147483648ul},
        {"eighth field ignored", "1;b;u;7;d;t;0;extra", "b", "u", "t", 7},
        {"missing fields are empty", "1;b", "b", "", "", 0},
    };
    for (const auto& c : cases) {
        const CString line(c.line);
        const BannerFields f = SplitBannerLine(line);
        EXPECT_EQ(f.image, c.image) << c.name;
        EXPECT_EQ(f.url, c.url) << c.name;
        EXPECT_EQ(f.tooltip, c.tooltip) << c.name;
        EXPECT_EQ(f.displayMs, c.displayMs) << c.name;
        EXPECT_EQ(line, c.line) << c.name; // the list's line is not touched
    }
}

TEST(BannerPath, EnsureTrailingBackslash)
{
    // A run of separators at the end shrinks to one. An empty directory stays empty, since adding
    // a separator would turn it into the root.
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"", ""}, {"/", "/"}, {"/opt", "/opt/"}, {"/opt/", "/opt/"}, {"/opt///", "/opt/"}, {"///", "/"},
    };
    for (const auto& c : cases) {
        CString dir(c.in);
        EnsureTrailingBackslash(dir);
        EXPECT_EQ(dir, c.out) << "'" << c.in << "'";
    }
}

TEST(BannerPath, ImagePathStaysInsideTheProgramDirectory)
{
    // Only a path part that is exactly ".." is refused, so "a..jpg" and "..." pass as names.
    // Backslashes count as separators and come out as "/", which is why "..\\b.jpg" is refused
    // just like "../b.jpg". An empty program directory refuses even a plain name.
    const struct {
        const char* name;
        const char* dir;
        const char* field2;
        bool accepted;
        const char* path;
    } cases[] = {
        {"plain name", "/opt/z/", "banner7.jpg", true, "/opt/z/banner7.jpg"},
        {"directory without separator", "/opt/z", "banner7.jpg", true, "/opt/z/banner7.jpg"},
        {"root directory", "/", "b.jpg", true, "/b.jpg"},
        {"backslash subfolder", "/opt/z/", "bilder\\b.jpg", true, "/opt/z/bilder/b.jpg"},
        {"dots inside a name", "/opt/z/", "a..jpg", true, "/opt/z/a..jpg"},
        {"three dots", "/opt/z/", ".../b.jpg", true, "/opt/z/.../b.jpg"},
        {"empty name is the directory", "/opt/z/", "", true, "/opt/z/"},
        {"absolute", "/opt/z/", "/etc/passwd", false, ""},
        {"absolute with backslash", "/opt/z/", "\\etc\\passwd", false, ""},
        {"network share", "/opt/z/", "\\\\server\\share\\b.jpg", false, ""},
        {"parent", "/opt/z/", "../b.jpg", false, ""},
        {"parent with backslash", "/opt/z/", "..\\b.jpg", false, ""},
        {"parent in the middle", "/opt/z/", "a/../../b.jpg", false, ""},
        {"parent at the end", "/opt/z/", "a\\..", false, ""},
        {"unknown program directory", "", "b.jpg", false, ""},
    };
    for (const auto& c : cases) {
        CString out("untouched");
        EXPECT_EQ(BannerImagePath(CString(c.dir), CString(c.field2), out), c.accepted) << c.name;
        // The output is compared only on success; what it holds after a refusal is not laid down
        // here.
        if (c.accepted) {
            EXPECT_EQ(out, c.path) << c.name;
        }
    }
}

} // namespace
