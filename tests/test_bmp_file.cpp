// BMP files through _TDIB's file operations: every header kind and depth,
// RLE expansion with clipping, bitmap arrays, the options, the error codes,
// WriteBmp round trips; and CFile underneath them.
#include "image/dib.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/dib_render.h"
#include "platform/file.h"
#include "platform/memory.h"

#include "support/temp_dir.h"
#include "support/layer_test.h"

namespace
{

namespace fs = std::filesystem;

// Builds BMP files byte by byte, loads them through _TDIB and compares the resulting memory block
// with bytes worked out by hand. A Bmp describes the parts, MakeBmp lays them out, and LoadBytes
// writes the result to a temporary file and returns the image with its return code. Two tables,
// one of readable files and one of refused files, feed the main tests; further tests cover
// resolution, foreign files, short data, writing and CFile. The fixture counts global memory
// blocks around each test, so a load that keeps a block too many fails even when its pixels are
// right.
void Put16(Bytes& b, std::uint32_t v)
{
    b.push_back(BYTE(v));
    b.push_back(BYTE(v >> 8));
}
void Put32(Bytes& b, std::uint32_t v)
{
    Put16(b, v & 0xFFFF);
    Put16(b, v >> 16);
}
// The top byte is widened to unsigned before the shift: as a plain int, a value of 0x80 or more
// moved up 24 bits would reach the sign bit.
std::uint32_t Get32(const Bytes& b, std::size_t at)
{
    return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (std::uint32_t(b[at + 3]) << 24);
}
void Set32(Bytes& b, std::size_t at, std::uint32_t v)
{
    for (int k = 0; k < 4; ++k)
        b[at + k] = BYTE(v >> (8 * k));
}

// The parts of a BMP file; MakeBmp lays them out with correct offsets.
struct Bmp {
    std::uint32_t headerSize = 40; // 12: OS/2 core header
    std::int32_t width = 1;
    std::int32_t height = 1;
    std::uint16_t planes = 1;
    std::uint16_t bitCount = 24;
    std::uint32_t compression = BI_RGB;
    // Stays 0 throughout these tests, so the loader has to work out the image size from width,
    // height and depth.
    std::uint32_t sizeImage = 0;
    std::int32_t xPels = 0, yPels = 0;
    std::uint32_t clrUsed = 0;
    std::vector<std::uint32_t> masks; // after a header under 52 bytes, else inside it
    Bytes palette;                    // raw entries, 3 or 4 bytes each
    Bytes pixels;                     // raw pixel data
};

// Writes whatever the parts claim, consistent or not, which is what the error cases need. Just the
// file size and the pixel offset come from the real bytes: a Solid24 picture gives offset 14 + 40
// = 54 and size 58, even if its height is patched to 2.
Bytes MakeBmp(const Bmp& p)
{
    Bytes info;
    Put32(info, p.headerSize);
    if (p.headerSize == 12) {
        // The core header stores width and height in 16 bits and has no compression, resolution or
        // colour count, so those parts are dropped for it.
        Put16(info, std::uint32_t(p.width));
        Put16(info, std::uint32_t(p.height));
        Put16(info, p.planes);
        Put16(info, p.bitCount);
    } else {
        Put32(info, std::uint32_t(p.width));
        Put32(info, std::uint32_t(p.height));
        Put16(info, p.planes);
        Put16(info, p.bitCount);
        Put32(info, p.compression);
        Put32(info, p.sizeImage);
        Put32(info, std::uint32_t(p.xPels));
        Put32(info, std::uint32_t(p.yPels));
        Put32(info, p.clrUsed);
        Put32(info, 0);
        if (p.headerSize >= 52)
            for (std::uint32_t m : p.masks)
                Put32(info, m);
        // Pads the header with zeros to its claimed size: 40 bytes of fields and 12 of masks
        // become 124. Masks that follow a 40-byte header must be added after this step, or the
        // resize would cut them off again.
        info.resize(p.headerSize, 0);
        if (p.headerSize < 52)
            for (std::uint32_t m : p.masks)
                Put32(info, m);
    }
    Bytes file{'B', 'M'};
    Put32(file, std::uint32_t(14 + info.size() + p.palette.size() + p.pixels.size()));
    Put32(file, 0);
    // Masks behind the header are part of info and so counted here: a bit-field file with a
    // 40-byte header has its pixels at 14 + 40 + 12 = 66.
    Put32(file, std::uint32_t(14 + info.size() + p.palette.size()));
    file.insert(file.end(), info.begin(), info.end());
    file.insert(file.end(), p.palette.begin(), p.palette.end());
    file.insert(file.end(), p.pixels.begin(), p.pixels.end());
    return file;
}

// OS/2 bitmap array: each image behind a 14-byte "BA" header; the images'
// pixel offsets count from the start of the file.
Bytes MakeArray(const std::vector<Bytes>& images)
{
    Bytes file;
    for (std::size_t i = 0; i < images.size(); ++i) {
        const std::size_t start = file.size();
        // With 58-byte images the second array header starts at 14 + 58 = 72 and the third at 144.
        const std::size_t next = start + 14 + images[i].size();
        file.push_back('B');
        file.push_back('A');
        Put32(file, 40);
        // A next offset of 0 ends the chain.
        Put32(file, i + 1 < images.size() ? std::uint32_t(next) : 0);
        Put16(file, 0);
        Put16(file, 0);
        Bytes image = images[i];
        // Turns the image's own pixel offset into one from the start of the array file. In the
        // first image 54 becomes 68; in the second, whose array header is at 72, it becomes 54 +
        // 72 + 14 = 140.
        Set32(image, 10, Get32(image, 10) + std::uint32_t(start + 14));
        file.insert(file.end(), image.begin(), image.end());
    }
    return file;
}

// Makes four-byte table entries from 0xRRGGBB values. A nonzero reserved byte lets a test see that
// the loader clears it.
Bytes Quads(std::initializer_list<std::uint32_t> rgb, BYTE reserved = 0)
{
    Bytes b;
    for (std::uint32_t c : rgb) {
        b.push_back(BYTE(c));       // blue
        b.push_back(BYTE(c >> 8));  // green
        b.push_back(BYTE(c >> 16)); // red
        b.push_back(reserved);
    }
    return b;
}

// A 1x1 24-bit picture of colour 0xRRGGBB.
Bmp Solid24(std::uint32_t rgb)
{
    Bmp b;
    // Three colour bytes and one pad, as rows are filled up to a multiple of four bytes.
    b.pixels = {BYTE(rgb), BYTE(rgb >> 8), BYTE(rgb >> 16), 0};
    return b;
}

// Loads `bytes` with Load and the options; the image and the return code.
struct Loaded {
    int rc;
    // Held by pointer, so passing a Loaded on hands over the image without copying the _TDIB that
    // owns the block.
    std::unique_ptr<_TDIB> dib;

