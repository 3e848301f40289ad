#pragma once
// The qpdf side of the PDF reading: finds the invoice attachment by name and
// decodes it within kMaxInflatedBytes. Plain types only, so this file and
// its source need nothing newer than C++17 (qpdf's headers do not build
// under every compiler's C++20 library). The source lives in the PDF module
// (einvoice/qpdf/); einvoice/pdf_module.cpp loads it on the first call.

#include <string>
#include <string_view>

namespace einvoice
{

// The names an embedded invoice goes by, compared without regard to case, in
// the order of preference when a file carries more than one.
inline constexpr std::string_view kInvoiceAttachmentNames[] = {"factur-x.xml", "zugferd-invoice.xml", "xrechnung.xml"};

struct PdfAttachment {
    // ModuleMissing, ModuleBroken: the program lacks its PDF part; `detail`
    // says where it was looked for, or why it did not load.
    enum class Outcome {
        Found,
        NoInvoice,
        Empty,
        Undecodable,
        TooLarge,
        Password,
        Damaged,
        ModuleMissing,
        ModuleBroken
    };
    Outcome outcome = Outcome::Damaged;
    std::string name;   // the attachment's name as written in the file
    std::string bytes;  // its decoded content (Found)
    std::string detail; // qpdf's words on a damaged file
};

PdfAttachment TakeInvoiceAttachment(std::string_view pdf, const std::string& description);

} // namespace einvoice
