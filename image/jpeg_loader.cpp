#include "image/jpeg_loader.h"

#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "image/dib.h"
#include "platform/bitmap_info.h"
#include "platform/file.h"
#include "platform/memory.h"

// After the layer's headers: jpeglib.h defines TRUE and FALSE as macros.
#include <jpeglib.h>

#if defined(__x86_64__) || defined(__i386__)
#include <tmmintrin.h>
#define ZALVIMO_SSSE3_SWAP 1
#endif

static_assert(JPEG_LIB_VERSION == 62, "the loader is written against the libjpeg 6b interface");

namespace
{

constexpr LONG kPelsPerMeter = 2953;

// The library's standard error record with the jump back into the loader.
struct JpegErrorRecord {
    jpeg_error_mgr pub; // first member: the library sees only this part
    std::jmp_buf jump;
};

// Replaces error_exit: report as the library would, then return to the loader.
[[noreturn]] void ExitToLoader(j_common_ptr cinfo)
{
    (*cinfo->err->output_message)(cinfo);
    std::longjmp(reinterpret_cast<JpegErrorRecord*>(cinfo->err)->jump, 1);
}

// Bound of the decoder's own working memory, beside the image block: enough
// for a progressive 5000 x 5000 photo.
constexpr long kMaxJpegWorkBytes = 128L << 20;

// A progressive file may repeat its scans without end, and the library walks
// the whole image once per scan: a small file could keep the dialog busy for
// minutes. Encoders write about ten scans; a file with more than this is
// refused like a damaged one.
constexpr int kMaxJpegScans = 100;

void LimitScans(j_common_ptr cinfo)
{
    if (reinterpret_cast<j_decompress_ptr>(cinfo)->input_scan_number > kMaxJpegScans) {
        std::fprintf(stderr, "JPEG file has more than %d scans\n", kMaxJpegScans);
        std::longjmp(reinterpret_cast<JpegErrorRecord*>(cinfo->err)->jump, 1);
    }
}

static_assert(sizeof(JSAMPLE) == 1, "8-bit samples");

// Decoder order red, green, blue to the block's blue, green, red.
void SwapRedBlue(BYTE* dst, const JSAMPLE* src, std::uint32_t pixels)
{
    for (std::uint32_t x = 0; x < pixels; ++x, dst += 3, src += 3) {
        dst[0] = src[2];
        dst[1] = src[1];
        dst[2] = src[0];
    }
}

#if ZALVIMO_SSSE3_SWAP
// Five pixels per 16-byte shuffle. The 16th byte stored is the next pixel's
// red in the wrong place; the next step (or the tail) rewrites it.
__attribute__((target("ssse3"))) void SwapRedBlueSsse3(BYTE* dst, const JSAMPLE* src, std::uint32_t pixels)
{
    const __m128i order = _mm_setr_epi8(2, 1, 0, 5, 4, 3, 8, 7, 6, 11, 10, 9, 14, 13, 12, 15);
    std::uint32_t x = 0;
    for (; x + 6 <= pixels; x += 5) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + 3 * std::size_t(x)));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + 3 * std::size_t(x)), _mm_shuffle_epi8(v, order));
    }
    SwapRedBlue(dst + 3 * std::size_t(x), src + 3 * std::size_t(x), pixels - x);
}
#endif

using SwapFunction = void (*)(BYTE*, const JSAMPLE*, std::uint32_t);

SwapFunction RedBlueSwapper()
{
    static const SwapFunction chosen = [] {
#if ZALVIMO_SSSE3_SWAP
        __builtin_cpu_init();
        if (__builtin_cpu_supports("ssse3"))
            return SwapRedBlueSsse3;
#endif
        return SwapRedBlue;
    }();
    return chosen;
}

// Bytes of the packed DIB for this geometry, or 0 when it does not fit in
// 32 bits or exceeds the block limit.
std::uint64_t DibBytes(std::uint64_t width, std::uint64_t height, unsigned bitCount, unsigned colors)
{
    const std::uint64_t stride = ((width * bitCount + 31) / 32) * 4;
    const std::uint64_t total = 40 + 4 * std::uint64_t(colors) + stride * height;
    return (total > 0xFFFFFFFFu || total > kMaxDibBlockBytes) ? 0 : total;
}

// The jump-protected part of the loader. A longjmp lands in this frame, so
// it and every C++ frame the jump crosses hold only trivially destructible
// locals; values changed after setjmp and read after the jump are volatile.
// The DIB format of a decoded colour space: 8-bit grey with a grey
// palette, or 24-bit colour. False for any other space.
bool DibFormatOf(J_COLOR_SPACE space, unsigned& bitCount, unsigned& colors)
{
    switch (space) {
    case JCS_GRAYSCALE:
        bitCount = 8;
        colors = 256;
        return true;
    case JCS_RGB:
        bitCount = 24;
        colors = 0;
        return true;
    default:
        return false;
    }
}

