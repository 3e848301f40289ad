#pragma once
// SWIFT MT940 customer statements as German banks write them: field 86 in
// the structured form (GVC, ?00 booking text, ?20–?29 and ?60–?63 purpose
// with EREF+, KREF+, MREF+, SVWZ+ …, ?30–?33 the other party), field 25 as
// bank code and account number (converted to the German IBAN) or as an IBAN.

#include <string>
#include <string_view>

#include "statement/statement.h"

namespace statement
{

// True when the text starts like MT940: field 20 first, after blank lines
// and the SWIFT header blocks ("{1:…}{2:…}{4:").
bool LooksLikeMt940(std::string_view text);

ReadResult ReadMt940(std::string_view text, const std::string& name);

} // namespace statement