    // Call it after a successful load only; a refused file leaves m_pBits null.
    Bytes Bits() const { return Bytes(dib->m_pBits, dib->m_pBits + dib->m_nImageSize); }
    Bytes Palette() const
    {
        const auto* p = reinterpret_cast<const BYTE*>(dib->m_pPalette);
        // No table gives empty bytes, which matches the {} expected for the 16-, 24- and 32-bit
        // cases.
        return p ? Bytes(p, p + dib->m_nPaletteSize) : Bytes{};
    }
};

// Each call overwrites the same image.bmp, and WriteBmpErrors relies on that name. The file is
// closed on return, so the image has to live from its block alone.
Loaded LoadBytes(const TempDir& dir, const Bytes& bytes, const char* options = nullptr)
{
    CFile file;
    const std::string path = dir.Write("image.bmp", bytes);
    EXPECT_TRUE(file.Open(path.c_str(), CFile::modeRead | CFile::shareExclusive));
    Loaded l{0, std::make_unique<_TDIB>()};
    l.rc = l.dib->Load(file, options);
    return l;
}

class BmpFile : public ::testing::Test
{
protected:
    // Counted before the test body and again after its local images are destroyed, so the two
    // numbers agree only if each block was given back.
    void SetUp() override { m_live = platform::test::LiveGlobalBlocks(); }
    void TearDown() override { EXPECT_EQ(platform::test::LiveGlobalBlocks(), m_live) << "block leaked"; }
    TempDir m_dir;
    std::size_t m_live = 0;
};

// ---------------------------------------------------------------------------
// Reading

struct ReadCase {
    const char* name;
    // A function rather than finished bytes, so a file is built when its case runs.
    std::function<Bytes()> file;
    const char* options;
    std::int32_t width, height;
    std::uint32_t bitCount, colors;
    Bytes palette; // expected block table (4-byte entries)
    Bytes bits;    // expected block rows, bottom row first, with zero pads
    // Empty means that the block must be plain BI_RGB; otherwise BI_BITFIELDS with these three
    // masks.
    std::vector<std::uint32_t> masks = {};
};

// Two rows of eight pixels, one byte each plus three pads. The error table also starts from this
// picture and patches depth and compression.
Bmp OneBit()
{
    Bmp b;
    b.width = 8;
    b.height = 2;
    b.bitCount = 1;
    b.palette = Quads({0x000000, 0xFFFFFF});
    b.pixels = {0xA5, 0, 0, 0, 0x3C, 0, 0, 0};
    return b;
}

// Rows are 8 bytes wide for 6 pixels. Row 0, the bottom one, becomes AA AA AA 1 2 3; its absolute
// run of three bytes takes a pad byte to end on an even count. Row 1 gets two BB. In row 2 the
// delta skips three pixels, which stay 0, before two CC.
Bytes Rle8()
{
    Bmp b;
    b.width = 6;
    b.height = 3;
    b.bitCount = 8;
    b.compression = BI_RLE8;
    b.clrUsed = 2;
    b.palette = Quads({0, 0xFFFFFF});
    b.pixels = {3, 0xAA, 0, 3, 1, 2,    3, 0 /*pad*/, 0, 0, // row 0: run, odd absolute run, end of line
                2, 0xBB, 0, 0,                              // row 1
                0, 2,    3, 0, 2, 0xCC,                     // row 2: delta 3 right, run
                0, 1};                                      // end of bitmap
    return MakeBmp(b);
}

// A run of 3 with 0x12 alternates its nibbles to 1 2 1, then 3 4 5 and 7 7 follow, so row 0 packs
// to 12 13 45 77. The first absolute run fills two bytes and needs no pad; the second takes three
// bytes for five pixels and does.
Bytes Rle4()
{
    Bmp b;
    b.width = 8;
    b.height = 2;
    b.bitCount = 4;
    b.compression = BI_RLE4;
    b.palette = Quads({0});
    // No colour count is given, so the table has the full 16 entries of four bytes.
    b.palette.resize(64, 0);
    b.pixels = {3, 0x12, 0,    3,    0x34, 0x50,      2, 0x77, 0, 0, // row 0: 1 2 1 | 3 4 5 | 7 7
                0, 5,    0xAB, 0xCD, 0xE0, 0 /*pad*/,                // row 1: absolute A B C D E
                0, 1};
    return MakeBmp(b);
}

// Of the run of 255 four pixels fit, and of the six absolute bytes the first four. The remaining
// two must still be consumed: otherwise 5, 6 would be read as a run of five sixes. After the delta
// of 200 up, the runs fall outside the picture and leave no trace, and the data ends without an
// end marker.
Bytes Rle8Clipped()
{
    Bmp b;
    b.width = 4;
    b.height = 2;
    b.bitCount = 8;
    b.compression = BI_RLE8;
    b.palette = Bytes(1024, 0);
    b.pixels = {255, 0x11, 0,   0,                       // run far past the right edge
                0,   6,    1,   2,   3,  4,    5,  6,    // absolute run past the right edge
                0,   2,    200, 200, 16, 0x22, 16, 0x22, // delta far past the top, then runs
                0,   0,    3,   0x33};                   // end of line past the top, run
    return MakeBmp(b);
}

const ReadCase kReads[] = {
    {"windows 24-bit, pads cleared",
     [] {
         Bmp b;
         b.width = 3;
         b.height = 2;
         // Nine bytes of pixels per row and three pads; the pads are 0xEE so that clearing them
         // shows in the result.
         b.pixels = {1, 2, 3, 4, 5, 6, 7, 8, 9, 0xEE, 0xEE, 0xEE, 11, 12, 13, 14, 15, 16, 17, 18, 19, 0xEE, 0xEE, 0xEE};
         return MakeBmp(b);
     },
     nullptr,
     3,
     2,
     24,
     0,
     {},
     {1, 2, 3, 4, 5, 6, 7, 8, 9, 0, 0, 0, 11, 12, 13, 14, 15, 16, 17, 18, 19, 0, 0, 0}},
    {"windows 8-bit, 4 colours, reserved bytes cleared",
     [] {
         Bmp b;
         b.width = 2;
         b.bitCount = 8;
         b.clrUsed = 4;
         b.palette = Quads({0x102030, 0x405060, 0x708090, 0xA0B0C0}, 0x77);
         b.pixels = {3, 1, 0, 0};
         return MakeBmp(b);
     },
     nullptr,
     2,
     1,
     8,
     4,
     Quads({0x102030, 0x405060, 0x708090, 0xA0B0C0}),
     {3, 1, 0, 0}},
    {"windows 1-bit",
     [] { return MakeBmp(OneBit()); },
     nullptr,
     8,
     2,
     1,
     2,
     Quads({0, 0xFFFFFF}),
     {0xA5, 0, 0, 0, 0x3C, 0, 0, 0}},
    {"inv swaps the 1-bit palette",
     [] { return MakeBmp(OneBit()); },
     "inv",
     8,
     2,
     1,
     2,
     Quads({0xFFFFFF, 0}),
     {0xA5, 0, 0, 0, 0x3C, 0, 0, 0}},
    {"invb inverts the pixel bytes",
     [] { return MakeBmp(OneBit()); },
     "invb",
     8,
     2,
     1,
     2,
     Quads({0, 0xFFFFFF}),
     {0x5A, 0, 0, 0, 0xC3, 0, 0, 0}},
    {"options are words without case",
     [] { return MakeBmp(OneBit()); },
     " INV,\tInvB ",
     8,
     2,
     1,
     2,
     Quads({0xFFFFFF, 0}),
     {0x5A, 0, 0, 0, 0xC3, 0, 0, 0}},
    {"options that only start like inv do nothing",
     [] { return MakeBmp(OneBit()); },
     "invert,invbx",
     8,
     2,
     1,
     2,
     Quads({0, 0xFFFFFF}),
     {0xA5, 0, 0, 0, 0x3C, 0, 0, 0}},
    {"windows 4-bit, unused nibble cleared",
     [] {
         Bmp b;
         b.width = 3;
         b.bitCount = 4;
         b.clrUsed = 3;
         b.palette = Quads({1, 2, 3});
         // Three pixels use three nibbles, 1, 2 and 3. The F is beyond the width and has to become
         // 0, giving 0x12, 0x30.
         b.pixels = {0x12, 0x3F, 0, 0};
         return MakeBmp(b);
     },
     nullptr,
     3,
     1,
     4,
     3,
     Quads({1, 2, 3}),
     {0x12, 0x30, 0, 0}},
    {"16-bit bit fields after a 40-byte header",
     [] {
         Bmp b;
         b.width = 2;
         b.bitCount = 16;
         b.compression = BI_BITFIELDS;
         b.masks = {0xF800, 0x07E0, 0x001F};
         // Stored low byte first: 0xF800 fills the first mask and 0x001F the third.
         b.pixels = {0x00, 0xF8, 0x1F, 0x00};
         return MakeBmp(b);
     },
     nullptr,
     2,
     1,
     16,
     0,
     {},
     {0x00, 0xF8, 0x1F, 0x00},
     {0xF800, 0x07E0, 0x001F}},
    {"32-bit bit fields inside a 124-byte header",
     [] {
         Bmp b;
         b.headerSize = 124;
         b.bitCount = 32;
         b.compression = BI_BITFIELDS;
         b.masks = {0x000000FF, 0x0000FF00, 0x00FF0000};
         b.pixels = {1, 2, 3, 4};
         return MakeBmp(b);
     },
     nullptr,
     1,
     1,
     32,
     0,
     {},
     {1, 2, 3, 4},
     {0x000000FF, 0x0000FF00, 0x00FF0000}},
    {"top-down rows are stored bottom-up",
     [] {
         Bmp b;
         // A negative height means that the top row comes first; the block reports height 2 and
         // holds the rows swapped.
         b.height = -2;
         b.pixels = {1, 2, 3, 0, 4, 5, 6, 0}; // top row first
         return MakeBmp(b);
     },
     nullptr,
     1,
     2,
     24,
     0,
     {},
     {4, 5, 6, 0, 1, 2, 3, 0}},
    {"OS/2 core header, 3-byte table widened",
     [] {
         Bmp b;
         b.headerSize = 12;
         b.width = 2;
         b.bitCount = 1;
         // Two entries of three bytes, as the core header has them; in the block each gains a zero
         // fourth byte.
         b.palette = {0x10, 0x20, 0x30, 0x40, 0x50, 0x60};
         b.pixels = {0x40, 0, 0, 0};
         return MakeBmp(b);
     },
     nullptr,
     2,
     1,
     1,
     2,
     {0x10, 0x20, 0x30, 0, 0x40, 0x50, 0x60, 0},
     {0x40, 0, 0, 0}},
    {"OS/2 core header, 24-bit",
     [] {
         Bmp b = Solid24(0x112233);
         b.headerSize = 12;
         return MakeBmp(b);
     },
     nullptr,
     1,
     1,
     24,
     0,
     {},
     {0x33, 0x22, 0x11, 0}},
    {"OS/2 2.x 64-byte header, 4-byte table after it",
     [] {
         Bmp b;
         b.headerSize = 64;
         b.bitCount = 4;
         b.clrUsed = 2;
         // Unlike the 12-byte core header, this OS/2 header is followed by four-byte entries.
         b.palette = Quads({0xABCDEF, 0x123456});
         b.pixels = {0x10, 0, 0, 0};
         return MakeBmp(b);
     },
     nullptr,
     1,
     1,
     4,
     2,
     Quads({0xABCDEF, 0x123456}),
     {0x10, 0, 0, 0}},
    {"RLE8 runs, absolute runs, end of line, delta",
     Rle8,
     nullptr,
     6,
     3,
     8,
     2,
     Quads({0, 0xFFFFFF}),
     {0xAA, 0xAA, 0xAA, 1, 2, 3, 0, 0, 0xBB, 0xBB, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xCC, 0xCC, 0, 0, 0}},
    {"RLE4 runs alternate nibbles, absolute runs",
     Rle4,
     nullptr,
     8,
     2,
     4,
     16,
     Bytes(64, 0),
     {0x12, 0x13, 0x45, 0x77, 0xAB, 0xCD, 0xE0, 0x00}},
    {"RLE8 runs and deltas past the edges are clipped",
     Rle8Clipped,
     nullptr,
     4,
     2,
     8,
     256,
     Bytes(1024, 0),
     {0x11, 0x11, 0x11, 0x11, 1, 2, 3, 4}},
    {"RLE8 data ending early leaves zeros",
     [] {
         Bmp b;
         b.width = 4;
         b.height = 2;
         b.bitCount = 8;
         b.compression = BI_RLE8;
         b.clrUsed = 1;
         b.palette = Quads({0x010203});
         // One run of two pixels, then an escape byte whose second byte is missing. What was
         // decoded stays and the rest is 0.
         b.pixels = {2, 0x33, 0};
         return MakeBmp(b);
     },
     nullptr,
     4,
     2,
     8,
     1,
     Quads({0x010203}),
     {0x33, 0x33, 0, 0, 0, 0, 0, 0}},
    {"bitmap array, first image by default",
     [] {
         // Without an index option image 0 is taken, here 0x0000FF, which is FF 0 0 in blue,
         // green, red order.
         return MakeArray({MakeBmp(Solid24(0x0000FF)), MakeBmp(Solid24(0x00FF00))});
     },
     nullptr,
     1,
     1,
     24,
     0,
     {},
     {0xFF, 0, 0, 0}},
    {"bitmap array, index=1",
     [] {
         // The index counts from 0, so the second of the three pictures is expected. The capital
         // letter shows that the option name ignores case.
         return MakeArray({MakeBmp(Solid24(0x0000FF)), MakeBmp(Solid24(0x00FF00)), MakeBmp(Solid24(0xFF0000))});
     },
     "Index=1",
     1,
     1,
     24,
     0,
     {},
     {0, 0xFF, 0, 0}},
    {"OS/2 core header, data cut short is not an error",
     [] {
         Bmp b;
         b.headerSize = 12;
         b.height = 2;
         // Four of the eight bytes needed. With a Windows header the same shortage is an error, as
         // the error table shows.
         b.pixels = {7, 8, 9, 0};
         return MakeBmp(b);
     },
     nullptr,
     1,
     2,
     24,
     0,
     {},
     {7, 8, 9, 0, 0, 0, 0, 0}},
};

TEST_F(BmpFile, ReadsEveryKindIntoABottomUpBlock)
{
    for (const ReadCase& c : kReads) {
        SCOPED_TRACE(c.name);
        Loaded l = LoadBytes(m_dir, c.file(), c.options);
        // ASSERT leaves the whole test, so a case that fails to load also keeps the later ones
        // from running.
        ASSERT_EQ(l.rc, DIB_OK);
        const _TDIB& d = *l.dib;
        ASSERT_NE(d.m_pInfo, nullptr);
        EXPECT_EQ(d.m_nWidth, c.width);
        EXPECT_EQ(d.m_nHeight, c.height);
        EXPECT_EQ(d.m_nBitCount, c.bitCount);
        EXPECT_EQ(d.m_nColors, c.colors);
        EXPECT_EQ(GlobalSize(d.m_hDib), d.m_nTotalSize);

        const BITMAPINFOHEADER& h = d.m_pInfo->bmiHeader;
        // The block has a 40-byte header whichever kind the file had, 12, 64 or 124 bytes
        // included.
        EXPECT_EQ(h.biSize, 40u);
        EXPECT_EQ(h.biWidth, c.width);
        EXPECT_EQ(h.biHeight, c.height);
        EXPECT_EQ(h.biBitCount, c.bitCount);
        EXPECT_EQ(h.biClrUsed, c.colors);
        EXPECT_EQ(h.biCompression, c.masks.empty() ? BI_RGB : BI_BITFIELDS);

        EXPECT_EQ(l.Palette(), c.palette);
        EXPECT_EQ(l.Bits(), c.bits);
        if (!c.masks.empty()) {
            ASSERT_NE(d.m_pMasks, nullptr);
            EXPECT_EQ(std::vector<std::uint32_t>(d.m_pMasks, d.m_pMasks + 3), c.masks);
        }
    }
}

TEST_F(BmpFile, ResolutionDefaultsTo2953WhenTheFileHasNone)
{
    Bmp b = Solid24(0);
    Loaded none = LoadBytes(m_dir, MakeBmp(b));
    EXPECT_EQ(none.dib->m_pInfo->bmiHeader.biXPelsPerMeter, 2953);
    EXPECT_EQ(none.dib->m_pInfo->bmiHeader.biYPelsPerMeter, 2953);
    // Two different values, so a loader that used one of them for both axes would be caught.
    b.xPels = 3780;
    b.yPels = 1000;
    Loaded set = LoadBytes(m_dir, MakeBmp(b));
    EXPECT_EQ(set.dib->m_pInfo->bmiHeader.biXPelsPerMeter, 3780);
    EXPECT_EQ(set.dib->m_pInfo->bmiHeader.biYPelsPerMeter, 1000);
}

// Pixels of a binary PNM file (P5 grey or P6 colour, maxval 255) as
// 0xFFRRGGBB, top row first.
std::vector<std::uint32_t> ReadPnm(const std::string& path, int& width, int& height)
{
    std::ifstream in(path, std::ios::binary);
    std::string magic;
    int maxval = 0;
    in >> magic >> width >> height >> maxval;
    // Exactly one whitespace byte separates the header from the pixels; skipping more could eat a
    // pixel that looks like a space. The header must hold no comment lines, which the reads above
    // cannot parse.
    in.get();
    const bool colour = magic == "P6";
    std::vector<std::uint32_t> pixels;
    for (int i = 0; i < width * height; ++i) {
        BYTE c[3] = {};
        in.read(reinterpret_cast<char*>(c), colour ? 3 : 1);
        // A grey file has one byte per pixel, which stands for red, green and blue alike.
        if (!colour)
            c[1] = c[2] = c[0];
        pixels.push_back(0xFF000000u | (std::uint32_t(c[0]) << 16) | (std::uint32_t(c[1]) << 8) | c[2]);
    }
    return pixels;
}

// BMP files written by libjpeg's djpeg tool (Windows and OS/2 headers), each
// with the same decode as a PNM file beside it.
TEST_F(BmpFile, FilesFromAnotherWriterShowTheSamePicture)
{
    const struct {
        const char* bmp;
        const char* pnm;
        std::uint32_t bitCount;
    } cases[] = {
        {"djpeg_rgb_win.bmp", "djpeg_rgb.ppm", 24},
        {"djpeg_rgb_os2.bmp", "djpeg_rgb.ppm", 24},
        {"djpeg_grey_win.bmp", "djpeg_grey.pgm", 8},
        {"djpeg_grey_os2.bmp", "djpeg_grey.pgm", 8},
        {"djpeg_16colours_win.bmp", "djpeg_16colours.ppm", 8},
    };
    const std::string dir = std::string(ZALVIMO_FIXTURES) + "/bmp/";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bmp);
        int width = 0, height = 0;
        const auto expected = ReadPnm(dir + c.pnm, width, height);
        _TDIB dib;
        ASSERT_EQ(dib.LoadFile((dir + c.bmp).c_str()), DIB_OK);
        EXPECT_EQ(dib.m_nWidth, width);
        EXPECT_EQ(dib.m_nHeight, height);
        EXPECT_EQ(dib.m_nBitCount, c.bitCount);
        std::vector<std::uint32_t> drawn(std::size_t(width * height));
        // Drawn at its own size, so no scaling blurs the comparison. The output has to match
        // ReadPnm's form: top row first, alpha 0xFF.
        ASSERT_TRUE(platform::RenderDibScaled(dib.m_pInfo, dib.m_pBits, dib.m_nImageSize, 0, 0, width, height, width,
                                              height, drawn.data()));
        EXPECT_EQ(drawn, expected);
    }
}

