#pragma once
// Amount texts: the conversion between a field's text and a double with the
// program's German conventions. Everything here is independent of the C
// library's locale and of any window or toolkit; the decimal mark shown on
// output is an argument (the dialog passes the user's regional setting).

#include <cstddef>
#include <string>
#include <string_view>

// Longest a field's text may be when it is read, in bytes.
inline constexpr std::size_t kNumberFieldMaxBytes = 127;

// The first `maxBytes` bytes of `text`, shortened further so that no UTF-8
// sequence is cut in two.
std::string_view Utf8Prefix(std::string_view text, std::size_t maxBytes);

// fixed(value, precision): "-" for a value below zero (also when it rounds to
// zero; -0.0 is not below zero and has none), the integer digits (never an
// exponent), and for precision > 0 a "." with exactly `precision` digits. The
// magnitude is rounded half up first to 17 significant digits, then at the
// last kept decimal. A negative precision counts as 0. A value that is not
// finite gives an empty text.
std::string FixedText(double value, int precision);

// The number a field's text stands for, rounded to `precision` decimals. The
// text is cut to its first 127 bytes; with `stripDots` every "." is dropped;
// "," is a decimal mark. Leading white space is skipped, the longest leading
// number is read (sign, digits, "." and fraction, exponent e/E/d/D) and the
// rest ignored. Text without a number, and a number beyond the range of a
// double, give 0.
double ReadNumberText(std::string_view text, int precision, bool stripDots);

// The text of `value` with `precision` decimals. Without `localize`: fixed()
// with "." as is (`decimalMark` unused). With it: `decimalMark` before the
// decimals, and with `group` thousands separators as well ("." between groups;
// under a "." decimal mark "," between groups). A value that is not finite
// gives an empty text.
std::string FormatNumber(double value, int precision, bool localize, bool group, char decimalMark);

// Inserts "." between groups of three integer digits of a text such as
// "-1234567,89" (digits, optional leading "-", at most one "," before the
// decimals). The text is trimmed first; when the grouped text would differ
// from the original in anything but dots, the original without dots is kept.
// White space is the bytes 9-13 and 32.
void GroupThousands(std::string& text);
