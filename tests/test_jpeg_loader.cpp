// LoadJpegAsDib on real files written with libjpeg's compressor: block
// layout for every row padding, byte and row order, refused inputs, absurd
// headers, and no block left behind on any failure.
#include "image/jpeg_loader.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include <jpeglib.h>

#include <gtest/gtest.h>

#include "image/dib.h"
#include "platform/dib_render.h"
#include "platform/memory.h"

#include "support/temp_dir.h"
#include "support/layer_test.h"

namespace
{

namespace fs = std::filesystem;

// Samples top row first, `components` per pixel.
struct Picture {
    int width;
    int height;
    // Also the step from one pixel to the next in samples: 1 for grey, 3 for RGB, 4 for CMYK.
    int components;
    J_COLOR_SPACE space;
    // Must hold width × height × components values, as WriteJpeg computes row addresses from these
    // without checking.
    std::vector<JSAMPLE> samples;
};

// The length of the pixel gives the number of components and has to fit the colour space.
Picture Solid(int width, int height, std::vector<JSAMPLE> pixel, J_COLOR_SPACE space)
{
    Picture p{width, height, int(pixel.size()), space, {}};
    for (int i = 0; i < width * height; ++i)
        p.samples.insert(p.samples.end(), pixel.begin(), pixel.end());
    return p;
}

// Top `whiteRows` rows white, the rest black.
Picture WhiteOverBlack(int width, int height, int whiteRows, int components)
{
    Picture p = Solid(width, height, std::vector<JSAMPLE>(std::size_t(components), 0),
                      components == 1 ? JCS_GRAYSCALE : JCS_RGB);
    // Samples start with the top row, so the first whiteRows × width × components of them are the
    // white area.
    std::fill_n(p.samples.begin(), std::size_t(whiteRows * width * components), JSAMPLE(255));
    return p;
}

// Quality 100 and no chroma subsampling: solid areas come back exact or
// within a step or two.
void WriteJpeg(const std::string& path, const Picture& pic)
{
    std::FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    jpeg_compress_struct c{};
    jpeg_error_mgr err{};
    // The error handler has to be in place before the compressor is created, because creating it
    // can already report an error. The standard handler ends the process on a fatal one.
    c.err = jpeg_std_error(&err);
    jpeg_create_compress(&c);
    jpeg_stdio_dest(&c, f);
    c.image_width = JDIMENSION(pic.width);
    c.image_height = JDIMENSION(pic.height);
    c.input_components = pic.components;
    c.in_color_space = pic.space;
    // The defaults are derived from the input colour space, so that must be set before. Quality
    // and sampling factors come after, or they would be overwritten here.
    jpeg_set_defaults(&c);
    // TRUE limits the quantisation tables to baseline values, which gives the SOF0 header that
    // WithClaimedSize searches for.
    jpeg_set_quality(&c, 100, TRUE);
    for (int i = 0; i < c.num_components; ++i)
        c.comp_info[i].h_samp_factor = c.comp_info[i].v_samp_factor = 1;
    jpeg_start_compress(&c, TRUE);
    // The library advances next_scanline with each row written. For a picture 8 wide in RGB, row 2
    // starts at sample 2 × 8 × 3 = 48.
    while (c.next_scanline < c.image_height) {
        // The library takes pointers to non-const rows but only reads them when compressing.
        auto* row = const_cast<JSAMPLE*>(&pic.samples[std::size_t(c.next_scanline) * pic.width * pic.components]);
        jpeg_write_scanlines(&c, &row, 1);
    }
    // Finishing writes out what is still buffered, so the file may be closed only afterwards.
    jpeg_finish_compress(&c);
    jpeg_destroy_compress(&c);
    std::fclose(f);
}

// The packed block of a loaded image, read through its lock.
struct Block {
    // Not owned: whoever loaded the image still has to free the block.
    HGLOBAL handle;
    const BYTE* start;
    std::size_t size;