// ---------------------------------------------------------------------------
// Errors

Bytes Patched(Bmp b, const std::function<void(Bmp&)>& change)
{
    change(b);
    return MakeBmp(b);
}

// 2 x 15 990 530 pixels of 32 bits claimed by a Windows header in a file
// of 164 bytes.
Bytes ClaimsMillionsOfRows()
{
    Bmp b;
    b.width = 2;
    b.height = 15'990'530;
    b.bitCount = 32;
    // The 110 bytes left after the two headers. The claim would need 2 x 4 x 15 990 530 = 127 924
    // 240 bytes.
    b.pixels = Bytes(164 - 14 - 40, 0x5A);
    return MakeBmp(b);
}

struct ErrorCase {
    const char* name;
    std::function<Bytes()> file;
    const char* options;
    int rc;
};

// Each case breaks one rule, so that its code names the check that refused it. In the case that
// wraps 32 bits, 65536 rows of 3 x 65536 bytes are exactly three times 2^32: a 32-bit size would
// be 0, plus 40 for the header, and a tiny block would seem enough.
const ErrorCase kErrors[] = {
    {"no BM signature",
     [] {
         Bytes f = MakeBmp(Solid24(0));
         f[0] = 'X';
         return f;
     },
     nullptr, DIB_ERR_NOT_BMP},
    {"file header cut short",
     [] {
         // The signature is right, but five bytes are less than the 14-byte file header.
         return Bytes{'B', 'M', 1, 2, 3};
     },
     nullptr, DIB_ERR_NOT_BMP},
    {"array without BM inside",
     [] {
         Bytes f = MakeArray({MakeBmp(Solid24(0))});
         // Byte 14 is where the picture's own "BM" begins, right behind the array header.
         f[14] = 'C';
         f[15] = 'I';
         return f;
     },
     nullptr, DIB_ERR_NOT_BMP},
    {"array chain to a non-array header",
     [] {
         Bytes first = MakeArray({MakeBmp(Solid24(0))});
         // Byte 6 holds the next offset. It now points to the end of the first image, where a
         // plain "BM" file follows instead of another "BA" header.
         Set32(first, 6, std::uint32_t(first.size()));
         Bytes bmp = MakeBmp(Solid24(0));
         first.insert(first.end(), bmp.begin(), bmp.end());
         return first;
     },
     "index=1", DIB_ERR_NOT_BMP},
    {"array chain looping back",
     [] {
         Bytes f = MakeArray({MakeBmp(Solid24(0)), MakeBmp(Solid24(0)), MakeBmp(Solid24(0))});
         const std::uint32_t second = Get32(f, 6);
         const std::uint32_t third = Get32(f, second + 6);
         // The third header points back to the second. Followed blindly, index 5 would go 1, 2, 1,
         // 2, 1 and end on a perfectly good picture, so the backward link itself has to be
         // refused.
         Set32(f, third + 6, second);
         return f;
     },
     "index=5", DIB_ERR_NOT_BMP},
    {"index past the last image",
     [] {
         // Two images have the indexes 0 and 1, so 2 is the first one past the end.
         return MakeArray({MakeBmp(Solid24(0)), MakeBmp(Solid24(0))});
     },
     "index=2", DIB_ERR_INDEX},
    {"width 0", [] { return Patched(Solid24(0), [](Bmp& b) { b.width = 0; }); }, nullptr, DIB_ERR_EMPTY},
    {"height 0", [] { return Patched(Solid24(0), [](Bmp& b) { b.height = 0; }); }, nullptr, DIB_ERR_EMPTY},
    {"negative width", [] { return Patched(Solid24(0), [](Bmp& b) { b.width = -1; }); }, nullptr, DIB_ERR_EMPTY},
    {"two planes", [] { return Patched(Solid24(0), [](Bmp& b) { b.planes = 2; }); }, nullptr, DIB_ERR_PLANES},
    {"2 bits per pixel", [] { return Patched(Solid24(0), [](Bmp& b) { b.bitCount = 2; }); }, nullptr, DIB_ERR_DEPTH},
    {"16 bits after a core header",
     [] {
         // The same depth is accepted after a Windows header; it is the core header that rules it
         // out.
         return Patched(Solid24(0), [](Bmp& b) {
             b.headerSize = 12;
             b.bitCount = 16;
         });
     },
     nullptr, DIB_ERR_DEPTH},
    {"32 bits after a core header",
     [] {
         return Patched(Solid24(0), [](Bmp& b) {
             b.headerSize = 12;
             b.bitCount = 32;
         });
     },
     nullptr, DIB_ERR_DEPTH},
    {"header of 100 bytes", [] { return Patched(Solid24(0), [](Bmp& b) { b.headerSize = 100; }); }, nullptr,
     DIB_ERR_HEADER_SIZE},
    {"compression 4", [] { return Patched(Solid24(0), [](Bmp& b) { b.compression = 4; }); }, nullptr,
     DIB_ERR_COMPRESSION},
    {"RLE8 on 4 bits",
     [] {
         return Patched(OneBit(), [](Bmp& b) {
             b.bitCount = 4;
             b.compression = BI_RLE8;
         });
     },
     nullptr, DIB_ERR_COMPRESSION},
    {"bit fields on 8 bits",
     [] {
         return Patched(OneBit(), [](Bmp& b) {
             b.bitCount = 8;
             b.compression = BI_BITFIELDS;
             b.masks = {1, 2, 4};
         });
     },
     nullptr, DIB_ERR_COMPRESSION},
    {"top-down RLE",
     [] {
         return Patched(OneBit(), [](Bmp& b) {
             b.bitCount = 8;
             b.compression = BI_RLE8;
             b.height = -2;
         });
     },
     nullptr, DIB_ERR_COMPRESSION},
    {"plain data cut short", [] { return Patched(Solid24(0), [](Bmp& b) { b.height = 2; }); }, nullptr,
     DIB_ERR_SHORT_DATA},
    {"top-down plain data cut short", [] { return Patched(Solid24(0), [](Bmp& b) { b.height = -2; }); }, nullptr,
     DIB_ERR_SHORT_DATA},
    {"bit fields data cut short",
     [] {
         return Patched(Solid24(0), [](Bmp& b) {
             b.bitCount = 16;
             b.compression = BI_BITFIELDS;
             b.masks = {0xF800, 0x07E0, 0x001F};
             // At 16 bits a one-pixel row takes 4 bytes, so three rows need 12 and the file has 4.
             b.height = 3;
         });
     },
     nullptr, DIB_ERR_SHORT_DATA},
    {"164 bytes claiming 2 x 15 990 530 pixels", ClaimsMillionsOfRows, nullptr, DIB_ERR_SHORT_DATA},
    {"header claims 4 GB",
     [] {
         return Patched(Solid24(0), [](Bmp& b) {
             // 32767 x 32767 x 4 is 4 294 705 156, just under 2^32, so nothing wraps here and the
             // size itself is refused. The file is also far too short, but the memory code comes
             // first.
             b.width = b.height = 0x7FFF;
             b.bitCount = 32;
         });
     },
     nullptr, DIB_ERR_MEMORY},
    {"header size wraps 32 bits to 40 bytes",
     [] { return Patched(Solid24(0), [](Bmp& b) { b.width = b.height = 65536; }); }, nullptr, DIB_ERR_MEMORY},
    {"RLE header claims 300 MB",
     [] {
         return Patched(OneBit(), [](Bmp& b) {
             // 324 000 000 bytes once expanded. Compressed data may rightly be much shorter than
             // the picture, so the file length cannot refuse this one and the block limit has to.
             b.width = b.height = 18000;
             b.bitCount = 8;
             b.compression = BI_RLE8;
         });
     },
     nullptr, DIB_ERR_MEMORY},
};

