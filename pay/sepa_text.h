#pragma once
// The texts of a SEPA credit transfer: the character set every bank in the
// chain takes, names and ids within their lengths, and the remittance line.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "einvoice/invoice.h"

namespace pay
{

inline constexpr std::size_t kMaxSepaId = 35;
inline constexpr std::size_t kMaxSepaName = 70;
inline constexpr std::size_t kMaxRemittance = 140;

// UTF-8 text in the SEPA set (a–z A–Z 0–9 / - ? : ( ) . , ' + and blank):
// Ä Ö Ü ä ö ü ß become Ae Oe Ue ae oe ue ss, other accented Latin letters
// their base letter, everything else a blank. A byte that is no UTF-8 is
// taken as the Latin-1 letter it would be in Windows-1252.
std::string SepaText(std::string_view utf8);

// `s` cut to at most `max` characters (the SEPA set is one byte per
// character), blanks at both ends removed.
std::string Fitted(std::string_view s, std::size_t max);

// The end-to-end id of a transfer from an invoice number: SEPA text, at most
// 35 characters, no "/" at either end, no "//" inside; "NOTPROVIDED" when
// nothing is left.
std::string EndToEndId(std::string_view number);

// Makes equal ids unique within `ids` by a suffix "-2", "-3", … (the id cut
// to keep within 35 characters). The first of equal ids keeps its form.
void MakeUnique(std::vector<std::string>& ids);

// "1.234,56": two decimals, "," as the mark, "." between thousands.
std::string GermanAmount(const einvoice::Decimal& d);

// The unstructured remittance text, at most 140 characters. `discount` and
// `percent` are set when Skonto is taken.
std::string RemittanceText(const einvoice::Invoice& invoice, const std::optional<einvoice::Decimal>& discount,
                           const std::optional<einvoice::Decimal>& percent);

} // namespace pay
