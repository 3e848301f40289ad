/*
 * Loads BMP images into one global memory block laid out as a 40-byte info header, optional masks,
 * colour table and bottom-up pixel rows, and writes such blocks back out behind a file header.
 * TBitmap_Base::Load drives the work: ReadHeader parses the file into member fields, the sizes are
 * checked, the block is allocated and locked, then ReadPalette and ReadBits fill it. Those two
 * depend on the fields ReadHeader left behind, so the order is fixed. The block stays locked while
 * the object owns it. A failure before the allocation leaves the object empty, while a later one
 * returns its code and keeps the block.
 */
#include "image/dib.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string_view>
#include <vector>

#include "platform/memory.h"
#include "platform/textcodec.h"

namespace
{

// As the largest 64-bit value it fails the callers' "needed > limit" tests, so an impossible size
// needs no separate error path.
constexpr std::uint64_t kUnusable = std::numeric_limits<std::uint64_t>::max();
constexpr LONG kDefaultPelsPerMeter = 2953; // about 75 dots per inch
constexpr std::size_t kReadAheadBytes = 16 * 1024;
// The largest info header size that ReadHeader accepts, so its buffer holds whichever header
// passes the size test.
constexpr std::size_t kMaxInfoHeader = 124;

// Built byte by byte, so the pointer needs no alignment and the host's byte order does not matter:
// 28 00 (hex) gives 40.
std::uint16_t Le16(const BYTE* p)
{
    return std::uint16_t(p[0] | (p[1] << 8));
}
std::uint32_t Le32(const BYTE* p)
{
    // Each byte is widened before its shift; a top byte of 0x80 or more shifted as a plain int
    // would run into the sign bit.
    return std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16) | (std::uint32_t(p[3]) << 24);
}
void PutLe16(BYTE* p, std::uint32_t v)
{
    p[0] = BYTE(v);
    p[1] = BYTE(v >> 8);
}
void PutLe32(BYTE* p, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        p[i] = BYTE(v >> (8 * i));
}

// Bytes per row, rounded up to a multiple of four: 5 pixels at 24 bits are 120 bits, (120 + 31) /
// 32 = 4, so 16 bytes. The 64-bit width keeps the product from wrapping.
std::uint64_t Stride(std::uint64_t width, std::uint32_t bitCount)
{
    return ((width * bitCount + 31) / 32) * 4;
}

// Succeeds only when all the bytes arrive. The file is then positioned right after them, and
// ReadHeader relies on that for the reads that follow.
bool ReadAt(CFile& file, std::uint64_t pos, void* buffer, UINT count)
{
    // A larger position would turn negative in the cast to a signed offset.
    if (pos > std::uint64_t(std::numeric_limits<std::int64_t>::max()))
        return false;
    return file.Seek(std::int64_t(pos), CFile::begin) == std::int64_t(pos) && file.Read(buffer, count) == count;
}

bool IsSignature(const BYTE* p, const char* sig)
{
    return p[0] == BYTE(sig[0]) && p[1] == BYTE(sig[1]);
}

// The defaults are what a null option text gives: the first image, with nothing inverted.
struct LoadOptions {
    bool invert = false;
    bool invertBits = false;
    std::uint32_t index = 0;
};

// Words separated by blanks, tabs or commas; only the first 103 characters count.
LoadOptions ParseOptions(const char* text)
{
    LoadOptions o;
    if (!text)
        return o;
    // strnlen stops at the limit even when no terminator has turned up, and a word that straddles
    // the limit is cut there.
    std::string_view rest(text, strnlen(text, 103));
    constexpr std::string_view kSeparators = " \t,";
    while (!rest.empty()) {
        const std::size_t start = rest.find_first_not_of(kSeparators);
        if (start == std::string_view::npos)
            break;
        rest.remove_prefix(start);
        // The last word has no separator after it; find_first_of then returns npos, which min
        // turns into the remaining length.
        const std::size_t end = std::min(rest.find_first_of(kSeparators), rest.size());
        const std::string_view word = rest.substr(0, end);
        rest.remove_prefix(end);

        constexpr std::string_view kIndex = "index=";
        if (EqualsIgnoringAsciiCase(word, "inv")) {
            o.invert = true;
        } else if (EqualsIgnoringAsciiCase(word, "invb")) {
            o.invertBits = true;
        } else if (word.size() >= kIndex.size() && EqualsIgnoringAsciiCase(word.substr(0, kIndex.size()), kIndex)) {
            const std::string_view digits = word.substr(kIndex.size());
            std::uint32_t value = 0;
            // Parsing stops at the first non-digit, so "index=2x" gives 2, while "index=" and
            // "index=-1" are errors and give 0. If the word is repeated, the last one counts.
            const auto r = std::from_chars(digits.data(), digits.data() + digits.size(), value);
            // from_chars leaves value at 0 on overflow, which would quietly pick the first image;
            // the maximum asks for an image far down the chain instead.
            if (r.ec == std::errc::result_out_of_range)
                value = std::numeric_limits<std::uint32_t>::max();
            else if (r.ec != std::errc())
                value = 0;
            o.index = value;
        }
    }
    return o;
}

