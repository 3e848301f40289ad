#pragma once
// ISO 20022 bank-to-customer messages (camt.052, camt.053, camt.054) read by
// a streaming, namespace-aware parse into statements. A document type
// declaration, an entity or too deep a nesting is refused; nothing external
// is ever loaded.

#include <string>
#include <string_view>

#include "statement/statement.h"

namespace statement
{

// True when the bytes start like XML (after a byte-order mark and blanks).
bool LooksLikeXml(std::string_view bytes);

ReadResult ReadCamt(std::string_view xml, const std::string& name);

} // namespace statement
