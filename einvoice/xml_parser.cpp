/*
 * Creates an Expat parser with namespace handling, connects the reader's callbacks and passes
 * ownership to the caller.
 */
#include "einvoice/xml_parser.h"

#include <new>

#include "einvoice/xml_reader.h"

namespace einvoice
{

XmlParserPtr NewXmlParser(void* reader, XML_StartElementHandler start, XML_EndElementHandler end,
                          XML_StartDoctypeDeclHandler doctype, XML_EntityDeclHandler entity)
{
    XmlParserPtr parser(XML_ParserCreateNS(nullptr, kNamespaceSeparator));
    if (!parser)
        throw std::bad_alloc();
    XML_Parser p = parser.get();
    XML_SetUserData(p, reader);
    // No handler for character data is set here; a reader that wants text installs one itself.
    XML_SetElementHandler(p, start, end);
    XML_SetStartDoctypeDeclHandler(p, doctype);
    XML_SetEntityDeclHandler(p, entity);
    XML_SetParamEntityParsing(p, XML_PARAM_ENTITY_PARSING_NEVER);
    return parser;
}

} // namespace einvoice
