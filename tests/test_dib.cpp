// _TDIB built from a packed DIB block: where its pointers land, which blocks
// it refuses, and that it frees its block exactly once.
#include "image/dib.h"

#include <cstring>
#include <memory>

#include <gtest/gtest.h>

#include "platform/memory.h"
#include "support/layer_test.h"

namespace
{

// Builds packed DIB blocks in global memory, hands them to _TDIB and checks the image it sets up.
// MakeBlock writes a header into a zeroed block of a chosen size, so valid and deliberately wrong
// blocks are made the same way. The image owns its block from construction on, and the fixture
// compares the count of live blocks before and after each of its tests to catch a leak. The last
// two tests check the size arithmetic without a block.
struct Header {
    LONG width;
    LONG height;
    WORD bitCount;
    DWORD compression = BI_RGB;
    DWORD clrUsed = 0;
    DWORD size = 40;
};

// A zero-filled, unlocked block of `bytes` bytes starting with the header.
HGLOBAL MakeBlock(const Header& h, std::size_t bytes)
{
    HGLOBAL block = GlobalAlloc(GHND, bytes);
    if (!block)
        return nullptr;
    BITMAPINFOHEADER bih{};
    bih.biSize = h.size;
    bih.biWidth = h.width;
    bih.biHeight = h.height;
    bih.biPlanes = 1;
    bih.biBitCount = h.bitCount;
    bih.biCompression = h.compression;
    bih.biClrUsed = h.clrUsed;
    // A block shorter than the header takes only the bytes that fit, as in the 20-byte case.
    std::memcpy(GlobalLock(block), &bih, std::min(bytes, sizeof bih));
    GlobalUnlock(block);
    return block;
}

// Offsets make the pointers comparable between blocks; -1 stands for null, since 0 would be the
// header itself.
std::ptrdiff_t Offset(const TBitmap_Base& dib, const void* p)
{
    return p ? static_cast<const BYTE*>(p) - reinterpret_cast<const BYTE*>(dib.m_pInfo) : -1;
}

class DibBlock : public ::testing::Test
{
protected:
    void SetUp() override { m_live = platform::test::LiveGlobalBlocks(); }
    void TearDown() override { EXPECT_EQ(platform::test::LiveGlobalBlocks(), m_live) << "block leaked"; }
    std::size_t m_live = 0;
};

struct LayoutCase {
    const char* name;
    Header header;
    std::uint32_t colors;
    std::ptrdiff_t palette, masks, bits; // offsets from the block start, -1 = null
    std::uint32_t imageSize, totalSize;
};

// The palette follows the 40-byte header with 4 bytes per colour, masks take 12 bytes, and rows
// are padded to 4 bytes. With 8 bits and 256 colours the pixels start at 40 + 1024 = 1064, and 2
// rows of 4 bytes end at 1072. At 24 bits and 1 × 1 the 3-byte row grows to 4.
const LayoutCase kLayouts[] = {
    {"8bit_clrused256", {4, 2, 8, BI_RGB, 256}, 256, 40, -1, 1064, 8, 1072},
    {"8bit_clrused0", {4, 2, 8}, 256, 40, -1, 1064, 8, 1072},
    {"8bit_clrused16", {4, 2, 8, BI_RGB, 16}, 16, 40, -1, 104, 8, 112},
    {"4bit_clrused0", {4, 2, 4}, 16, 40, -1, 104, 8, 112},
    {"1bit_clrused0", {4, 2, 1}, 2, 40, -1, 48, 8, 56},
    {"24bit", {4, 2, 24}, 0, -1, -1, 40, 24, 64},
    {"16bit_bitfields", {4, 2, 16, BI_BITFIELDS}, 0, -1, 40, 52, 16, 68},
    {"24bit_1x1", {1, 1, 24}, 0, -1, -1, 40, 4, 44},
};

TEST_F(DibBlock, PointersAndSizesFollowTheHeader)
{
    for (const LayoutCase& c : kLayouts) {
        SCOPED_TRACE(c.name);
        auto dib = std::make_unique<_TDIB>(MakeBlock(c.header, c.totalSize));
        ASSERT_NE(dib->m_hDib, nullptr);
        ASSERT_NE(dib->m_pInfo, nullptr);
        EXPECT_EQ(dib->m_nWidth, c.header.width);
        EXPECT_EQ(dib->m_nHeight, c.header.height);
        EXPECT_EQ(dib->m_nBitCount, c.header.bitCount);
        EXPECT_EQ(dib->m_nColors, c.colors);
        EXPECT_EQ(Offset(*dib, dib->m_pPalette), c.palette);
        EXPECT_EQ(Offset(*dib, dib->m_pMasks), c.masks);
        EXPECT_EQ(dib->m_bHasMasks, c.masks >= 0 ? TRUE : FALSE);
        EXPECT_EQ(Offset(*dib, dib->m_pBits), c.bits);
        EXPECT_EQ(dib->m_nImageSize, c.imageSize);
        EXPECT_EQ(dib->m_nPaletteSize, c.colors * 4);
        EXPECT_EQ(dib->m_nTotalSize, c.totalSize);
    }
}

TEST_F(DibBlock, TopDownBlockIsKept)
{
    // 64 bytes are the header plus 2 rows of 12; the negative height keeps its sign and must not
    // upset the size.
    _TDIB dib(MakeBlock({4, -2, 24}, 64));
    EXPECT_EQ(dib.m_nHeight, -2);
    EXPECT_EQ(Offset(dib, dib.m_pBits), 40);
}

struct RejectCase {
    const char* name;
    Header header;
    std::size_t blockBytes;
};

// Each block is refused: the image is empty and the block freed at once.
const RejectCase kRejected[] = {
    {"header size 12", {4, 2, 24, BI_RGB, 0, 12}, 64},
    {"header size 0", {4, 2, 24, BI_RGB, 0, 0}, 64},
    {"block one byte short of its rows", {4, 2, 8}, 1071},
    {"block shorter than a header", {4, 2, 8}, 20},
    {"rows wrap 32 bits", {0x08000000, 1, 32}, 40}, // 32-bit sizes say 40 bytes
    {"colour table wraps 32 bits", {1, 1, 24, BI_RGB, 0x40000000}, 44},
    {"negative width", {-4, 2, 24}, 64},
    {"empty block cannot be locked", {4, 2, 24}, 0},
};

// Two rows have true sizes beyond 32 bits: 0x08000000 pixels of 32 bits make 2^32 bits, and
// 0x40000000 colours of 4 bytes make 2^32 bytes, both 0 when cut to 32 bits. Their blocks of 40
// and 44 bytes match those false sizes, so comparing wrapped totals would let them through.
TEST_F(DibBlock, BlocksThatCannotBeReadSafelyGiveAnEmptyImage)
{
    for (const RejectCase& c : kRejected) {
        SCOPED_TRACE(c.name);
        HGLOBAL block = c.blockBytes ? MakeBlock(c.header, c.blockBytes) : GlobalAlloc(GHND, 0);
        ASSERT_NE(block, nullptr);
        auto dib = std::make_unique<_TDIB>(block);
        // Checked while the image still exists, so the constructor itself must have freed the
        // block.
        EXPECT_EQ(platform::test::LiveGlobalBlocks(), m_live) << "refused block not freed";
        EXPECT_EQ(dib->m_hDib, nullptr);
        EXPECT_EQ(dib->m_pInfo, nullptr);
        EXPECT_EQ(dib->m_pBits, nullptr);
        EXPECT_EQ(dib->m_nWidth, 0);
        EXPECT_EQ(dib->m_nHeight, 0);
        dib.reset(); // and nothing more to free
    }
}

TEST_F(DibBlock, BlockThatCannotBeLockedIsFreed)
{
    HGLOBAL block = MakeBlock({4, 2, 24}, 64);
    // Set after MakeBlock, which has to lock the block to write its header.
    platform::test::SetGlobalLockFailure(true);
    _TDIB dib(block);
    EXPECT_EQ(dib.m_hDib, nullptr);
    EXPECT_EQ(GlobalSize(block), 0u) << "block still allocated";
}

TEST_F(DibBlock, NullHandleGivesEmptyImage)
{
    auto dib = std::make_unique<_TDIB>(nullptr);
    EXPECT_EQ(dib->m_hDib, nullptr);
    EXPECT_EQ(dib->m_pInfo, nullptr);
    EXPECT_EQ(dib->m_nWidth, 0);
    dib.reset();
}

TEST_F(DibBlock, DeletingFreesTheBlockWhateverLocksRemain)
{
    HGLOBAL block = MakeBlock({2, 2, 24}, 56);
    GlobalLock(block); // the loader hands its block over still locked
    // Held through the base class, so the deletion needs a virtual destructor to reach the code
    // that frees the block.
    std::unique_ptr<TBitmap_Base> dib = std::make_unique<_TDIB>(block);
    EXPECT_EQ(platform::test::LiveGlobalBlocks(), m_live + 1);
    dib.reset();
    EXPECT_EQ(GlobalSize(block), 0u);
}

TEST(DibSizes, ColorsForBitCount)
{
    const struct {
        std::uint32_t bits, colors;
    } cases[] = {{0, 0}, {1, 2}, {2, 0}, {4, 16}, {8, 256}, {16, 0}, {24, 0}, {32, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(TBitmap_Base::ColorsForBitCount(c.bits), c.colors) << c.bits;
}

TEST(DibSizes, ComputeSizesWorksInUnsigned32Bits)
{
    _TDIB dib;
    dib.m_nWidth = 65536;
    dib.m_nHeight = 65536;
    dib.m_nBitCount = 24;
    dib.m_bHasMasks = TRUE;
    dib.ComputeSizes();
    EXPECT_EQ(dib.m_nImageSize, 0u); // 196608 × 65536 wraps to 0
    // With the pixel size wrapped to 0, the 40-byte header and 12 bytes of masks remain.
    EXPECT_EQ(dib.m_nTotalSize, 52u);
}

} // namespace
