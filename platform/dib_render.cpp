/*
 * Scales a rectangle of a device-independent bitmap into 32-bit ARGB pixels by picking one source
 * pixel per destination pixel, without blending. RenderDibScaled has ReadFormat turn the header
 * into a Source, works out the source column of each destination column once, then walks the
 * destination rows and lets Source::Pixel decode. Pixels outside the image or past the end of the
 * bits become 0, fully transparent, while decoded ones are opaque.
 */
#include "platform/dib_render.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <limits>
#include <vector>

namespace platform
{
namespace
{

constexpr std::uint32_t kOpaque = 0xFF000000u;

// One colour component of a 16- or 32-bit pixel: its mask, scaled to 8 bits.
struct Channel {
    std::uint32_t mask = 0;
    int shift = 0;
    std::uint32_t max = 0; // largest value after shifting

    // Mask 0x7C00 gives shift 10, width 5 and max 31. An empty mask keeps max at 0, so the
    // component reads as 0 without a division by zero. Width 32 is set apart because shifting a
    // 32-bit value by 32 is undefined.
    explicit Channel(std::uint32_t m = 0) : mask(m)
    {
        if (m) {
            shift = std::countr_zero(m);
            const int width = std::bit_width(m >> shift);
            max = width >= 32 ? 0xFFFFFFFFu : (1u << width) - 1;
        }
    }
    std::uint32_t operator()(std::uint32_t pixel) const
    {
        if (!max)
            return 0;
        const std::uint64_t v = (pixel & mask) >> shift;
        // Adding half of max rounds to nearest: with max 31, 16 becomes (4080 + 15) / 31 = 132.
        return std::uint32_t((v * 255 + max / 2) / max);
    }
};

std::uint32_t Argb(std::uint32_t r, std::uint32_t g, std::uint32_t b)
{
    return kOpaque | (r << 16) | (g << 8) | b;
}

std::uint64_t Stride(std::uint64_t width, std::uint32_t bitCount)
{
    // Rows are padded to whole 32-bit units: 5 pixels of 24 bits are 120 bits, so 4 units or 16
    // bytes.
    return ((width * bitCount + 31) / 32) * 4;
}

struct Source {
    std::uint32_t bitCount = 0;
    std::array<std::uint32_t, 256> lut{}; // palette as 0xFFRRGGBB, black past the table
    Channel red, green, blue;
    bool masked = false; // 16/32 bits through the channels