TEST_F(BmpFile, ErrorCodes)
{
    for (const ErrorCase& c : kErrors) {
        SCOPED_TRACE(c.name);
        // The mark is reset for each case, so the largest block seen below belongs to this load
        // alone.
        platform::test::ResetLargestGlobalAlloc();
        Loaded l = LoadBytes(m_dir, c.file(), c.options);
        EXPECT_EQ(l.rc, c.rc);
        // Every refusal, short data included, comes before the pixel block.
        EXPECT_EQ(l.dib->m_hDib, nullptr);
        EXPECT_EQ(l.dib->m_pBits, nullptr);
        EXPECT_LE(platform::test::LargestGlobalAlloc(), 1024u) << "reserved memory for a refused header";
    }
}

// A header's claim is weighed against the file before any row is read: the
// 164-byte file asking for 2 x 15 990 530 32-bit pixels (122 MB, under the
// block limit) used to be filled and scanned for seconds before it failed;
// now it is refused from its header alone.
TEST_F(BmpFile, ImpossibleClaimIsRefusedBeforeAnyBlock)
{
    const std::string path = m_dir.Write("claim.bmp", ClaimsMillionsOfRows());
    ASSERT_EQ(fs::file_size(path), 164u);
    platform::test::ResetLargestGlobalAlloc();
    _TDIB dib;
    EXPECT_EQ(dib.LoadFile(path.c_str()), DIB_ERR_SHORT_DATA);
    EXPECT_EQ(dib.m_hDib, nullptr);
    // Stricter than the 1024 bytes allowed in the table test: here nothing at all may be reserved.
    EXPECT_EQ(platform::test::LargestGlobalAlloc(), 0u);
}

