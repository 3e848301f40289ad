/*
 * Builds typed cells and writes a sheet of them as an .xlsx file through libxlsxwriter.
 * WriteWorkbook lets Build make the whole workbook under a temporary name, reads its bytes back,
 * removes the temporary file and hands the bytes to SafeWrite for the target name. Errors travel
 * back as optional strings, where an empty optional means success.
 */
#include "pay/workbook.h"

#include <xlsxwriter.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <system_error>

#include "pay/paths.h"
#include "platform/numeric_locale.h"
#include "platform/safe_file.h"

namespace pay
{

SheetCell SheetCell::Text(std::string s)
{
    SheetCell c;
    c.kind = Kind::Text;
    c.text = std::move(s);
    return c;
}

// Without a value the kind stays Empty, so the sheet gets no cell rather than a 0.00.
SheetCell SheetCell::Amount(const std::optional<einvoice::Decimal>& d)
{
    SheetCell c;
    if (d) {
        c.kind = Kind::Amount;
        c.value = *d;
    }
    return c;
}

SheetCell SheetCell::Percent(const std::optional<einvoice::Decimal>& d)
{
    SheetCell c = Amount(d);
    // Amount has already stored the number; only a present value is retagged, otherwise an absent
    // one would be written as 0 %.
    if (d)
        c.kind = Kind::Percent;
    return c;
}

SheetCell SheetCell::Days(const std::optional<int>& n)
{
    SheetCell c;
    if (n) {
        c.kind = Kind::Days;
        c.days = *n;
    }
    return c;
}

SheetCell SheetCell::Date(const std::optional<einvoice::Date>& d)
{
    SheetCell c;
    if (d) {
        c.kind = Kind::Date;
        c.date = *d;
    }
    return c;
}

namespace
{

// The formats of the kinds of cell, made once per workbook.
struct Formats {
    lxw_format* header;
    lxw_format* text;
    lxw_format* amount;
    lxw_format* percent;
    lxw_format* days;
    lxw_format* date;
};

Formats MakeFormats(lxw_workbook* wb)
{
    Formats f{};
    f.header = workbook_add_format(wb);
    format_set_bold(f.header);
    f.text = workbook_add_format(wb);
    // "@" is the spreadsheet's text format, so digits in such a cell are not taken for a number.
    format_set_num_format(f.text, "@");
    f.amount = workbook_add_format(wb);
    format_set_num_format(f.amount, "#,##0.00");
    f.percent = workbook_add_format(wb);
    format_set_num_format(f.percent, "0.00%");
    f.days = workbook_add_format(wb);
    format_set_num_format(f.days, "0");
    f.date = workbook_add_format(wb);
    format_set_num_format(f.date, "dd.mm.yyyy");
    return f;
}

lxw_error WriteCell(lxw_worksheet* ws, lxw_row_t row, lxw_col_t col, const SheetCell& c, const Formats& f)
{
    using Kind = SheetCell::Kind;
    switch (c.kind) {
    case Kind::Empty:
        return LXW_NO_ERROR;
    case Kind::Text:
        return worksheet_write_string(ws, row, col, c.text.c_str(), f.text);
    case Kind::Amount:
        return worksheet_write_number(ws, row, col, c.value.ToDouble(), f.amount);
    case Kind::Percent:
        // A percent format multiplies by 100 for display: 2 is stored as 0.02 and shown as 2.00%.
        return worksheet_write_number(ws, row, col, c.value.ToDouble() / 100.0, f.percent);
    case Kind::Days:
        return worksheet_write_number(ws, row, col, double(c.days), f.days);
    case Kind::Date: {
        lxw_datetime d{c.date.year, c.date.month, c.date.day, 0, 0, 0.0};
        return worksheet_write_datetime(ws, row, col, &d, f.date);
    }
    }
    return LXW_NO_ERROR;
}

// The workbook under `tmp`; the library's own message on failure.
std::optional<std::string> Build(const std::string& tmp, const Sheet& sheet)
{
    // The library writes its numbers with the C library's printf.
    const platform::ClassicNumericLocale numbers;
    lxw_workbook* wb = workbook_new(tmp.c_str());
    if (!wb)
        return std::string("die Arbeitsmappe lässt sich nicht anlegen");
    lxw_worksheet* ws = workbook_add_worksheet(wb, sheet.name.c_str());
    const Formats f = MakeFormats(wb);
    // A missing worksheet becomes an error here, so the loops are skipped but the workbook is
    // still closed below.
    lxw_error err = ws ? LXW_NO_ERROR : LXW_ERROR_WORKSHEET_INDEX_OUT_OF_RANGE;
    for (std::size_t c = 0; ws && err == LXW_NO_ERROR && c < sheet.header.size(); ++c)
        err = worksheet_write_string(ws, 0, lxw_col_t(c), sheet.header[c].c_str(), f.header);
    // Stops at the first cell that fails. The header holds row 0, so data row r lands in sheet row
    // r + 1.
    for (std::size_t r = 0; ws && err == LXW_NO_ERROR && r < sheet.rows.size(); ++r)
        for (std::size_t c = 0; err == LXW_NO_ERROR && c < sheet.rows[r].size(); ++c)
            err = WriteCell(ws, lxw_row_t(r + 1), lxw_col_t(c), sheet.rows[r][c], f);
    // The filter needs at least one column; with an empty header, size() - 1 would wrap around.
    // With 3 header cells and 10 rows it spans rows 0 to 10 and columns 0 to 2.
    if (ws && err == LXW_NO_ERROR && !sheet.header.empty()) {
        worksheet_freeze_panes(ws, 1, 0);
        err = worksheet_autofilter(ws, 0, 0, lxw_row_t(sheet.rows.size()), lxw_col_t(sheet.header.size() - 1));
    }
    // Closing writes the file and frees the workbook, so it runs after an error too. The earlier
    // error is the one reported; the result of closing counts only when there was none.
    const lxw_error closed = workbook_close(wb);
    if (err == LXW_NO_ERROR)
        err = closed;
    if (err != LXW_NO_ERROR)
        return std::string(lxw_strerror(err));
    return std::nullopt;
}

} // namespace

std::optional<std::string> WriteWorkbook(const std::string& path, const Sheet& sheet)
{
    std::error_code ec;
    const std::filesystem::path target = PathOf(path);
    // symlink_status does not follow links, so a link whose target is missing also counts as an
    // existing file.
    if (std::filesystem::exists(std::filesystem::symlink_status(target, ec)))
        return "Die Datei '" + path + "' gibt es schon; sie wird nicht ersetzt.";
    // The library names the file itself: a temporary name beside the target,
    // then the bytes take the target's name through the run's own writer,
    // which never replaces a file.
    std::random_device rd;
    const std::string tmp = path + ".tmp" + std::to_string(rd() % 1000000);
    const std::optional<std::string> built = Build(tmp, sheet);
    std::string bytes;
    bool read = false;
    if (!built) {
        std::ifstream in(PathOf(tmp), std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), {});
        // A file that could not be opened has only its fail bit set, so both tests are false and
        // an empty result is not mistaken for a workbook.
        read = in.good() || in.eof();
    }
    // Comes before the error return, so the temporary file is removed whether building and reading
    // worked or not.
    std::filesystem::remove(PathOf(tmp), ec);
    if (built || !read)
        return "Die Datei '" + path + "' lässt sich nicht schreiben" + (built ? ": " + *built : std::string()) + ".";
    // The target may have appeared since the check at the top, so Exists is still possible here
    // and gets the same message.
    switch (platform::SafeWrite(path, bytes, false)) {
    case platform::SafeWriteResult::Ok:
        return std::nullopt;
    case platform::SafeWriteResult::Exists:
        return "Die Datei '" + path + "' gibt es schon; sie wird nicht ersetzt.";
    case platform::SafeWriteResult::Failed:
        break;
    }
    return "Die Datei '" + path + "' lässt sich nicht schreiben.";
}

} // namespace pay
