#pragma once
// A table written as an Excel workbook (.xlsx): one sheet, a header row that
// stays in view and carries filters, and cells of the kinds a bookkeeper's
// spreadsheet keeps apart. A text cell stays text (an invoice number like
// 0000123456 keeps its zeros), an amount is a number shown with two
// decimals, a percentage a number in a percent format, days a whole number,
// a date a date; an empty cell is left out.

#include <optional>
#include <string>
#include <vector>

#include "einvoice/invoice.h"

namespace pay
{

struct SheetCell {
    enum class Kind { Empty, Text, Amount, Percent, Days, Date };
    Kind kind = Kind::Empty;
    std::string text;        // Text
    einvoice::Decimal value; // Amount; Percent as written (2 for 2 %)
    int days = 0;            // Days
    einvoice::Date date;     // Date

    static SheetCell Empty() { return {}; }
    static SheetCell Text(std::string s);
    static SheetCell Amount(const std::optional<einvoice::Decimal>& d);
    static SheetCell Percent(const std::optional<einvoice::Decimal>& d);
    static SheetCell Days(const std::optional<int>& n);
    static SheetCell Date(const std::optional<einvoice::Date>& d);
};

struct Sheet {
    std::string name; // at most 31 characters, none of []:*?/\ .
    std::vector<std::string> header;
    std::vector<std::vector<SheetCell>> rows;
};

// Writes `sheet` as the workbook `path` (UTF-8), never over an existing file:
// it is made under a temporary name beside it and takes its name only once
// whole. The error in German, or nothing.
std::optional<std::string> WriteWorkbook(const std::string& path, const Sheet& sheet);

} // namespace pay
