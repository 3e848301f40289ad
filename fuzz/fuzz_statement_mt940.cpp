// Fuzz target: the statement reader on MT940.
#include "fuzz/fuzz_statement.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    return zalvimo::fuzz::StatementMt940(data, size);
}
