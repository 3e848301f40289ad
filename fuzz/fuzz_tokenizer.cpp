// Fuzz target: c_StringTokenizer with every flag combination.
#include "fuzz/fuzz_readers.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    return zalvimo::fuzz::Tokenizer(data, size);
}
