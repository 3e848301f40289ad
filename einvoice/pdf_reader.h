#pragma once
// The invoice XML embedded in a PDF (ZUGFeRD 2.x, Factur-X, XRechnung in
// PDF), taken out with qpdf. The attachment is chosen by its name alone;
// its decoded size is bounded while it is decoded.

#include <optional>
#include <string>
#include <string_view>

#include "einvoice/invoice.h"

namespace einvoice
{

// True when the bytes are a PDF file (the header "%PDF-" within the first KiB).
bool LooksLikePdf(std::string_view bytes);

struct ExtractedXml {
    std::string xml;                // the invoice's bytes, when found
    std::optional<ReadError> error; // else why not
};

ExtractedXml ExtractInvoiceXml(std::string_view pdf, const std::string& name);

} // namespace einvoice
