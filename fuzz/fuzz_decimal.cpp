// Fuzz target: the number core's arithmetic, its error value and its texts.
#include "fuzz/fuzz_decimal.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    return zalvimo::fuzz::DecimalArithmetic(data, size);
}