    // Takes a lock to get the address and releases it at once. The address stays valid only
    // because the loader returns the block locked, so this does not work for an unlocked handle.
    explicit Block(HGLOBAL h) : handle(h), start(static_cast<const BYTE*>(GlobalLock(h))), size(GlobalSize(h))
    {
        GlobalUnlock(h); // the loader's own lock stays
    }
    const BITMAPINFOHEADER& header() const { return *reinterpret_cast<const BITMAPINFOHEADER*>(start); }
};

// Compares the number of live blocks before and after each test, so a test has to free each image
// it loads.
class JpegLoader : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_live = platform::test::LiveGlobalBlocks();
        // The largest allocation is remembered across tests, so it is reset for the test that
        // expects none.
        platform::test::ResetLargestGlobalAlloc();
    }
    void TearDown() override { EXPECT_EQ(platform::test::LiveGlobalBlocks(), m_live) << "block leaked"; }

    // Writes the picture to the same file name each time and loads it. The caller owns the
    // returned block, which may be null.
    HGLOBAL Load(const Picture& pic)
    {
        const std::string path = m_dir.Path("picture.jpg");
        WriteJpeg(path, pic);
        return LoadJpegAsDib(path.c_str());
    }

    TempDir m_dir;
    std::size_t m_live = 0;
};

// JPEG is lossy even at quality 100, so samples are compared with a tolerance.
bool Near(int actual, int expected, int tolerance = 2)
{
    return std::abs(actual - expected) <= tolerance;
}

// Rows are padded to a multiple of 4 bytes: 5 grey pixels take 5 bytes and are stored in 8, 5
// colour pixels take 15 and are stored in 16, while 4 colour pixels fill 12 exactly.
TEST_F(JpegLoader, BlockLayoutForEveryRowPadding)
{
    const struct {
        const char* name;
        int width;
        std::vector<JSAMPLE> pixel; // decoder order: grey, or red green blue
        std::size_t stride;
    } cases[] = {
        {"grey 1 wide", 1, {0x80}, 4},      {"grey 2 wide", 2, {0x80}, 4},      {"grey 3 wide", 3, {0x80}, 4},
        {"grey 4 wide", 4, {0x80}, 4},      {"grey 5 wide", 5, {0x80}, 8},      {"red 1 wide", 1, {255, 0, 0}, 4},
        {"red 2 wide", 2, {255, 0, 0}, 8},  {"red 3 wide", 3, {255, 0, 0}, 12}, {"red 4 wide", 4, {255, 0, 0}, 12},
        {"red 5 wide", 5, {255, 0, 0}, 16},
    };
    const int height = 3;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const bool grey = c.pixel.size() == 1;
        HGLOBAL h = Load(Solid(c.width, height, c.pixel, grey ? JCS_GRAYSCALE : JCS_RGB));
        ASSERT_NE(h, nullptr);
        const Block b(h);
        // Grey images carry a table of 256 colours between header and pixels, colour images have
        // none.
        const std::size_t colors = grey ? 256 : 0;
        // For grey 5 wide this is 40 + 1024 + 8 × 3 = 1088 bytes, for red 5 wide 40 + 16 × 3 = 88.
        ASSERT_EQ(b.size, 40 + 4 * colors + c.stride * height);

        const BITMAPINFOHEADER& hd = b.header();
        EXPECT_EQ(hd.biSize, 40u);
        EXPECT_EQ(hd.biWidth, c.width);
        EXPECT_EQ(hd.biHeight, height);
        EXPECT_EQ(hd.biPlanes, 1);
        EXPECT_EQ(hd.biBitCount, grey ? 8 : 24);
        EXPECT_EQ(hd.biCompression, BI_RGB);
        EXPECT_EQ(hd.biSizeImage, c.stride * height);
        EXPECT_EQ(hd.biXPelsPerMeter, 2953);
        EXPECT_EQ(hd.biYPelsPerMeter, 2953);
        EXPECT_EQ(hd.biClrUsed, colors);
        EXPECT_EQ(hd.biClrImportant, 0u);

        const auto* table = reinterpret_cast<const RGBQUAD*>(b.start + 40);
        for (std::size_t i = 0; i < colors; ++i)
            ASSERT_TRUE(table[i].rgbBlue == i && table[i].rgbGreen == i && table[i].rgbRed == i &&
                        table[i].rgbReserved == 0)
                << "grey entry " << i;

        // The pixels follow the colour table directly, at byte 1064 for grey and 40 for colour.
        const BYTE* bits = b.start + 40 + 4 * colors;
        const std::size_t pixelBytes = c.pixel.size() * std::size_t(c.width);
        for (int r = 0; r < height; ++r) {
            const BYTE* row = bits + r * c.stride;
            // x counts bytes, not pixels, and moves on by one whole pixel.
            for (std::size_t x = 0; x < pixelBytes; x += c.pixel.size()) {
                if (grey) {
                    EXPECT_TRUE(Near(row[x], 0x80)) << int(row[x]);
                } else { // stored blue, green, red
                    EXPECT_TRUE(Near(row[x], 0) && Near(row[x + 1], 0) && Near(row[x + 2], 255))
                        << int(row[x]) << "," << int(row[x + 1]) << "," << int(row[x + 2]);
                }
            }
            // Padding must be zeroed explicitly; leftover memory would show up here.
            for (std::size_t i = pixelBytes; i < c.stride; ++i)
                EXPECT_EQ(row[i], 0) << "pad byte " << i << " of row " << r;
        }
        // The image object takes over the handle, and deleting it frees the block.
        delete new _TDIB(h);
    }
}

