#pragma once
// The journal of payment runs as a fuzz entry (see fuzz_readers.h): any bytes
// are read or refused with a message naming the line, never with an
// exception; what is read is written back and read again to the same rows.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz/fuzz_support.h"
#include "pay/journal.h"

namespace zalvimo::fuzz
{

inline int Journal(const std::uint8_t* data, std::size_t size)
{
    const std::string_view in(reinterpret_cast<const char*>(data), size);
    pay::Journal journal;
    std::string error;
    if (!journal.Parse(in, "zahllaeufe.csv", error)) {
        FUZZ_CHECK(error.find("Zeile ") != std::string::npos);
        return 0;
    }
    pay::Journal again;
    FUZZ_CHECK(again.Parse(pay::AppendedJournal("", journal.Rows()), "zahllaeufe.csv", error));
    FUZZ_CHECK(again.Rows().size() == journal.Rows().size());
    for (std::size_t i = 0; i < journal.Rows().size(); ++i) {
        const pay::JournalRow& a = journal.Rows()[i];
        const pay::JournalRow& b = again.Rows()[i];
        FUZZ_CHECK(pay::SellerKey(a.seller, a.vatId) == pay::SellerKey(b.seller, b.vatId) && a.number == b.number &&
                   a.iban == b.iban && a.amount == b.amount && a.execution == b.execution);
        FUZZ_CHECK(again.WasPaid(pay::SellerKey(a.seller, a.vatId), a.number));
    }
    return 0;
}

} // namespace zalvimo::fuzz
