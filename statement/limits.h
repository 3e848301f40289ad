#pragma once
// The bounds the statement readers hold outside data to. A file beyond one
// of them is refused with a message, never read in part.

#include <cstddef>
#include <cstdint>

namespace statement
{

// The largest file read at all (XML, MT940 or ZIP).
inline constexpr std::size_t kMaxFileBytes = std::size_t{200} << 20;
// A ZIP's members: at most this many, and together at most this many bytes
// once unpacked (counted while unpacking).
inline constexpr std::size_t kMaxZipEntries = 1000;
inline constexpr std::uint64_t kMaxUnpackedBytes = std::uint64_t{200} << 20;
// The deepest element nesting of a statement's XML.
inline constexpr int kMaxXmlDepth = 64;
// The most digits an amount has before its decimal mark (below 10^15 EUR):
// sums of a file's amounts stay far inside the decimal type.
inline constexpr std::size_t kMaxAmountDigits = 15;

} // namespace statement