TEST_F(JpegLoader, EveryPixelOfAWideRowIsStoredBlueGreenRed)
{
    // Columns cycle through red, green, blue, white, so a pixel swapped or
    // shifted by one anywhere along the row shows.
    const JSAMPLE cycle[4][3] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 255}};
    // Widths 16, 17 and 37 need 48, 51 and 111 bytes and are stored in 48, 52 and 112, so rows
    // with and without padding occur.
    for (int width : {16, 17, 37}) {
        SCOPED_TRACE(width);
        Picture pic{width, 2, 3, JCS_RGB, {}};
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < width; ++x)
                pic.samples.insert(pic.samples.end(), cycle[x % 4], cycle[x % 4] + 3);
        HGLOBAL h = Load(pic);
        ASSERT_NE(h, nullptr);
        // Owns the block and frees it at the end of each pass, also when a check fails.
        _TDIB dib(h);
        // Rounds the bits of a row up to whole 32-bit units: 17 × 24 = 408 bits need 13 units, so
        // 52 bytes.
        const std::size_t stride = ((std::size_t(width) * 24 + 31) / 32) * 4;
        for (int r = 0; r < 2; ++r) {
            const BYTE* row = dib.m_pBits + r * stride;
            for (int x = 0; x < width; ++x) {
                const JSAMPLE* rgb = cycle[x % 4];
                const BYTE* p = row + 3 * x;
                // The tolerance is wider than for solid areas because the colour changes at each
                // pixel, which a lossy format reproduces less exactly.
                EXPECT_TRUE(Near(p[0], rgb[2], 8) && Near(p[1], rgb[1], 8) && Near(p[2], rgb[0], 8))
                    << "pixel " << x << ": " << int(p[0]) << "," << int(p[1]) << "," << int(p[2]);
            }
            for (std::size_t i = 3 * std::size_t(width); i < stride; ++i)
                EXPECT_EQ(row[i], 0);
        }
    }
}

TEST_F(JpegLoader, TopRowOfThePictureIsTheLastStoredRow)
{
    for (int components : {1, 3}) {
        SCOPED_TRACE(components == 1 ? "grey" : "colour");
        // Whole 8×8 blocks of one shade decode exactly.
        HGLOBAL h = Load(WhiteOverBlack(8, 16, 8, components));
        ASSERT_NE(h, nullptr);
        _TDIB dib(h);
        // At 8 pixels wide neither format needs padding: 8 bytes for grey, 24 for colour.
        const std::size_t stride = components == 1 ? 8 : 24;
        EXPECT_EQ(dib.m_pBits[0], 0) << "first stored row is the bottom: black";
        EXPECT_EQ(dib.m_pBits[15 * stride], 255) << "last stored row is the top: white";

        // Drawn through the pixel core, the picture stands upright.
        std::vector<std::uint32_t> out(8 * 16);
        ASSERT_TRUE(
            platform::RenderDibScaled(dib.m_pInfo, dib.m_pBits, dib.m_nImageSize, 0, 0, 8, 16, 8, 16, out.data()));
        // The output starts with the top row, so the first pixel is white and the last one black,
        // both fully opaque.
        EXPECT_EQ(out.front(), 0xFFFFFFFFu);
        EXPECT_EQ(out.back(), 0xFF000000u);
    }
}

