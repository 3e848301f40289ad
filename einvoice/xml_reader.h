#pragma once
// The invoice XML (UBL Invoice / CreditNote, CII) read into the record by a
// streaming, namespace-aware parse. A document type declaration, too many
// bytes or too deep a nesting are refused; nothing external is ever loaded.

#include <string>
#include <string_view>

#include "einvoice/invoice.h"

namespace einvoice
{

ReadResult ReadInvoiceXml(std::string_view xml, const std::string& name);

// The separator of namespace URI and local name in the parser's element names.
inline constexpr char kNamespaceSeparator = ' ';

// `s` without the XML white space (blank, tab, line feed, carriage return)
// around it.
std::string_view TrimXmlSpace(std::string_view s);

} // namespace einvoice
