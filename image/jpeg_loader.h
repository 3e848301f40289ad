#pragma once
// JPEG file to packed DIB block.

#include "platform/types.h"

// Decodes the JPEG file at `path` into a new packed DIB block: greyscale as
// 8 bits with a 256-entry grey table, colour as 24-bit blue-green-red, rows
// bottom-up and padded to 32 bits with zeros, 2953 pixels per metre. The
// caller owns the block, which comes back still locked once (a _TDIB built
// from it copes with that).
//
// Null when no image can be made: the file cannot be opened ("can't open
// <path>" on stderr), the library reports an error (its message on stderr),
// the colour space is neither greyscale nor RGB, or the block would exceed
// 32 bits or kMaxDibBlockBytes. Nothing is left allocated then. Damage the
// library only warns about gives the image as far as it decodes.
HGLOBAL LoadJpegAsDib(const char* path);
