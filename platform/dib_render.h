#pragma once
// The pixel core of StretchDIBits, free of any toolkit: DIB rows scaled into
// a 32-bit buffer with nearest-pixel sampling.

#include <cstddef>
#include <cstdint>

#include "platform/bitmap_info.h"

namespace platform
{

// Bytes of pixel rows the header describes (stride × |height|), saturated at
// SIZE_MAX; 0 for a non-positive width or a zero height. A caller that knows
// no better bound on its bits passes this as `bitsSize`.
std::size_t DibBitsSize(const BITMAPINFOHEADER& header);

// Draws the source rectangle of the DIB scaled onto a dstW × dstH buffer of
// 0xFFRRGGBB pixels, row by row from the top.
//
// Source coordinates count stored rows from the start of `bits`, as
// StretchDIBits takes them: for a bottom-up DIB (positive height) y = 0 is
// the bottom row of the picture, for a top-down one the top row. Either way
// the rectangle is drawn upright, so 0, 0, width, |height| draws the whole
// picture. Destination pixel (dx, dy) shows the source pixel under its centre.
//
// Depths: 1, 4 and 8 bits with the colour table that follows the header
// (biClrUsed entries, or all the depth can index); 16 bits as 5-5-5 or with
// BI_BITFIELDS masks; 24 bits; 32 bits as 8-8-8 or with masks. The masks sit
// at byte 40 of `info`. Pixels outside the image or past `bitsSize` are not
// drawn: they stay 0 (transparent). A palette index beyond the table is black.
//
// Returns false, leaving `out` untouched, for a null argument, a depth or
// compression it cannot draw, a non-positive destination size (no mirroring)
// or a non-positive source size.
bool RenderDibScaled(const BITMAPINFO* info, const void* bits, std::size_t bitsSize, int srcX, int srcY, int srcW,
                     int srcH, int dstW, int dstH, std::uint32_t* out);

} // namespace platform
