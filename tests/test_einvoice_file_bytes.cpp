// Reading a file whole with a bound, as the e-invoice and statement readers do.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "einvoice/file_bytes.h"
#include "support/temp_dir.h"

// Each row reads one name under a limit and checks problem, bytes and German reason together. The
// limit is inclusive: ten bytes pass at 10 and fail at 9.
TEST(FileBytes, ReadsUpToTheBoundAndNamesWhatStopsIt)
{
    TempDir dir;
    // The temporary stream ends with this statement, which flushes and closes the file before it
    // is read.
    std::ofstream(dir.Path("zehn"), std::ios::binary) << "0123456789";
    std::filesystem::create_directories(dir.Path("ordner"));
    using einvoice::FileProblem;
    const struct {
        const char* name;
        std::uintmax_t limit;
        FileProblem expected;
        const char* bytes;
        const char* reason;
    } cases[] = {
        {"zehn", 10, FileProblem::None, "0123456789", ""},
        {"zehn", 9, FileProblem::TooLarge, "", ""}, // by its size, nothing read
        {"fehlt", 10, FileProblem::Missing, "", "sie ist nicht vorhanden"},
        {"ordner", 10, FileProblem::Folder, "", "das ist ein Ordner"},
    };
    for (const auto& c : cases) {
        // A new string for each row, so bytes left from an earlier row cannot pass for this one's.
        std::string bytes;
        EXPECT_EQ(einvoice::ReadFileBytes(dir.Path(c.name), c.limit, bytes), c.expected) << c.name;
        EXPECT_EQ(bytes, c.bytes) << c.name;
        EXPECT_STREQ(einvoice::CannotOpenReason(c.expected), c.reason);
    }
}
