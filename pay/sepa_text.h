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

// UTF-8 text in the SEPA set (a–z A–Z 0–9 / - ? : ( ) . , ' + and blank).
// The text is composed first (NFC, for Latin, Greek and Cyrillic letters),
// then converted as the EPC's table (EPC217-08) says, with these rules
// before it: Ä Ö Ü ä ö ü ß become Ae Oe Ue ae oe ue ss; the Cyrillic letters
// the table has no Latin for (ы ё э і ї є) become y e e i yi ye; "&" becomes
// "+"; typographic quotes become "'" and dashes "-"; '"', "<" and ">" blanks.
// Whatever else the table drops or does not list becomes a blank, and a run
// of blanks one blank. A byte that is no UTF-8 is taken as the character it
// would be in Windows-1252.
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