// Buffered reading of RLE data: at most `limit` bytes from the current position.
class ReadAhead
{
public:
    ReadAhead(CFile& file, std::uint64_t limit) : m_file(file), m_buffer(kReadAheadBytes), m_left(limit) {}

    // Returns false once the limit is used up or the file gives no more bytes; out is then left
    // untouched.
    bool Next(BYTE& out)
    {
        if (m_pos == m_len) {
            // The last refill asks only for what the limit still allows: with a limit of 20000 the
            // requests are 16384 and then 3616 bytes.
            const std::size_t want = std::size_t(std::min<std::uint64_t>(m_buffer.size(), m_left));
            m_len = want ? m_file.Read(m_buffer.data(), UINT(want)) : 0;
            // Only bytes really received count against the limit, so a short read does not use up
            // the rest of it.
            m_left -= m_len;
            m_pos = 0;
            if (m_len == 0)
                return false;
        }
        out = m_buffer[m_pos++];
        return true;
    }

private:
    CFile& m_file;
    std::vector<BYTE> m_buffer;
    std::size_t m_pos = 0;
    std::size_t m_len = 0;
    std::uint64_t m_left;
};

} // namespace

// ---------------------------------------------------------------------------
// TBitmap_Base

TBitmap_Base::TBitmap_Base(HGLOBAL block)
{
    // The object owns the block from here on. Each refusal below also frees it, so the caller must
    // not free it again and can tell the failure by the null handle.
    m_hDib = block;
    if (!block)
        return;
    auto* start = static_cast<BYTE*>(GlobalLock(block));
    if (!start) {
        GlobalFree(block);
        m_hDib = nullptr;
        return;
    }
    m_pInfo = reinterpret_cast<BITMAPINFO*>(start);

    // Unlocks before freeing, then Reset drops m_pInfo and the sizes so that nothing still refers
    // to the freed block.
    const auto discard = [this] {
        GlobalUnlock(m_hDib);
        GlobalFree(m_hDib);
        Reset();
    };
    const std::size_t available = GlobalSize(block);
    // The size test comes first because biSize may be read only when the block holds a whole
    // header.
    if (available < sizeof(BITMAPINFOHEADER) || m_pInfo->bmiHeader.biSize != 40) {
        discard();
        return;
    }
    const BITMAPINFOHEADER& h = m_pInfo->bmiHeader;
    m_nWidth = h.biWidth;
    m_nHeight = h.biHeight;
    m_nBitCount = h.biBitCount;
    m_bHasMasks = h.biCompression == BI_BITFIELDS ? TRUE : FALSE;
    // A zero biClrUsed means the full table for the depth: 256 entries at 8 bits, none at 24.
    m_nColors = h.biClrUsed ? h.biClrUsed : ColorsForBitCount(m_nBitCount);
    ComputeSizes();
    // A header may claim more than the block holds (or sizes that wrap in 32
    // bits); such a block would be read past its end, so it is refused.
    if (BlockBytesNeeded(m_nWidth, std::llabs(std::int64_t(m_nHeight)), m_nBitCount, m_nColors, m_bHasMasks) >
        available) {
        discard();
        return;
    }
    SetBlockPointers();
}

TBitmap_Base::~TBitmap_Base()
{
    ReleaseBlock();
}

// Zero means that pixels of this depth are not table indexes; Load and ReadHeader use that to tell
// whether a colour table is needed.
std::uint32_t TBitmap_Base::ColorsForBitCount(std::uint32_t bitCount)
{
    switch (bitCount) {
    case 1:
        return 2;
    case 4:
        return 16;
    case 8:
        return 256;
    default:
        return 0;
    }
}

// For 10 x 2 pixels at 8 bits with 256 colours: rows of 12 bytes, 24 bytes of image, 1024 of
// palette, 1088 in total. The arithmetic is 32-bit and can wrap, so callers must check
// BlockBytesNeeded before they rely on these sizes.
void TBitmap_Base::ComputeSizes()
{
    const auto width = std::uint32_t(m_nWidth);
    const auto height = std::uint32_t(m_nHeight);
    m_nImageSize = ((m_nBitCount * width + 31) >> 5) * height * 4;
    m_nPaletteSize = m_nColors * 4;
    m_nTotalSize = 40 + m_nPaletteSize + m_nImageSize + (m_bHasMasks ? 12 : 0);
}

