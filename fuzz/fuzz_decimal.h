#pragma once
// The number core as a fuzz entry (see fuzz_readers.h). The bytes are two
// numbers (units, 8 bytes each, and a scale byte: 0..18, or the error value)
// and a number of places. Sums, differences, roundings and percentages are
// exact, or the error value exactly when the exact result has no 64-bit
// units; an error value flows through every operation, never renders as a
// figure, and nothing throws.

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>

#include "einvoice/invoice.h"
#include "fuzz/fuzz_support.h"

namespace zalvimo::fuzz
{

namespace detail
{

using Wide = __int128;

inline Wide Pow10(int n)
{
    Wide p = 1;
    while (n-- > 0)
        p *= 10;
    return p;
}

inline bool FitsUnits(Wide v)
{
    return v >= Wide(INT64_MIN) && v <= Wide(INT64_MAX);
}

// v / d to the nearest integer, halves away from zero (d > 0).
inline Wide RoundedQuotient(Wide v, Wide d)
{
    const Wide magnitude = v < 0 ? -v : v;
    const Wide q = (magnitude + d / 2) / d;
    return v < 0 ? -q : q;
}

inline einvoice::Decimal NumberFrom(const std::uint8_t* p)
{
    std::int64_t units;
    std::memcpy(&units, p, sizeof units);
    const int scale = p[8] % 20;
    return scale == 19 ? einvoice::Decimal::Overflow() : einvoice::Decimal{units, scale};
}

// `d` at `scale` (not below its own), exactly.
inline Wide At(const einvoice::Decimal& d, int scale)
{
    return Wide(d.units) * Pow10(scale - d.scale);
}

// A sum or difference: the exact value `exact` × 10^-scale with a scale from
// minScale to scale, or the error value when no such scale has 64-bit units.
inline void CheckExact(const einvoice::Decimal& r, Wide exact, int minScale, int scale)
{
    if (!r.IsError()) {
        FUZZ_CHECK(r.scale >= minScale && r.scale <= scale && At(r, scale) == exact);
        return;
    }
    for (int s = minScale; s <= scale; ++s) {
        const Wide step = Pow10(scale - s);
        FUZZ_CHECK(exact % step != 0 || !FitsUnits(exact / step));
    }
}

inline void CheckRendering(const einvoice::Decimal& d, int places)
{
    using einvoice::Decimal;
    if (d.IsError()) {
        FUZZ_CHECK(d.ToString(places) == Decimal::kOverflowText && std::isnan(d.ToDouble()));
        FUZZ_CHECK(!Decimal::Parse(d.ToString(places)) && !Decimal::Parse(d.ToString(places), true));
        return;
    }
    // Parse takes magnitudes up to the largest units, so the smallest units
    // alone have no text that reads back.
    const std::optional<Decimal> back = Decimal::Parse(d.ToString(d.scale));
    FUZZ_CHECK(d.units == INT64_MIN || (back && back->units == d.units && back->scale == d.scale));
    const Decimal r = d.Rounded(places);
    FUZZ_CHECK(d.ToString(places) == (r.IsError() ? Decimal::kOverflowText : r.ToString(places)));
}

inline void CheckDecimalOps(const einvoice::Decimal& a, const einvoice::Decimal& b, int places)
{
    using einvoice::Decimal;
    const Decimal sum = a + b, difference = a - b, percent = Decimal::PercentOf(a, b), rounded = a.Rounded(places);
    CheckRendering(a, places);
    CheckRendering(sum, places);
    if (a.IsError() || b.IsError()) {
        FUZZ_CHECK(sum.IsError() && difference.IsError() && percent.IsError());
        FUZZ_CHECK(rounded.IsError() || !a.IsError());
        // The error value is one value, above every number.
        FUZZ_CHECK((a == b) == (a.IsError() && b.IsError()));
        FUZZ_CHECK((a > b) == (a.IsError() && !b.IsError()) && (a < b) == (b.IsError() && !a.IsError()));
        return;
    }
    const int scale = std::max(a.scale, b.scale), minScale = std::min(a.scale, b.scale);
    CheckExact(sum, At(a, scale) + At(b, scale), minScale, scale);
    CheckExact(difference, At(a, scale) - At(b, scale), minScale, scale);
    FUZZ_CHECK((a <=> b) == (At(a, scale) <=> At(b, scale)));

    const Wide cents = RoundedQuotient(Wide(a.units) * Wide(b.units), Pow10(a.scale + b.scale));
    FUZZ_CHECK(percent.IsError() ? !FitsUnits(cents) : percent.scale == 2 && percent.units == cents);

    const int p = std::min(places, int(Decimal::kMaxScale));
    const Wide expected = p >= a.scale ? At(a, p) : RoundedQuotient(a.units, Pow10(a.scale - p));
    FUZZ_CHECK(rounded.IsError() ? !FitsUnits(expected) : rounded.scale == p && rounded.units == expected);
    // An error value keeps flowing through what follows.
    if (sum.IsError())
        FUZZ_CHECK((sum - b).IsError() && (sum + a).IsError() && sum.Rounded(places).IsError());
}

} // namespace detail

inline int DecimalArithmetic(const std::uint8_t* data, std::size_t size)
{
    std::uint8_t bytes[19] = {};
    std::memcpy(bytes, data, std::min(size, sizeof bytes));
    const einvoice::Decimal a = detail::NumberFrom(bytes), b = detail::NumberFrom(bytes + 9);
    const int places = bytes[18] % 20;
    NothingEscapes("an exception left the number core", [&] {
        detail::CheckDecimalOps(a, b, places);
        detail::CheckDecimalOps(b, a, places);
    });
    return 0;
}

} // namespace zalvimo::fuzz
