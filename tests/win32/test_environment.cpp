// Where the program lives and how files are reached on Windows: the module
// file's folder, UTF-8 names through the wide-character calls, binary files.
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "platform/environment.h"
#include "platform/file.h"
#include "support/layer_test.h"
#include "support/temp_dir.h"

namespace fs = std::filesystem;

namespace
{

class WindowsEnvironment : public ::testing::Test
{
protected:
    // Without this, a path set by one test would still be in force for the next, and the test of
    // the real module file would see it.
    void TearDown() override { platform::test::SetExecutablePathOverride(nullptr); }
    // Taken as the parent of a name inside the folder, so it has no trailing separator and callers
    // add one.
    std::string Dir() const { return fs::path(m_tmp.Path("x")).parent_path().string(); }
    TempDir m_tmp{"zalvimo-env"};
};

TEST_F(WindowsEnvironment, ProgramDirectoryOfTheModuleFile)
{
    const std::string dir = EnvironmentInfo().m_strProgramDir.str();
    // The shortest possible result is a drive root such as "C:\", three characters. ASSERT stops
    // here so that dir[1] and back() are not read from a shorter string.
    ASSERT_GE(dir.size(), 3u);
    EXPECT_EQ(dir[1], ':') << dir;
    EXPECT_EQ(dir.back(), '\\');
    EXPECT_TRUE(FileExists((dir + "test_environment.exe").c_str()));
    EXPECT_EQ(ExecutableBaseName(), "test_environment");
}

TEST_F(WindowsEnvironment, ProgramDirectoryAndBaseNameFromThePath)
{
    // The folder keeps its final separator and the slashes it was written with. The base name
    // loses just the last extension, in either case: "my.calc.exe" gives "my.calc".
    const struct {
        std::string exe, dir, base;
    } cases[] = {
        {"C:\\Program Files\\Zalvimo\\Zalvimo.exe", "C:\\Program Files\\Zalvimo\\", "Zalvimo"},
        {"C:\\Zalvimo.EXE", "C:\\", "Zalvimo"},
        {"D:\\Programme\\Skonto-Rechner\\Zälvimo.exe", "D:\\Programme\\Skonto-Rechner\\", "Zälvimo"},
        {"C:/tools/my.calc.exe", "C:/tools/", "my.calc"},
    };
    for (const auto& c : cases) {
        platform::test::SetExecutablePathOverride(c.exe.c_str());
        EXPECT_EQ(EnvironmentInfo().m_strProgramDir.str(), c.dir) << c.exe;
        EXPECT_EQ(ExecutableBaseName().str(), c.base) << c.exe;
    }
}

TEST_F(WindowsEnvironment, FilesAreBinaryAndNamedInUtf8)
{
    // 0x1A ends a file read in text mode; CR LF would become LF.
    const std::string bytes("BM\x1A\0\r\n\x1A\xFF", 8);
    const std::string name = Dir() + "\\Rechnung \xC3\xA4\xE2\x82\xAC.bmp"; // "Rechnung ä€.bmp"
    CFile out;
    ASSERT_TRUE(out.Open(name.c_str(), CFile::modeCreate | CFile::modeWrite));
    EXPECT_EQ(out.Write(bytes.data(), UINT(bytes.size())), bytes.size());
    // Closed before the checks, so the file is complete on disk and no longer held open for
    // writing when it is opened again.
    out.Close();

    EXPECT_TRUE(fs::exists(fs::path(Dir()) / fs::path(L"Rechnung \u00E4\u20AC.bmp")))
        << "the name is stored as UTF-16, not as the bytes of its UTF-8";
    EXPECT_TRUE(FileExists(name.c_str()));

    CFile in;
    ASSERT_TRUE(in.Open(name.c_str(), CFile::modeRead));
    EXPECT_EQ(in.GetLength(), bytes.size());
    // Twice the size of the file, so the returned count of 8 shows that reading stopped at the
    // true end and not at the first 0x1A or at a full buffer.
    std::string back(16, '\0');
    EXPECT_EQ(in.Read(back.data(), UINT(back.size())), bytes.size());
    back.resize(bytes.size());
    EXPECT_EQ(back, bytes);

    std::string prefix;
    bool truncated = false;
    // Four of the eight bytes are asked for: the prefix ends with the NUL, and truncated reports
    // that more follows.
    ASSERT_TRUE(platform::ReadFilePrefix(name.c_str(), 4, prefix, &truncated));
    EXPECT_EQ(prefix, bytes.substr(0, 4));
    EXPECT_TRUE(truncated);
}

TEST_F(WindowsEnvironment, FoldersAndDevicesAreNoFiles)
{
    CFile f;
    EXPECT_FALSE(f.Open(Dir().c_str(), CFile::modeRead));
    std::string out;
    EXPECT_FALSE(platform::ReadFilePrefix(Dir().c_str(), 100, out));
    // NUL is a device that Windows can open like a file, so a successful open is not enough to
    // accept a name.
    EXPECT_FALSE(platform::ReadFilePrefix("NUL", 100, out));
    // FileExists is true for a folder as well, although the calls above refuse to read one.
    EXPECT_TRUE(FileExists(Dir().c_str()));
    EXPECT_FALSE(FileExists((Dir() + "\\banner1.txt").c_str()));
    EXPECT_FALSE(FileExists(nullptr));
    EXPECT_FALSE(FileExists(""));
}

TEST_F(WindowsEnvironment, PathsOf260BytesCountAsMissing)
{
    // Folder, separator and padding add up to 259 bytes, which with the closing NUL fill the 260
    // of MAX_PATH. A folder of 40 bytes gets 218 letters.
    const std::size_t pad = 259 - (Dir().size() + 1);
    const std::string at259 = Dir() + "\\" + std::string(pad, 'p');
    std::ofstream(at259) << "x";
    ASSERT_EQ(at259.size(), 259u);
    EXPECT_TRUE(FileExists(at259.c_str()));
    EXPECT_FALSE(FileExists((at259 + "q").c_str()));
}

} // namespace
