// Exact decimal arithmetic for amounts and percentages read from invoices.
// Intermediates are 128 bits wide; a result that does not fit the record's
// 64-bit units is the error value, never a wrapped one.
#include <charconv>
#include <cstdlib>
#include <limits>
#include <string>

#include "einvoice/invoice.h"

namespace einvoice
{

namespace
{

using Wide = __int128;
constexpr int kMaxScale = Decimal::kMaxScale;

Wide Pow10(int n)
{
    Wide p = 1;
    for (int i = 0; i < n; ++i)
        p *= 10;
    return p;
}

bool Fits(Wide v)
{
    return v <= std::numeric_limits<std::int64_t>::max() && v >= std::numeric_limits<std::int64_t>::min();
}

// units × 10^-scale, or the error value when the units do not fit.
Decimal Narrow(Wide units, int scale)
{
    return Fits(units) ? Decimal{std::int64_t(units), scale} : Decimal::Overflow();
}

// n / d rounded to the nearest integer, halves away from zero (d > 0).
Wide DivideRounded(Wide n, Wide d)
{
    Wide q = n / d;
    Wide r = n % d;
    if (r < 0)
        r = -r;
    if (2 * r >= d)
        q += n < 0 ? -1 : 1;
    return q;
}

// The value of `d` at a larger scale (exact).
Wide Scaled(const Decimal& d, int scale)
{
    return Wide(d.units) * Pow10(scale - d.scale);
}

// Drops trailing zero digits until the units fit, keeping at least `minScale`.
Decimal Fit(Wide units, int scale, int minScale)
{
    while (scale > minScale && units % 10 == 0 && !Fits(units)) {
        units /= 10;
        --scale;
    }
    return Narrow(units, scale);
}

} // namespace

std::optional<Decimal> Decimal::Parse(std::string_view text, bool allowComma)
{
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    while (!text.empty() && blank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && blank(text.back()))
        text.remove_suffix(1);
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    constexpr Wide kMax = std::numeric_limits<std::int64_t>::max();
    Wide units = 0;
    int scale = 0;
    int zeros = 0; // zeros after the point not yet taken into `units`
    int digits = 0;
    bool point = false;
    for (char c : text) {
        if (c == '.' || (allowComma && c == ',')) {
            if (point)
                return std::nullopt;
            point = true;
        } else if (c >= '0' && c <= '9') {
            ++digits;
            if (point && c == '0') {
                ++zeros;
                continue;
            }
            // Each step is bounded: a long run of zeros must not carry the
            // units past what the wide type holds before the check below.
            for (; zeros > 0; --zeros, ++scale) {
                units *= 10;
                if (units > kMax || scale >= kMaxScale)
                    return std::nullopt;
            }
            units = units * 10 + (c - '0');
            if (point)
                ++scale;
            if (units > kMax || scale > kMaxScale)
                return std::nullopt;
        } else {
            return std::nullopt;
        }
    }
    if (digits == 0)
        return std::nullopt;
    // Trailing zeros are kept as written ("2.00") as far as they fit.
    for (; zeros > 0 && scale < kMaxScale && units * 10 <= kMax; --zeros, ++scale)
        units *= 10;
    return Decimal{std::int64_t(negative ? -units : units), scale};
}

Decimal Decimal::Rounded(int places) const
{
    if (IsError())
        return Overflow();
    places = places < 0 ? 0 : places > kMaxScale ? kMaxScale : places;
    if (places >= scale)
        return Narrow(Scaled(*this, places), places);
    return Narrow(DivideRounded(units, Pow10(scale - places)), places);
}

Decimal Decimal::PercentOf(const Decimal& base, const Decimal& percent)
{
    // base.units × percent.units has scale base.scale + percent.scale, and /100
    // adds two more; the cents are that divided by 10^(scales).
    if (base.IsError() || percent.IsError())
        return Overflow();
    const Wide product = Wide(base.units) * Wide(percent.units);
    return Narrow(DivideRounded(product, Pow10(base.scale + percent.scale)), 2);
}

std::string Decimal::ToString(int places) const
{
    const Decimal r = Rounded(places);
    if (r.IsError())
        return kOverflowText;
    const bool negative = r.units < 0;
    std::uint64_t magnitude = negative ? 0 - std::uint64_t(r.units) : std::uint64_t(r.units);
    char buffer[32];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, magnitude).ptr;
    std::string digits(buffer, end);
    if (digits.size() <= std::size_t(r.scale))
        digits.insert(0, std::size_t(r.scale) + 1 - digits.size(), '0');
    if (r.scale > 0)
        digits.insert(digits.size() - std::size_t(r.scale), 1, '.');
    return negative ? "-" + digits : digits;
}

double Decimal::ToDouble() const
{
    if (IsError())
        return std::numeric_limits<double>::quiet_NaN();
    const std::string text = ToString(scale);
    double value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

Decimal operator+(const Decimal& a, const Decimal& b)
{
    if (a.IsError() || b.IsError())
        return Decimal::Overflow();
    const int scale = std::max(a.scale, b.scale);
    return Fit(Scaled(a, scale) + Scaled(b, scale), scale, std::min(a.scale, b.scale));
}

Decimal operator-(const Decimal& a, const Decimal& b)
{
    if (a.IsError() || b.IsError())
        return Decimal::Overflow();
    const int scale = std::max(a.scale, b.scale);
    return Fit(Scaled(a, scale) - Scaled(b, scale), scale, std::min(a.scale, b.scale));
}

std::strong_ordering operator<=>(const Decimal& a, const Decimal& b)
{
    if (a.IsError() || b.IsError())
        return a.IsError() <=> b.IsError();
    const int scale = std::max(a.scale, b.scale);
    return Scaled(a, scale) <=> Scaled(b, scale);
}

bool operator==(const Decimal& a, const Decimal& b)
{
    return (a <=> b) == 0;
}

} // namespace einvoice
