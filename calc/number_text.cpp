#include "calc/number_text.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <new>
#include <optional>
#include <system_error>

namespace
{

constexpr int kSignificantDigits = 17;

// A positive magnitude as digits d[0].d[1]...d[16] times 10^exponent.
struct SignificantDigits {
    std::array<char, kSignificantDigits> digits{};
    int exponent = 0;
};

// True when the exact decimal expansion of `mag` (finite, > 0) has exactly 18
// significant digits. Its last digit is then a 5, so rounding it to 17 digits
// meets an exact half. mag = m × 2^-k with m odd has k decimals and the digits
// of m × 5^k, which can reach 18 only for k ≤ 25; whole numbers never do.
bool HasEighteenDigitsExactly(double mag)
{
    int exp2 = 0;
    const double fraction = std::frexp(mag, &exp2);
    std::uint64_t m = std::uint64_t(std::ldexp(fraction, 53));
    int e = exp2 - 53;
    const int zeros = std::countr_zero(m);
    m >>= zeros;
    e += zeros;
    if (e >= 0 || e < -25)
        return false;
    constexpr std::uint64_t kLow = 100'000'000'000'000'000ULL; // 10^17
    constexpr std::uint64_t kHigh = 10 * kLow;
    std::uint64_t n = m;
    for (int k = -e; k > 0; --k) {
        if (n >= kHigh)
            return false;
        n *= 5;
    }
    return n >= kLow && n < kHigh;
}

// Rounds `mag` (finite, > 0) to 17 significant digits, half up. to_chars rounds
// to the nearest, with exact halves to even, so only those are handled apart.
SignificantDigits RoundTo17(double mag)
{
    const bool tie = HasEighteenDigitsExactly(mag);
    // "d.dddde±xx" with 17 digits, or with 18 whose last is the 5 of the tie.
    char buf[40];
    const auto r = std::to_chars(buf, buf + sizeof buf, mag, std::chars_format::scientific,
                                 tie ? kSignificantDigits : kSignificantDigits - 1);
    SignificantDigits out;
    out.digits[0] = buf[0];
    std::copy_n(buf + 2, kSignificantDigits - 1, out.digits.begin() + 1);
    const char* expText = std::find(buf, r.ptr, 'e') + 1;
    if (*expText == '+')
        ++expText;
    std::from_chars(expText, r.ptr, out.exponent);
    if (tie) {
        int i = kSignificantDigits - 1;
        for (; i >= 0 && out.digits[std::size_t(i)] == '9'; --i)
            out.digits[std::size_t(i)] = '0';
        if (i >= 0) {
            ++out.digits[std::size_t(i)];
        } else {
            out.digits[0] = '1';
            ++out.exponent;
        }
    }
    return out;
}

// Adds one unit in the last place of a digit string; may grow it by one digit.
void IncrementDigits(std::string& digits)
{
    for (auto it = digits.rbegin(); it != digits.rend(); ++it) {
        if (*it != '9') {
            ++*it;
            return;
        }
        *it = '0';
    }
    digits.insert(digits.begin(), '1');
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// White space of the program's texts: the bytes 9-13 and 32; bytes >= 128 never.
bool IsSpace(char c)
{
    return c == ' ' || (c >= 9 && c <= 13);
}

// Parses the longest leading number of `s` ("." as the decimal point). Empty
// when there is none or it is too large for a double; too small reads as 0.
std::optional<double> ParseLeadingNumber(std::string_view s)
{
    std::size_t i = 0;
    while (i < s.size() && IsSpace(s[i]))
        ++i;
    bool negative = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-'))
        negative = s[i++] == '-';
    const std::size_t intBegin = i;
    while (i < s.size() && IsDigit(s[i]))
        ++i;
    const std::string_view intDigits = s.substr(intBegin, i - intBegin);
    std::string_view fracDigits;
    if (i < s.size() && s[i] == '.') {
        const std::size_t fracBegin = ++i;
        while (i < s.size() && IsDigit(s[i]))
            ++i;
        fracDigits = s.substr(fracBegin, i - fracBegin);
    }
    if (intDigits.empty() && fracDigits.empty())
        return std::nullopt;

    // The exponent saturates; with at most 127 mantissa digits a saturated
    // exponent still lies far outside the range of a double either way.
    long exponent = 0;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E' || s[i] == 'd' || s[i] == 'D')) {
        std::size_t j = i + 1;
        bool expNegative = false;
        if (j < s.size() && (s[j] == '+' || s[j] == '-'))
            expNegative = s[j++] == '-';
        if (j < s.size() && IsDigit(s[j])) {
            for (; j < s.size() && IsDigit(s[j]); ++j)
                exponent = std::min(exponent * 10 + (s[j] - '0'), 100000L);
            if (expNegative)
                exponent = -exponent;
        }
    }

    std::string normal;
    normal.reserve(intDigits.size() + fracDigits.size() + 16);
    if (negative)
        normal += '-';
    normal += intDigits.empty() ? std::string_view("0") : intDigits;
    if (!fracDigits.empty()) {
        normal += '.';
        normal += fracDigits;
    }
    normal += 'e';
    normal += std::to_string(exponent);

    double value = 0.0;
    const auto [ptr, ec] = std::from_chars(normal.data(), normal.data() + normal.size(), value);
    if (ec == std::errc::result_out_of_range) {
        // Too small for a double reads as zero, too large as no number.
        return exponent < 0 ? std::optional<double>(0.0) : std::nullopt;
    }
    if (ec != std::errc())
        return std::nullopt;
    return value;
}

std::string WithoutDots(std::string s)
{
    s.erase(std::remove(s.begin(), s.end(), '.'), s.end());
    return s;
}

} // namespace

