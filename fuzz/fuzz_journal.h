#pragma once
// The journal of payment runs as a fuzz entry (see fuzz_readers.h): any bytes
// are read or refused with a message naming the row, never with an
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
    // Written in the current form, read again: the same events, the same
    // payments, live or taken back alike.
    pay::Journal again;
    const std::string text = pay::JournalHeading() + pay::JournalText(journal.Rows());
    FUZZ_CHECK(again.Parse(text, "zahllaeufe.csv", error));
    FUZZ_CHECK(!again.OldForm() && again.IntactLength() == text.size());
    FUZZ_CHECK(again.Rows() == journal.Rows());
    FUZZ_CHECK(again.Payments().size() == journal.Payments().size());
    for (std::size_t i = 0; i < journal.Payments().size(); ++i)
        FUZZ_CHECK(again.Payments()[i].live == journal.Payments()[i].live);
    FUZZ_CHECK(again.Runs().size() == journal.Runs().size());
    return 0;
}

} // namespace zalvimo::fuzz
