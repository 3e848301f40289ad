// Fuzz target: the e-invoice reader on invoice XML.
#include "fuzz/fuzz_einvoice.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    return zalvimo::fuzz::EinvoiceXml(data, size);
}
