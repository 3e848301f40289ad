// Fuzz target: JPEG files through LoadJpegAsDib.
#include "fuzz/fuzz_readers.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    return zalvimo::fuzz::Jpeg(data, size);
}
