// Fuzz target: BMP files and packed blocks through _TDIB.
#include "fuzz/fuzz_readers.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    return zalvimo::fuzz::Bmp(data, size);
}
