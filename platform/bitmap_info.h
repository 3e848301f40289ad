#pragma once
// Device-independent bitmap records with the exact little-endian layout of the
// BMP file format and of a packed DIB block (on Windows the system's own). The records are read in place
// from a locked block, so their sizes are fixed below; file code decodes the
// bytes field by field and does not depend on these layouts.
//
// The drawing constants SRCCOPY and DIB_RGB_COLORS live with the device
// context in platform/gdi.h.

#include <bit>
#include <cstdint>

#include "platform/types.h"

static_assert(std::endian::native == std::endian::little,
              "DIB blocks are read in place; the host must be little-endian");

#ifndef _WIN32

inline constexpr DWORD BI_RGB = 0;
inline constexpr DWORD BI_RLE8 = 1;
inline constexpr DWORD BI_RLE4 = 2;
inline constexpr DWORD BI_BITFIELDS = 3;

struct BITMAPINFOHEADER {
    DWORD biSize;
    LONG biWidth;
    LONG biHeight;
    WORD biPlanes;
    WORD biBitCount;
    DWORD biCompression;
    DWORD biSizeImage;
    LONG biXPelsPerMeter;
    LONG biYPelsPerMeter;
    DWORD biClrUsed;
    DWORD biClrImportant;
};

struct RGBQUAD {
    BYTE rgbBlue;
    BYTE rgbGreen;
    BYTE rgbRed;
    BYTE rgbReserved;
};

// The header followed by its colour table (or, for BI_BITFIELDS, its masks).
struct BITMAPINFO {
    BITMAPINFOHEADER bmiHeader;
    RGBQUAD bmiColors[1];
};

// OS/2 1.x info header: 16-bit geometry, 3-byte colour table entries.
struct BITMAPCOREHEADER {
    DWORD bcSize;
    WORD bcWidth;
    WORD bcHeight;
    WORD bcPlanes;
    WORD bcBitCount;
};

#pragma pack(push, 2)
struct BITMAPFILEHEADER {
    WORD bfType; // "BM" = 0x4D42
    DWORD bfSize;
    WORD bfReserved1;
    WORD bfReserved2;
    DWORD bfOffBits;
};
#pragma pack(pop)

#endif // _WIN32

static_assert(sizeof(BITMAPINFOHEADER) == 40);
static_assert(sizeof(RGBQUAD) == 4);
static_assert(sizeof(BITMAPINFO) == 44);
static_assert(sizeof(BITMAPCOREHEADER) == 12);
static_assert(sizeof(BITMAPFILEHEADER) == 14);