    std::uint32_t Pixel(const BYTE* row, std::uint32_t x) const
    {
        switch (bitCount) {
        case 1:
            // The leftmost pixel sits in the highest bit: x = 10 reads byte 1, shifted right by 5.
            return lut[(row[x >> 3] >> (7 - (x & 7))) & 1];
        case 4:
            return lut[(row[x >> 1] >> ((x & 1) ? 0 : 4)) & 0x0F];
        case 8:
            return lut[row[x]];
        case 16: {
            const std::uint32_t p = std::uint32_t(row[2 * x]) | (std::uint32_t(row[2 * x + 1]) << 8);
            return Argb(red(p), green(p), blue(p));
        }
        case 24: {
            const BYTE* p = row + 3 * std::size_t(x);
            return Argb(p[2], p[1], p[0]);
        }
        default: {
            const BYTE* p = row + 4 * std::size_t(x);
            if (!masked)
                return Argb(p[2], p[1], p[0]);
            std::uint32_t v;
            std::memcpy(&v, p, 4);
            return Argb(red(v), green(v), blue(v));
        }
        }
    }
};

// Centre sampling: destination cell i of n over a source span of m cells.
std::int64_t Sample(std::int64_t i, std::int64_t n, std::int64_t m)
{
    // For i from 0 to n - 1 the result stays below m: 4 cells shrunk to 2 take cells 1 and 3.
    return ((2 * i + 1) * m) / (2 * n);
}

} // namespace

std::size_t DibBitsSize(const BITMAPINFOHEADER& h)
{
    if (h.biWidth <= 0 || h.biHeight == 0)
        return 0;
    // Widened before negating, since the lowest 32-bit value has no positive 32-bit counterpart.
    const std::uint64_t height = h.biHeight < 0 ? std::uint64_t(-std::int64_t(h.biHeight)) : std::uint64_t(h.biHeight);
    const std::uint64_t stride = Stride(std::uint64_t(h.biWidth), h.biBitCount);
    // A product too large for size_t saturates instead of wrapping to a small size.
    if (stride != 0 && height > std::numeric_limits<std::size_t>::max() / stride)
        return std::numeric_limits<std::size_t>::max();
    return std::size_t(stride * height);
}

namespace
{

// The source's pixel format from its header: the palette of 1, 4 and 8 bits,
// the channel masks of 16 and 32 bits; false for a format not drawn.
bool ReadFormat(const BITMAPINFO& info, Source& src)
{
    const BITMAPINFOHEADER& h = info.bmiHeader;
    src.bitCount = h.biBitCount;
    const auto* afterHeader = reinterpret_cast<const BYTE*>(&info) + h.biSize;
    switch (h.biBitCount) {
    case 1:
    case 4:
    case 8: {
        if (h.biCompression != BI_RGB)
            return false;
        const std::uint32_t full = 1u << h.biBitCount;
        // A count of 0 means a full table; a larger one is cut to 2, 16 or 256 entries.
        const std::uint32_t count = h.biClrUsed ? std::min<std::uint32_t>(h.biClrUsed, full) : full;
        src.lut.fill(kOpaque);
        const auto* table = reinterpret_cast<const RGBQUAD*>(afterHeader);
        for (std::uint32_t i = 0; i < count; ++i)
            src.lut[i] = Argb(table[i].rgbRed, table[i].rgbGreen, table[i].rgbBlue);
        return true;
    }
    case 16:
    case 32: {
        std::uint32_t masks[3];
        if (h.biCompression == BI_BITFIELDS) {
            // The masks are read at byte 40 whatever biSize is: right behind a 40-byte header, or
            // in the mask fields of a longer one.
            std::memcpy(masks, reinterpret_cast<const BYTE*>(&info) + 40, sizeof masks);
        } else if (h.biCompression == BI_RGB) {
            if (h.biBitCount == 16) {
                masks[0] = 0x7C00;
                masks[1] = 0x03E0;
                masks[2] = 0x001F;
            } else {
                masks[0] = 0xFF0000;
                masks[1] = 0x00FF00;
                masks[2] = 0x0000FF;
            }
        } else {
            return false;
        }
        src.red = Channel(masks[0]);
        src.green = Channel(masks[1]);
        src.blue = Channel(masks[2]);
        src.masked = h.biBitCount == 16 || h.biCompression == BI_BITFIELDS;
        return true;
    }
    case 24:
        return h.biCompression == BI_RGB;
    default:
        return false;
    }
}

// Pixels of source row `row` that lie wholly inside the image and the bits.
std::int64_t UsablePixels(std::int64_t row, std::int64_t width, std::int64_t height, std::uint64_t stride,
                          std::size_t bitsSize, std::uint32_t bitCount)
{
    if (row < 0 || row >= height || std::uint64_t(row) * stride >= bitsSize)
        return 0;
    const std::uint64_t avail = std::min<std::uint64_t>(stride, bitsSize - std::uint64_t(row) * stride);
    // A row cut short still yields its complete pixels: 10 bytes at 24 bits give 80 / 24 = 3.
    return std::min<std::int64_t>(width, std::int64_t(avail * 8 / bitCount));
}

} // namespace

// The palette or masks must follow the header in memory, and out must hold dstW * dstH pixels. On
// false, out is untouched.
bool RenderDibScaled(const BITMAPINFO* info, const void* bits, std::size_t bitsSize, int srcX, int srcY, int srcW,
                     int srcH, int dstW, int dstH, std::uint32_t* out)
{
    if (!info || !bits || !out || srcW <= 0 || srcH <= 0 || dstW <= 0 || dstH <= 0)
        return false;
    const BITMAPINFOHEADER& h = info->bmiHeader;
    if (h.biWidth <= 0 || h.biHeight == 0 || h.biSize < sizeof(BITMAPINFOHEADER))
        return false;
    Source src;
    if (!ReadFormat(*info, src))
        return false;

    const std::int64_t width = h.biWidth;
    const bool topDown = h.biHeight < 0;
    const std::int64_t height = topDown ? -std::int64_t(h.biHeight) : std::int64_t(h.biHeight);
    const std::uint64_t stride = Stride(std::uint64_t(width), h.biBitCount);
    const auto* base = static_cast<const BYTE*>(bits);

    // Source column of every destination column; -1 where none.
    std::vector<std::int64_t> columns(static_cast<std::size_t>(dstW));
    for (int dx = 0; dx < dstW; ++dx) {
        const std::int64_t sx = srcX + Sample(dx, dstW, srcW);
        columns[std::size_t(dx)] = (sx >= 0 && sx < width) ? sx : -1;
    }

    std::int64_t previousRow = -2;
    for (int dy = 0; dy < dstH; ++dy) {
        std::uint32_t* line = out + std::size_t(dy) * std::size_t(dstW);
        const std::int64_t t = Sample(dy, dstH, srcH); // from the rectangle's top
        // Bottom-up images store their lowest row first and srcY counts from there, so the walk
        // runs backwards: srcY 0 and srcH 10 start at row 9.
        const std::int64_t row = topDown ? srcY + t : srcY + srcH - 1 - t;
        // When enlarging, neighbouring lines often share a source row, and the finished line above
        // is copied. The dy test matters because a negative srcY can make the first row equal the
        // starting -2, with no line above to copy.
        if (row == previousRow && dy > 0) {
            std::memcpy(line, line - dstW, std::size_t(dstW) * sizeof *line);
            continue;
        }
        previousRow = row;
        const std::int64_t usable = UsablePixels(row, width, height, stride, bitsSize, h.biBitCount);
        const BYTE* rowBits = usable ? base + std::uint64_t(row) * stride : nullptr;
        for (int dx = 0; dx < dstW; ++dx) {
            const std::int64_t sx = columns[std::size_t(dx)];
            line[dx] = (sx >= 0 && sx < usable) ? src.Pixel(rowBits, std::uint32_t(sx)) : 0;
        }
    }
    return true;
}

} // namespace platform