// Only forgets the fields and frees nothing: a block still held must be released first or its
// handle is lost. The header size goes back to 40, not 0.
void TBitmap_Base::Reset()
{
    m_nColors = 0;
    m_nWidth = 0;
    m_nHeight = 0;
    m_nBitCount = 0;
    m_nHeaderSize = 40;
    m_nFileSize = 0;
    m_nImageSize = 0;
    m_nPaletteSize = 0;
    m_nTotalSize = 0;
    m_nXPelsPerMeter = 0;
    m_nYPelsPerMeter = 0;
    m_nClrImportant = 0;
    m_pMasks = nullptr;
    m_bHasMasks = FALSE;
    m_nFileStart = 0;
    m_pBits = nullptr;
    m_pPalette = nullptr;
    m_hDib = nullptr;
    m_pInfo = nullptr;
}

// Undoes the lock taken by Load or the constructor. Reset clears the handle, so a second call does
// nothing harmful and the destructor can follow an explicit release.
void TBitmap_Base::ReleaseBlock()
{
    if (m_hDib) {
        GlobalUnlock(m_hDib);
        GlobalFree(m_hDib);
    }
    Reset();
}

// The 64-bit counterpart of ComputeSizes, used to refuse sizes that would wrap there. Height must
// be passed as a row count, without the top-down sign.
std::uint64_t TBitmap_Base::BlockBytesNeeded(std::int64_t width, std::int64_t height, std::uint32_t bitCount,
                                             std::uint32_t colors, bool masks)
{
    if (width < 0 || height < 0)
        return kUnusable;
    const std::uint64_t stride = Stride(std::uint64_t(width), bitCount); // < 2^48
    // Dividing the limit avoids a product that could itself wrap. Half the range is kept free so
    // that header, masks and colour table can still be added. A zero stride is excluded because it
    // would be the divisor.
    if (stride != 0 && std::uint64_t(height) > (kUnusable >> 1) / stride)
        return kUnusable;
    return 40 + (masks ? 12 : 0) + std::uint64_t(colors) * 4 + stride * std::uint64_t(height);
}

// Needs m_pInfo, m_bHasMasks and m_nColors to be final. With masks and no colours the rows start
// at byte 52; with 256 colours and no masks they start at 40 + 1024 = 1064.
void TBitmap_Base::SetBlockPointers()
{
    auto* start = reinterpret_cast<BYTE*>(m_pInfo);
    BYTE* table = start + sizeof(BITMAPINFOHEADER);
    if (m_bHasMasks) {
        m_pMasks = reinterpret_cast<DWORD*>(table);
        table += 12;
    } else {
        m_pMasks = nullptr;
    }
    // A null palette tells ReadPalette that there is no table to fill.
    m_pPalette = m_nColors ? reinterpret_cast<RGBQUAD*>(table) : nullptr;
    m_pBits = table + std::size_t(m_nColors) * 4;
}

// The previous image is dropped before anything is read, so a failed load does not bring it back.
int TBitmap_Base::Load(CFile& file, const char* options)
{
    ReleaseBlock();
    int rc = ReadHeader(file, options);
    if (rc != DIB_OK) {
        Reset();
        return rc;
    }
    ComputeSizes();
    // This test has to precede the allocation: m_nTotalSize is a 32-bit sum, and a huge header
    // could have wrapped it to a small number.
    if (m_nHeight < 0 ||
        BlockBytesNeeded(m_nWidth, m_nHeight, m_nBitCount, m_nColors, m_bHasMasks) > kMaxDibBlockBytes) {
        Reset();
        return DIB_ERR_MEMORY;
    }
    // Always zero-filled: rows the file does not cover stay black, pads zero.
    HGLOBAL block = GlobalAlloc(GHND, m_nTotalSize);
    void* start = block ? GlobalLock(block) : nullptr;
    // Covers a failed allocation and a failed lock alike; in the second case the block exists and
    // must still be freed.
    if (!start) {
        if (block)
            GlobalFree(block);
        Reset();
        return DIB_ERR_MEMORY;
    }
    m_hDib = block;
    m_pInfo = static_cast<BITMAPINFO*>(start);

    // The header is written afresh, not copied from the file: whatever header kind, row order or
    // RLE packing the file used, the block holds a 40-byte header with uncompressed, bottom-up
    // rows.
    BITMAPINFOHEADER& h = m_pInfo->bmiHeader;
    h.biSize = 40;
    h.biWidth = m_nWidth;
    h.biHeight = m_nHeight;
    h.biPlanes = 1;
    h.biBitCount = WORD(m_nBitCount);
    h.biCompression = m_bHasMasks ? BI_BITFIELDS : BI_RGB;
    h.biSizeImage = m_nImageSize;
    // Only an exact zero is replaced. The default comes from 75 / 0.0254 = 2952.8, rounded up.
    h.biXPelsPerMeter = m_nXPelsPerMeter ? m_nXPelsPerMeter : kDefaultPelsPerMeter;
    h.biYPelsPerMeter = m_nYPelsPerMeter ? m_nYPelsPerMeter : kDefaultPelsPerMeter;
    h.biClrUsed = m_nColors;
    h.biClrImportant = m_nClrImportant;
    SetBlockPointers();

    if (ColorsForBitCount(m_nBitCount) != 0) {
        rc = ReadPalette(file, m_pPalette);
        if (rc != DIB_OK)
            return rc;
    }
    // If the rows end early, the error code is returned but the block stays, with the rows that
    // did arrive and zeros for the rest.
    return ReadBits(file, m_pBits);
}

