#pragma once
// The in-memory image: a packed DIB block (40-byte BITMAPINFOHEADER, masks
// for BI_BITFIELDS, colour table, bottom-up padded rows) held by handle.
//
// TBitmap_Base owns at most one block. While it holds one, the block stays
// locked and m_pInfo / m_pPalette / m_pMasks / m_pBits point into it; every
// pixel row the header describes lies inside the block. Otherwise the image
// is empty: no block, zero geometry, null pointers.

#include <cstdint>

#include "platform/bitmap_info.h"
#include "platform/file.h"
#include "platform/types.h"

// The largest packed DIB a header may ask for. A banner is a few hundred
// kilobytes; this admits photos of 80 megapixels in colour and refuses
// headers that claim gigabytes before anything is reserved.
inline constexpr std::uint32_t kMaxDibBlockBytes = 256u * 1024 * 1024;

// Error codes of the file operations (0 is success).
enum DibError : int {
    DIB_OK = 0,
    DIB_ERR_MEMORY = 1,       // block cannot be reserved or locked (or is too large)
    DIB_ERR_NOT_BMP = 5,      // no "BM" (after an array header) or a broken "BA" chain
    DIB_ERR_EMPTY = 6,        // width or height is 0 (or the width is negative)
    DIB_ERR_SHORT_DATA = 7,   // fewer bytes of plain pixel data than the image size
    DIB_ERR_OPEN = 8,         // the named file cannot be opened
    DIB_ERR_WRITE = 9,        // writing the BMP file failed
    DIB_ERR_NULL_BLOCK = 10,  // WriteBmp received a null block
    DIB_ERR_PLANES = 12,      // plane count is not 1
    DIB_ERR_DEPTH = 13,       // depth not allowed for the header kind
    DIB_ERR_HEADER_SIZE = 14, // info header size of no known kind
    DIB_ERR_COMPRESSION = 15, // compression above 3, or not valid for the depth
    DIB_ERR_INDEX = 16,       // image number past the last image of a bitmap array
};

class TBitmap_Base
{
public:
    virtual ~TBitmap_Base();                                      // slot 0
    virtual int ReadHeader(CFile& file, const char* options) = 0; // slot 1
    virtual int ReadPalette(CFile& file, RGBQUAD* palette) = 0;   // slot 2
    virtual int ReadBits(CFile& file, BYTE* bits) = 0;            // slot 3
    virtual int WriteBmp(CFile& file, HGLOBAL block) = 0;         // slot 4
    virtual int Load(CFile& file, const char* options);           // slot 5
    virtual int LoadFile(const char* path);                       // slot 6

    TBitmap_Base(const TBitmap_Base&) = delete;
    TBitmap_Base& operator=(const TBitmap_Base&) = delete;

    // 2 for 1 bit, 16 for 4, 256 for 8, else 0.
    static std::uint32_t ColorsForBitCount(std::uint32_t bitCount);
    // Image, palette and total bytes from the geometry, in unsigned 32-bit
    // arithmetic (wrapping as such).
    void ComputeSizes();

    std::uint32_t m_nColors = 0;
    std::int32_t m_nWidth = 0;
    std::int32_t m_nHeight = 0;
    std::uint32_t m_nBitCount = 0;
    std::uint32_t m_nHeaderSize = 40;
    std::uint32_t m_nFileSize = 0;
    std::uint32_t m_nImageSize = 0;
    std::uint32_t m_nPaletteSize = 0;
    std::uint32_t m_nTotalSize = 0;
    std::int32_t m_nXPelsPerMeter = 0;
    std::int32_t m_nYPelsPerMeter = 0;
    std::uint32_t m_nClrImportant = 0;
    DWORD* m_pMasks = nullptr;
    BOOL m_bHasMasks = FALSE;
    std::uint32_t m_nFileStart = 0;
    BYTE* m_pBits = nullptr;
    RGBQUAD* m_pPalette = nullptr;
    HGLOBAL m_hDib = nullptr;
    BITMAPINFO* m_pInfo = nullptr;

protected:
    TBitmap_Base() = default;
    // Takes ownership of `block` in every case; see AttachBlock.
    explicit TBitmap_Base(HGLOBAL block);

    // Back to an empty image with header size 40.
    void Reset();
    // Unlocks the held block once, frees it and resets the members.
    void ReleaseBlock();
    // Exact bytes of a block with this geometry, without wrapping; a value
    // above kMaxDibBlockBytes when the geometry is unusable.
    static std::uint64_t BlockBytesNeeded(std::int64_t width, std::int64_t height, std::uint32_t bitCount,
                                          std::uint32_t colors, bool masks);
    // Points m_pMasks, m_pPalette and m_pBits into the locked block at m_pInfo.
    void SetBlockPointers();
};

// A DIB image; its file operations read and write BMP files (Windows and
// OS/2 headers, colour tables, bit fields, RLE8/RLE4, OS/2 bitmap arrays).
// The members below are the state of those operations only.
class _TDIB : public TBitmap_Base
{
public:
    _TDIB() = default;
    explicit _TDIB(HGLOBAL block) : TBitmap_Base(block) {}

    int ReadHeader(CFile& file, const char* options) override;
    int ReadPalette(CFile& file, RGBQUAD* palette) override;
    int ReadBits(CFile& file, BYTE* bits) override;
    int WriteBmp(CFile& file, HGLOBAL block) override;

private:
    enum class HeaderKind { Core, Windows, Os2 };

    int ReadRle(CFile& file, BYTE* bits);
    int ReadPlain(CFile& file, BYTE* bits);
    void InvertBits(BYTE* bits) const;
    // Zeroes the pads of `count` rows of the block from row `firstRow` on.
    void ClearPads(BYTE* bits, std::uint32_t firstRow, std::uint32_t count) const;

    bool m_bInvert = false;             // "inv": swap the two entries of a 1-bit palette
    bool m_bInvertBits = false;         // "invb": invert the pixel bytes
    std::uint32_t m_nFileHeaderPos = 0; // where "BM" was found
    HeaderKind m_kind = HeaderKind::Windows;
    std::uint32_t m_nCompression = 0;
    std::uint32_t m_nFileColors = 0; // colour-table entries stored in the file
    std::uint32_t m_nBitsOffset = 0; // file offset of the pixel data
    std::uint32_t m_nDataSize = 0;   // biSizeImage: bytes of RLE data, 0 = to the end
    bool m_bTopDown = false;         // rows stored top row first in the file
    DWORD m_dwMasks[3] = {};
    std::uint32_t m_nFirstRowRead = 0; // block rows ReadPlain filled from the file
    std::uint32_t m_nRowsRead = 0;
};
