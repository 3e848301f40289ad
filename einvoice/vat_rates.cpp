/*
 * Checks whether a percentage was a VAT rate of a country on a given day, and derives a rate that
 * a breakdown leaves out. Find picks the country's row by binary search, RatesOn cuts the period
 * in force out of that row's text, and IsVatRateOf compares the rate with the numbers of that
 * period. DerivedVatRate computes a percentage from tax and taxable amount and accepts it only
 * when IsVatRateOf knows it. The table is constant and its text is parsed anew on each lookup.
 */
#include "einvoice/vat_rates.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <string>

namespace einvoice
{

namespace
{

struct CountryRates {
    // Two letters and the terminating zero, which the comparisons with a string_view in Find rely
    // on.
    char code[3];
    // "FROM RATE RATE …" periods, oldest first, each in force from its date
    // until the next one: the standard rate first, then the reduced ones.
    const char* periods;
};

// Sorted by code. Greece is GR (ISO 3166), as BT-40 writes it.
constexpr CountryRates kRates[] = {
    {"AT", "2016-01-01 20 13 10 | 2020-07-01 20 13 10 5 | 2022-01-01 20 13 10"},
    {"BE", "1996-01-01 21 12 6"},
    {"BG", "2011-04-01 20 9"},
    {"CY", "2014-01-13 19 9 5 3"},
    {"CZ", "2015-01-01 21 15 10 | 2024-01-01 21 12"},
    {"DE", "2007-01-01 19 7 | 2020-07-01 16 5 | 2021-01-01 19 7"},
    {"DK", "1992-01-01 25"},
    {"EE", "2009-07-01 20 9 | 2024-01-01 22 9 | 2025-01-01 22 13 9 | 2025-07-01 24 13 9"},
    {"ES", "2012-09-01 21 10 4 | 2022-07-01 21 10 5 4 | 2025-01-01 21 10 4"},
    {"FI", "2013-01-01 24 14 10 | 2024-09-01 25.5 14 10 | 2025-01-01 25.5 14 13.5 10"},
    {"FR", "2014-01-01 20 10 5.5 2.1"},
    {"GR", "2016-06-01 24 13 6"},
    {"HR", "2013-01-01 25 13 5"},
    {"HU", "2012-01-01 27 18 5"},
    {"IE", "2012-01-01 23 13.5 9 4.8"},
    {"IS", "2015-01-01 24 11"},
    {"IT", "2013-10-01 22 10 5 4"},
    {"LI", "2018-01-01 7.7 3.7 2.5 | 2024-01-01 8.1 3.8 2.6"},
    {"LT", "2009-09-01 21 9 5"},
    {"LU", "2015-01-01 17 14 8 3 | 2023-01-01 16 13 7 3 | 2024-01-01 17 14 8 3"},
    {"LV", "2011-01-01 21 12 5"},
    {"MT", "2004-01-01 18 7 5"},
    {"NL", "2019-01-01 21 9"},
    {"NO", "2018-01-01 25 15 12"},
    {"PL", "2011-01-01 23 8 5"},
    {"PT", "2011-01-01 23 13 6"},
    {"RO", "2017-01-01 19 9 5 | 2025-08-01 21 11"},
    {"SE", "1995-01-01 25 12 6"},
    {"SI", "2013-07-01 22 9.5 5"},
    {"SK", "2011-01-01 20 10 | 2025-01-01 23 19 5"},
};

// The rates of the period of `periods` in force on `day`, as written; empty before the first.
std::string_view RatesOn(std::string_view periods, const Date& day)
{
    std::string_view rates;
    // Later periods overwrite earlier ones until one starts after `day`. For DE on 2020-08-15 the
    // periods of 2007 and 2020-07-01 are taken in turn, the one of 2021-01-01 ends the loop, and "
    // 16 5" remains.
    while (!periods.empty()) {
        const std::size_t bar = periods.find('|');
        std::string_view period = periods.substr(0, bar);
        periods = bar == periods.npos ? std::string_view{} : periods.substr(bar + 1);
        while (!period.empty() && period.front() == ' ')
            period.remove_prefix(1);
        const std::optional<Date> from = Date::ParseIso(period.substr(0, 10));
        if (!from || day < *from)
            break;
        rates = period.substr(std::min<std::size_t>(10, period.size()));
    }
    return rates;
}

const CountryRates* Find(std::string_view country)
{
    // The search needs the table sorted by code. A code that is not listed lands on the next
    // greater row or the end, hence the equality check after it.
    const auto* it = std::lower_bound(std::begin(kRates), std::end(kRates), country,
                                      [](const CountryRates& c, std::string_view k) { return c.code < k; });
    return it != std::end(kRates) && it->code == country ? it : nullptr;
}

} // namespace

bool IsVatRateOf(std::string_view country, const Date& day, const Decimal& rate)
{
    const CountryRates* c = Find(country);
    if (!c)
        return false;
    std::string_view rates = RatesOn(c->periods, day);
    while (!rates.empty()) {
        const std::size_t start = rates.find_first_not_of(' ');
        if (start == rates.npos)
            break;
        rates.remove_prefix(start);
        const std::size_t end = std::min(rates.find(' '), rates.size());
        if (const auto r = Decimal::Parse(rates.substr(0, end)); r && *r == rate)
            return true;
        rates.remove_prefix(end);
    }
    return false;
}

std::optional<Decimal> DerivedVatRate(std::string_view country, const Date& day, const Decimal& taxable,
                                      const Decimal& tax)
{
    const long double base = static_cast<long double>(taxable.ToDouble());
    if (base == 0.0L)
        return std::nullopt;
    const long double percent = static_cast<long double>(tax.ToDouble()) / base * 100.0L;
    // Written as a negation so that a NaN is refused too. Two negative amounts, as in a
    // correction, still give a positive percentage; amounts of opposite sign do not.
    if (!(percent >= 0.0L && percent <= 100.0L))
        return std::nullopt;
    // Held in tenths of a percent: tax 5.49 on 100.00 gives 54.9, rounded to 55, which is 5.5 %.
    const Decimal rate{static_cast<std::int64_t>(std::llround(percent * 10.0L)), 1};
    if (!IsVatRateOf(country, day, rate))
        return std::nullopt;
    // "19.0" is written "19".
    return rate.units % 10 == 0 ? Decimal{rate.units / 10, 0} : rate;
}

} // namespace einvoice
