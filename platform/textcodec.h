#pragma once
// Text decoding for the files the program reads. CString holds UTF-8; files
// made for the original single-byte platform are Windows-1252. A file is read
// as a whole either way: valid UTF-8 stays as it is, anything else is taken
// as Windows-1252 throughout.

#include <cstddef>
#include <string>
#include <string_view>

// Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
bool IsValidUtf8(std::string_view s);
// Length of the strict UTF-8 sequence that starts at s[i]; 0 when none does.
std::size_t Utf8SequenceLength(std::string_view s, std::size_t i);

// Every byte maps to one code point. The five bytes Windows-1252 leaves
// undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D) map to the C1 control code points
// of the same value, as the Windows conversion does, so nothing is lost.
std::string Windows1252ToUtf8(std::string_view bytes);

// The Windows-1252 byte of a code point; -1 when the code page has none for
// it (the five undefined bytes stand for no character here).
int Windows1252Byte(char32_t cp);

// The bytes unchanged when they are valid UTF-8, else all of them read as
// Windows-1252.
std::string DecodeFileText(std::string_view bytes);

// Length of the longest prefix of `s` of at most `maxBytes` bytes that does
// not end inside a UTF-8 sequence. Byte limits of the program go through this.
std::size_t Utf8SafePrefixLength(std::string_view s, std::size_t maxBytes);

// `s` as a JSON string literal, quotes included: the quote, the backslash,
// line feed and tab escaped, other control characters as \u00XX, and bytes
// that are not UTF-8 as U+FFFD, so the document stays valid whatever a name
// holds.
std::string JsonString(std::string_view s);

// True when `a` and `b` are equal with ASCII letters compared regardless of
// case (section and key names, format names, keywords); other bytes, UTF-8
// included, compare exactly.
bool EqualsIgnoringAsciiCase(std::string_view a, std::string_view b);
