// Fuzz target: the statement reader on camt XML, plain and inside a ZIP.
#include "fuzz/fuzz_statement.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    return zalvimo::fuzz::StatementCamt(data, size);
}
