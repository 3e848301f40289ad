// Fuzz target: the banner list: parsing, file reading, line fields, image paths.
#include "fuzz/fuzz_readers.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    return zalvimo::fuzz::BannerList(data, size);
}
