// Fuzz target: the settings file reader and writer.
#include "fuzz/fuzz_readers.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    return zalvimo::fuzz::Profile(data, size);
}
