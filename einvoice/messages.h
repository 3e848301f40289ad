#pragma once
// The reader's German messages. Each names the file as the caller gave it.

#include <string>
#include <string_view>

#include "einvoice/invoice.h"

namespace einvoice
{

// "Die Datei 'NAME' kann nicht geöffnet werden: WHY."
ReadError CannotOpenError(const std::string& name, std::string_view why);
// "Die Datei 'NAME' enthält keine E-Rechnung."
ReadError NotAnInvoiceError(const std::string& name);
// "Die Datei 'NAME' ist beschädigt: DETAIL."
ReadError DamagedError(const std::string& name, std::string_view detail);
// "Die Datei 'NAME' wird nicht gelesen: DETAIL."
ReadError RefusedError(const std::string& name, std::string_view detail);

// "Die Datei 'NAME' ist unvollständig: es fehlt die Rechnungsnummer" (the
// issue date, the currency, the amount due, the seller's name). Not for
// MissingField::InvalidCurrency, whose message names the code.
std::string IncompleteMessage(const std::string& name, MissingField field);

// Appends a warning unless the record holds it or kMaxWarnings already; the
// first one past the bound says that more were left out.
void AddWarning(std::vector<std::string>& warnings, std::string text);
// `text` cut to at most `max` bytes at a UTF-8 character boundary, "…" marking the cut.
std::string Excerpt(std::string_view text, std::size_t max = 80);

} // namespace einvoice
