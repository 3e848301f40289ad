// Global memory blocks: lock counting, refusal of stale and made-up handles,
// size limits and the failure seams.
#include "platform/memory.h"

#include <cstdint>
#include <cstring>

#include <gtest/gtest.h>
#include "support/layer_test.h"

namespace
{

// SetUp() notes how many blocks are live and TearDown() expects the same number, so a test must
// free every block it gets, including empty ones.
class GlobalMemory : public ::testing::Test
{
protected:
    void SetUp() override { m_live = platform::test::LiveGlobalBlocks(); }
    void TearDown() override { EXPECT_EQ(platform::test::LiveGlobalBlocks(), m_live) << "block leaked"; }
    std::size_t m_live = 0;
};

TEST_F(GlobalMemory, LockCountsNestAndFreeIgnoresRemainingLocks)
{
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, 100);
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(GlobalSize(h), 100u);
    // Compared with the count at the start, so blocks held elsewhere in the process do not matter.
    EXPECT_EQ(platform::test::LiveGlobalBlocks(), m_live + 1);

    void* first = GlobalLock(h);
    // A second lock returns the same address and raises the count to two, which the unlocks below
    // take down again.
    void* second = GlobalLock(h);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first, second);
    std::memset(first, 0xAB, 100); // the whole block is writable

    EXPECT_EQ(GlobalUnlock(h), TRUE);  // one lock remains
    // FALSE means that no lock is left. It is also the answer for a block that was not locked, so
    // the result alone does not tell the two apart.
    EXPECT_EQ(GlobalUnlock(h), FALSE); // none remain
    EXPECT_EQ(GlobalUnlock(h), FALSE); // was not locked

    GlobalLock(h);
    EXPECT_EQ(GlobalFree(h), nullptr); // freed although locked
}

TEST_F(GlobalMemory, ZeroInitFillsWithZeros)
{
    // GHND combines a movable block with zero filling, so the content is defined before anything
    // is written.
    HGLOBAL h = GlobalAlloc(GHND, 4096);
    auto* p = static_cast<unsigned char*>(GlobalLock(h));
    ASSERT_NE(p, nullptr);
    for (int i = 0; i < 4096; ++i)
        ASSERT_EQ(p[i], 0) << i;
    GlobalFree(h);
}

TEST_F(GlobalMemory, FreedMadeUpAndNullHandlesAreRefused)
{
    HGLOBAL freed = GlobalAlloc(GHND, 8);
    ASSERT_EQ(GlobalFree(freed), nullptr);
    // Stays allocated while the stale handle is tried, so a handle value used twice would reach
    // this live block and show up in the checks.
    HGLOBAL reused = GlobalAlloc(GHND, 8); // a new block never gets an old handle
    EXPECT_NE(reused, freed);

    const struct {
        const char* name;
        HGLOBAL handle;
    } cases[] = {
        {"freed", freed},
        {"made up", reinterpret_cast<HGLOBAL>(std::uintptr_t(0xDEADBEEF))},
        {"null", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(GlobalLock(c.handle), nullptr);
        EXPECT_EQ(GlobalUnlock(c.handle), FALSE);
        EXPECT_EQ(GlobalSize(c.handle), 0u);
        // GlobalFree() returns null on success and hands the handle back on refusal. For the null
        // row both results look the same.
        EXPECT_EQ(GlobalFree(c.handle), c.handle);
    }
    GlobalFree(reused);
}

TEST_F(GlobalMemory, EmptyBlockHasHandleButCannotBeLocked)
{
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, 0);
    ASSERT_NE(h, nullptr);
    // A null from GlobalLock() therefore does not prove a bad handle; this one is valid, counts as
    // a block and still has to be freed.
    EXPECT_EQ(GlobalLock(h), nullptr);
    EXPECT_EQ(GlobalFree(h), nullptr);
}

TEST_F(GlobalMemory, UnrepresentableSizesGiveNullWithoutThrowing)
{
    // The first size is one byte above the limit; SIZE_MAX would wrap around if anything were
    // added to it.
    const std::size_t sizes[] = {kGlobalAllocLimit + 1, std::size_t(1) << 40, SIZE_MAX};
    for (std::size_t size : sizes) {
        EXPECT_EQ(GlobalAlloc(GHND, size), nullptr) << size;
        EXPECT_EQ(GlobalAlloc(GMEM_MOVEABLE, size), nullptr) << size;
    }
}

TEST_F(GlobalMemory, FailureSeamsAffectOnlyTheNextCall)
{
    platform::test::SetGlobalAllocFailure(true);
    // The refused call uses up the armed failure, so the same request succeeds on the next line.
    EXPECT_EQ(GlobalAlloc(GHND, 16), nullptr);
    HGLOBAL h = GlobalAlloc(GHND, 16);
    ASSERT_NE(h, nullptr);

    platform::test::SetGlobalLockFailure(true);
    EXPECT_EQ(GlobalLock(h), nullptr);
    EXPECT_EQ(GlobalUnlock(h), FALSE); // the failed lock counted nothing
    EXPECT_NE(GlobalLock(h), nullptr);
    GlobalFree(h);
}

TEST_F(GlobalMemory, LargestRequestIsRecordedEvenWhenRefused)
{
    // The record may still hold a request from an earlier test, so it starts from zero here.
    platform::test::ResetLargestGlobalAlloc();
    GlobalFree(GlobalAlloc(GHND, 10));
    EXPECT_EQ(platform::test::LargestGlobalAlloc(), 10u);
    // Nothing is allocated and nothing has to be freed, yet the size asked for replaces the 10 as
    // the largest.
    GlobalAlloc(GHND, SIZE_MAX);
    EXPECT_EQ(platform::test::LargestGlobalAlloc(), SIZE_MAX);
    platform::test::ResetLargestGlobalAlloc();
    EXPECT_EQ(platform::test::LargestGlobalAlloc(), 0u);
}

} // namespace