// Writes the info header and palette at `start`; returns where the rows go.
BYTE* WriteDibHeader(BYTE* start, std::uint32_t width, std::uint32_t height, unsigned bitCount, unsigned colors,
                     std::size_t stride)
{
    auto* header = reinterpret_cast<BITMAPINFOHEADER*>(start);
    header->biSize = 40;
    header->biWidth = LONG(width);
    header->biHeight = LONG(height);
    header->biPlanes = 1;
    header->biBitCount = WORD(bitCount);
    header->biCompression = BI_RGB;
    header->biSizeImage = DWORD(stride * height);
    header->biXPelsPerMeter = kPelsPerMeter;
    header->biYPelsPerMeter = kPelsPerMeter;
    header->biClrUsed = colors;
    header->biClrImportant = 0;
    auto* palette = reinterpret_cast<RGBQUAD*>(start + sizeof(BITMAPINFOHEADER));
    for (unsigned i = 0; i < colors; ++i)
        palette[i] = RGBQUAD{BYTE(i), BYTE(i), BYTE(i), 0};
    return start + sizeof(BITMAPINFOHEADER) + 4 * std::size_t(colors);
}

HGLOBAL DecodeJpeg(std::FILE* file, jpeg_decompress_struct* cinfo, JpegErrorRecord* err)
{
    HGLOBAL volatile block = nullptr;
    if (setjmp(err->jump)) {
        jpeg_destroy_decompress(cinfo);
        if (block)
            GlobalFree(block);
        return nullptr;
    }

    jpeg_progress_mgr progress{};
    progress.progress_monitor = LimitScans;
    jpeg_CreateDecompress(cinfo, JPEG_LIB_VERSION, sizeof(jpeg_decompress_struct));
    // The library's own working memory is bounded too: a few bytes of a
    // progressive file can claim a whole-image coefficient buffer of hundreds
    // of megabytes. Past the bound the library reports an error (null).
    cinfo->mem->max_memory_to_use = kMaxJpegWorkBytes;
    cinfo->progress = &progress;
    jpeg_stdio_src(cinfo, file);
    jpeg_read_header(cinfo, TRUE);
    // Refuse an absurd size before the decoder sets up its own buffers for it.
    if (DibBytes(cinfo->image_width, cinfo->image_height, cinfo->num_components == 1 ? 8 : 24,
                 cinfo->num_components == 1 ? 256 : 0) == 0) {
        jpeg_destroy_decompress(cinfo);
        return nullptr;
    }
    jpeg_start_decompress(cinfo);

    unsigned bitCount = 0, colors = 0;
    if (!DibFormatOf(cinfo->out_color_space, bitCount, colors)) {
        jpeg_destroy_decompress(cinfo);
        return nullptr;
    }

    const std::uint32_t width = cinfo->output_width;
    const std::uint32_t height = cinfo->output_height;
    const std::size_t stride = ((std::size_t(width) * bitCount + 31) / 32) * 4;
    const std::uint64_t total = DibBytes(width, height, bitCount, colors);
    if (total == 0) {
        jpeg_destroy_decompress(cinfo);
        return nullptr;
    }
    block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, std::size_t(total));
    auto* start = block ? static_cast<BYTE*>(GlobalLock(block)) : nullptr;
    if (!start) {
        if (block)
            GlobalFree(block);
        jpeg_destroy_decompress(cinfo);
        return nullptr;
    }

    BYTE* const bits = WriteDibHeader(start, width, height, bitCount, colors, stride);
    const SwapFunction swap = RedBlueSwapper();

    JSAMPARRAY row = (*cinfo->mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(cinfo), JPOOL_IMAGE,
                                                 width * JDIMENSION(cinfo->output_components), 1);
    // The first decoded row is the top of the picture: the last stored row.
    std::uint32_t n = 0;
    while (cinfo->output_scanline < cinfo->output_height) {
        if (jpeg_read_scanlines(cinfo, row, 1) != 1)
            break;
        BYTE* dst = bits + std::size_t(height - 1 - n) * stride;
        const JSAMPLE* src = row[0];
        if (bitCount == 8)
            std::memcpy(dst, src, width);
        else
            swap(dst, src, width);
        ++n;
    }

    jpeg_finish_decompress(cinfo);
    jpeg_destroy_decompress(cinfo);
    return block;
}

} // namespace

HGLOBAL LoadJpegAsDib(const char* path)
{
    std::FILE* file = path ? platform::OpenFileStream(path, "rb") : nullptr;
    if (!file) {
        std::fprintf(stderr, "can't open %s\n", path ? path : "(null)");
        return nullptr;
    }
    jpeg_decompress_struct cinfo{};
    JpegErrorRecord err{};
    cinfo.err = jpeg_std_error(&err.pub);
    err.pub.error_exit = ExitToLoader;
    HGLOBAL block = DecodeJpeg(file, &cinfo, &err);
    std::fclose(file);
    return block;
}