int TBitmap_Base::LoadFile(const char* path)
{
    // Released before opening, so that a file that cannot be opened also leaves the object empty.
    ReleaseBlock();
    CFile file;
    if (!file.Open(path, CFile::modeRead | CFile::shareDenyWrite | CFile::typeBinary))
        return DIB_ERR_OPEN;
    return Load(file, nullptr);
}

// ---------------------------------------------------------------------------
// _TDIB: BMP files

namespace
{

// An OS/2 bitmap array: "BA", header size, offset of the next array header,
// display size, then the image's own file header. Finds the file header of
// image `index` (the only image of a plain "BM" file) and leaves `pos` on it.
int FindFileHeader(CFile& file, std::uint32_t index, std::uint64_t& pos)
{
    BYTE sig[2];
    if (!ReadAt(file, pos, sig, 2))
        return DIB_ERR_NOT_BMP;
    if (IsSignature(sig, "BA")) {
        // Each pass follows one link, so index 0 uses the array header at pos. The link offset is
        // absolute and must grow each time, which ends the walk even for a huge index.
        for (std::uint32_t i = 0; i < index; ++i) {
            BYTE array[14];
            if (!ReadAt(file, pos, array, sizeof array))
                return DIB_ERR_NOT_BMP;
            const std::uint32_t next = Le32(array + 6);
            // Zero marks the last array header: with three images, index 3 reaches this on its
            // third pass.
            if (next == 0)
                return DIB_ERR_INDEX;
            if (next <= pos) // a chain that loops back is broken
                return DIB_ERR_NOT_BMP;
            pos = next;
            if (!ReadAt(file, pos, sig, 2) || !IsSignature(sig, "BA"))
                return DIB_ERR_NOT_BMP;
        }
        // The image's own file header directly follows the 14-byte array header.
        pos += 14;
        if (!ReadAt(file, pos, sig, 2))
            return DIB_ERR_NOT_BMP;
    }
    // After an array header, too, only "BM" is accepted; a second "BA" or another signature is
    // refused.
    return IsSignature(sig, "BM") ? DIB_OK : DIB_ERR_NOT_BMP;
}

// The fields of an info header; those beyond the header's size stay 0.
struct InfoFields {
    // 64 bits hold both the unsigned 16-bit sizes of the 12-byte header and the signed 32-bit
    // ones, and a height can be negated without overflow.
    std::int64_t width = 0, height = 0;
    std::uint32_t planes = 0, bitCount = 0, compression = BI_RGB, sizeImage = 0, clrUsed = 0, clrImportant = 0;
    std::int32_t xPels = 0, yPels = 0;
};

InfoFields ParseInfoHeader(const BYTE* info, bool core)
{
    InfoFields f;
    // The 12-byte header has 16-bit sizes and ends after the depth; the defaults then mean
    // uncompressed rows and a full colour table.
    if (core) {
        f.width = Le16(info + 4);
        f.height = Le16(info + 6);
        f.planes = Le16(info + 8);
        f.bitCount = Le16(info + 10);
        return f;
    }
    // ReadHeader zero-fills the buffer, so these reads are valid for shorter headers too: a
    // 16-byte one gets compression 0, which is BI_RGB.
    f.width = std::int32_t(Le32(info + 4));
    f.height = std::int32_t(Le32(info + 8));
    f.planes = Le16(info + 12);
    f.bitCount = Le16(info + 14);
    f.compression = Le32(info + 16);
    f.sizeImage = Le32(info + 20);
    f.xPels = std::int32_t(Le32(info + 24));
    f.yPels = std::int32_t(Le32(info + 28));
    f.clrUsed = Le32(info + 32);
    f.clrImportant = Le32(info + 36);
    return f;
}

// Size, planes, depth and compression as the header's kind allows them.
int CheckInfoFields(const InfoFields& f, bool core, bool os2)
{
    // The smallest 32-bit height is refused because its positive counterpart does not fit the
    // signed 32-bit m_nHeight.
    if (f.width <= 0 || f.height == 0 || f.height == std::numeric_limits<std::int32_t>::min())
        return DIB_ERR_EMPTY;
    if (f.planes != 1)
        return DIB_ERR_PLANES;
    const std::uint32_t b = f.bitCount;
    const bool depthOk =
        core ? (b == 1 || b == 4 || b == 8 || b == 24) : (b == 1 || b == 4 || b == 8 || b == 16 || b == 24 || b == 32);
    if (!depthOk)
        return DIB_ERR_DEPTH;
    const bool topDown = f.height < 0;
    const std::uint32_t c = f.compression;
    // Each RLE form is tied to its own depth and to bottom-up order, the only order ReadRle
    // decodes. Bit fields need 16 bits or more and are not accepted from an OS/2 header.
    if (c > BI_BITFIELDS || (c == BI_RLE8 && b != 8) || (c == BI_RLE4 && b != 4) ||
        (c == BI_BITFIELDS && (b < 16 || os2)) || (topDown && (c == BI_RLE8 || c == BI_RLE4)))
        return DIB_ERR_COMPRESSION;
    return DIB_OK;
}

// The three bit-field masks: after a header too short to hold them, else in
// the header.
bool ReadMasks(CFile& file, const BYTE* info, bool afterHeader, DWORD masks[3])
{
    // With afterHeader set, the masks are taken from the current file position, so this must run
    // right after the info header was read.
    BYTE raw[12];
    const BYTE* from = info + 40;
    if (afterHeader) {
        if (file.Read(raw, sizeof raw) != sizeof raw)
            return false;
        from = raw;
    }
    for (int i = 0; i < 3; ++i)
        masks[i] = Le32(from + 4 * i);
    return true;
}

// True when the file holds `needed` bytes from `offset` on.
bool HoldsRows(CFile& file, std::uint64_t offset, std::uint64_t needed)
{
    const std::uint64_t length = file.GetLength();
    // Testing the offset first keeps the subtraction from wrapping. With a length of 1000 and an
    // offset of 54, 946 bytes fit and 947 do not.
    return length >= offset && length - offset >= needed;
}

} // namespace

