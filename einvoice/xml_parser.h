#pragma once
// The XML parser as the readers of e-invoices and statements set it up:
// aware of namespaces (a name is "URI NAME", kNamespaceSeparator), and with
// the handlers that refuse a document type or an entity declared, so that no
// document can make the parser expand or fetch anything.

#include <expat.h>
#include <memory>

namespace einvoice
{

struct XmlParserFree {
    void operator()(XML_Parser p) const { XML_ParserFree(p); }
};
using XmlParserPtr = std::unique_ptr<XML_ParserStruct, XmlParserFree>;

// A parser whose handlers get `reader` as their user data; parameter
// entities are never parsed. Throws std::bad_alloc when there is no memory.
XmlParserPtr NewXmlParser(void* reader, XML_StartElementHandler start, XML_EndElementHandler end,
                          XML_StartDoctypeDeclHandler doctype, XML_EntityDeclHandler entity);

} // namespace einvoice
