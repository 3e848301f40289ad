// The workbook writer on its own, on both systems: a workbook under a name
// with umlauts (UTF-8 on Windows too), never over an existing file. Its cells
// are read back cell by cell in test_skonto_xlsx.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <gtest/gtest.h>

#include "pay/workbook.h"
#include "support/temp_dir.h"

namespace
{

std::filesystem::path PathOf(const std::string& utf8)
{
    return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

std::string Contents(const std::string& utf8)
{
    std::ifstream in(PathOf(utf8), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

pay::Sheet Example()
{
    using pay::SheetCell;
    pay::Sheet sheet;
    sheet.name = "Zahllauf";
    sheet.header = {"Rechnung", "Betrag", "Skonto %", "Tage", "Fällig am", "Hinweis"};
    sheet.rows.push_back({SheetCell::Text("0000123456"), SheetCell::Amount(einvoice::Decimal::Parse("1190.00")),
                          SheetCell::Percent(einvoice::Decimal::Parse("2.5")), SheetCell::Days(14),
                          SheetCell::Date(einvoice::Date::ParseIso("2026-12-24")), SheetCell::Empty()});
    return sheet;
}

TEST(Workbook, IsWrittenUnderANameWithUmlautsAndNeverReplacesAFile)
{
    TempDir dir("zalvimo-workbook");
    const std::string path = dir.Dir() + "/Übersicht März.xlsx";
    const std::optional<std::string> first = pay::WriteWorkbook(path, Example());
    ASSERT_FALSE(first) << *first;
    const std::string bytes = Contents(path);
    ASSERT_GT(bytes.size(), 1000u);
    EXPECT_EQ(bytes.substr(0, 4), std::string("PK\x03\x04", 4)) << "a zip file";
    EXPECT_NE(bytes.find("xl/worksheets/sheet1.xml"), std::string::npos);

    const std::optional<std::string> again = pay::WriteWorkbook(path, Example());
    ASSERT_TRUE(again);
    EXPECT_NE(again->find("gibt es schon"), std::string::npos) << *again;
    EXPECT_EQ(Contents(path), bytes);

    // Nothing but the workbook is left in the folder.
    int entries = 0;
    for (const auto& e : std::filesystem::directory_iterator(PathOf(dir.Dir()))) {
        (void)e;
        ++entries;
    }
    EXPECT_EQ(entries, 1);
}

TEST(Workbook, AFolderThatIsNotThereIsAnErrorNotAFile)
{
    TempDir dir("zalvimo-workbook");
    const std::optional<std::string> failed = pay::WriteWorkbook(dir.Dir() + "/fehlt/liste.xlsx", Example());
    ASSERT_TRUE(failed);
    EXPECT_NE(failed->find("lässt sich nicht schreiben"), std::string::npos) << *failed;
}

} // namespace
