#pragma once
// Who a seller is and which document an invoice is, the same for the check
// for duplicates within a run, for "already paid" and for the IBAN guard.
// Texts are compared in their normal forms, so that the spelling of a name,
// blanks added by hand or dots in a VAT ID change nothing.

#include <string>
#include <string_view>

namespace pay
{

// Upper case, without blanks, dots and dashes: "de 123.456-789" → "DE123456789".
std::string NormalVatId(std::string_view vatId);
// Case-folded; umlauts, ß and accents folded as in the SEPA text; "&" and
// "+" read as "und"; every run of other characters one blank; no blanks at
// either end: "Müller & Söhne GmbH" → "mueller und soehne gmbh".
std::string NormalName(std::string_view name);
// Case-folded, without blanks: "re 2026-0815" → "re2026-0815" ("E-100" and
// "E100" stay two numbers).
std::string NormalNumber(std::string_view number);
// Upper case, without blanks.
std::string NormalIban(std::string_view iban);

// A seller as the rules compare it: each part in its normal form.
struct SellerId {
    std::string vatId, name, iban;
};
SellerId SellerOf(std::string_view name, std::string_view vatId, std::string_view iban);

// The VAT IDs are equal; or, unless both have one, the names are equal and
// not empty; or, with neither name nor VAT ID on both sides, the IBANs are
// equal. An equal IBAN alone is no identity otherwise, since a factoring
// company collects for many sellers. (A name known with two VAT IDs
// identifies neither; the caller holds such invoices back.)
bool SameSeller(const SellerId& a, const SellerId& b);

} // namespace pay
