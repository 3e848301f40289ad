// Fuzz target: the command's reader of CSV invoice lists.
#include "fuzz/fuzz_invoice_csv.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    return zalvimo::fuzz::InvoiceCsv(data, size);
}
