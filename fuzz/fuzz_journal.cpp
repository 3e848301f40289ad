// Fuzz target: the journal of payment runs.
#include "fuzz/fuzz_journal.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    return zalvimo::fuzz::Journal(data, size);
}
