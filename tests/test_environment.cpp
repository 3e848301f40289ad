// Program directory, executable name, FileExists and the bounded file read,
// on real files in a temporary directory.
#include <filesystem>
#include <fstream>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "platform/environment.h"
#include "support/layer_test.h"

namespace fs = std::filesystem;

namespace
{

// Each test gets its own new directory and leaves neither files nor an executable path override
// behind, so the tests can run in any order.
class EnvironmentTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // mkdtemp replaces the six X characters in place, so the template has to be a writable
        // array and not a pointer to a literal.
        char tmpl[] = "/tmp/zalvimo-env-XXXXXX";
        ASSERT_NE(::mkdtemp(tmpl), nullptr);
        m_dir = tmpl;
    }
    void TearDown() override
    {
        // The override is kept outside the fixture and would otherwise still apply to the next
        // test.
        platform::test::SetExecutablePathOverride(nullptr);
        std::error_code ec;
        // Removing entries needs write and search rights on the directory that holds them, so
        // these are restored first. The file set to mode 0 needs no change, as its own mode does
        // not matter for unlinking.
        fs::permissions(m_dir, fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(m_dir, ec);
    }
    std::string Touch(const std::string& name, const std::string& content = "x")
    {
        const std::string path = m_dir + "/" + name;
        // The temporary stream is closed at the end of this statement, so the content is on disk
        // before the path is returned. A subdirectory in the name must already exist.
        std::ofstream(path, std::ios::binary) << content;
        return path;
    }
    std::string m_dir;
};

TEST_F(EnvironmentTest, ProgramDirectoryOfTheRealExecutable)
{
    EnvironmentInfo env;
    const std::string dir = env.m_strProgramDir.str();
    // front() and back() are undefined on an empty string, so the test stops here in that case.
    ASSERT_FALSE(dir.empty());
    EXPECT_EQ(dir.front(), '/');
    EXPECT_EQ(dir.back(), '/');
    EXPECT_TRUE(FileExists(dir.c_str()));
    EXPECT_TRUE(FileExists((dir + "test_environment").c_str()));
    EXPECT_EQ(ExecutableBaseName(), "test_environment");
}

TEST_F(EnvironmentTest, ProgramDirectoryAndBaseNameFromExecutablePath)
{
    const struct {
        const char* name;
        std::string exe;
        std::string dir;
        std::string base;
    } cases[] = {
        {"ordinary", "/opt/zalvimo/bin/Zalvimo", "/opt/zalvimo/bin/", "Zalvimo"},
        {"root directory", "/Zalvimo", "/", "Zalvimo"},
        {"extension dropped", "/opt/Zalvimo.exe", "/opt/", "Zalvimo"},
        {"only the last extension", "/opt/my.calc.bin", "/opt/", "my.calc"},
        {"leading dot is no extension", "/opt/.zalvimo", "/opt/", ".zalvimo"},
    };
    // EnvironmentInfo is built anew in each pass, after the override for that row is set.
    for (const auto& c : cases) {
        platform::test::SetExecutablePathOverride(c.exe.c_str());
        EXPECT_EQ(EnvironmentInfo().m_strProgramDir.str(), c.dir) << c.name;
        EXPECT_EQ(ExecutableBaseName().str(), c.base) << c.name;
    }
}

TEST_F(EnvironmentTest, SymlinkedLauncherUsesTheRealFile)
{
    fs::create_directories(m_dir + "/real");
    fs::create_directories(m_dir + "/links");
    const std::string exe = Touch("real/Zalvimo");
    fs::create_symlink(exe, m_dir + "/links/launcher");

    platform::test::SetExecutablePathOverride((m_dir + "/links/launcher").c_str());
    // The temporary directory may itself be reached through a link, so the expected path is
    // resolved as well.
    EXPECT_EQ(EnvironmentInfo().m_strProgramDir.str(), fs::canonical(m_dir).string() + "/real/");
    EXPECT_EQ(ExecutableBaseName(), "Zalvimo");
}

TEST_F(EnvironmentTest, OverlongProgramDirectoryMakesFilesMissing)
{
    // The directory part is 302 bytes long and must come back uncut; with the 15 bytes of the file
    // name the path has 317.
    const std::string deep = "/" + std::string(300, 'd') + "/Zalvimo";
    platform::test::SetExecutablePathOverride(deep.c_str());
    const CString dir = EnvironmentInfo().m_strProgramDir;
    EXPECT_EQ(dir.str(), "/" + std::string(300, 'd') + "/");
    EXPECT_FALSE(FileExists(dir + "berechnung1.dat"));
}

TEST_F(EnvironmentTest, FileExists)
{
    const std::string file = Touch("berechnung1.dat");
    const std::string unreadable = Touch("secret.dat");
    ::chmod(unreadable.c_str(), 0);
    // Names padded so the whole path is exactly 259 and 260 bytes long.
    const std::size_t pad = 259 - (m_dir.size() + 1);
    // The directory name has 23 bytes, so with the slash the padding is 235. That stays below the
    // usual limit of 255 bytes for a single name.
    const std::string at259 = Touch(std::string(pad, 'p'));
    // This file really exists, so a false result for it can only come from the length of its path.
    const std::string at260 = Touch(std::string(pad + 1, 'p'));
    ASSERT_EQ(at259.size(), 259u);
    ASSERT_EQ(at260.size(), 260u);
    const std::string dirWithSlash = m_dir + "/";
    const std::string missing = m_dir + "/banner1.txt";

    const struct {
        const char* name;
        const char* path;
        bool exists;
    } cases[] = {
        {"null", nullptr, false},
        {"empty", "", false},
        {"existing file", file.c_str(), true},
        {"directory", m_dir.c_str(), true},
        {"directory with slash", dirWithSlash.c_str(), true},
        {"missing", missing.c_str(), false},
        {"unreadable file", unreadable.c_str(), true},
        {"259 bytes", at259.c_str(), true},
        {"260 bytes", at260.c_str(), false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FileExists(c.path), c.exists) << c.name;
}

TEST_F(EnvironmentTest, ReadFilePrefixBoundsAndRefusesWhatIsNoFile)
{
    const std::string file = Touch("data.txt", "0123456789");
    std::string out;
    // Starting with true shows that a complete read clears the flag.
    bool truncated = true;

    ASSERT_TRUE(platform::ReadFilePrefix(file.c_str(), 100, out, &truncated));
    EXPECT_EQ(out, "0123456789");
    EXPECT_FALSE(truncated);

    // A limit equal to the file size is no truncation; the flag means that more bytes follow.
    ASSERT_TRUE(platform::ReadFilePrefix(file.c_str(), 10, out, &truncated));
    EXPECT_EQ(out, "0123456789");
    EXPECT_FALSE(truncated);

    // The string still holds ten characters from the read before, so this also shows that it is
    // replaced and not appended to.
    ASSERT_TRUE(platform::ReadFilePrefix(file.c_str(), 4, out, &truncated));
    EXPECT_EQ(out, "0123");
    EXPECT_TRUE(truncated);

    const std::string fifo = m_dir + "/fifo";
    // Nothing has the pipe open for writing, and an ordinary blocking open for reading would wait
    // for a writer.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_FALSE(platform::ReadFilePrefix(fifo.c_str(), 100, out)); // must not block
    EXPECT_FALSE(platform::ReadFilePrefix(m_dir.c_str(), 100, out));
    EXPECT_FALSE(platform::ReadFilePrefix((m_dir + "/missing").c_str(), 100, out));
    EXPECT_FALSE(platform::ReadFilePrefix(nullptr, 100, out));
}

} // namespace