// OS/2 headers promise no length: a short file still loads, black beyond
// its bytes, and only the rows it holds are worked on.
TEST_F(BmpFile, ShortOs2FileLoadsWithBlackRowsBeyondItsData)
{
    Bmp b;
    b.headerSize = 64; // OS/2 2.x
    b.width = 3;
    b.height = 4;
    b.pixels = {1, 2, 3, 4, 5, 6, 7, 8, 9, 0xEE, 0xEE, 0xEE, 11, 12, 13}; // a row and a part
    Loaded l = LoadBytes(m_dir, MakeBmp(b));
    ASSERT_EQ(l.rc, DIB_OK);
    // Four rows of 9 pixel bytes and 3 pads make 48 bytes. The file has 15, one full row and the
    // first pixel of the second.
    Bytes expected(48, 0);
    const Bytes first = {1, 2, 3, 4, 5, 6, 7, 8, 9, 0, 0, 0, 11, 12, 13};
    std::copy(first.begin(), first.end(), expected.begin());
    EXPECT_EQ(l.Bits(), expected);

    b.height = -4; // top-down: the rows it holds are the top ones
    Loaded top = LoadBytes(m_dir, MakeBmp(b));
    ASSERT_EQ(top.rc, DIB_OK);
    Bytes expectedTop(48, 0);
    // The first file row is now the top one and so the last in the block, at 3 x 12 = 36; the
    // partial second row goes to 24. The two bottom rows stay black.
    std::copy(first.begin(), first.begin() + 12, expectedTop.begin() + 36);
    std::copy(first.begin() + 12, first.end(), expectedTop.begin() + 24);
    EXPECT_EQ(top.Bits(), expectedTop);
}

