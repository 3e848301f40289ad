#pragma once
// The creditor file of the DATEV export as a fuzz entry (see fuzz_readers.h):
// any bytes are read or refused with a message naming the line, never with
// an exception, and a payment without VAT ID and name matches no row.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "books/creditors.h"
#include "fuzz/fuzz_support.h"

namespace zalvimo::fuzz
{

inline int Creditors(const std::uint8_t* data, std::size_t size)
{
    const std::string_view in(reinterpret_cast<const char*>(data), size);
    books::Creditors creditors;
    std::string error;
    if (!creditors.Parse(in, "kreditoren.csv", 5, error)) {
        FUZZ_CHECK(error.find(", Zeile ") != std::string::npos);
        return 0;
    }
    FUZZ_CHECK(!creditors.Find("", "").has_value());
    return 0;
}

} // namespace zalvimo::fuzz
