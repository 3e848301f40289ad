#pragma once
// The forms in which two mentions of one seller compare equal: a VAT ID as
// the tax office issues it, and a name as people write it. Lists kept by hand
// (a creditor file, a CSV invoice list) meet the e-invoice's texts here.

#include <string>
#include <string_view>

namespace pay
{

// "de 123.456-789" → "DE123456789": upper case, blanks, dots and dashes dropped.
std::string NormalVatId(std::string_view vatId);

// "Müller & Söhne  GmbH." → "mueller und soehne gmbh": umlauts, ß and accents
// folded as in the SEPA text, "&" and "+" read as "und", lower case, every run
// of other characters one blank, none at either end.
std::string NormalName(std::string_view name);

} // namespace pay
