#pragma once
// Small text helpers shared by the output formats.

#include <cstddef>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "einvoice/invoice.h"
#include "inbox/text.h"
#include "pay/workbook.h"
#include "platform/textcodec.h"

namespace skonto
{

// `s` as a JSON string literal (platform/textcodec.h).
using ::JsonString;
// JSON string of a decimal with two places ("2594.20"), or null.
std::string JsonAmount(const std::optional<einvoice::Decimal>& d);
// JSON string of an ISO date, or null.
std::string JsonDate(const std::optional<einvoice::Date>& d);

// Bytes in Windows-1252 as UTF-8.
std::string FromWindows1252(std::string_view s);

// True when `s` is well-formed UTF-8.
bool IsValidUtf8(std::string_view s);

// Characters on screen: UTF-8 code points.
std::size_t DisplayWidth(std::string_view s);

// One CSV field: quoted (and quotes doubled) when it holds ";", a quote or a
// line break.
std::string CsvCell(const std::string& s);
// Text taken from an invoice file never reaches a spreadsheet as a formula:
// a cell starting with = + - @ or a control character gets a leading "'",
// which spreadsheet programs read as "this is text".
std::string TextCell(const std::string& s);

// A table as the CSV files write it: UTF-8 with a byte-order mark, ";",
// CR LF; each typed cell as its German text (amounts and percentages with a
// decimal comma and no grouping, dates TT.MM.JJJJ, text with its guard).
void WriteCsvSheet(std::ostream& out, const pay::Sheet& sheet);

// "Label:   value" lines, the values right-aligned.
void WriteLabelled(std::ostream& out, const std::vector<std::pair<std::string, std::string>>& lines);

// A rate as written, without trailing zeros: "19", "7", "5.5".
std::string RateText(const einvoice::Decimal& rate);

// "1.190,00": a decimal through the dialog's number texts.
std::string GermanAmount(const einvoice::Decimal& d, bool group);

} // namespace skonto