TEST_F(BmpFile, BlockThatCannotBeReservedGivesCode1)
{
    _TDIB dib;
    const std::string path = m_dir.Write("a.bmp", MakeBmp(Solid24(0)));
    platform::test::SetGlobalAllocFailure(true);
    EXPECT_EQ(dib.LoadFile(path.c_str()), DIB_ERR_MEMORY);
    platform::test::SetGlobalLockFailure(true);
    EXPECT_EQ(dib.LoadFile(path.c_str()), DIB_ERR_MEMORY);
    EXPECT_EQ(dib.m_hDib, nullptr);
}

TEST_F(BmpFile, LoadFileOpensByPathAndReplacesTheHeldBlock)
{
    _TDIB dib;
    EXPECT_EQ(dib.LoadFile(m_dir.Path("missing.bmp").c_str()), DIB_ERR_OPEN);
    EXPECT_EQ(dib.LoadFile(m_dir.Path("").c_str()), DIB_ERR_OPEN); // the directory

    const std::string first = m_dir.Write("first.bmp", MakeBmp(Solid24(0x010203)));
    ASSERT_EQ(dib.LoadFile(first.c_str()), DIB_OK);
    // One block per loaded image: whatever else the loader reserved on the way must be released by
    // now.
    EXPECT_EQ(platform::test::LiveGlobalBlocks(), m_live + 1);
    const std::string second = m_dir.Write("second.bmp", MakeBmp(OneBit()));
    ASSERT_EQ(dib.LoadFile(second.c_str()), DIB_OK);
    EXPECT_EQ(platform::test::LiveGlobalBlocks(), m_live + 1) << "first block not released";
    EXPECT_EQ(dib.m_nWidth, 8);
}

