#pragma once
// International bank account numbers (ISO 13616): the form a payee's account
// is kept in, and the check a transfer needs before it goes out.

#include <string>
#include <string_view>

namespace einvoice
{

// The IBAN in its electronic form: blanks (spaces, tabs, no-break spaces)
// dropped, letters in upper case. "de89 3704 0044 0532 0130 00" gives
// "DE89370400440532013000". Anything else is left as written, so an IBAN that
// is no IBAN stays recognisable in a message.
std::string NormalizeIban(std::string_view text);

// True when `iban` (electronic form, see NormalizeIban) is an IBAN of a
// country that has them, with that country's length, only letters and
// digits, and check digits that make the number 1 modulo 97.
bool IsValidIban(std::string_view iban);

// Why `iban` (electronic form) is no valid IBAN, in German, for a person
// typing it; empty when it is one (IsValidIban).
std::string IbanProblem(std::string_view iban);

// True when `id` (electronic form) starts like an IBAN: a country code of the
// IBAN registry and two digits. Anything else is some other account id.
bool HasIbanForm(std::string_view id);

// True when `bic` has the form of a BIC (ISO 9362): four letters for the
// institution, two for the country, two letters or digits for the location,
// and optionally three more for the branch.
bool HasBicForm(std::string_view bic);

// A BIC in the same electronic form, blanks dropped and letters in upper
// case: "coba de ff xxx" gives "COBADEFFXXX".
std::string NormalizeBic(std::string_view text);

} // namespace einvoice
