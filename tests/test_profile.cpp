// Private-profile files on real files in a temporary directory: the reading
// rules, what a write keeps, atomic replacement and damaged input.
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <stdlib.h>
#include <sys/stat.h>
#ifndef _WIN32
#include <unistd.h>

#include <sys/wait.h>
#endif

#include <gtest/gtest.h>

#include "platform/profile.h"
#include "platform/textcodec.h"
#include "support/layer_test.h"
#include "support/temp_dir.h"

namespace fs = std::filesystem;
using namespace std::string_literals;

namespace
{

// A new file, and one with CR LF line ends, is written with the system's line
// ends: LF on Linux, CR LF on Windows.
std::string SystemLines(const std::string& lf)
{
#ifdef _WIN32
    // The input must use bare LF; a CR already there would end up doubled.
    std::string out;
    for (char c : lf) {
        if (c == '\n')
            out += '\r';
        out += c;
    }
    return out;
#else
    return lf;
#endif
}

// Each test works on its own directory with one INI file. Put and Get go past the profile layer
// and see the raw bytes, while Read, ReadInt and Write go through it, so a test can check either
// side against the other.
class ProfileTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_tmp.emplace("zalvimo-ini");
        // The parent of a path inside the temporary directory is that directory itself.
        m_dir = fs::path(m_tmp->Path("x")).parent_path().string();
        m_file = m_dir + "/Zalvimo.INI";
    }
    void TearDown() override
    {
        // The failure setting lives outside the fixture, so a test that stops early would
        // otherwise pass it on to the next one.
        platform::test::SetProfileWriteFailAfter(-1);
        std::error_code ec;
        // One test takes write permission away from the directory; without giving it back, the
        // files in it could not be removed. The error code keeps both calls from throwing.
        fs::permissions(m_dir, fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(m_dir, ec);
    }
    void Put(const std::string& content) const { std::ofstream(m_file, std::ios::binary) << content; }
    std::string Get() const
    {
        std::ifstream in(m_file, std::ios::binary);
        std::ostringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
    // The odd default lets a test tell a missing key from an empty value.
    std::string Read(const char* section, const char* key, const char* deflt = "<default>", DWORD size = 4096) const
    {
        // The buffer starts full of "#", so a missing terminator is noticed. The returned length
        // does not count that terminator.
        std::string buf(size, '#');
        const DWORD n = LayerGetProfileString(section, key, deflt, buf.data(), size, m_file.c_str());
        EXPECT_EQ(buf[n], '\0');
        return buf.substr(0, n);
    }
    int ReadInt(const char* key, int deflt = 2) const
    {
        return int(LayerGetProfileInt("MAIN", key, deflt, m_file.c_str()));
    }
    BOOL Write(const char* section, const char* key, const char* value) const
    {
        return LayerWriteProfileString(section, key, value, m_file.c_str());
    }
    std::size_t FilesInDir() const
    {
        // The count includes names that begin with a dot, and so also temporary files.
        return std::size_t(std::distance(fs::directory_iterator(m_dir), fs::directory_iterator()));
    }
    std::optional<TempDir> m_tmp;
    std::string m_dir;
    std::string m_file;
};

TEST_F(ProfileTest, FirstRunWritesTheNineLines)
{
    EXPECT_EQ(ReadInt("USE_KP", 0), 0);
    EXPECT_EQ(Read("MAIN", "BRUTTO", ""), "");
    EXPECT_FALSE(fs::exists(m_file)); // reading creates nothing

    const char* const keys[][2] = {{"USE_KP", "0"}, {"ZKK", ""},        {"SK", ""},      {"SKZ", ""},
                                   {"ZZ", ""},      {"BRUTTO", "1190"}, {"SKONTO", "2"}, {"MWST", "2"}};
    for (const auto& kv : keys)
        ASSERT_TRUE(Write("MAIN", kv[0], kv[1]));
    // Eight keys and the section header make nine lines, in the order in which the keys were first
    // written.
    EXPECT_EQ(Get(), SystemLines("[MAIN]\nUSE_KP=0\nZKK=\nSK=\nSKZ=\nZZ=\nBRUTTO=1190\nSKONTO=2\nMWST=2\n"));

    // The next run writes the same keys again: nothing moves.
    for (const auto& kv : keys)
        ASSERT_TRUE(Write("main", kv[0], kv[1]));
    EXPECT_EQ(Get(), SystemLines("[MAIN]\nUSE_KP=0\nZKK=\nSK=\nSKZ=\nZZ=\nBRUTTO=1190\nSKONTO=2\nMWST=2\n"));
}

TEST_F(ProfileTest, ReadingRules)
{
    const struct {
        const char* name;
        // A std::string keeps its length, so the case with a NUL inside reaches the file whole; a
        // plain char pointer would end there.
        std::string file;
        const char* section;
        const char* key;
        std::string expected;
    } cases[] = {
        {"plain", "[MAIN]\nBRUTTO=1.190,00\n", "MAIN", "BRUTTO", "1.190,00"},
        {"names case-insensitive", "[Main]\nbrutto=5\n", "MAIN", "BRUTTO", "5"},
        {"blanks around names and value", "  [ MAIN ]  \n\t BRUTTO \t=  5 x \t\n", "MAIN", "BRUTTO", "5 x"},
        {"double quotes dropped", "[MAIN]\nZKK=\" 12 \"\n", "MAIN", "ZKK", " 12 "},
        {"single quotes dropped", "[MAIN]\nZKK='12'\n", "MAIN", "ZKK", "12"},
        {"only one pair dropped", "[MAIN]\nZKK=\"\"12\"\"\n", "MAIN", "ZKK", "\"12\""},
        {"unmatched quotes kept", "[MAIN]\nZKK=\"12'\n", "MAIN", "ZKK", "\"12'"},
        {"lone quote kept", "[MAIN]\nZKK=\"\n", "MAIN", "ZKK", "\""},
        {"empty value", "[MAIN]\nZKK=\n", "MAIN", "ZKK", ""},
        {"equals sign inside value", "[MAIN]\nZKK=a=b\n", "MAIN", "ZKK", "a=b"},
        {"first of duplicate keys", "[MAIN]\nZKK=1\nZKK=2\n", "MAIN", "ZKK", "1"},
        {"CRLF", "[MAIN]\r\nZKK=7\r\nSK=3\r\n", "MAIN", "ZKK", "7"},
        {"no final line end", "[MAIN]\nZKK=7", "MAIN", "ZKK", "7"},
        {"missing key", "[MAIN]\nZKK=7\n", "MAIN", "SK", "<default>"},
        {"missing section", "[OTHER]\nZKK=7\n", "MAIN", "ZKK", "<default>"},
        {"key of another section", "[OTHER]\nZKK=7\n[MAIN]\nSK=1\n", "MAIN", "ZKK", "<default>"},
        {"key before any section", "ZKK=7\n[MAIN]\n", "MAIN", "ZKK", "<default>"},
        {"next section ends the search", "[MAIN]\nSK=1\n[X]\nZKK=7\n", "MAIN", "ZKK", "<default>"},
        {"comment lines", "; note\n[MAIN]\n; ZKK=9\nZKK=7\n", "MAIN", "ZKK", "7"},
        {"UTF-8", "[MAIN]\nZKK=Gr\xC3\xBC\xC3\x9F\n", "MAIN", "ZKK", "Gr\xC3\xBC\xC3\x9F"},
        {"Windows-1252", "[MAIN]\nZKK=Gr\xFC\xDF\n", "MAIN", "ZKK", "Gr\xC3\xBC\xC3\x9F"},
        {"NUL ends the content", "[MAIN]\nSK=1\0\nZKK=7\n"s, "MAIN", "ZKK", "<default>"},
        {"null section", "[MAIN]\nZKK=7\n", nullptr, "ZKK", ""},
        {"null key", "[MAIN]\nZKK=7\n", "MAIN", nullptr, ""},
    };
    for (const auto& c : cases) {
        // The file changes without the layer's knowledge, so every read has to reflect what is on
        // disk now.
        Put(c.file);
        EXPECT_EQ(Read(c.section, c.key), c.expected) << c.name;
    }
    // The file of the last case has no SK, so the default is returned. Only blanks at its end go;
    // the tab and the leading blanks stay.
    EXPECT_EQ(Read("MAIN", "SK", "  def \t  "), "  def \t") << "a default loses its trailing spaces";
}

TEST_F(ProfileTest, IntegerReading)
{
    // Text that is not a number counts as a value and gives 0, while an empty value or a missing
    // key gives the default 2. The last row is 2^32 + 1 and wraps to 1.
    const struct {
        const char* name;
        const char* line;
        int expected;
    } cases[] = {
        {"plain", "MWST=1", 1},
        {"minus one", "MWST=-1", -1},
        {"plus sign", "MWST=+2", 2},
        {"blanks", "MWST=   7  ", 7},
        {"digits up to other text", "MWST=12abc", 12},
        {"not a number", "MWST=abc", 0},
        {"sign only", "MWST=-", 0},
        {"quoted", "MWST=\"5\"", 5},
        {"empty value gives default", "MWST=", 2},
        {"missing key gives default", "SK=5", 2},
        {"wraps like an unsigned 32-bit count", "MWST=4294967297", 1},
    };
    for (const auto& c : cases) {
        Put("[MAIN]\n"s + c.line + "\n");
        EXPECT_EQ(ReadInt("MWST"), c.expected) << c.name;
    }
    // A missing file is treated like a missing key.
    EXPECT_EQ(int(LayerGetProfileInt("MAIN", "MWST", 2, (m_dir + "/none.INI").c_str())), 2);
}

TEST_F(ProfileTest, ResultCutToBufferOnUtf8Boundary)
{
    const std::string longText(5000, 'x');
    Put("[MAIN]\nBRUTTO=" + longText + "\n");
    // A buffer of 4096 bytes holds 4095 characters and the terminator.
    EXPECT_EQ(Read("MAIN", "BRUTTO"), std::string(4095, 'x'));

    // "ä" at bytes 4094-4095 would be cut in half: it goes whole.
    Put("[MAIN]\nBRUTTO=" + std::string(4094, 'x') + "\xC3\xA4" + "yz\n");
    EXPECT_EQ(Read("MAIN", "BRUTTO"), std::string(4094, 'x'));

    EXPECT_EQ(Read("MAIN", "BRUTTO", "", 1), "");
    // The default is cut by the same rule: 4 bytes leave room for 3, the third would be half of
    // "ü", so "Gr" remains.
    EXPECT_EQ(Read("MAIN", "MISSING", "Gr\xC3\xBC\xC3\x9F", 4), "Gr");

    char untouched = '#';
    // With size 0 not even the terminator may be written.
    EXPECT_EQ(LayerGetProfileString("MAIN", "BRUTTO", "", &untouched, 0, m_file.c_str()), 0u);
    EXPECT_EQ(untouched, '#');
}

TEST_F(ProfileTest, WriteKeepsEverythingElseInPlace)
{
    // The file has CR LF line ends and odd spacing on purpose. A rewrite brings the line ends to
    // the system's form, but lines it does not change keep their blanks.
    const std::string before = "; Einstellungen\r\n"
                               "[Other]\r\n"
                               "A=1\r\n"
                               "\r\n"
                               "[main]\r\n"
                               "  zkk = 5 \r\n"
                               "SK=3\r\n"
                               "\r\n"
                               "[Last]\r\n"
                               "B=2\r\n";
    // A replaced line loses its blanks and keeps the file's spelling of the key. A new key goes
    // before the blank line that closes its section, and a new section is set off by a blank line.
    // A value ends at its first line break, so it cannot bring a section of its own into the file.
    const struct {
        const char* name;
        const char* section;
        const char* key;
        const char* value;
        std::string after;
    } cases[] = {
        {"existing key, file spelling kept", "MAIN", "ZKK", "7",
         "; Einstellungen\n[Other]\nA=1\n\n[main]\nzkk=7\nSK=3\n\n[Last]\nB=2\n"},
        {"new key at the end of its section", "MAIN", "BRUTTO", "1.190,00",
         "; Einstellungen\n[Other]\nA=1\n\n[main]\n  zkk = 5 \nSK=3\nBRUTTO=1.190,00\n\n[Last]\nB=2\n"},
        {"empty value kept as KEY=", "MAIN", "SK", "",
         "; Einstellungen\n[Other]\nA=1\n\n[main]\n  zkk = 5 \nSK=\n\n[Last]\nB=2\n"},
        {"new section at the end", "NEU", "X", "1",
         "; Einstellungen\n[Other]\nA=1\n\n[main]\n  zkk = 5 \nSK=3\n\n[Last]\nB=2\n\n[NEU]\nX=1\n"},
        {"value up to its first line break", "MAIN", "SK", "12\r\n[EVIL]\nX=1",
         "; Einstellungen\n[Other]\nA=1\n\n[main]\n  zkk = 5 \nSK=12\n\n[Last]\nB=2\n"},
        {"Windows-1252 value stored as UTF-8", "MAIN", "SK", "Gr\xFC\xDF",
         "; Einstellungen\n[Other]\nA=1\n\n[main]\n  zkk = 5 \nSK=Gr\xC3\xBC\xC3\x9F\n\n[Last]\nB=2\n"},
        {"null value removes the key", "MAIN", "SK", nullptr,
         "; Einstellungen\n[Other]\nA=1\n\n[main]\n  zkk = 5 \n\n[Last]\nB=2\n"},
        {"null key removes the section", "MAIN", nullptr, nullptr, "; Einstellungen\n[Other]\nA=1\n\n[Last]\nB=2\n"},
    };
    for (const auto& c : cases) {
        // Each case starts again from the same text, so the order of the rows does not matter.
        Put(before);
        EXPECT_TRUE(Write(c.section, c.key, c.value)) << c.name;
        EXPECT_EQ(Get(), SystemLines(c.after)) << c.name;
    }
}

TEST_F(ProfileTest, NewKeyAfterSectionWithoutFinalLineEnd)
{
    Put("[MAIN]\nZKK=1");
    ASSERT_TRUE(Write("MAIN", "SK", "2"));
    // The missing line end has to be added first, or the result would be "ZKK=1SK=2". SystemLines
    // is not used here because a file with LF ends keeps them on both systems.
    EXPECT_EQ(Get(), "[MAIN]\nZKK=1\nSK=2\n");
}

TEST_F(ProfileTest, Windows1252FileRewrittenAsUtf8)
{
    Put("[MAIN]\r\nZKK=M\xFCller\r\n");
    ASSERT_TRUE(Write("MAIN", "SK", "3"));
    // The whole file changes its encoding, including the line this write does not touch; a mixture
    // of both encodings could not be read back properly.
    EXPECT_EQ(Get(), SystemLines("[MAIN]\nZKK=M\xC3\xBCller\nSK=3\n"));
    EXPECT_EQ(Read("MAIN", "ZKK"), "M\xC3\xBCller");
}

TEST_F(ProfileTest, NamesThatWouldBreakTheFileAreRefused)
{
    Put("[MAIN]\nZKK=1\n");
    // Such names would not read back as written: key "K=X" with value "v" would give the line
    // "K=X=v", which is key K with value "X=v". A key of blanks counts as empty.
    const struct {
        const char* name;
        const char* section;
        const char* key;
    } cases[] = {
        {"null section", nullptr, "K"},        {"line break in section", "MA\nIN", "K"},
        {"bracket in section", "MA]IN", "K"},  {"line break in key", "MAIN", "K\rX"},
        {"equals sign in key", "MAIN", "K=X"}, {"key that reads as a section", "MAIN", "[K"},
        {"empty key", "MAIN", "  "},
    };
    for (const auto& c : cases)
        EXPECT_FALSE(Write(c.section, c.key, "v")) << c.name;
    EXPECT_FALSE(LayerWriteProfileString("MAIN", "K", "v", nullptr));
    // One check after all the refused calls is enough, since any write among them would have
    // changed the text.
    EXPECT_EQ(Get(), "[MAIN]\nZKK=1\n");
}

TEST_F(ProfileTest, FailedWriteLeavesTheOldFileWhole)
{
    const std::string old = "[MAIN]\nZKK=1\nSK=2\n";
    Put(old);
#ifndef _WIN32
    ::chmod(m_file.c_str(), 0640);
#endif
    // The write is made to fail at different points. The old text must survive each time, so the
    // new one may not be written straight into the file.
    for (long long after : {0LL, 5LL, 17LL}) {
        platform::test::SetProfileWriteFailAfter(after);
        EXPECT_FALSE(Write("MAIN", "ZKK", "999")) << after;
        EXPECT_EQ(Get(), old) << after;
        EXPECT_EQ(FilesInDir(), 1u) << "temporary file left behind after " << after;
    }

    platform::test::SetProfileWriteFailAfter(-1);
    ASSERT_TRUE(Write("MAIN", "ZKK", "999"));
    EXPECT_EQ(Get(), "[MAIN]\nZKK=999\nSK=2\n");
#ifndef _WIN32
    // The mode 0640 set at the start has to carry over to the file that takes the old one's place.
    EXPECT_EQ(fs::status(m_file).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
#endif
    EXPECT_EQ(FilesInDir(), 1u);
}

TEST_F(ProfileTest, TemporariesOfDeadWritersAreClearedByTheNextSave)
{
#ifdef _WIN32
    // A child that has ended (its last handle closed) stands for a writer
    // killed mid-save; the test program's parent is alive.
    wchar_t exe[MAX_PATH] = {};
    ASSERT_GT(::GetModuleFileNameW(nullptr, exe, MAX_PATH), 0u);
    // With this option the child only lists its tests and ends, instead of running them and
    // starting children of its own.
    std::wstring cmd = L"\"" + std::wstring(exe) + L"\" --gtest_list_tests";
    STARTUPINFOW si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    ASSERT_TRUE(
        ::CreateProcessW(nullptr, cmd.data(), nullptr, nullptr, FALSE, CREATE_NO_WINDOW, nullptr, nullptr, &si, &pi));
    ::WaitForSingleObject(pi.hProcess, INFINITE);
    ::CloseHandle(pi.hThread);
    ::CloseHandle(pi.hProcess);
    const unsigned long dead = pi.dwProcessId;
    const unsigned long alive = ::GetCurrentProcessId();
#else
    // A child that has been reaped stands for a writer killed mid-save.
    const pid_t dead = ::fork();
    // _exit skips the exit handlers and stream buffers that the child inherited from the test
    // program.
    if (dead == 0)
        ::_exit(0);
    // Until it has been waited for, an ended child still holds its process id and would look alive
    // to a check of that id.
    ASSERT_GT(dead, 0);
    ::waitpid(dead, nullptr, 0);
    const pid_t alive = ::getppid();
#endif
    // The name of a temporary holds the INI file's name and the writer's process id. From these a
    // save can tell which leftovers belong to its file and whether their writer still runs.
    const std::string stale = m_dir + "/.Zalvimo.INI." + std::to_string(dead) + "-0.tmp";
    const std::string live = m_dir + "/.Zalvimo.INI." + std::to_string(alive) + "-3.tmp";
    const std::string other = m_dir + "/.Other.INI." + std::to_string(dead) + "-0.tmp";
    for (const std::string& f : {stale, live, other})
        std::ofstream(f) << "[MAIN]\nZKK=";
    // The leftovers are in place before the save, and the INI file itself is complete, so only the
    // clearing is tested.
    Put("[MAIN]\nZKK=1\n");
    ASSERT_TRUE(Write("MAIN", "ZKK", "2"));
    EXPECT_FALSE(fs::exists(stale));
    EXPECT_TRUE(fs::exists(live));  // its writer may still be at work
    EXPECT_TRUE(fs::exists(other)); // another program's file
    EXPECT_EQ(Get(), "[MAIN]\nZKK=2\n");
}

TEST_F(ProfileTest, FailsWithoutTouchingWhatItCannotHandle)
{
    // A directory where the file should be: nothing to read, nothing replaced.
    fs::create_directory(m_file);
    // A directory in the file's place reads like a missing file, but a write must fail and leave
    // it there.
    EXPECT_EQ(Read("MAIN", "ZKK"), "<default>");
    EXPECT_FALSE(Write("MAIN", "ZKK", "1"));
    EXPECT_TRUE(fs::is_directory(m_file));

    // A missing directory.
    EXPECT_FALSE(LayerWriteProfileString("MAIN", "ZKK", "1", (m_dir + "/no/such/Z.INI").c_str()));
}

TEST_F(ProfileTest, UnreadableFileAndReadOnlyDirectory)
{
#ifdef _WIN32
    GTEST_SKIP() << "POSIX permissions";
#else
    // Root may read and write regardless of the mode bits, so the calls expected to fail would
    // succeed.
    if (::geteuid() == 0)
        GTEST_SKIP() << "permissions do not bind root";
    Put("[MAIN]\nZKK=1\n");
    fs::permissions(m_file, fs::perms::none);
    // A write has to read the old content first to keep it. Going on without it would lose ZKK.
    EXPECT_FALSE(Write("MAIN", "SK", "2")) << "an unreadable file must not be replaced";
    // Get needs read permission again to look at the content.
    fs::permissions(m_file, fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(Get(), "[MAIN]\nZKK=1\n");

    // The file itself may be written here, but the directory takes no new entry, and so no
    // temporary file either. TearDown gives the permission back.
    fs::permissions(m_dir, fs::perms::owner_read | fs::perms::owner_exec);
    EXPECT_FALSE(Write("MAIN", "SK", "2"));
    EXPECT_EQ(Get(), "[MAIN]\nZKK=1\n");
#endif
}

TEST_F(ProfileTest, LargeFileReadAndRewritten)
{
    std::string big = "[MAIN]\n";
    // The size is tested before each line is added, so the text ends up just above 10 MiB. The
    // limit kMaxProfileBytes has to stay above that for this test to hold.
    for (int i = 0; big.size() < (std::size_t(10) << 20); ++i)
        big += "K" + std::to_string(i) + "=" + std::string(40, 'v') + "\n";
    // The last key can only be found if the file is read to its end.
    big += "LAST=end\n";
    Put(big);
    EXPECT_EQ(Read("MAIN", "LAST"), "end");
    ASSERT_TRUE(Write("MAIN", "ZKK", "1"));
    // ZKK is new and [MAIN] is the only section, so it goes behind LAST and everything before it
    // stays byte for byte.
    EXPECT_EQ(Get(), big + "ZKK=1\n");
}

TEST_F(ProfileTest, OversizedFileKeepsWholeLinesUpToTheLimit)
{
    // 32-byte lines; the limit falls inside the line after the last full one.
    const std::string line = "F=" + std::string(29, 'f') + "\n";
    std::string content = "[MAIN]\n";
    // The loop stops when one more line would pass the limit, so fewer than 32 bytes of room are
    // left.
    while (content.size() + line.size() <= kMaxProfileBytes)
        content += line;
    const std::string kept = content;
    // This line has 5 + 100 + 1 = 106 bytes, more than the room left, so it crosses the limit.
    content += "TAIL=" + std::string(100, 't') + "\n";
    Put(content);

    // A line cut by the limit is dropped whole; a shortened value would look like a real one.
    EXPECT_EQ(Read("MAIN", "TAIL"), "<default>");
    ASSERT_TRUE(Write("MAIN", "ZKK", "1"));
    // What was not read is not written back either, so TAIL is gone after the save.
    EXPECT_EQ(Get(), kept + "ZKK=1\n");
}

TEST_F(ProfileTest, BinaryJunkIsHarmless)
{
    std::string noNul;
    for (unsigned i = 0; i < 300000; ++i) {
        // The result lies between 1 and 255, so no NUL occurs. 7919 and 255 share no factor, so
        // each run of 255 steps takes every one of these values once.
        const char c = char(1 + (i * 7919u) % 255);
        noNul += c == '\n' ? 'x' : c;
    }
    // The content ends at the first NUL, so the SK behind it must stay unseen.
    std::string withNul = "[MAIN]\nZKK=1\n"s + '\0' + "\n[MAIN]\nSK=9\n" + std::string(1000, '\0');

    const struct {
        const char* name;
        std::string content;
        std::string zkk;
    } cases[] = {
        {"bytes without newline", noNul, "<default>"},
        {"NUL bytes", withNul, "1"},
    };
    for (const auto& c : cases) {
        Put(c.content);
        EXPECT_EQ(Read("MAIN", "ZKK"), c.zkk) << c.name;
        EXPECT_EQ(Read("MAIN", "SK"), "<default>") << c.name;
        // A write has to succeed on such content too and leave valid UTF-8 without NUL bytes, in
        // which the keys seen before read the same as before.
        ASSERT_TRUE(Write("MAIN", "BRUTTO", "5")) << c.name;
        const std::string after = Get();
        EXPECT_TRUE(IsValidUtf8(after)) << c.name;
        EXPECT_EQ(after.find('\0'), std::string::npos) << c.name;
        EXPECT_EQ(Read("MAIN", "BRUTTO"), "5") << c.name;
        EXPECT_EQ(Read("MAIN", "ZKK"), c.zkk) << c.name;
    }
}

#ifdef _WIN32
std::string EnvironmentPath(const char* name)
{
    const char* v = std::getenv(name);
    // A std::string must not be built from a null pointer, so an unset variable becomes an empty
    // text.
    return v ? v : "";
}

TEST_F(ProfileTest, SettingsInRoamingAppDataEarlierFilesReadUntilTheFirstWrite)
{
    // A name of this test's own, so no real settings are touched.
    const CString base = CString("ZalvimoTest") + CString(std::to_string(::GetCurrentProcessId()));
    const std::string name = base.str() + ".INI";
    const std::string current = EnvironmentPath("APPDATA") + "\\" + name;
    ASSERT_EQ(SettingsFilePath(base).str(), current);
    // SettingsFilePath names the file to write and SettingsReadPath the one to read; they agree as
    // long as no earlier file exists.
    EXPECT_EQ(SettingsReadPath(base).str(), current) << "nothing earlier: the new file";

    char windows[MAX_PATH] = {};
    ASSERT_GT(::GetSystemWindowsDirectoryA(windows, MAX_PATH), 0u);
    const std::string inWindows = std::string(windows) + "\\" + name;
    const std::string store = EnvironmentPath("LOCALAPPDATA") + "\\VirtualStore\\Windows";
    const std::string inStore = store + "\\" + name;
    // The destructor also runs when an ASSERT leaves the test early, so nothing stays in the
    // user's or the system's directories. Files that were not created are passed over.
    struct Cleanup {
        std::vector<std::string> files;
        ~Cleanup()
        {
            std::error_code ec;
            for (const auto& f : files)
                fs::remove(f, ec);
        }
    } cleanup{{current, inWindows, inStore}};

    std::ofstream(inWindows, std::ios::binary) << "[MAIN]\r\nZKK=7\r\n";
    EXPECT_EQ(SettingsReadPath(base).str(), inWindows);
    fs::create_directories(store);
    std::ofstream(inStore, std::ios::binary) << "[MAIN]\r\nZKK=8\r\n";
    // The copy in VirtualStore comes before the one in the Windows directory, though both exist
    // now.
    EXPECT_EQ(SettingsReadPath(base).str(), inStore) << "the copy the user last saw";
    EXPECT_EQ(LayerGetProfileInt("MAIN", "ZKK", 0, SettingsReadPath(base)), 8u);

    ASSERT_TRUE(LayerWriteProfileString("MAIN", "ZKK", "9", SettingsFilePath(base)));
    // Once the new file exists it comes before both earlier ones.
    EXPECT_EQ(SettingsReadPath(base).str(), current);
    EXPECT_EQ(LayerGetProfileInt("MAIN", "ZKK", 0, SettingsReadPath(base)), 9u);
    std::ifstream in(inStore, std::ios::binary);
    std::ostringstream old;
    old << in.rdbuf();
    EXPECT_EQ(old.str(), "[MAIN]\r\nZKK=8\r\n") << "the earlier file stays as it was";
}
#else
TEST_F(ProfileTest, SettingsFilePathUnderConfigHome)
{
    const char* oldXdg = ::getenv("XDG_CONFIG_HOME");
    // The value is copied because setenv may invalidate the pointer that getenv returned. Later
    // the old pointer is only compared with null, to tell an unset variable from an empty one.
    const std::string savedXdg = oldXdg ? oldXdg : "";
    const char* oldHome = ::getenv("HOME");
    const std::string savedHome = oldHome ? oldHome : "";

    ::setenv("XDG_CONFIG_HOME", (m_dir + "/xdg/config").c_str(), 1);
    EXPECT_EQ(SettingsFilePath("Zalvimo").str(), m_dir + "/xdg/config/Zalvimo.INI");
    // Asking for the path also creates the missing directories, here two levels.
    EXPECT_TRUE(fs::is_directory(m_dir + "/xdg/config"));

    ::setenv("HOME", (m_dir + "/home").c_str(), 1);
    // An empty or relative XDG_CONFIG_HOME counts as unset, so the path falls back to .config
    // under HOME.
    for (const char* ignored : {"", "relative/dir"}) {
        ::setenv("XDG_CONFIG_HOME", ignored, 1);
        EXPECT_EQ(SettingsFilePath("Zalvimo").str(), m_dir + "/home/.config/Zalvimo.INI") << ignored;
    }
    ::unsetenv("XDG_CONFIG_HOME");
    EXPECT_EQ(SettingsFilePath("Zalvimo").str(), m_dir + "/home/.config/Zalvimo.INI");
    EXPECT_TRUE(fs::is_directory(m_dir + "/home/.config"));

    // The variable is unset at this point, so only an earlier value needs putting back. HOME still
    // holds the test's directory and has to be restored or removed.
    if (oldXdg)
        ::setenv("XDG_CONFIG_HOME", savedXdg.c_str(), 1);
    if (oldHome)
        ::setenv("HOME", savedHome.c_str(), 1);
    else
        ::unsetenv("HOME");
}

#endif

} // namespace
