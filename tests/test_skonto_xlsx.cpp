// `--format xlsx`: the invoice list and the payment run as Excel workbooks,
// read back with an independent reader (openpyxl) and compared cell by cell
// with the CSV the same run writes.
#include <clocale>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/numeric_locale.h"
#include "support/skonto_run.h"
#include "support/temp_dir.h"

namespace
{

const std::string kChecker = ZALVIMO_FIXTURES "/../support/xlsx_matches_csv.py";

// A list whose cells a spreadsheet would take for numbers or formulas.
const char kList[] = "Rechnungsnummer;Lieferant;Rechnungsdatum;Betrag;Skonto %;Skontotage;Zahlungsziel\r\n"
                     "0000123456;=HYPERLINK(\"x\");10.12.2026;2.380,00;2,5;14;30\r\n"
                     "E-100;Lange & Co;01.11.2026;595,00;;;01.12.2026\r\n";

void WriteText(const std::string& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

// Runs `args` once as CSV and once into a workbook, and compares the two.
void ExpectWorkbookMatchesCsv(std::vector<std::string> args, const std::string& sheet)
{
    TempDir dir("skonto-xlsx");
    std::vector<std::string> csv = args;
    csv.insert(csv.begin() + 1, {"--format", "csv"});
    const Outcome asCsv = Skonto(csv);
    WriteText(dir.Path("list.csv"), asCsv.out);

    const std::string book = dir.Path("Übersicht März.xlsx");
    std::vector<std::string> xlsx = args;
    xlsx.insert(xlsx.begin() + 1, {"--format", "xlsx", "--ausgabe", book});
    const Outcome asBook = Skonto(xlsx);
    EXPECT_EQ(asBook.exit, asCsv.exit) << asBook.err;
    EXPECT_NE(asBook.out.find("Arbeitsmappe '" + book + "' geschrieben"), std::string::npos) << asBook.out;

    const Outcome check = Skonto({kChecker, book, dir.Path("list.csv"), sheet}, false, "/usr/bin/python3");
    EXPECT_EQ(check.exit, 0) << check.out << check.err << "\nCSV:\n" << asCsv.out;
}

TEST(SkontoWorkbook, TheInvoiceListIsTheCsvCellByCell)
{
    TempDir dir("skonto-list");
    WriteText(dir.Path("liste.csv"), kList);
    ExpectWorkbookMatchesCsv({"rechnungen", "--heute", "15.12.2026", "--kredit", "10", dir.Dir(),
                              ZALVIMO_FIXTURES "/skonto/rechnung-cii.xml"},
                             "Rechnungen");
}

TEST(SkontoWorkbook, ThePaymentRunIsTheCsvCellByCell)
{
    ExpectWorkbookMatchesCsv({"zahllauf", "--ausfuehrung", "2026-03-26", ZALVIMO_FIXTURES "/zahllauf",
                              ZALVIMO_FIXTURES "/zahlungsvorschlag/neumann-ohne-iban.xml"},
                             "Zahllauf");
}

TEST(SkontoWorkbook, GoesIntoANewFileOnly)
{
    TempDir dir("skonto-xlsx-usage");
    const std::string existing = dir.Path("alt.xlsx");
    WriteText(existing, "nicht ersetzen");
    const struct {
        const char* name;
        std::vector<std::string> args;
        const char* message;
    } cases[] = {
        {"no file", {"rechnungen", "--format", "xlsx", ZALVIMO_FIXTURES "/skonto"}, "--format xlsx braucht --ausgabe"},
        {"an existing file",
         {"zahllauf", "--format", "xlsx", "--ausgabe", existing, ZALVIMO_FIXTURES "/zahllauf"},
         "gibt es schon"},
        {"a file without the format",
         {"rechnungen", "--ausgabe", dir.Path("neu.xlsx"), ZALVIMO_FIXTURES "/skonto"},
         "--ausgabe gehört zu --format xlsx"},
        {"not for the calculations",
         {"vergleich", "--format", "xlsx", "--skonto", "2", "--tage", "10", "--ziel", "30"},
         "gibt es nicht"},
    };
    for (const auto& c : cases) {
        const Outcome r = Skonto(c.args);
        EXPECT_EQ(r.exit, 2) << c.name << ": " << r.err;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << c.name << ": " << r.err;
    }
    std::ifstream in(existing, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "nicht ersetzen");
}

// The workbook library prints its numbers with the C library, which the
// toolkit sets to the user's locale: inside the scope numbers have a point.
TEST(ClassicNumericLocale, NumbersHaveAPointInsideTheScopeOnly)
{
    const std::string before = std::setlocale(LC_NUMERIC, nullptr);
    if (!std::setlocale(LC_NUMERIC, "de_DE.UTF-8"))
        GTEST_SKIP() << "no de_DE.UTF-8 locale";
    char text[32];
    {
        const platform::ClassicNumericLocale numbers;
        std::snprintf(text, sizeof text, "%.16G", 1190.5);
        EXPECT_STREQ(text, "1190.5");
    }
    std::snprintf(text, sizeof text, "%.1f", 1190.5);
    EXPECT_STREQ(text, "1190,5");
    std::setlocale(LC_NUMERIC, before.c_str());
}

} // namespace
