// The pixel core of StretchDIBits: every depth, row order and source
// orientation, the banner's three scalings, clipping to the bits given, and
// the arguments it refuses.
#include "platform/dib_render.h"

#include <cstring>
#include <vector>

#include <gtest/gtest.h>

namespace
{

using Bytes = std::vector<BYTE>;
using Pixels = std::vector<std::uint32_t>;

// Header plus table (or masks) in one buffer, the rows in another, each
// exactly as long as its content so that any stray read is out of bounds.
struct Dib {
    // Header, then the colour masks or the colour table, laid out as BITMAPINFO expects them in
    // memory.
    Bytes info;
    Bytes bits;
    // The pointer leads into info, so it holds only while this Dib lives and info is not resized.
    const BITMAPINFO* Info() const { return reinterpret_cast<const BITMAPINFO*>(info.data()); }
};

// The rows in bits must already be padded to 4 bytes and in stored order, since they are taken
// over as given. A negative height marks a top-down image.
Dib MakeDib(LONG width, LONG height, WORD bitCount, Bytes bits, std::vector<std::uint32_t> table = {},
            DWORD compression = BI_RGB, std::vector<std::uint32_t> masks = {})
{
    BITMAPINFOHEADER h{};
    h.biSize = 40;
    h.biWidth = width;
    h.biHeight = height;
    h.biPlanes = 1;
    h.biBitCount = bitCount;
    h.biCompression = compression;
    // The length of the table is declared as it is, so a short table stays short: two colours give
    // biClrUsed 2, and index 5 then lies past its end. Without a table the field is 0.
    h.biClrUsed = DWORD(table.size());
    Dib d;
    d.info.resize(40);
    std::memcpy(d.info.data(), &h, 40);
    // Masks come straight after the 40 header bytes, low byte first: 0xF800 is stored as 00 F8 00
    // 00.
    for (std::uint32_t m : masks)
        for (int k = 0; k < 4; ++k)
            d.info.push_back(BYTE(m >> (8 * k)));
    // Entries are stored as blue, green, red and a zero, so 0x112233 becomes 33 22 11 00.
    for (std::uint32_t rgb : table)
        d.info.insert(d.info.end(), {BYTE(rgb), BYTE(rgb >> 8), BYTE(rgb >> 16), 0});
    d.bits = std::move(bits);
    return d;
}

// Draws one source rectangle at the given size. EXPECT is used because ASSERT needs a void
// function; after a failure the caller still gets the buffer and compares it. The non-zero fill
// makes a pixel left unwritten stand out.
Pixels Render(const Dib& d, int srcX, int srcY, int srcW, int srcH, int dstW, int dstH)
{
    Pixels out(std::size_t(dstW) * std::size_t(dstH), 0xDEADBEEF);
    EXPECT_TRUE(platform::RenderDibScaled(d.Info(), d.bits.data(), d.bits.size(), srcX, srcY, srcW, srcH, dstW, dstH,
                                          out.data()));
    return out;
}

// The height is taken without its sign, because a top-down image carries a negative one while the
// rectangle sizes must be positive.
Pixels RenderWhole(const Dib& d)
{
    const int w = d.Info()->bmiHeader.biWidth;
    const int h = std::abs(d.Info()->bmiHeader.biHeight);
    return Render(d, 0, 0, w, h, w, h);
}

// Drawn pixels carry alpha 0xFF, which sets a black pixel apart from one that was not drawn and is
// 0.
constexpr std::uint32_t Black = 0xFF000000;

struct DepthCase {
    const char* name;
    Dib dib;
    Pixels expected; // top row first
};

TEST(DibRender, EveryDepthOneToOne)
{
    // In the 1-bit case 0xA0 (bits 101) is stored first and so is the bottom row, and 0x40 (010)
    // is the top one. In the 4-bit case 0x21 gives index 2 and then 1, high half first. Narrow
    // channels are widened to the full 8 bits: blue 16 of 31 becomes 0x84, green 32 of 63 becomes
    // 0x82.
    const DepthCase cases[] = {
        {"1-bit, bottom-up",
         MakeDib(3, 2, 1, {0xA0, 0, 0, 0, 0x40, 0, 0, 0}, {0x000000, 0xFF0000}),
         {Black, 0xFFFF0000, Black, 0xFFFF0000, Black, 0xFFFF0000}},
        {"4-bit",
         MakeDib(3, 1, 4, {0x21, 0x00, 0, 0}, {0x000000, 0x00FF00, 0x0000FF}),
         {0xFF0000FF, 0xFF00FF00, Black}},
        {"8-bit, index past a short table is black",
         MakeDib(3, 1, 8, {1, 0, 5, 0}, {0x112233, 0x445566}),
         {0xFF445566, 0xFF112233, Black}},
        {"8-bit, full grey table",
         [] {
             // All 256 entries are present with entry i holding i in each channel, so index 0xC8
             // must come out as C8C8C8.
             std::vector<std::uint32_t> grey;
             for (std::uint32_t i = 0; i < 256; ++i)
                 grey.push_back(i * 0x010101);
             return MakeDib(2, 1, 8, {0x00, 0xC8, 0, 0}, grey);
         }(),
         {Black, 0xFFC8C8C8}},
        {"16-bit 5-5-5",
         MakeDib(3, 1, 16, {0x00, 0x7C, 0xE0, 0x03, 0x10, 0x00, 0, 0}),
         {0xFFFF0000, 0xFF00FF00, 0xFF000084}},
        {"16-bit 5-6-5 bit fields",
         MakeDib(3, 1, 16, {0x00, 0xF8, 0xE0, 0x07, 0x00, 0x04, 0, 0}, {}, BI_BITFIELDS, {0xF800, 0x07E0, 0x001F}),
         {0xFFFF0000, 0xFF00FF00, 0xFF008200}},
        {"24-bit, bottom-up",
         MakeDib(2, 2, 24, {1, 2, 3, 4, 5, 6, 0, 0, 7, 8, 9, 10, 11, 12, 0, 0}),
         {0xFF090807, 0xFF0C0B0A, 0xFF030201, 0xFF060504}},
        {"24-bit, top-down",
         MakeDib(2, -2, 24, {1, 2, 3, 4, 5, 6, 0, 0, 7, 8, 9, 10, 11, 12, 0, 0}),
         {0xFF030201, 0xFF060504, 0xFF090807, 0xFF0C0B0A}},
        {"32-bit, fourth byte ignored", MakeDib(1, 1, 32, {0x10, 0x20, 0x30, 0x99}), {0xFF302010}},
        {"32-bit bit fields, red in the low byte",
         MakeDib(1, 1, 32, {0x10, 0x20, 0x30, 0x00}, {}, BI_BITFIELDS, {0x0000FF, 0x00FF00, 0xFF0000}),
         {0xFF102030}},
    };
    for (const DepthCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(RenderWhole(c.dib), c.expected);
    }
}

// A bottom-up 24-bit picture whose pixel at (x, y from the top) carries its
// coordinates: red = x, green and blue = y.
Dib CoordinatePicture(int width, int height, bool topDown = false)
{
    // Rows are rounded up to whole 32-bit words: 79 pixels need 237 bytes and take 240, 2 pixels
    // need 6 and take 8.
    const std::size_t stride = ((std::size_t(width) * 24 + 31) / 32) * 4;
    Bytes bits(stride * std::size_t(height), 0);
    for (int y = 0; y < height; ++y) {
        // In a bottom-up image the picture's last row is stored first: of 550 rows, y = 549 goes
        // to stored row 0.
        const int stored = topDown ? y : height - 1 - y;
        for (int x = 0; x < width; ++x) {
            BYTE* p = &bits[std::size_t(stored) * stride + std::size_t(x) * 3];
            // Row numbers reach 1099 and need two bytes, the high one in blue and the low one in
            // green. Columns have only the red byte, so pictures wider than 256 would repeat their
            // values.
            p[0] = BYTE(y >> 8);
            p[1] = BYTE(y);
            p[2] = BYTE(x);
        }
    }
    return MakeDib(width, topDown ? -height : height, 24, std::move(bits));
}

struct Source {
    int x, y;
};
// Reverses CoordinatePicture: 0xFF4F2502 has red 0x4F, green 0x25 and blue 0x02, which is column
// 79, row 0x0225 = 549. Alpha is ignored.
Source Decode(std::uint32_t argb)
{
    return {int((argb >> 16) & 0xFF), int((argb & 0xFF) << 8 | ((argb >> 8) & 0xFF))};
}

TEST(DibRender, BannerOfExactSizeIsCopiedPixelForPixel)
{
    const Pixels out = Render(CoordinatePicture(79, 550), 0, 0, 79, 550, 79, 550);
    for (int y = 0; y < 550; ++y)
        for (int x = 0; x < 79; ++x) {
            const Source s = Decode(out[std::size_t(y) * 79 + std::size_t(x)]);
            // ASSERT ends the test at the first wrong pixel; with EXPECT a shift by one row could
            // report thousands.
            ASSERT_TRUE(s.x == x && s.y == y) << x << "," << y << " shows " << s.x << "," << s.y;
        }
}

TEST(DibRender, BannerOfDoubleSizeIsHalved)
{
    const Pixels out = Render(CoordinatePicture(158, 1100), 0, 0, 158, 1100, 79, 550);
    for (int y = 0; y < 550; ++y)
        for (int x = 0; x < 79; ++x) {
            const Source s = Decode(out[std::size_t(y) * 79 + std::size_t(x)]);
            // Either source pixel of a pair is accepted on each axis: column 10 may show 20 or 21,
            // but not 19 or 22.
            ASSERT_TRUE(s.x / 2 == x && s.y / 2 == y) << x << "," << y << " shows " << s.x << "," << s.y;
        }
}

// Along one axis of a stretched image: starts and ends at the edges, never
// goes back, skips no source pixel, and repeats each about equally often.
void ExpectEvenStretch(const std::vector<int>& source, int sourceSize, int minRun, int maxRun)
{
    // A failed ASSERT leaves only this helper, and the calling test carries on with its next
    // check.
    ASSERT_EQ(source.front(), 0);
    ASSERT_EQ(source.back(), sourceSize - 1);
    int run = 1;
    for (std::size_t i = 1; i < source.size(); ++i) {
        // A step may be 0 or 1. A larger one would skip a source pixel, a negative one would go
        // back.
        ASSERT_TRUE(source[i] == source[i - 1] || source[i] == source[i - 1] + 1) << "at " << i;
        if (source[i] == source[i - 1]) {
            ++run;
        } else {
            // A run is judged when the next source pixel begins, as its length is known only then.
            EXPECT_TRUE(run >= minRun && run <= maxRun) << "run of " << run << " before " << i;
            run = 1;
        }
    }
}

TEST(DibRender, SmallBannerIsStretchedWithoutKeepingItsAspect)
{
    // The two axes need different factors, 79 / 40 = 1.975 across and 550 / 100 = 5.5 down, so a
    // renderer that kept the aspect would fail on one of them.
    const Pixels out = Render(CoordinatePicture(40, 100), 0, 0, 40, 100, 79, 550);
    std::vector<int> columns, rows;
    // The top row stands for the columns and the left column for the rows; the loop at the end
    // then holds all other pixels to these two lists.
    for (int x = 0; x < 79; ++x)
        columns.push_back(Decode(out[std::size_t(x)]).x);
    for (int y = 0; y < 550; ++y)
        rows.push_back(Decode(out[std::size_t(y) * 79]).y);
    ExpectEvenStretch(columns, 40, 1, 2); // 79 / 40
    ExpectEvenStretch(rows, 100, 5, 6);   // 550 / 100
    // Each pixel must match its column and its row, which shows that the mapping of x does not
    // depend on y, nor the other way round.
    for (int y = 0; y < 550; ++y)
        for (int x = 0; x < 79; ++x) {
            const Source s = Decode(out[std::size_t(y) * 79 + std::size_t(x)]);
            ASSERT_TRUE(s.x == columns[std::size_t(x)] && s.y == rows[std::size_t(y)]);
        }
}

TEST(DibRender, SourceRowsCountFromTheFirstStoredRow)
{
    // The same srcY means opposite halves in the two row orders. With srcY 0 and two of four rows,
    // a bottom-up image yields picture rows 2 and 3, a top-down one rows 0 and 1. The result is
    // upright in both.
    const struct {
        const char* name;
        bool topDown;
        int srcX, srcY, srcW, srcH;
        int firstX, firstY; // picture pixel expected at the destination's top left
    } cases[] = {
        {"bottom-up, lower half", false, 0, 0, 4, 2, 0, 2},     {"bottom-up, upper half", false, 0, 2, 4, 2, 0, 0},
        {"top-down, upper half", true, 0, 0, 4, 2, 0, 0},       {"top-down, lower half", true, 0, 2, 4, 2, 0, 2},
        {"bottom-up, middle columns", false, 1, 0, 2, 4, 1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Source and destination have the same size, so the offset is the only thing that can move
        // a pixel.
        const Pixels out = Render(CoordinatePicture(4, 4, c.topDown), c.srcX, c.srcY, c.srcW, c.srcH, c.srcW, c.srcH);
        for (int y = 0; y < c.srcH; ++y)
            for (int x = 0; x < c.srcW; ++x) {
                const Source s = Decode(out[std::size_t(y * c.srcW + x)]);
                EXPECT_TRUE(s.x == c.firstX + x && s.y == c.firstY + y) << x << "," << y;
            }
    }
}

TEST(DibRender, NothingIsDrawnFromOutsideTheImageOrTheBits)
{
    // 2 × 3, 24 bits, stride 8; the bits given may stop short of the header.
    const Dib full = CoordinatePicture(2, 3);
    // The first 8 bytes are the bottom row, as the picture is bottom-up. With 5 bytes its first
    // pixel is whole, but the second has only two of its three bytes and must not be drawn.
    const struct {
        const char* name;
        std::size_t bytes;
        int srcX, srcW;
        Pixels drawn; // 1 where a pixel is drawn, top row first
    } cases[] = {
        {"all bits", 24, 0, 2, {1, 1, 1, 1, 1, 1}},
        {"bottom row only", 8, 0, 2, {0, 0, 0, 0, 1, 1}},
        {"bottom row cut inside its second pixel", 5, 0, 2, {0, 0, 0, 0, 1, 0}},
        {"no bits", 0, 0, 2, {0, 0, 0, 0, 0, 0}},
        {"source starting left of the image", 24, -1, 3, {0, 1, 1, 0, 1, 1, 0, 1, 1}},
        {"source reaching right of the image", 24, 1, 2, {1, 0, 1, 0, 1, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The bits are copied at their shortened length, so that a read beyond them leaves the
        // vector's content instead of finding the rest of the picture.
        const Dib d{full.info, Bytes(full.bits.begin(), full.bits.begin() + std::ptrdiff_t(c.bytes))};
        Pixels out(std::size_t(c.srcW) * 3, 0xDEADBEEF);
        // An empty vector may return null from data(), and null bits are refused. The case without
        // bits is about a size of 0, so it needs a real pointer.
        Bytes dummy(1);
        ASSERT_TRUE(platform::RenderDibScaled(d.Info(), c.bytes ? d.bits.data() : dummy.data(), c.bytes, c.srcX, 0,
                                              c.srcW, 3, c.srcW, 3, out.data()));
        // Undrawn pixels must have been set to 0 over the fill value. Drawn ones are non-zero
        // through their alpha, even the black pixel at column 0, row 0.
        for (std::size_t i = 0; i < out.size(); ++i)
            EXPECT_EQ(out[i] != 0, c.drawn[i] != 0) << "pixel " << i;
    }
}

TEST(DibRender, RefusesWhatItCannotDraw)
{
    const Dib ok = CoordinatePicture(2, 2);
    // Returns a copy of the good image with only its header changed, so each case differs from a
    // drawable one in the change it names.
    const auto with = [&](auto change) {
        Dib d = ok;
        change(*reinterpret_cast<BITMAPINFOHEADER*>(d.info.data()));
        return d;
    };
    const struct {
        const char* name;
        Dib dib;
        int srcW, srcH, dstW, dstH;
    } cases[] = {
        {"mirrored width", ok, 2, 2, -2, 2},
        {"mirrored height", ok, 2, 2, 2, -2},
        {"empty destination", ok, 2, 2, 0, 2},
        {"empty source", ok, 0, 2, 2, 2},
        {"negative source height", ok, 2, -2, 2, 2},
        {"RLE8", with([](BITMAPINFOHEADER& h) {
             // RLE8 belongs to 8-bit images, so the depth is set to match and the compression is
             // left as the reason to refuse.
             h.biBitCount = 8;
             h.biCompression = BI_RLE8;
         }),
         2, 2, 2, 2},
        {"2 bits per pixel", with([](BITMAPINFOHEADER& h) { h.biBitCount = 2; }), 2, 2, 2, 2},
        {"bit fields on 24 bits", with([](BITMAPINFOHEADER& h) { h.biCompression = BI_BITFIELDS; }), 2, 2, 2, 2},
        {"width 0", with([](BITMAPINFOHEADER& h) { h.biWidth = 0; }), 2, 2, 2, 2},
        {"height 0", with([](BITMAPINFOHEADER& h) { h.biHeight = 0; }), 2, 2, 2, 2},
        {"core header", with([](BITMAPINFOHEADER& h) { h.biSize = 12; }), 2, 2, 2, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Pixels out(16, 0x12345678);
        EXPECT_FALSE(platform::RenderDibScaled(c.dib.Info(), c.dib.bits.data(), c.dib.bits.size(), 0, 0, c.srcW, c.srcH,
                                               c.dstW, c.dstH, out.data()));
        // A refusal must leave the output as it was, not clear it or fill it in part.
        EXPECT_EQ(out, Pixels(16, 0x12345678));
    }
    // Each of the three pointers is null in turn while the other arguments stay valid. The 16
    // bytes are two rows of 8.
    Pixels out(4);
    EXPECT_FALSE(platform::RenderDibScaled(nullptr, ok.bits.data(), 16, 0, 0, 2, 2, 2, 2, out.data()));
    EXPECT_FALSE(platform::RenderDibScaled(ok.Info(), nullptr, 16, 0, 0, 2, 2, 2, 2, out.data()));
    EXPECT_FALSE(platform::RenderDibScaled(ok.Info(), ok.bits.data(), 16, 0, 0, 2, 2, 2, 2, nullptr));
}

TEST(DibRender, BitsSizeFromTheHeader)
{
    // Three 24-bit pixels are 72 bits, rounded up to 12 bytes, and two rows make 24 whatever the
    // sign of the height. At 32 bits the largest image comes to 2^64 − 2^34 + 4 bytes, which just
    // fits a 64-bit size_t; at 0xFFFF bits it no longer does, and the result stays at SIZE_MAX
    // instead of wrapping.
    const struct {
        LONG width, height;
        WORD bitCount;
        std::size_t bytes;
    } cases[] = {
        {3, 2, 24, 24},
        {3, -2, 24, 24},
        {1, 1, 1, 4},
        {33, 1, 1, 8},
        {0, 2, 24, 0},
        {2, 0, 24, 0},
        {0x7FFFFFFF, 0x7FFFFFFF, 32, 4 * std::size_t(0x7FFFFFFF) * 0x7FFFFFFF},
        {0x7FFFFFFF, 0x7FFFFFFF, 0xFFFF, SIZE_MAX},
    };
    for (const auto& c : cases) {
        // All other fields remain 0, so the size has to follow from width, height and depth alone.
        BITMAPINFOHEADER h{};
        h.biWidth = c.width;
        h.biHeight = c.height;
        h.biBitCount = c.bitCount;
        EXPECT_EQ(platform::DibBitsSize(h), c.bytes) << c.width << "x" << c.height << "x" << c.bitCount;
    }
}

} // namespace
