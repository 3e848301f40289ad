// Fuzz target: names and numbers converted to the SEPA character set.
#include "fuzz/fuzz_sepa_text.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    return zalvimo::fuzz::SepaText(data, size);
}