std::string_view Utf8Prefix(std::string_view text, std::size_t maxBytes)
{
    if (text.size() <= maxBytes)
        return text;
    std::size_t cut = maxBytes;
    std::size_t k = cut;
    while (k > 0 && cut - k < 3 && (static_cast<unsigned char>(text[k]) & 0xC0) == 0x80)
        --k;
    if ((static_cast<unsigned char>(text[k]) & 0xC0) != 0x80)
        cut = k;
    return text.substr(0, cut);
}

std::string FixedText(double value, int precision)
{
    if (!std::isfinite(value))
        return {};
    const int p = std::max(precision, 0);

    // Digits for the places 10^top down to 10^-p.
    std::string digits;
    if (value == 0.0) {
        digits.assign(std::size_t(p) + 1, '0');
    } else {
        const SignificantDigits sig = RoundTo17(std::fabs(value));
        const int top = std::max(sig.exponent, 0);
        digits.assign(std::size_t(top) + 1 + std::size_t(p), '0');
        bool roundUp = false;
        for (int i = 0; i < kSignificantDigits; ++i) {
            const int place = sig.exponent - i;
            if (place >= -p) {
                digits[std::size_t(top - place)] = sig.digits[std::size_t(i)];
            } else {
                roundUp = place == -p - 1 && sig.digits[std::size_t(i)] >= '5';
                break;
            }
        }
        if (roundUp)
            IncrementDigits(digits);
    }

    std::string out;
    out.reserve(digits.size() + 2);
    if (value < 0.0)
        out += '-';
    const std::size_t intLength = digits.size() - std::size_t(p);
    out.append(digits, 0, intLength);
    if (p > 0) {
        out += '.';
        out.append(digits, intLength, std::string::npos);
    }
    return out;
}

double ReadNumberText(std::string_view text, int precision, bool stripDots)
{
    std::string s(Utf8Prefix(text, kNumberFieldMaxBytes));
    if (stripDots)
        s.erase(std::remove(s.begin(), s.end(), '.'), s.end());
    std::replace(s.begin(), s.end(), ',', '.');

    const std::optional<double> x = ParseLeadingNumber(s);
    if (!x)
        return 0.0;
    const std::string rounded = FixedText(*x, precision);
    double result = 0.0;
    const auto [ptr, ec] = std::from_chars(rounded.data(), rounded.data() + rounded.size(), result);
    return ec == std::errc() ? result : 0.0;
}

std::string FormatNumber(double value, int precision, bool localize, bool group, char decimalMark)
{
    std::string text = FixedText(value, precision);
    if (!localize || text.empty())
        return text;

    const char separator = decimalMark;
    if (!group) {
        std::replace(text.begin(), text.end(), '.', separator);
        return text;
    }
    // Grouping works on the German form; the separators are then mapped to the
    // given ones: "." as decimal mark swaps the two, any other mark takes ",".
    std::replace(text.begin(), text.end(), '.', ',');
    GroupThousands(text);
    if (separator == '.') {
        for (char& c : text)
            c = c == '.' ? ',' : c == ',' ? '.' : c;
    } else if (separator != ',') {
        std::replace(text.begin(), text.end(), ',', separator);
    }
    return text;
}

void GroupThousands(std::string& text)
{
    try {
        const auto first = std::find_if_not(text.begin(), text.end(), IsSpace);
        const auto last = std::find_if_not(text.rbegin(), text.rend(), IsSpace).base();
        text = first < last ? std::string(first, last) : std::string();
        if (text.empty())
            return;
        const std::string original = text;

        const std::size_t comma = original.find(',');
        std::string integer = original.substr(0, comma);
        const std::string fraction = comma == std::string::npos ? std::string() : original.substr(comma + 1);
        std::string sign;
        if (!integer.empty() && integer.front() == '-') {
            sign = "-";
            integer.erase(0, 1);
        }

        const std::size_t lead = integer.size() % 3;
        std::string grouped = integer.substr(0, lead);
        for (std::size_t pos = lead; pos < integer.size(); pos += 3) {
            if (!grouped.empty())
                grouped += '.';
            grouped.append(integer, pos, 3);
        }
        grouped.insert(0, sign);
        if (!fraction.empty()) {
            grouped += ',';
            grouped += fraction;
        }

        // Grouping must only add dots; anything else keeps the original digits.
        if (WithoutDots(original) != WithoutDots(grouped))
            text = WithoutDots(original);
        else
            text = std::move(grouped);
    } catch (const std::bad_alloc&) {
        // Out of memory: the text stays as far as it got.
    }
}
