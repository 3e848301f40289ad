#pragma once
// Code lists an invoice's payment data are read by: the document type codes
// of credit notes (UNTDID 1001, BT-3) and the kinds of payment means
// (UNTDID 4461, BT-81).

#include <string>
#include <string_view>

namespace einvoice
{

// The type codes (BT-3) that make a document a credit note; every other code
// (380 commercial invoice, 384 corrected invoice, 389 self-billed, 326
// partial invoice, …) is an invoice.
inline constexpr std::string_view kCreditNoteTypeCodes[] = {"81",  "83",  "261", "262", "296", "308",
                                                            "381", "396", "420", "458", "532"};
bool IsCreditNoteTypeCode(std::string_view code);

// How the invoice asks to be paid, by its payment means code (BT-81).
enum class PaymentMeans {
    None,        // no code
    Transfer,    // 30, 31, 42, 58: the buyer sends the money
    DirectDebit, // 49, 59: the seller collects it
    Other,       // cards, cash, cheque, …: see the code
};
PaymentMeans PaymentMeansOf(std::string_view code);

// VAT categories (UNCL 5305, BT-118) that carry a rate: S, H, AA, L, M.
// The others (E, Z, AE, K, G, O) carry no tax.
bool IsTaxedCategory(std::string_view category);

// True when `code` is a currency code of ISO 4217, current or withdrawn
// (EUR, CHF, DEM, …); the test and no-currency codes XTS and XXX are none.
bool IsIsoCurrency(std::string_view code);
// "transfer", "direct_debit", else the code as written; "" for no code.
std::string PaymentMeansName(std::string_view code);

} // namespace einvoice
