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
// The one phrase of a missing field, as every message names it: "die
// Rechnungsnummer", "der Zahlbetrag", "eine gültige Währung", …
const char* MissingFieldText(MissingField field);

// Appends a warning unless the record holds it or kMaxWarnings already; the
// first one past the bound says that more were left out.
void AddWarning(std::vector<std::string>& warnings, std::string text);
// `s` as text output, CSV, messages and the window show a name or a file
// name: control characters (C0 but tab, DEL, C1) and the bidi controls
// escaped, so nothing read from a file moves the cursor, starts a line of
// its own or turns text around: "\n", "\r", "\x1b", "<U+0085>", "<U+202E>".
// A byte that is no UTF-8 is shown as "\xHH".
std::string ShownText(std::string_view s);

// True for the code points ShownText escapes beyond the single bytes: C1
// and the bidi controls (JSON writes these as \uXXXX).
bool IsHiddenControl(char32_t c);

// `text` cut to at most `max` bytes at a UTF-8 character boundary, "…" marking the cut.
std::string Excerpt(std::string_view text, std::size_t max = 80);

} // namespace einvoice
