// Fuzz target: the creditor file of the DATEV export.
#include "fuzz/fuzz_creditors.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    return zalvimo::fuzz::Creditors(data, size);
}