int _TDIB::ReadHeader(CFile& file, const char* options)
{
    const LoadOptions opts = ParseOptions(options);
    m_bInvert = opts.invert;
    m_bInvertBits = opts.invertBits;
    m_nFileStart = 0;

    std::uint64_t pos = m_nFileStart;
    if (const int found = FindFileHeader(file, opts.index, pos); found != DIB_OK)
        return found;
    // Kept because the colour table is located from this header, which in a bitmap array is not at
    // the start of the file.
    m_nFileHeaderPos = std::uint32_t(pos);

    BYTE fileHeader[14];
    BYTE info[kMaxInfoHeader] = {};
    // The first four bytes of the info header give its size, which decides how many more may be
    // read.
    if (!ReadAt(file, pos, fileHeader, sizeof fileHeader) || file.Read(info, 4) != 4)
        return DIB_ERR_NOT_BMP;
    const std::uint32_t offBits = Le32(fileHeader + 10);
    const std::uint32_t headerSize = Le32(info);
    // The exact Windows sizes must be tested before the OS/2 range, since 40, 52 and 56 also lie
    // between 16 and 64.
    if (headerSize == 12)
        m_kind = HeaderKind::Core;
    else if (headerSize == 40 || headerSize == 52 || headerSize == 56 || headerSize == 108 || headerSize == 124)
        m_kind = HeaderKind::Windows;
    else if (headerSize >= 16 && headerSize <= 64)
        m_kind = HeaderKind::Os2;
    else
        return DIB_ERR_HEADER_SIZE;
    // The accepted sizes run from 12 to 124, so the subtraction cannot wrap and the read stays
    // inside info.
    if (file.Read(info + 4, headerSize - 4) != headerSize - 4)
        return DIB_ERR_NOT_BMP;

    const bool core = m_kind == HeaderKind::Core;
    const InfoFields f = ParseInfoHeader(info, core);
    if (const int checked = CheckInfoFields(f, core, m_kind == HeaderKind::Os2); checked != DIB_OK)
        return checked;
    const std::int64_t width = f.width, height = f.height;
    const std::uint32_t bitCount = f.bitCount, compression = f.compression, clrUsed = f.clrUsed;
    m_bTopDown = height < 0;

    const bool masks = compression == BI_BITFIELDS;
    // Headers of 52 bytes or more carry the masks at offset 40; with a 40-byte header they follow
    // it in the file. They wait in m_dwMasks because no block exists yet.
    const bool masksAfterHeader = masks && headerSize < 52;
    if (masks && !ReadMasks(file, info, masksAfterHeader, m_dwMasks))
        return DIB_ERR_NOT_BMP;
    const std::uint32_t defaultColors = ColorsForBitCount(bitCount);
    // Keeps the file's own count uncut: with 300 entries claimed at 8 bits this is 300, while
    // m_nColors becomes 256.
    m_nFileColors = clrUsed ? clrUsed : defaultColors;
    // A table longer than the depth can index is cut; a deeper image's
    // optional table is not kept.
    const std::uint32_t colors = defaultColors == 0                          ? 0
                                 : (clrUsed == 0 || clrUsed > defaultColors) ? defaultColors
                                                                             : clrUsed;

    m_nHeaderSize = headerSize;
    m_nFileSize = Le32(fileHeader + 2);
    m_nCompression = compression;
    m_nDataSize = f.sizeImage;
    if (offBits != 0) {
        m_nBitsOffset = m_nFileStart + offBits;
    } else {
        // Without a stated offset, the rows are taken to follow the tables. A plain 8-bit file
        // with a 40-byte header and full table gives 14 + 40 + 4 * 256 = 1078. The sum is capped
        // to fit 32 bits.
        const std::uint64_t entry = m_kind == HeaderKind::Core ? 3 : 4;
        m_nBitsOffset = std::uint32_t(
            std::min<std::uint64_t>(pos + 14 + headerSize + (masksAfterHeader ? 12 : 0) + entry * colors, 0xFFFFFFFFu));
    }

    m_nWidth = std::int32_t(width);
    // The stored height is positive for both row orders; m_bTopDown alone remembers the direction,
    // and ReadPlain turns the rows over.
    m_nHeight = std::int32_t(m_bTopDown ? -height : height);
    m_nBitCount = bitCount;
    m_nColors = colors;
    m_bHasMasks = masks ? TRUE : FALSE;
    m_nXPelsPerMeter = f.xPels;
    m_nYPelsPerMeter = f.yPels;
    m_nClrImportant = f.clrImportant;
    ComputeSizes();

    // A Windows header promises its plain rows: when the file cannot hold
    // them, the image is refused now, before a block for them is reserved.
    // A block the header asks too much for is Load's to refuse (code 1).
    const std::int64_t rows = m_bTopDown ? -height : height;
    // RLE data has no length that follows from the image size, so it is left out of this test.
    const bool plain = compression == BI_RGB || compression == BI_BITFIELDS;
    if (m_kind == HeaderKind::Windows && plain &&
        BlockBytesNeeded(width, rows, bitCount, colors, masks) <= kMaxDibBlockBytes &&
        !HoldsRows(file, m_nBitsOffset, Stride(std::uint64_t(width), bitCount) * std::uint64_t(rows)))
        return DIB_ERR_SHORT_DATA;
    return DIB_OK;
}