// ---------------------------------------------------------------------------
// Writing

TEST_F(BmpFile, WriteBmpRoundTripsABlock)
{
    const struct {
        const char* name;
        Bytes file;
        // File header, info header and then table or masks: 54 without either, 62 with two
        // colours, 66 with three masks.
        std::uint32_t offBits;
    } cases[] = {
        {"24-bit", MakeBmp(Solid24(0x112233)), 54},
        {"1-bit with table", MakeBmp(OneBit()), 14 + 40 + 8},
        {"16-bit bit fields",
         Patched(Bmp{},
                 [](Bmp& b) {
                     b.bitCount = 16;
                     b.compression = BI_BITFIELDS;
                     b.masks = {0xF800, 0x07E0, 0x001F};
                     b.pixels = {0x12, 0x34, 0, 0};
                 }),
         14 + 40 + 12},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Loaded original = LoadBytes(m_dir, c.file);
        ASSERT_EQ(original.rc, DIB_OK);
        const HGLOBAL block = original.dib->m_hDib;
        const std::size_t size = GlobalSize(block);

        const std::string path = m_dir.Path("written.bmp");
        {
            // The inner scope closes the file before it is read back, so the comparison sees all
            // that was written.
            CFile out;
            ASSERT_TRUE(out.Open(path.c_str(), CFile::modeCreate | CFile::modeWrite));
            EXPECT_EQ(original.dib->WriteBmp(out, block), DIB_OK);
        }
        const Bytes written = ReadAll(path);
        // The file is the 14-byte header followed by the block as it stands in memory.
        ASSERT_EQ(written.size(), 14 + size);
        EXPECT_EQ(written[0], 'B');
        EXPECT_EQ(written[1], 'M');
        EXPECT_EQ(Get32(written, 2), 14 + size);
        EXPECT_EQ(Get32(written, 10), c.offBits);
        const auto* start = reinterpret_cast<const BYTE*>(original.dib->m_pInfo);
        EXPECT_EQ(Bytes(written.begin() + 14, written.end()), Bytes(start, start + size));

        _TDIB reread;
        ASSERT_EQ(reread.LoadFile(path.c_str()), DIB_OK);
        // Reading back gives the same block byte for byte. The default resolution does not disturb
        // this, because it was already part of the block that was written.
        EXPECT_EQ(Bytes(reinterpret_cast<const BYTE*>(reread.m_pInfo),
                        reinterpret_cast<const BYTE*>(reread.m_pInfo) + GlobalSize(reread.m_hDib)),
                  Bytes(start, start + size));
    }
}

