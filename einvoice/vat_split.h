#pragma once
// A discount split across an invoice's VAT rates. Taking a discount lowers the
// taxable amount and the input tax of each rate, and a booking needs both
// parts per rate.

#include <optional>
#include <vector>

#include "einvoice/invoice.h"

namespace einvoice
{

// `discount` (cents) split in proportion to each rate's gross amount (taxable
// + tax), one share per VAT category and rate, in the breakdown's order. The
// shares are cents by the largest-remainder method, so they add up to the
// discount exactly; on a tie the cent goes to the larger gross amount. Each
// share is then net = share ÷ (1 + rate), to the cent (halves away from
// zero), and tax = share − net. None when there is no breakdown, its gross
// amounts add up to zero or differ in sign. When an amount has no cents in
// range, the split is one share whose figures are the error value.
std::optional<std::vector<VatShare>> SplitByVat(const Decimal& discount, const std::vector<VatBreakdown>& vat);

} // namespace einvoice
