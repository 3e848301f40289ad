#pragma once
// The VAT rates of the EU and EEA countries, by date: what a VAT breakdown
// line that states no rate can be checked against.

#include <optional>
#include <string_view>

#include "einvoice/invoice.h"

namespace einvoice
{

// True when `rate` (in percent) is the standard or a reduced rate of
// `country` (ISO 3166-1 alpha-2, BT-40) on `day`.
bool IsVatRateOf(std::string_view country, const Date& day, const Decimal& rate);

// The rate tax ÷ taxable × 100 when it rounds (to a tenth of a percent) to a
// standard or reduced rate of `country` on `day`; none otherwise.
std::optional<Decimal> DerivedVatRate(std::string_view country, const Date& day, const Decimal& taxable,
                                      const Decimal& tax);

} // namespace einvoice
