// The entry points: a file or bytes, XML or PDF told apart by content.
#include <new>

#include "einvoice/file_bytes.h"
#include "einvoice/invoice.h"
#include "einvoice/limits.h"
#include "einvoice/messages.h"
#include "einvoice/pdf_reader.h"
#include "einvoice/xml_reader.h"

namespace einvoice
{

namespace
{

std::string TooLarge()
{
    return "sie ist größer als " + std::to_string(kMaxFileBytes >> 20) + " MiB";
}

} // namespace

ReadResult ReadInvoiceBytes(std::string_view bytes, const std::string& name)
{
    if (bytes.size() > kMaxFileBytes)
        return {std::nullopt, RefusedError(name, TooLarge())};
    try {
        if (!LooksLikePdf(bytes))
            return ReadInvoiceXml(bytes, name);
        ExtractedXml extracted = ExtractInvoiceXml(bytes, name);
        if (extracted.error)
            return {std::nullopt, extracted.error};
        ReadResult result = ReadInvoiceXml(extracted.xml, name);
        if (result.invoice)
            result.invoice->fromPdf = true;
        return result;
    } catch (const std::bad_alloc&) {
        return {std::nullopt, RefusedError(name, "für sie reicht der Speicher nicht")};
    } catch (const std::exception& e) {
        return {std::nullopt, DamagedError(name, Excerpt(e.what(), 200))};
    }
}

ReadResult ReadInvoiceFile(const std::string& path)
{
    std::string bytes;
    switch (const FileProblem problem = ReadFileBytes(path, kMaxFileBytes, bytes)) {
    case FileProblem::None:
        return ReadInvoiceBytes(bytes, path);
    case FileProblem::TooLarge:
        return {std::nullopt, RefusedError(path, TooLarge())};
    default:
        return {std::nullopt, CannotOpenError(path, CannotOpenReason(problem))};
    }
}

} // namespace einvoice
