// The one entry point of the PDF module (libzalvimo_pdf.so), which holds
// everything that needs qpdf. The program loads it on the first PDF it
// reads (einvoice/pdf_module.cpp), so a start that reads none never loads
// qpdf and the libraries behind it.
#include <cstddef>
#include <string>
#include <string_view>

#include "einvoice/pdf_attachment.h"

extern "C" __attribute__((visibility("default"))) void zalvimo_take_invoice_attachment(const char* pdf,
                                                                                       std::size_t size,
                                                                                       const std::string* description,
                                                                                       einvoice::PdfAttachment* out)
{
    *out = einvoice::TakeInvoiceAttachment(std::string_view(pdf, size), *description);
}
