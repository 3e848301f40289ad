/*
 * Turns the reason codes of a payment run into German words through one fixed table, searched from
 * the top for an exact match.
 */
#include "pay/wording.h"

#include <array>
#include <utility>

namespace pay
{

namespace
{

// The count in the type must equal the rows: one row more does not compile, one fewer leaves an
// entry with an empty code and a null word.
constexpr std::array<std::pair<std::string_view, const char*>, 23> kWords{{
    {"incomplete", "unvollständig"},
    {"duplicate", "doppelt"},
    {"conflict", "zwei Fassungen"},
    {"credit_note", "Gutschrift"},
    {"nothing_due", "nichts zu zahlen"},
    {"direct_debit", "Lastschrift"},
    {"payment_means", "keine Überweisung"},
    {"currency", "andere Währung"},
    {"no_iban", "IBAN fehlt"},
    {"invalid_iban", "IBAN ungültig"},
    {"not_sepa", "IBAN außerhalb SEPA"},
    {"non_eea", "außerhalb des EWR: BIC oder Anschrift fehlt"},
    {"no_name", "Name fehlt"},
    {"nothing_to_transfer", "Skonto nicht kleiner als Betrag"},
    {"too_large", "Betrag zu hoch"},
    {"already_paid", "bereits überwiesen"},
    {"changed", "Rechnung geändert"},
    {"returned", "zurückgekommen"},
    {"iban_changed", "IBAN geändert"},
    // Why an invoice is paid now.
    {"skonto", "Skonto"},
    {"due", "fällig"},
    {"overdue", "überfällig"},
    {"immediate", "sofort fällig"},
}};

} // namespace

std::string ReasonWord(std::string_view code)
{
    for (const auto& [c, word] : kWords)
        if (c == code)
            return word;
    // An unlisted code comes back unchanged, so a new code without a row here shows up raw in the
    // output.
    return std::string(code);
}

} // namespace pay
