#pragma once
// The countries and territories of the SEPA schemes, by the two letters an
// IBAN starts with, and which of them are in the European Economic Area.

#include <string_view>

namespace pay
{

enum class SepaArea {
    None,   // outside the SEPA schemes
    Eea,    // in the EEA: name and IBAN suffice
    NonEea, // SEPA, but outside the EEA: the payee's BIC and the payer's address are needed
};

// The area of the country `code` (ISO 3166 alpha-2, upper case).
SepaArea SepaAreaOf(std::string_view code);

} // namespace pay