int _TDIB::ReadPalette(CFile& file, RGBQUAD* palette)
{
    if (m_nBitCount >= 16 || !palette || m_nColors == 0)
        return DIB_OK;
    // Counted from the header, not back from the pixel rows, which may begin later. No masks can
    // lie in between, because bit fields require at least 16 bits per pixel.
    const std::uint64_t start = std::uint64_t(m_nFileHeaderPos) + 14 + m_nHeaderSize;
    const std::uint32_t entry = m_kind == HeaderKind::Core ? 3 : 4;
    std::vector<BYTE> raw(std::size_t(m_nColors) * entry);
    // A table cut short by the end of the file leaves its last entries black.
    UINT got = 0;
    if (file.Seek(std::int64_t(start), CFile::begin) == std::int64_t(start))
        got = file.Read(raw.data(), UINT(raw.size()));
    for (std::uint32_t i = 0; i < m_nColors; ++i) {
        RGBQUAD q{};
        // An entry counts only when all its bytes arrived: with 10 bytes of 4-byte entries, the
        // third needs 12 and stays black. The file's fourth byte is not taken over.
        if ((i + 1) * entry <= got) {
            q.rgbBlue = raw[i * entry];
            q.rgbGreen = raw[i * entry + 1];
            q.rgbRed = raw[i * entry + 2];
        }
        palette[i] = q;
    }
    // Inverts a two-colour image by exchanging its colours and leaves the pixel bits alone, unlike
    // the bit inversion in ReadBits.
    if (m_bInvert && m_nBitCount == 1 && m_nColors >= 2)
        std::swap(palette[0], palette[1]);
    return DIB_OK;
}

int _TDIB::ReadBits(CFile& file, BYTE* bits)
{
    if (!bits)
        return DIB_OK;
    // The masks read with the header can be stored only now that the block exists.
    if (m_bHasMasks && m_pMasks)
        std::memcpy(m_pMasks, m_dwMasks, sizeof m_dwMasks);
    const bool rle = m_nCompression == BI_RLE8 || m_nCompression == BI_RLE4;
    // ReadRle does not set this count, so one left from an earlier load must not survive.
    m_nRowsRead = 0;
    const int rc = rle ? ReadRle(file, bits) : ReadPlain(file, bits);
    // The block came zero-filled and RLE never writes past a row's pixels:
    // only rows taken from the file whole, and inverted rows, carry pads to
    // clear, so the work follows the file's bytes, not the header's claim.
    if (rc == DIB_OK && m_bInvertBits) {
        // Rows the file did not supply are inverted as well, turning 0 into 0xFF. Inversion also
        // flips the unused bits of each row's last byte, so the pads must be cleared afterwards,
        // over all rows.
        InvertBits(bits);
        ClearPads(bits, 0, std::uint32_t(m_nHeight));
    } else if (!rle) {
        ClearPads(bits, m_nFirstRowRead, m_nRowsRead);
    }
    return rc;
}

