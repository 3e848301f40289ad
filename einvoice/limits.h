#pragma once
// The bounds the e-invoice reader holds outside data to. A file or stream
// beyond one of them is refused with a message, never read in part.

#include <cstddef>
#include <cstdint>

namespace einvoice
{

// The largest file read at all (XML or PDF), and the largest invoice XML.
inline constexpr std::size_t kMaxFileBytes = std::size_t{50} << 20;
// The deepest element nesting of the invoice XML.
inline constexpr int kMaxXmlDepth = 256;
// The largest size an embedded file of a PDF may have once decoded.
inline constexpr std::uint64_t kMaxInflatedBytes = std::uint64_t{64} << 20;
// The longest Skonto period read from a term (TAGE, BasisPeriodMeasure).
inline constexpr int kMaxSkontoDays = 9999;
// The most Skonto terms and warnings one invoice record holds; beyond them a
// single warning says that more were left out.
inline constexpr std::size_t kMaxTerms = 1000;
inline constexpr std::size_t kMaxWarnings = 100;
// The most payee accounts, VAT breakdown lines and invoice notes one record keeps.
inline constexpr std::size_t kMaxAccounts = 100;
inline constexpr std::size_t kMaxVatLines = 100;
inline constexpr std::size_t kMaxNotes = 100;
// The most bytes of one text that are read for terms in words; a longer text
// is cut there (at a character boundary) before it is scanned.
inline constexpr std::size_t kMaxWordsTextBytes = 32 * 1024;

} // namespace einvoice
