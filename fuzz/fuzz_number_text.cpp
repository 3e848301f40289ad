// Fuzz target: the number-text path (reading, fixed rendering, formatting, grouping).
#include "fuzz/fuzz_readers.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    return zalvimo::fuzz::NumberText(data, size);
}
