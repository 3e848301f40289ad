// Dropped files: the HDROP block read back the shell's way. The drags that
// make one are driven through the real dialog (test_open_invoice).
#include <algorithm>
#include <cstring>
#include <iterator>

#include <gtest/gtest.h>

#include "platform/filedrop.h"
#include "platform/memory.h"
#include "support/layer_test.h"

namespace
{

class FileDrop : public ::testing::Test
{
protected:
    void SetUp() override { m_live = platform::test::LiveGlobalBlocks(); }
    void TearDown() override { EXPECT_EQ(platform::test::LiveGlobalBlocks(), m_live) << "block leaked"; }
    std::size_t m_live = 0;
};

TEST_F(FileDrop, NamesCountsLengthsAndPoint)
{
    HDROP h = platform::MakeDropFiles({"/tmp/rechnung.xml", "/tmp/Größe.pdf"}, POINT{12, 34});
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(DragQueryFileA(h, 0xFFFFFFFFu, nullptr, 0), 2u);
    EXPECT_EQ(DragQueryFileA(h, 0, nullptr, 0), 17u);
    EXPECT_EQ(DragQueryFileA(h, 1, nullptr, 0), 16u); // bytes, not characters
    EXPECT_EQ(DragQueryFileA(h, 2, nullptr, 0), 0u);

    struct Row {
        UINT index, size;
        const char* text;
    };
    const Row rows[] = {
        {0, 64, "/tmp/rechnung.xml"},
        {0, 18, "/tmp/rechnung.xml"},
        {0, 5, "/tmp"},    // cut to fit, terminated
        {1, 9, "/tmp/Gr"}, // never inside "ö"
        {1, 10, "/tmp/Grö"},
    };
    for (const Row& r : rows) {
        char buffer[64];
        std::fill(std::begin(buffer), std::end(buffer), 'x');
        const UINT n = DragQueryFileA(h, r.index, buffer, r.size);
        EXPECT_STREQ(buffer, r.text) << r.index << "/" << r.size;
        EXPECT_EQ(n, std::strlen(r.text));
    }
    POINT pt{};
    EXPECT_TRUE(DragQueryPoint(h, &pt));
    EXPECT_EQ(pt.x, 12);
    EXPECT_EQ(pt.y, 34);
    DragFinish(h);
    // A finished or made-up handle reads as empty.
    EXPECT_EQ(DragQueryFileA(h, 0xFFFFFFFFu, nullptr, 0), 0u);
    EXPECT_FALSE(DragQueryPoint(reinterpret_cast<HDROP>(std::uintptr_t(0x7777)), &pt));
}

} // namespace
