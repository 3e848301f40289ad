#pragma once
// What the readers share: their German messages and the rules for amounts
// and currencies. Internal to statement/.

#include <string>
#include <string_view>

#include "statement/statement.h"

namespace statement::detail
{

// "Die Datei 'NAME' enthält keinen Kontoauszug."
ReadError NotAStatementError(const std::string& name);
// "Die Datei 'NAME' ist beschädigt: DETAIL."
ReadError DamagedError(const std::string& name, std::string_view detail);
// "Die Datei 'NAME' wird nicht gelesen: DETAIL."
ReadError RefusedError(const std::string& name, std::string_view detail);
// "Die Datei 'NAME' kann nicht geöffnet werden: WHY."
ReadError CannotOpenError(const std::string& name, std::string_view why);
ReadResult Failed(ReadError error);

// `text` cut for a message, at most 40 bytes.
std::string Quoted(std::string_view text);

// An amount as written: digits with at most one decimal mark (`mark`), no
// sign, no more than two decimals that are not trailing zeros, at most
// kMaxAmountDigits digits before the mark. Set on success; otherwise `why` says what is wrong
// (German, a clause: "hat mehr als zwei Nachkommastellen").
struct ParsedAmount {
    std::optional<Decimal> value; // scale 2
    std::string why;
};
ParsedAmount ParseAmount(std::string_view text, char mark);

// Three capital letters (ISO 4217).
bool IsCurrencyCode(std::string_view code);

// The GVC of a DK proprietary code: its second "+" part when that is three
// digits ("NTRF+116+9002" → "116"), else empty.
std::string GvcOf(std::string_view proprietary);

// The text as UTF-8: itself when it is valid UTF-8, else read as
// Windows-1252 (what German banking programs write their MT940 files in).
std::string AsUtf8(std::string_view text);

// Sets the period from the first and last booking date where the statement
// gives none.
void FillPeriod(Statement& s);

} // namespace statement::detail
