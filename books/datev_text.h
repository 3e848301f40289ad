#pragma once
// The texts of a DATEV booking batch: Windows-1252 bytes, DATEV's characters
// for the document number, amounts with a decimal comma.

#include <cstddef>
#include <string>
#include <string_view>

#include "einvoice/invoice.h"

namespace books
{

inline constexpr std::size_t kMaxDocumentField = 36; // Belegfeld 1
inline constexpr std::size_t kMaxBookingText = 60;   // Buchungstext

// UTF-8 text as Windows-1252 bytes. A character the code page lacks is
// written as the SEPA text writes it ("č" → "c", "ő" → "o", a decomposed
// umlaut → "ae"), a character with no letter as a blank, never as "?".
// Control characters become blanks, so a text stays on its line. A byte that
// is no UTF-8 is taken as the Windows-1252 character it already is.
std::string ToWindows1252(std::string_view utf8);

// `text` (Windows-1252) cut to `max` characters, without blanks at the end.
std::string Cut(std::string_view text, std::size_t max);

// An invoice number in DATEV's characters for Belegfeld 1 (A–Z a–z 0–9 $ & %
// * + - /): blanks dropped, every other character one "-", at most 36 (a
// longer number keeps its last 36).
std::string DocumentField(std::string_view number);

// "1166,20": a decimal comma, two decimals, no grouping.
std::string DatevAmount(const einvoice::Decimal& d);

// "19", "7", "5,5": a VAT rate as a person writes it.
std::string RateText(const einvoice::Decimal& rate);

} // namespace books
