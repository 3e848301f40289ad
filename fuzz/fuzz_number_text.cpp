// Fuzz target: typed text: reading, fixed rendering, formatting, grouping, the credit-line comparison.
#include "fuzz/fuzz_readers.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    return zalvimo::fuzz::NumberText(data, size);
}
