/*
 * Splits a discount over the VAT lines of an invoice in whole cents. SplitByVat first merges
 * breakdown lines of equal category and rate into gross amounts, then hands out the discount in
 * proportion to them, and last has NetOf take the VAT out of each share. Products are formed in
 * 128 bits, since two cent amounts multiplied can exceed 64.
 */
#include "einvoice/vat_split.h"

#include <algorithm>
#include <limits>
#include <numeric>

namespace einvoice
{

namespace
{

using Wide = __int128;

struct Line {
    std::string category;
    Decimal rate;
    std::int64_t gross = 0; // cents
};

Wide Abs(std::int64_t v)
{
    // Widened before the negation, because the smallest 64-bit value has no positive counterpart
    // in 64 bits.
    return v < 0 ? -Wide(v) : Wide(v);
}

// a / b rounded to the nearest integer, halves away from zero; b > 0.
Wide DivideRounded(Wide a, Wide b)
{
    const Wide q = (a < 0 ? -a : a) / b, r = (a < 0 ? -a : a) % b;
    const Wide rounded = q + (2 * r >= b ? 1 : 0);
    return a < 0 ? -rounded : rounded;
}

// share ÷ (1 + rate/100), in cents (the error value beyond the range).
Decimal NetOf(std::int64_t share, const Decimal& percent)
{
    const Decimal rate = percent.scale > 6 ? percent.Rounded(6) : percent;
    Wide scale = 1;
    for (int i = 0; i < rate.scale; ++i)
        scale *= 10;
    // The rate is brought to whole units: 19 % gives 119, and 7.7 % with scale 10 gives 1077. A
    // share of 119 cents at 19 % is then 11900 / 119 = 100 net.
    const Wide denominator = 100 * scale + rate.units;
    // A rate of -100 % or less would divide by zero or turn the sign, so the whole share counts as
    // net and the tax becomes zero.
    if (denominator <= 0)
        return Decimal::FromCents(share);
    const Wide net = DivideRounded(Wide(share) * 100 * scale, denominator);
    // A negative rate makes the net larger than the share, so the result can leave the 64-bit
    // range.
    if (net > std::numeric_limits<std::int64_t>::max() || net < std::numeric_limits<std::int64_t>::min())
        return Decimal::Overflow();
    return Decimal::FromCents(std::int64_t(net));
}

} // namespace

std::optional<std::vector<VatShare>> SplitByVat(const Decimal& discount, const std::vector<VatBreakdown>& vat)
{
    const auto overflow = [] {
        const Decimal e = Decimal::Overflow();
        return std::vector<VatShare>{{"", e, e, e, e}};
    };
    std::vector<Line> lines;
    for (const VatBreakdown& v : vat) {
        const Decimal gross = (v.taxable + v.tax).Rounded(2);
        auto same = std::find_if(lines.begin(), lines.end(),
                                 [&](const Line& l) { return l.category == v.category && l.rate == v.rate; });
        const Decimal sum = same == lines.end() ? gross : Decimal::FromCents(same->gross) + gross;
        if (sum.IsError())
            return overflow();
        if (same == lines.end())
            lines.push_back({v.category, v.rate, sum.units});
        else
            same->gross = sum.units;
    }
    Wide total = 0;
    for (const Line& l : lines)
        total += l.gross;
    if (lines.empty() || total == 0)
        return std::nullopt;
    const bool negative = total < 0;
    // Lines of zero fit either sign. Mixed signs would allow shares larger than the discount
    // itself.
    for (const Line& l : lines)
        if (l.gross != 0 && (l.gross < 0) != negative)
            return std::nullopt;
    if (negative)
        total = -total;

    const Decimal discountCents = discount.Rounded(2);
    if (discountCents.IsError())
        return overflow();
    const std::int64_t cents = discountCents.units;
    const Wide whole = cents < 0 ? -Wide(cents) : Wide(cents);
    std::vector<Wide> share(lines.size()), remainder(lines.size());
    Wide given = 0;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        // 100 cents over gross 11900 and 5350 (total 17250) give 68 remainder 17000 and 31
        // remainder 250; the missing cent goes to the first line, so 69 and 31.
        const Wide part = whole * Abs(lines[i].gross);
        share[i] = part / total;
        remainder[i] = part % total;
        given += share[i];
    }
    std::vector<std::size_t> order(lines.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    // A stable sort, so lines equal in remainder and gross amount keep the breakdown's order.
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        if (remainder[a] != remainder[b])
            return remainder[a] > remainder[b];
        return Abs(lines[a].gross) > Abs(lines[b].gross);
    });
    // Each division drops less than one cent, so fewer cents are missing than there are lines and
    // no line gets two.
    for (std::size_t k = 0; given < whole && k < order.size(); ++k, ++given)
        ++share[order[k]];

    std::vector<VatShare> out;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::int64_t s = std::int64_t(cents < 0 ? -share[i] : share[i]);
        const Decimal net = NetOf(s, lines[i].rate);
        if (net.IsError())
            return overflow();
        out.push_back({lines[i].category, lines[i].rate, Decimal::FromCents(s), net, Decimal::FromCents(s) - net});
    }
    return out;
}

} // namespace einvoice
