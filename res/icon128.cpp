// Icon 128: a gold coin with a percent sign, 32 x 32 and 16 x 16, in a
// palette of a few of the 16 standard colours. Redrawn by tools/make_icon.py.
#include "res/resources.h"

#include <cstdint>
#include <string_view>

namespace
{

// One character is one pixel, rows running from top to bottom. Every string must be as long as the
// array has rows, here 32, because Rasterise takes both dimensions from the row count.
constexpr std::string_view kIcon32[] = {
    "................................", "...........OOOOOOOOOO...........", "........OOOOOOOOOOOOOOOO........",
    ".......OOOOLLLLLLLLLYOOOO.......", "......OOOLLLLLLLLLLYYYYOOO......", ".....OOOLLLYYYYYYYYYYYYYOOO.....",
    "....OOLLLLYYYYYYYYYYYYYYYYOO....", "...OOOLLKKKKKYYYYYYYYYYYYYOOO...", "..OOOLLKKKKKKKYYYYYYYYKYYYYOOO..",
    "..OOLLLKKKYKKKYYYYYYYKKYYYYYOO..", "..OOLLYKKYYYKKYYYYYYKKKYYYYYOO..", ".OOLLYYKKKYKKKYYYYYKKKYYYYYYYOO.",
    ".OOLLYYKKKKKKKYYYYKKKYYYYYYYYOO.", ".OOLLYYYKKKKKYYYYKKKYYYYYYYYYOO.", ".OOLLYYYYYYYYYYYKKKYYYYYYYYYYOO.",
    ".OOLLYYYYYYYYYYKKKYYYYYYYYYYYOO.", ".OOLLYYYYYYYYYKKKYYYYYYYYYYYYOO.", ".OOLLYYYYYYYYKKKYYYYYYYYYYYYYOO.",
    ".OOLLYYYYYYYKKKYYYYKKKKKYYYYYOO.", ".OOLYYYYYYYKKKYYYYKKKKKKKYYYYOO.", ".OOYYYYYYYKKKYYYYYKKKYKKKYYYYOO.",
    "..OOYYYYYKKKYYYYYYKKYYYKKYYYOO..", "..OOYYYYYKKYYYYYYYKKKYKKKYYYOO..", "..OOOYYYYKYYYYYYYYKKKKKKKYYOOO..",
    "...OOOYYYYYYYYYYYYYKKKKKYYOOO...", "....OOYYYYYYYYYYYYYYYYYYYYOO....", ".....OOOYYYYYYYYYYYYYYYYOOO.....",
    "......OOOYYYYYYYYYYYYYYOOO......", ".......OOOOYYYYYYYYYYOOOO.......", "........OOOOOOOOOOOOOOOO........",
    "...........OOOOOOOOOO...........", "................................",
};

constexpr std::string_view kIcon16[] = {
    "................", "....OOOOOOOO....", "...OOLLLLYYOO...", "..OLKKYYYYYKYO..",
    ".OOKKKKYYYKKYOO.", ".OLKKYKYYKKKYYO.", ".OLYKKKYKKKYYYO.", ".OLYYYYKKKYYYYO.",
    ".OLYYYKKKYYYYYO.", ".OYYYKKKYKKKYYO.", ".OYYKKKYYKYKKYO.", ".OOYKKYYYKKKKOO.",
    "..OYKYYYYYKKYO..", "...OOYYYYYYOO...", "....OOOOOOOO....", "................",
};

// The results are 0xAARRGGBB, so the four letters give opaque pixels (alpha FF). Any other
// character, not just '.', falls to the default and becomes a transparent pixel.
std::uint32_t ColourOf(char c)
{
    switch (c) {
    case 'O':
        return 0xFF808000; // dark yellow rim
    case 'Y':
        return 0xFFFFFF00; // yellow face
    case 'L':
        return 0xFFFFFFFF; // white highlight
    case 'K':
        return 0xFF000080; // navy percent sign
    default:
        return 0x00000000; // transparent
    }
}

// N is deduced from the array, so 32 strings give size 32 and 1024 pixels, and 16 strings give
// 256. Pixels are appended with no mark between rows; a row one character short would shift
// everything after it by one pixel.
template <std::size_t N> platform::IconImage Rasterise(const std::string_view (&rows)[N])
{
    platform::IconImage img{int(N), {}};
    img.argb.reserve(N * N);
    for (const auto& row : rows)
        for (char c : row)
            img.argb.push_back(ColourOf(c));
    return img;
}

} // namespace

platform::IconResource ProgramIcon()
{
    // Both sizes share one id, the larger image first. The pixels are built anew on each call, so
    // the caller gets its own copy.
    return {IDR_MAINFRAME, {Rasterise(kIcon32), Rasterise(kIcon16)}};
}