int _TDIB::ReadPlain(CFile& file, BYTE* bits)
{
    const std::uint32_t stride = std::uint32_t(Stride(std::uint32_t(m_nWidth), m_nBitCount));
    const std::uint32_t rows = std::uint32_t(m_nHeight);
    std::uint64_t got = 0;
    if (file.Seek(m_nBitsOffset, CFile::begin) == std::int64_t(m_nBitsOffset)) {
        // Bottom-up files have the block's own row order, so one read takes everything, pads
        // included.
        if (!m_bTopDown) {
            got = file.Read(bits, m_nImageSize);
        } else {
            for (std::uint32_t r = 0; r < rows; ++r) {
                // The file's first row goes to the highest row of the block: with three rows, file
                // rows 0, 1, 2 land in rows 2, 1, 0.
                const UINT n = file.Read(bits + std::size_t(rows - 1 - r) * stride, stride);
                got += n;
                if (n < stride)
                    break;
            }
        }
    }
    // Rows that received bytes: from the bottom of the block upwards, or
    // for top-down files from its top downwards.
    const std::uint32_t touched =
        stride ? std::uint32_t(std::min<std::uint64_t>((got + stride - 1) / stride, rows)) : 0;
    // Rounded up so that a partly filled row counts too: 30 bytes at a stride of 12 touch 3 rows.
    // In a top-down image of 10 rows these start at row 7.
    m_nRowsRead = touched;
    m_nFirstRowRead = m_bTopDown ? rows - touched : 0;
    // Only the Windows header promises its data's length.
    if (got < m_nImageSize && m_kind == HeaderKind::Windows)
        return DIB_ERR_SHORT_DATA;
    return DIB_OK;
}

// RLE8 / RLE4, bottom row first. Pixels that fall outside the image (long
// runs, deltas past an edge) are dropped; data that ends early leaves the
// remaining pixels 0.
int _TDIB::ReadRle(CFile& file, BYTE* bits)
{
    // A failed seek is treated like data that ends at once: the image stays zero and the load
    // succeeds.
    if (file.Seek(m_nBitsOffset, CFile::begin) != std::int64_t(m_nBitsOffset))
        return DIB_OK;
    const bool four = m_nCompression == BI_RLE4;
    const std::uint64_t width = std::uint32_t(m_nWidth);
    const std::uint64_t height = std::uint32_t(m_nHeight);
    const std::size_t stride = std::size_t(Stride(width, m_nBitCount));
    // A zero data size in the header means unknown, so only the end of the file or of the bitmap
    // stops the decoder.
    ReadAhead in(file, m_nDataSize ? m_nDataSize : std::numeric_limits<std::uint64_t>::max());

    std::uint64_t x = 0, y = 0;
    // Callers must ensure y < height; only x is checked here. x advances even for a dropped pixel,
    // so an overlong run never wraps into the next row.
    const auto put = [&](BYTE value) {
        if (x < width) {
            BYTE* row = bits + std::size_t(y) * stride;
            if (!four) {
                row[x] = value;
            } else {
                BYTE& b = row[x / 2];
                // Two pixels share a byte, the even one in the high half: x = 5 replaces the low
                // half of row[2] and keeps the pixel beside it.
                b = (x & 1) ? BYTE((b & 0xF0) | (value & 0x0F)) : BYTE((b & 0x0F) | (value << 4));
            }
        }
        ++x;
    };

    BYTE count, value;
    // y changes only in the end-of-line and delta cases, so testing it here once per code pair
    // covers all the writes in the body.
    while (y < height && in.Next(count) && in.Next(value)) {
        if (count > 0) {
            if (!four) {
                if (x < width) {
                    // Clips the run at the right edge: at width 10, x = 7 and count 5, three bytes
                    // are written and x becomes 12.
                    const std::uint64_t n = std::min<std::uint64_t>(count, width - x);
                    std::memset(bits + std::size_t(y) * stride + x, value, std::size_t(n));
                }
                x += count;
            } else {
                // The two colours alternate from the high half whatever the parity of x: value
                // 0x12 with count 3 gives 1, 2, 1.
                for (unsigned i = 0; i < count; ++i)
                    put((i & 1) ? BYTE(value & 0x0F) : BYTE(value >> 4));
            }
            continue;
        }
        switch (value) {
        case 0: // end of line
            x = 0;
            ++y;
            break;
        case 1: // end of bitmap
            return DIB_OK;
        case 2: { // delta: right and up
            BYTE dx, dy;
            if (!in.Next(dx) || !in.Next(dy))
                return DIB_OK;
            // Skipped pixels keep their zeros. A jump past the top ends the loop through its
            // height test.
            x += dx;
            y += dy;
            break;
        }
        default: { // absolute run of `value` pixels, padded to 16 bits
            const unsigned pixels = value;
            // For 5 pixels of RLE4 this gives 3 bytes; the low half of the third is filler and
            // must not reach put, or x would be one too far.
            const unsigned bytes = four ? (pixels + 1) / 2 : pixels;
            for (unsigned i = 0; i < bytes; ++i) {
                BYTE b;
                if (!in.Next(b))
                    return DIB_OK;
                if (!four) {
                    put(b);
                } else {
                    put(BYTE(b >> 4));
                    if (2 * i + 1 < pixels)
                        put(BYTE(b & 0x0F));
                }
            }
            BYTE pad;
            // Runs start and end on 16-bit boundaries, so an odd byte count is followed by one
            // filler byte; leaving it unread would misalign every later code.
            if ((bytes & 1) && !in.Next(pad))
                return DIB_OK;
            break;
        }
        }
    }
    return DIB_OK;
}

