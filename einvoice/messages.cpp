#include "einvoice/messages.h"

#include <algorithm>

#include "einvoice/limits.h"

namespace einvoice
{

namespace
{

std::string Sentence(std::string_view text)
{
    std::string s(text);
    if (s.empty() || s.back() != '.')
        s += '.';
    return s;
}

} // namespace

ReadError CannotOpenError(const std::string& name, std::string_view why)
{
    return {ErrorKind::CannotOpen, "Die Datei '" + name + "' kann nicht geöffnet werden: " + Sentence(why)};
}

ReadError NotAnInvoiceError(const std::string& name)
{
    return {ErrorKind::NotAnInvoice, "Die Datei '" + name + "' enthält keine E-Rechnung."};
}

ReadError DamagedError(const std::string& name, std::string_view detail)
{
    return {ErrorKind::Damaged, "Die Datei '" + name + "' ist beschädigt: " + Sentence(detail)};
}

ReadError RefusedError(const std::string& name, std::string_view detail)
{
    return {ErrorKind::Refused, "Die Datei '" + name + "' wird nicht gelesen: " + Sentence(detail)};
}

std::string NoSkontoMessage(const std::string& name)
{
    return "Die Datei '" + name + "' enthält keine Skonto-Angabe.";
}

std::string CreditNoteMessage(const std::string& name)
{
    return "Die Datei '" + name + "' ist eine Gutschrift, keine Rechnung: es ist nichts zu bezahlen.";
}

std::string IncompleteMessage(const std::string& name, MissingField field)
{
    const char* what = field == MissingField::Number      ? "die Rechnungsnummer"
                       : field == MissingField::IssueDate ? "das Rechnungsdatum"
                       : field == MissingField::Currency  ? "die Währung"
                       : field == MissingField::Seller    ? "der Name des Verkäufers"
                                                          : "der Zahlbetrag";
    return "Die Datei '" + name + "' ist unvollständig: es fehlt " + what;
}

void AddWarning(std::vector<std::string>& warnings, std::string text)
{
    if (std::find(warnings.begin(), warnings.end(), text) != warnings.end())
        return;
    if (warnings.size() < kMaxWarnings)
        warnings.push_back(std::move(text));
    else if (warnings.size() == kMaxWarnings)
        warnings.push_back("Weitere Hinweise zu dieser Datei wurden ausgelassen.");
}

std::string Excerpt(std::string_view text, std::size_t max)
{
    if (text.size() <= max)
        return std::string(text);
    std::size_t cut = max;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80)
        --cut;
    return std::string(text.substr(0, cut)) + "…";
}

} // namespace einvoice