TEST_F(JpegLoader, BlockComesBackLockedOnceAndTheImageFreesIt)
{
    HGLOBAL h = Load(Solid(2, 2, {10, 20, 30}, JCS_RGB));
    ASSERT_NE(h, nullptr);
    // This lock is the second one. GlobalUnlock returns TRUE only while the block is still locked,
    // so TRUE in the next line means that the loader's lock remains.
    ASSERT_NE(GlobalLock(h), nullptr);
    EXPECT_EQ(GlobalUnlock(h), TRUE) << "the loader's lock is gone";
    auto* dib = new _TDIB(h);
    EXPECT_EQ(dib->m_nWidth, 2);
    EXPECT_EQ(dib->m_nBitCount, 24u);
    delete dib;
    // A handle that has been freed reports size 0.
    EXPECT_EQ(GlobalSize(h), 0u);
}

TEST_F(JpegLoader, FilesThatAreNoImageGiveNull)
{
    const std::string text = m_dir.Write("text.jpg", Bytes{'h', 'e', 'l', 'l', 'o', '\n'});
    const std::string empty = m_dir.Write("empty.jpg", {});
    fs::create_directory(m_dir.Path("dir.jpg"));
    const std::string cmyk = m_dir.Path("cmyk.jpg");
    // A valid JPEG, but with four components, so the loader has to refuse it after reading the
    // header and not because decoding fails.
    WriteJpeg(cmyk, Solid(4, 4, {0, 255, 255, 0}, JCS_CMYK));

    const struct {
        const char* name;
        std::string path;
    } cases[] = {
        {"text file", text},
        {"empty file", empty},
        {"directory", m_dir.Path("dir.jpg")},
        {"CMYK", cmyk},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Refused files may produce messages, which are captured to keep them out of the test
        // output.
        testing::internal::CaptureStderr();
        EXPECT_EQ(LoadJpegAsDib(c.path.c_str()), nullptr);
        testing::internal::GetCapturedStderr();
        // Checked in each pass, so that a leak is reported under the name of its case.
        EXPECT_EQ(platform::test::LiveGlobalBlocks(), m_live);
    }
}

// The program's folder may hold the user's name (a per-user installation):
// the path is UTF-8 on every system.
TEST_F(JpegLoader, PathWithUmlautsIsRead)
{
    namespace fs = std::filesystem;
    // The parent of "folder/." is the folder itself. The u8 literals are read as UTF-8 whatever
    // the locale is.
    const fs::path folder = fs::path(m_dir.Path(".")).parent_path() / fs::path(u8"Programme Jörg");
    fs::create_directories(folder);
    const fs::path file = folder / fs::path(u8"Bänner.jpg");
    fs::copy_file(fs::path(ZALVIMO_DATA_DIR) / "banner_kredit.jpg", file);
    // u8string() consists of char8_t, while the loader takes plain char, so the bytes are copied
    // over unchanged.
    const std::u8string name = file.u8string();
    HGLOBAL h = LoadJpegAsDib(std::string(name.begin(), name.end()).c_str());
    ASSERT_NE(h, nullptr);
    // No image object takes over the block here, so the test releases the loader's lock and frees
    // the block itself.
    GlobalUnlock(h);
    GlobalFree(h);
}

TEST_F(JpegLoader, MissingFileWritesOneLine)
{
    const std::string path = m_dir.Path("missing.jpg");
    testing::internal::CaptureStderr();
    EXPECT_EQ(LoadJpegAsDib(path.c_str()), nullptr);
    // The whole output is compared, so a second line or a shortened path fails too.
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "can't open " + path + "\n");
}

// The frame header (SOF0) of a small JPEG rewritten to claim another size.
Bytes WithClaimedSize(Bytes jpeg, unsigned width, unsigned height)
{
    // After the marker FF C0 come two length bytes and one for the precision, then height and
    // width with the high byte first. A size of 65500 is therefore written as FF DC. Only the
    // first such header is changed, in a copy of the bytes.
    for (std::size_t i = 0; i + 8 < jpeg.size(); ++i) {
        if (jpeg[i] == 0xFF && jpeg[i + 1] == 0xC0) {
            jpeg[i + 5] = BYTE(height >> 8);
            jpeg[i + 6] = BYTE(height);
            jpeg[i + 7] = BYTE(width >> 8);
            jpeg[i + 8] = BYTE(width);
            return jpeg;
        }
    }
    ADD_FAILURE() << "no SOF0";
    return jpeg;
}