TEST_F(BmpFile, WriteBmpErrors)
{
    _TDIB dib;
    CFile out;
    ASSERT_TRUE(out.Open(m_dir.Path("out.bmp").c_str(), CFile::modeCreate | CFile::modeWrite));
    EXPECT_EQ(dib.WriteBmp(out, nullptr), DIB_ERR_NULL_BLOCK);

    Loaded l = LoadBytes(m_dir, MakeBmp(Solid24(0)));
    CFile readOnly;
    // The file that LoadBytes has just written, opened without the right to write.
    ASSERT_TRUE(readOnly.Open(m_dir.Path("image.bmp").c_str(), CFile::modeRead));
    EXPECT_EQ(dib.WriteBmp(readOnly, l.dib->m_hDib), DIB_ERR_WRITE);
    // On Linux each write to this device fails as if the disk were full; where it does not exist
    // the check is skipped.
    if (fs::exists("/dev/full")) {
        CFile full;
        ASSERT_TRUE(full.Open("/dev/full", CFile::modeWrite));
        EXPECT_EQ(dib.WriteBmp(full, l.dib->m_hDib), DIB_ERR_WRITE);
    }
    // GlobalUnlock returns FALSE once no lock remains. The loaded image holds one itself, so a
    // second one left by WriteBmp would make this TRUE.
    EXPECT_EQ(GlobalUnlock(l.dib->m_hDib), FALSE) << "WriteBmp left a lock behind";
}

// ---------------------------------------------------------------------------
// CFile

TEST_F(BmpFile, CFileReadsWritesAndSeeks)
{
    const std::string path = m_dir.Path("data.bin");
    CFile f;
    EXPECT_FALSE(f.Open(path.c_str(), CFile::modeRead)) << "missing file";
    EXPECT_FALSE(f.Open(m_dir.Path("").c_str(), CFile::modeRead)) << "directory";
    EXPECT_FALSE(f.Open(nullptr, CFile::modeRead));
    // A CFile that is not open reads nothing and fails to seek.
    EXPECT_EQ(f.Read(nullptr, 0), 0u);
    EXPECT_EQ(f.Seek(0, CFile::begin), -1);

    ASSERT_TRUE(f.Open(path.c_str(), CFile::modeCreate | CFile::modeReadWrite));
    EXPECT_EQ(f.Write("abcdef", 6), 6u);
    EXPECT_EQ(f.GetLength(), 6u);
    EXPECT_EQ(f.GetPosition(), 6u);
    // Seek returns the new position: 6 - 4 = 2. From there four bytes remain of the eight asked
    // for below.
    EXPECT_EQ(f.Seek(-4, CFile::end), 2);
    char buf[8] = {};
    EXPECT_EQ(f.Read(buf, 8), 4u); // short read at the end
    EXPECT_STREQ(buf, "cdef");
    // The read ended at 6, so one step back is 5.
    EXPECT_EQ(f.Seek(-1, CFile::current), 5);
    // A target before the start of the file and an unknown origin both give -1.
    EXPECT_EQ(f.Seek(-10, CFile::begin), -1);
    EXPECT_EQ(f.Seek(0, 7), -1);
    f.Close();
    EXPECT_FALSE(f.IsOpen());

    ASSERT_TRUE(f.Open(path.c_str(), CFile::modeCreate | CFile::modeNoTruncate | CFile::modeWrite));
    EXPECT_EQ(f.GetLength(), 6u) << "modeNoTruncate kept the content";
    // The file is still open from the Open above, so this also checks that a second Open works
    // without a Close. Without modeNoTruncate the content is gone.
    ASSERT_TRUE(f.Open(path.c_str(), CFile::modeCreate | CFile::modeWrite));
    EXPECT_EQ(f.GetLength(), 0u);
}

} // namespace
