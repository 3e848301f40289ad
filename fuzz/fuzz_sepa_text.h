#pragma once
// The SEPA texts as a fuzz entry (see fuzz_readers.h): any bytes, as a name or
// an invoice number from a stranger's invoice, come out in the SEPA set,
// without two blanks in a row, unchanged when converted again, and within
// the lengths of the field they go into.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz/fuzz_support.h"
#include "pay/sepa_text.h"

namespace zalvimo::fuzz
{

inline bool IsSepaText(std::string_view s)
{
    static constexpr std::string_view kSigns = "/-?:().,'+ ";
    for (std::size_t i = 0; i < s.size(); ++i) {
        const char c = s[i];
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                        kSigns.find(c) != std::string_view::npos;
        if (!ok || (c == ' ' && i > 0 && s[i - 1] == ' '))
            return false;
    }
    return true;
}

inline int SepaText(const std::uint8_t* data, std::size_t size)
{
    const std::string_view in(reinterpret_cast<const char*>(data), size);
    const std::string text = pay::SepaText(in);
    FUZZ_CHECK(IsSepaText(text));
    FUZZ_CHECK(pay::SepaText(text) == text);
    const std::string id = pay::EndToEndId(in);
    FUZZ_CHECK(!id.empty() && id.size() <= pay::kMaxSepaId && IsSepaText(id));
    FUZZ_CHECK(id.front() != '/' && id.back() != '/' && id.find("//") == std::string::npos);
    einvoice::Invoice invoice;
    invoice.number = std::string(in);
    invoice.remittance = std::string(in.substr(0, in.size() / 2));
    const std::string remittance = pay::RemittanceText(invoice, std::nullopt, std::nullopt);
    FUZZ_CHECK(remittance.size() <= pay::kMaxRemittance && IsSepaText(remittance));
    return 0;
}

} // namespace zalvimo::fuzz
