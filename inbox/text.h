#pragma once
// Rules for the text of one field, shared by the lists read in and the
// command's options and tables.

#include <string>
#include <string_view>

namespace skonto
{

// True when `text` is a whole German number: an optional "-", digits with
// "." between groups of three (or no grouping), an optional "," and decimals.
bool IsGermanNumber(std::string_view text);

// `s` with control characters (line breaks, tabs, escapes) replaced by blanks,
// for one table cell.
std::string OneLine(std::string_view s);

} // namespace skonto
