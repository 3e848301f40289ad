// The command line: the first plain argument is the file to open; flags and
// the toolkit's options are no file.
#include <gtest/gtest.h>

#include "platform/cmdline.h"
#include "support/layer_test.h"

namespace
{

// Feeds argument lists to ParseCommandLine and checks the CCommandLineInfo it fills. The table
// test looks at the resulting file name and shell command, the recorder test at the ParseParam
// calls behind them, and the last test at the overload without a list, which takes the process's
// arguments unless an override is set.
TEST(CommandLine, FirstPlainArgumentIsTheFileToOpen)
{
    struct Row {
        std::vector<std::string> args;
        const char* file; // empty: nothing to open
    };
    const Row rows[] = {
        {{}, ""},
        {{"rechnung.xml"}, "rechnung.xml"},
        {{"/home/anna/Rechnung März.pdf"}, "/home/anna/Rechnung März.pdf"},
        {{"a.xml", "b.xml"}, "a.xml"},
        {{"-v", "a.xml"}, "a.xml"},
        {{"-x.xml"}, ""},
        {{"--", "-x.xml"}, "-x.xml"},
        {{"-"}, "-"},
        {{""}, ""},
    };
    for (const Row& r : rows) {
        CCommandLineInfo info;
        ParseCommandLine(info, r.args);
        EXPECT_EQ(info.m_strFileName, r.file) << ::testing::PrintToString(r.args);
        // The expected name also decides the expected command: an empty one must leave FileNew, a
        // file must give FileOpen.
        EXPECT_EQ(info.m_nShellCommand, *r.file ? CCommandLineInfo::FileOpen : CCommandLineInfo::FileNew);
    }
}

TEST(CommandLine, FlagsAndTheLastArgumentReachParseParam)
{
    struct Recorder : CCommandLineInfo {
        std::vector<std::string> seen;
        void ParseParam(const char* param, BOOL flag, BOOL last) override
        {
            seen.push_back(std::string(flag ? "flag " : "param ") + param + (last ? " (last)" : ""));
        }
    } info;
    // The dash of -v is stripped, -- itself is not reported, and -b after it keeps its dash as a
    // parameter.
    ParseCommandLine(info, {"-v", "a.xml", "--", "-b"});
    EXPECT_EQ(info.seen, (std::vector<std::string>{"flag v", "param a.xml", "param -b (last)"}));
}

TEST(CommandLine, TheProcessArgumentsComeFromTheApplication)
{
    // The test runner's own arguments are flags (--gtest_*), or none.
    CCommandLineInfo real;
    ParseCommandLine(real);
    EXPECT_EQ(real.m_nShellCommand, CCommandLineInfo::FileNew);

    platform::test::SetCommandLineOverride(std::vector<std::string>{"rechnung.xml"});
    CCommandLineInfo info;
    ParseCommandLine(info);
    // The override would outlast this test, so it is removed before the test ends.
    platform::test::SetCommandLineOverride(std::nullopt);
    EXPECT_EQ(info.m_strFileName, "rechnung.xml");
}

} // namespace