TEST_F(JpegLoader, AbsurdSizesAreRefusedBeforeAnyBlockIsReserved)
{
    const std::string small = m_dir.Path("small.jpg");
    WriteJpeg(small, Solid(8, 8, {1, 2, 3}, JCS_RGB));
    const std::string smallGrey = m_dir.Path("small-grey.jpg");
    WriteJpeg(smallGrey, Solid(8, 8, {9}, JCS_GRAYSCALE));

    const struct {
        const char* name;
        // A reference to one of the two paths above, which outlive the table.
        const std::string& source;
        unsigned width, height;
    } cases[] = {
        {"65535 square: beyond the decoder's limit", small, 65535, 65535},
        {"65500 square colour: 12.9 GB, beyond 32 bits", small, 65500, 65500},
        {"65500 square grey: fits 32 bits, beyond the block limit", smallGrey, 65500, 65500},
        {"20000 square colour: 1.2 GB, beyond the block limit", small, 20000, 20000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Only the header changes; the file itself stays small, so the claimed size is the only
        // thing that can be refused.
        const std::string path = m_dir.Write("claims.jpg", WithClaimedSize(ReadAll(c.source), c.width, c.height));
        testing::internal::CaptureStderr();
        EXPECT_EQ(LoadJpegAsDib(path.c_str()), nullptr);
        testing::internal::GetCapturedStderr();
        // Zero means that no block at all was requested since SetUp, not even one that was freed
        // again.
        EXPECT_EQ(platform::test::LargestGlobalAlloc(), 0u);
    }
}

TEST_F(JpegLoader, TruncatedFileGivesTheImageAsDecodedWithAWarning)
{
    // Noise compresses badly, so the scan is long and cutting it in half removes a good part of
    // the picture.
    Picture noise{64, 64, 3, JCS_RGB, {}};
    // The fixed seed gives the same picture in each run.
    unsigned seed = 12345;
    for (int i = 0; i < 64 * 64 * 3; ++i) {
        seed = seed * 1103515245u + 12345u;
        // The top byte is used because the low bits of such a generator repeat after short
        // periods.
        noise.samples.push_back(JSAMPLE(seed >> 24));
    }
    const std::string whole = m_dir.Path("whole.jpg");
    WriteJpeg(whole, noise);
    Bytes bytes = ReadAll(whole);
    std::size_t scan = 0;
    // The loop goes on after a match and so keeps the last start-of-scan marker. Inside the
    // compressed data FF is followed by a zero byte, so no false match arises there.
    for (std::size_t i = 0; i + 1 < bytes.size(); ++i)
        if (bytes[i] == 0xFF && bytes[i + 1] == 0xDA)
            scan = i;
    ASSERT_GT(scan, 0u);
    // Keeps all headers and half of what follows: with the marker at 600 in a file of 10600 bytes,
    // 5600 remain.
    bytes.resize(scan + (bytes.size() - scan) / 2);
    const std::string cut = m_dir.Write("cut.jpg", bytes);

    testing::internal::CaptureStderr();
    HGLOBAL h = LoadJpegAsDib(cut.c_str());
    const std::string messages = testing::internal::GetCapturedStderr();
    ASSERT_NE(h, nullptr);
    // This is libjpeg's own warning, which must reach the user although loading succeeds.
    EXPECT_NE(messages.find("Premature end of JPEG file"), std::string::npos) << messages;
    _TDIB dib(h);
    // The size comes from the header, so it is the full one although scan data is missing.
    EXPECT_EQ(dib.m_nWidth, 64);
    EXPECT_EQ(dib.m_nHeight, 64);
}

TEST_F(JpegLoader, BlockThatCannotBeReservedOrLockedGivesNull)
{
    const std::string path = m_dir.Path("ok.jpg");
    WriteJpeg(path, Solid(3, 3, {50}, JCS_GRAYSCALE));
    platform::test::SetGlobalAllocFailure(true);
    EXPECT_EQ(LoadJpegAsDib(path.c_str()), nullptr);
    platform::test::SetGlobalLockFailure(true);
    EXPECT_EQ(LoadJpegAsDib(path.c_str()), nullptr);
    // Once a block is reserved, a failing lock must not leave it behind when null is returned.
    EXPECT_EQ(platform::test::LiveGlobalBlocks(), m_live);
}

} // namespace
