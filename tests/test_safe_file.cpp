// Writing a file safely (platform/safe_file.h): a new file never replaces
// one, a replacement is whole and keeps the file's mode, nothing temporary
// is left, and what writers that died left goes; and the lock on a file.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#ifndef _WIN32
#include <sys/stat.h>
#endif

#include "platform/file.h"
#include "platform/file_lock.h"
#include "platform/safe_file.h"
#include "support/temp_dir.h"

using platform::SafeWrite;
using platform::SafeWriteResult;

namespace
{

// `path` is UTF-8, also on Windows.
std::string ReadText(const std::string& path)
{
    std::ifstream in(std::filesystem::path(std::u8string(path.begin(), path.end())), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::size_t Entries(const TempDir& dir)
{
    std::size_t n = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir.Dir()))
        ++n;
    return n;
}

TEST(SafeFile, NewFileNeverOverwritesAndReplaceIsWhole)
{
    TempDir dir;
    const std::string path = dir.Path("überweisung.xml");
    EXPECT_EQ(SafeWrite(path, "first", false), SafeWriteResult::Ok);
    EXPECT_EQ(SafeWrite(path, "second", false), SafeWriteResult::Exists);
    EXPECT_EQ(ReadText(path), "first");
    EXPECT_EQ(SafeWrite(dir.Path("fehlt/x.xml"), "x", false), SafeWriteResult::Failed);

    const std::string settings = dir.Path("Zalvimo.INI");
    EXPECT_EQ(SafeWrite(settings, "a\n", true), SafeWriteResult::Ok);
    EXPECT_EQ(SafeWrite(settings, "a\nb\n", true), SafeWriteResult::Ok);
    EXPECT_EQ(ReadText(settings), "a\nb\n");
    // No temporary file is left behind.
    EXPECT_EQ(Entries(dir), 2u);

    // A file taken aside keeps its name free for no one else.
    EXPECT_EQ(platform::RenameWithoutReplacing(path, settings), SafeWriteResult::Exists);
    EXPECT_EQ(ReadText(path), "first");
    EXPECT_EQ(platform::RenameWithoutReplacing(path, dir.Path("neu.xml")), SafeWriteResult::Ok);
    EXPECT_EQ(ReadText(dir.Path("neu.xml")), "first");
    EXPECT_FALSE(std::filesystem::exists(path));
}

TEST(SafeFile, AReplacedFileKeepsItsModeAndLeftoversOfTheDeadGo)
{
    TempDir dir;
    const std::string path = dir.Path("zahllaeufe.csv");
    ASSERT_EQ(SafeWrite(path, "alt", true), SafeWriteResult::Ok);
    namespace fs = std::filesystem;
#ifndef _WIN32
    // A journal made read-only for the others stays so (Windows keeps the
    // attributes through ReplaceFileW, and a read-only file is not replaced).
    fs::permissions(path,
                    fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read);
    ::chmod(path.c_str(), 0444);
    const fs::perms before = fs::status(path).permissions();
    EXPECT_EQ(SafeWrite(path, "neu", true), SafeWriteResult::Ok);
    EXPECT_EQ(ReadText(path), "neu");
    EXPECT_EQ(fs::status(path).permissions(), before);
    EXPECT_EQ(int(before), 0444);
#endif

    // A writer that died mid-save (no process has id 0x7ffffff0) leaves its
    // file; a living one's and other files stay.
    const std::string dead = dir.Path(".zahllaeufe.csv.2147483632-0.tmp");
    const std::string other = dir.Path(".andere.txt");
    std::ofstream(dead) << "halb";
    std::ofstream(other) << "x";
    platform::RemoveLeftoverTemporaries(dir.Dir(), "anders.csv");
    EXPECT_TRUE(fs::exists(dead));
    platform::RemoveLeftoverTemporaries(dir.Dir());
    EXPECT_FALSE(fs::exists(dead));
    EXPECT_TRUE(fs::exists(other));
}

TEST(FileLock, OneHolderAtATimeAndTheFileStays)
{
    TempDir dir;
    const std::string path = dir.Path("zahllaeufe.lock");
    platform::FileLock first, second;
    ASSERT_EQ(first.Lock(path, std::chrono::milliseconds(0)), platform::LockResult::Locked);
    EXPECT_EQ(second.Lock(path, std::chrono::milliseconds(30)), platform::LockResult::Busy);
    EXPECT_FALSE(second.Held());
    first.Unlock();
    EXPECT_EQ(second.Lock(path, std::chrono::milliseconds(0)), platform::LockResult::Locked);
    second.Unlock();
    EXPECT_TRUE(std::filesystem::exists(path));
    EXPECT_EQ(first.Lock(dir.Path("fehlt/x.lock"), std::chrono::milliseconds(0)), platform::LockResult::CannotCreate);
}

TEST(CFileLength, CutAndSynced)
{
    TempDir dir;
    const std::string path = dir.Path("j.csv");
    CFile f;
    ASSERT_TRUE(f.Open(path.c_str(), CFile::modeReadWrite | CFile::modeCreate));
    ASSERT_EQ(f.Write("abcdef", 6), 6u);
    EXPECT_TRUE(f.SetLength(3));
    EXPECT_TRUE(f.Flush());
    EXPECT_EQ(f.GetLength(), 3u);
    f.Close();
    EXPECT_EQ(ReadText(path), "abc");
    EXPECT_FALSE(f.Flush());
}

} // namespace
