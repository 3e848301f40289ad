// Hostile JPEG files: the loader answers quietly and in bounded time.
#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "fuzz/fuzz_support.h"
#include "image/dib.h"
#include "image/jpeg_loader.h"
#include "platform/memory.h"

// After the layer's headers: jpeglib.h defines TRUE and FALSE.
#include <jpeglib.h>

namespace {

// A progressive JPEG whose scans are repeated `rounds` times (10 scans each).
std::string ProgressiveWithRepeatedScans(int rounds)
{
    const int w = 16, h = 16;
    std::vector<JSAMPLE> pixels(std::size_t(w * h * 3));
    for (std::size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = JSAMPLE(i * 13);
    unsigned char* mem = nullptr;
    unsigned long size = 0;
    jpeg_compress_struct c{};
    jpeg_error_mgr err{};
    c.err = jpeg_std_error(&err);
    jpeg_create_compress(&c);
    jpeg_mem_dest(&c, &mem, &size);
    c.image_width = w;
    c.image_height = h;
    c.input_components = 3;
    c.in_color_space = JCS_RGB;
    jpeg_set_defaults(&c);
    jpeg_simple_progression(&c);
    jpeg_start_compress(&c, TRUE);
    while (c.next_scanline < c.image_height) {
        JSAMPROW row = &pixels[std::size_t(c.next_scanline) * w * 3];
        jpeg_write_scanlines(&c, &row, 1);
    }
    jpeg_finish_compress(&c);
    jpeg_destroy_compress(&c);
    const std::string file(reinterpret_cast<char*>(mem), size);
    std::free(mem);

    // Segments up to the first scan, then the scans (with their tables) again
    // and again, then the end marker.
    std::size_t pos = 2;
    while (pos + 4 <= file.size() && static_cast<unsigned char>(file[pos + 1]) != 0xDA)
        pos += 2 + ((static_cast<unsigned char>(file[pos + 2]) << 8) | static_cast<unsigned char>(file[pos + 3]));
    const std::string scans = file.substr(pos, file.size() - 2 - pos);
    std::string out = file.substr(0, pos);
    for (int i = 0; i < rounds; ++i)
        out += scans;
    return out + "\xFF\xD9";
}

TEST(HostileJpeg, EndlessScansAreRefusedOrdinaryProgressionLoads)
{
    zalvimo::fuzz::ScratchDir::Get();
    const std::string path = zalvimo::fuzz::ScratchDir::Get().Path("scans.jpg");
    const std::size_t blocks = platform::test::LiveGlobalBlocks();
    const struct {
        int rounds;
        bool loads;
    } cases[] = {{1, true}, {5, true}, {11, false}, {200, false}};
    for (const auto& c : cases) {
        ASSERT_TRUE(zalvimo::fuzz::WriteBytes(path, ProgressiveWithRepeatedScans(c.rounds)));
        HGLOBAL block = LoadJpegAsDib(path.c_str());
        EXPECT_EQ(block != nullptr, c.loads) << c.rounds * 10 << " scans";
        if (block) {
            const _TDIB dib(block);
            EXPECT_EQ(dib.m_nWidth, 16);
        }
        EXPECT_EQ(platform::test::LiveGlobalBlocks(), blocks);
    }
}

} // namespace