// Pads (and the unused bits of a row's last byte) carry whatever the writer
// left there; the block keeps them zero.
void _TDIB::ClearPads(BYTE* bits, std::uint32_t firstRow, std::uint32_t count) const
{
    // With 10 pixels at 1 bit there is 1 full byte and 2 spare bits: the second byte is masked
    // with 0xC0 and bytes 2 and 3 of the 4-byte row are zeroed.
    const std::uint64_t rowBits = std::uint64_t(std::uint32_t(m_nWidth)) * m_nBitCount;
    const std::size_t stride = std::size_t(Stride(std::uint32_t(m_nWidth), m_nBitCount));
    const std::size_t fullBytes = std::size_t(rowBits / 8);
    const unsigned spareBits = unsigned(rowBits % 8);
    for (std::uint32_t r = firstRow; r < firstRow + count; ++r) {
        BYTE* row = bits + std::size_t(r) * stride;
        std::size_t from = fullBytes;
        if (spareBits) {
            row[from] &= BYTE(0xFF << (8 - spareBits));
            ++from;
        }
        std::memset(row + from, 0, stride - from);
    }
}

void _TDIB::InvertBits(BYTE* bits) const
{
    const std::size_t stride = std::size_t(Stride(std::uint32_t(m_nWidth), m_nBitCount));
    // Rounded up to include a partly used last byte, but not the pad bytes after it.
    const std::size_t rowBytes = std::size_t((std::uint64_t(m_nWidth) * m_nBitCount + 7) / 8);
    for (std::int32_t r = 0; r < m_nHeight; ++r) {
        BYTE* row = bits + std::size_t(r) * stride;
        for (std::size_t i = 0; i < rowBytes; ++i)
            row[i] = BYTE(~row[i]);
    }
}

// Works from the block alone, not from this object's fields. The block stays the caller's and is
// unlocked again whether or not the writes succeed.
int _TDIB::WriteBmp(CFile& file, HGLOBAL block)
{
    if (!block)
        return DIB_ERR_NULL_BLOCK;
    const std::size_t size = GlobalSize(block);
    const auto* start = static_cast<const BYTE*>(GlobalLock(block));
    if (!start)
        return DIB_ERR_MEMORY;

    // Offset of the pixel rows: header, masks, colour table, as far as the
    // block reaches.
    std::uint64_t tableBytes = size;
    // A block too small for an info header is still written whole, with the row offset set to its
    // end.
    if (size >= sizeof(BITMAPINFOHEADER)) {
        const std::uint32_t headerSize = Le32(start);
        const std::uint32_t bitCount = Le16(start + 14);
        const std::uint32_t compression = Le32(start + 16);
        const std::uint32_t clrUsed = Le32(start + 32);
        const std::uint64_t colors = clrUsed ? clrUsed : ColorsForBitCount(bitCount);
        // The 12 mask bytes are added only for a 40-byte header, as longer ones contain them. A
        // 24-bit block without a colour table gives 40, so its rows start at file offset 54.
        tableBytes = std::uint64_t(headerSize) + (compression == BI_BITFIELDS && headerSize == 40 ? 12 : 0) +
                     colors * (headerSize == 12 ? 3 : 4);
    }
    // Capped at the block's size, so an exaggerated colour count cannot put the offset beyond the
    // end of the written data.
    const std::uint64_t offBits = 14 + std::min<std::uint64_t>(tableBytes, size);

    BYTE header[14];
    header[0] = 'B';
    header[1] = 'M';
    PutLe32(header + 2, std::uint32_t(std::min<std::uint64_t>(14 + std::uint64_t(size), 0xFFFFFFFFu)));
    PutLe16(header + 6, 0);
    PutLe16(header + 8, 0);
    PutLe32(header + 10, std::uint32_t(offBits));

    // The block is written only if the file header went out completely; a short write of either
    // part counts as failure.
    const bool ok = file.Write(header, sizeof header) == sizeof header && file.Write(start, UINT(size)) == size;
    GlobalUnlock(block);
    return ok ? DIB_OK : DIB_ERR_WRITE;
}
