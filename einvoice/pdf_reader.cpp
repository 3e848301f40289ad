/*
 * Recognises a PDF by its header and turns the outcome of TakeInvoiceAttachment into either the
 * invoice's XML or one German error. The error is set for every outcome but Found, so a caller
 * tests it before using the XML.
 */
#include "einvoice/pdf_reader.h"

#include "einvoice/limits.h"
#include "einvoice/messages.h"
#include "einvoice/pdf_attachment.h"

namespace einvoice
{

bool LooksLikePdf(std::string_view bytes)
{
    // The whole marker must lie in the first 1024 bytes, so it starts at offset 1019 at the
    // latest. Shorter input is searched as far as it goes.
    return bytes.substr(0, 1024).find("%PDF-") != std::string_view::npos;
}

ExtractedXml ExtractInvoiceXml(std::string_view pdf, const std::string& name)
{
    using Outcome = PdfAttachment::Outcome;
    PdfAttachment a = TakeInvoiceAttachment(pdf, name);
    ExtractedXml out;
    // The name comes from the PDF and can have any length, hence the excerpt. Only the outcomes
    // reached after an attachment was chosen use this text.
    const std::string attachment = "der Anhang '" + Excerpt(a.name) + "' ";
    switch (a.outcome) {
    case Outcome::Found:
        out.xml = std::move(a.bytes);
        break;
    case Outcome::NoInvoice:
        out.error = NotAnInvoiceError(name);
        break;
    case Outcome::Empty:
        out.error = DamagedError(name, attachment + "hat keinen Inhalt");
        break;
    case Outcome::Undecodable:
        out.error = DamagedError(name, attachment + "lässt sich nicht entpacken");
        break;
    case Outcome::TooLarge:
        // The shift by 20 bits divides by 1048576, giving whole MiB.
        out.error = RefusedError(name, "die eingebettete Rechnung ist entpackt größer als " +
                                           std::to_string(kMaxInflatedBytes >> 20) + " MiB");
        break;
    case Outcome::Password:
        out.error = CannotOpenError(name, "sie ist durch ein Kennwort geschützt");
        break;
    case Outcome::Damaged:
        out.error = DamagedError(name, Excerpt(a.detail, 200));
        break;
    case Outcome::ModuleMissing:
        out.error = RefusedError(name, "das PDF-Modul fehlt (gesucht: " + a.detail + ")");
        break;
    case Outcome::ModuleBroken:
        out.error = RefusedError(name, "das PDF-Modul lässt sich nicht laden: " + Excerpt(a.detail, 200));
        break;
    }
    return out;
}

} // namespace einvoice
