// The built `skonto` run as a user runs it: exit codes, the three output
// formats, folders with good and bad files, and wrong usage.

#include <sys/stat.h>

#include <QJsonArray>
#include <QJsonObject>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/skonto_run.h"
#include "support/temp_dir.h"

namespace
{

// The tests here start the built command through Skonto() with a list of arguments and judge it by
// the exit code, standard output and standard error in the returned Outcome. JSON output goes
// through Json() and Str(), while text and CSV are searched for pieces. The exit codes form one
// scheme: 0 when the input was dealt with, warnings included, 1 when a file or row could not be
// used, 2 for wrong usage. Wherever days or deadlines are checked, --heute fixes today, so results
// do not depend on the clock. Files that need changing are built in a TempDir, and the shared
// fixtures are only read.
const std::string kFixtures = ZALVIMO_FIXTURES "/skonto";

// --- vergleich: published figures -----------------------------------------

struct FigureCase {
    // Becomes part of the test's name through the generator at the instantiation, so it may hold
    // only letters, digits and underscores and must be unique within the suite.
    const char* name;
    // Passed on exactly as a user would type them, so a percentage takes a decimal comma ("2,5").
    // The expected rates below use the point of the JSON output.
    const char *skonto, *tage, *ziel;
    // Simple is the discount scaled to a 360-day year, exact is measured against the amount really
    // paid. For 2 % within 10 of 30 days: 2 · 360 / 20 = 36.00, and 2 / 98 · 360 / 20 = 36.73 %.
    const char *simple, *exact;
};

// GoogleTest finds this through the parameter's own namespace, so it has to stay beside the
// struct. Without it a failing case would be shown as raw bytes.
void PrintTo(const FigureCase& c, std::ostream* os)
{
    *os << c.name;
}

class SkontoVergleichFigures : public ::testing::TestWithParam<FigureCase>
{
};

// Runs without --kredit, so only figures that follow from the terms alone may appear.
TEST_P(SkontoVergleichFigures, SimpleAndExactRate)
{
    const FigureCase& c = GetParam();
    const Outcome r =
        Skonto({"vergleich", "--skonto", c.skonto, "--tage", c.tage, "--ziel", c.ziel, "--format", "json"});
    ASSERT_EQ(r.exit, 0) << r.err;
    const QJsonObject o = Json(r.out);
    EXPECT_EQ(Str(o["rate_simple"]), c.simple);
    EXPECT_EQ(Str(o["rate_exact"]), c.exact);
    // The break-even credit rate is the exact rate, not the simple one: borrowing at less than
    // this pays off.
    EXPECT_EQ(Str(o["break_even"]), c.exact);
    // Two different ways of saying "not known": the verdict stays in the object as null, while the
    // advantage is left out altogether. A reader of the JSON has to cope with both.
    EXPECT_TRUE(o["verdict"].isNull());
    EXPECT_FALSE(o.contains("advantage"));
}

INSTANTIATE_TEST_SUITE_P(Published, SkontoVergleichFigures,
                         ::testing::Values(FigureCase{"two_10_30", "2", "10", "30", "36.00", "36.73"},
                                           FigureCase{"three_10_30", "3", "10", "30", "54.00", "55.67"},
                                           FigureCase{"two_and_a_half_10_50", "2,5", "10", "50", "22.50", "23.08"}),
                         [](const auto& info) { return std::string(info.param.name); });

// The options come in another order than in the other tests, with --format first, which shows that
// their order does not matter.
TEST(SkontoVergleich, CreditRateGivesVerdictEffectiveRateAndAdvantage)
{
    const Outcome r = Skonto({"vergleich", "--format", "json", "--kredit", "10", "--skonto", "2", "--tage", "10",
                              "--ziel", "30", "--betrag", "1.000,00"});
    ASSERT_EQ(r.exit, 0) << r.err;
    const QJsonObject o = Json(r.out);
    // The effective rate compounds over a 365-day year: (100 / 98) ^ (365 / 20) − 1 = 44.59 %. The
    // simple rate, the exact rate and the advantage below count 360 days, so the two year lengths
    // must not be mixed up.
    EXPECT_EQ(Str(o["rate_effective"]), "44.59");
    EXPECT_EQ(Str(o["verdict"]), "lohnt sich");
    // 1000 · 2 % − 980 · 10 % · 20 / 360
    EXPECT_EQ(Str(o["advantage"]), "14.56");
}

TEST(SkontoVergleich, TextShowsGermanNumbersAndTheDialogsNotice)
{
    // A credit at 40 % lies above the exact rate of 36.73 %, so the verdict turns negative.
    const Outcome r = Skonto({"vergleich", "--skonto", "2", "--tage", "10", "--ziel", "30", "--kredit", "40"});
    ASSERT_EQ(r.exit, 0) << r.err;
    EXPECT_NE(r.out.find("36,00 %"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("36,73 %"), std::string::npos) << r.out;
    // The search includes "nicht." because "lohnt sich" alone would also match the positive
    // verdict.
    EXPECT_NE(r.out.find("lohnt sich nicht."), std::string::npos) << r.out;
}

// --- einfach ---------------------------------------------------------------

TEST(SkontoEinfach, TheDialogsFourResults)
{
    // Without --mwst the rate is 19 %. The discount comes off the gross first and the tax is taken
    // out of what is left: 1190.00 − 23.80 = 1166.20, then 1166.20 / 1.19 = 980.00, leaving 186.20
    // of tax.
    const Outcome r19 = Skonto({"einfach", "1.190,00", "2"});
    ASSERT_EQ(r19.exit, 0) << r19.err;
    // The whole output is compared, so the labels, their order and the right-aligned columns are
    // fixed as well.
    EXPECT_EQ(r19.out, "Brutto-Endbetrag:       1.166,20\n"
                       "Skontobetrag:              23,80\n"
                       "Netto-Endbetrag:          980,00\n"
                       "Mehrwertsteuer (19 %):    186,20\n");
    // The same payment at 16 %: 1166.20 / 1.16 = 1005.34 after rounding, and the tax is the
    // difference, 160.86, so that net and tax still add up to the gross.
    const Outcome r16 = Skonto({"einfach", "--mwst", "16", "1.190,00", "2"});
    EXPECT_NE(r16.out.find("1.005,34"), std::string::npos) << r16.out;
    EXPECT_NE(r16.out.find("160,86"), std::string::npos) << r16.out;
    // This command takes options after its numbers too. The command rechnungen does not: there the
    // first file ends the options.
    EXPECT_EQ(Skonto({"einfach", "1.190,00", "2", "--mwst", "16"}).out, r16.out);
    // A leading minus followed by digits has to be read as a number and not as an unknown option.
    // The line also covers the --mwst=0 spelling and a rate of zero. −100 less 2 % gives −98.00.
    const Outcome negative = Skonto({"einfach", "-100", "2", "--mwst=0"});
    EXPECT_EQ(negative.exit, 0) << negative.err;
    EXPECT_NE(negative.out.find("-98,00"), std::string::npos) << negative.out;
}

// --- wrong usage -----------------------------------------------------------

struct UsageCase {
    const char* name;
    // The arguments after the program's name. An empty list stands for a call without any command.
    std::vector<std::string> args;
};

void PrintTo(const UsageCase& c, std::ostream* os)
{
    *os << c.name;
}

class SkontoWrongUsage : public ::testing::TestWithParam<UsageCase>
{
};

// Standard output must stay empty, so that a script which redirects it never takes an error text
// for a result. The reason goes to standard error behind the program's name.
TEST_P(SkontoWrongUsage, ExitsWithTwoAndSaysWhy)
{
    const Outcome r = Skonto(GetParam().args);
    EXPECT_EQ(r.exit, 2);
    EXPECT_TRUE(r.out.empty()) << r.out;
    EXPECT_NE(r.err.find("skonto: "), std::string::npos) << r.err;
}

// Each case should break a single rule, so what else the command needs is given: the "." is there
// so that a missing file is not the reason for the refusal. Some values are only just wrong: "2.5"
// uses a point instead of a comma, 31.02.2026 is no calendar day, the account ending in 3001
// differs from a valid one in its last digit, and the next run falls on the day of the run itself.
INSTANTIATE_TEST_SUITE_P(
    Cases, SkontoWrongUsage,
    ::testing::Values(
        UsageCase{"no_command", {}}, UsageCase{"unknown_command", {"rechne"}},
        UsageCase{"einfach_one_number", {"einfach", "100"}},
        UsageCase{"einfach_not_a_number", {"einfach", "hundert", "2"}},
        UsageCase{"einfach_point_decimal", {"einfach", "100", "2.5"}},
        UsageCase{"einfach_vat_rate", {"einfach", "--mwst", "8", "100", "2"}},
        UsageCase{"einfach_format", {"einfach", "--format", "json", "100", "2"}},
        UsageCase{"vergleich_missing_ziel", {"vergleich", "--skonto", "2", "--tage", "10"}},
        UsageCase{"vergleich_term_before_discount", {"vergleich", "--skonto", "2", "--tage", "30", "--ziel", "10"}},
        UsageCase{"vergleich_betrag_without_kredit",
                  {"vergleich", "--skonto", "2", "--tage", "10", "--ziel", "30", "--betrag", "100"}},
        UsageCase{"vergleich_value_missing", {"vergleich", "--skonto"}},
        UsageCase{"rechnungen_no_files", {"rechnungen", "--format", "json"}},
        UsageCase{"rechnungen_format", {"rechnungen", "--format", "xml", "."}},
        UsageCase{"rechnungen_heute", {"rechnungen", "--heute", "31.02.2026", "."}},
        UsageCase{"rechnungen_mwst", {"rechnungen", "--mwst", "19", "."}},
        UsageCase{"rechnungen_vorlauf", {"rechnungen", "--vorlauf", "x", "."}},
        UsageCase{"rechnungen_bundesland", {"rechnungen", "--bundesland", "XY", "."}},
        UsageCase{"zahllauf_no_files", {"zahllauf", "--ausfuehrung", "2026-03-26"}},
        UsageCase{"zahllauf_sepa_without_konto", {"zahllauf", "--sepa", "x.xml", "--name", "N", "."}},
        UsageCase{"zahllauf_konto_without_sepa", {"zahllauf", "--konto", "DE89370400440532013000", "--name", "N", "."}},
        UsageCase{"zahllauf_invalid_konto",
                  {"zahllauf", "--sepa", "x.xml", "--konto", "DE89370400440532013001", "--name", "N", "."}},
        UsageCase{"zahllauf_invalid_neue_iban", {"zahllauf", "--neue-iban", "DE00", "."}},
        UsageCase{
            "zahllauf_bic",
            {"zahllauf", "--sepa", "x.xml", "--konto", "DE89370400440532013000", "--name", "N", "--bic", "1234", "."}},
        UsageCase{"zahllauf_pain", {"zahllauf", "--pain", "02", "."}},
        UsageCase{"zahllauf_ics", {"zahllauf", "--format", "ics", "."}},
        UsageCase{"zahllauf_next_run_before",
                  {"zahllauf", "--ausfuehrung", "2026-03-26", "--naechster-lauf", "2026-03-26", "."}},
        UsageCase{"zahllauf_erneut_value", {"zahllauf", "--erneut=ja", "."}},
        UsageCase{"zahllauf_land", {"zahllauf", "--land", "Deutschland", "."}},
        UsageCase{"zahllauf_strasse_blank", {"zahllauf", "--strasse", " ", "."}}),
    [](const auto& info) { return std::string(info.param.name); });

// Help that was asked for is a result, so it is looked for on standard output and the exit code is
// 0, unlike the same program called with no command, which exits with 2.
TEST(SkontoHelp, ExitsWithZeroAndNamesEveryCommand)
{
    for (const char* flag : {"--help", "-h"}) {
        const Outcome r = Skonto({flag});
        EXPECT_EQ(r.exit, 0);
        for (const char* word : {"einfach", "vergleich", "rechnungen", "zahllauf", "--format", "1.190,00"})
            EXPECT_NE(r.out.find(word), std::string::npos) << word;
    }
    EXPECT_EQ(Skonto({"rechnungen", "--help"}).exit, 0);
}

// --- rechnungen over a folder ---------------------------------------------

TEST(SkontoRechnungen, FolderWithGoodAndBadFilesAsJson)
{
    // The folder holds a broken XML file and a list with a bad row. The run still delivers
    // everything it could read and reports the failures through exit code 1 and the errors array.
    const Outcome r = Skonto({"rechnungen", "--heute", "15.12.2026", "--kredit", "10", "--format", "json", kFixtures});
    EXPECT_EQ(r.exit, 1) << r.err;
    const QJsonObject o = Json(r.out);

    const QJsonArray invoices = o["invoices"].toArray();
    ASSERT_EQ(invoices.size(), 4);
    std::vector<std::string> numbers;
    for (const QJsonValue& v : invoices)
        numbers.push_back(Str(v.toObject()["number"]));
    // JSON keeps the order in which files and rows were read and does not sort by date: K-3 is due
    // first of all but comes second. The index accesses below rely on this order.
    EXPECT_EQ(numbers, (std::vector<std::string>{"K-1", "K-3", "C-77", "R-2026-001"}));

    // Issued on 10 December with 30 days to pay gives 9 January, so the due date is carried over
    // the turn of the year.
    const QJsonObject k1 = invoices[0].toObject();
    EXPECT_EQ(Str(k1["file"]), kFixtures + "/liste.csv");
    EXPECT_EQ(Str(k1["issue_date"]), "2026-12-10");
    EXPECT_EQ(Str(k1["due_date"]), "2027-01-09");
    EXPECT_EQ(Str(k1["amount_due"]), "2380.00");

    const QJsonObject cii = invoices[2].toObject();
    EXPECT_EQ(Str(cii["seller"]), "Schmidt & Söhne KG");
    EXPECT_EQ(Str(cii["amount_due"]), "499.80");
    EXPECT_EQ(Str(cii["due_date"]), "2027-01-04");
    // An invoice without a discount has an empty terms array, not a null and not an entry of 0 %.
    EXPECT_TRUE(cii["terms"].toArray().isEmpty());
    EXPECT_TRUE(invoices[1].toObject()["terms"].toArray().isEmpty());

    const QJsonObject ubl = invoices[3].toObject();
    EXPECT_EQ(Str(ubl["seller"]), "Müller Bürobedarf GmbH");
    EXPECT_EQ(Str(ubl["currency"]), "EUR");
    const QJsonArray terms = ubl["terms"].toArray();
    ASSERT_EQ(terms.size(), 2);
    // The two steps of one invoice over 1190.00. Today is 15 December: 3 % ran until the 11th, so
    // days_left is 11 − 15 = −4, and 2 % runs until the 21st, which leaves 6. An expired step
    // stays in the list with its figures: 1190.00 · 3 % = 35.70, to pay 1154.30.
    const QJsonObject t1 = terms[0].toObject(), t2 = terms[1].toObject();
    EXPECT_EQ(t1["days"].toInt(), 10);
    EXPECT_EQ(Str(t1["deadline"]), "2026-12-11");
    EXPECT_EQ(Str(t1["percent"]), "3.00");
    EXPECT_EQ(Str(t1["base"]), "1190.00");
    EXPECT_EQ(Str(t1["discount"]), "35.70");
    EXPECT_EQ(Str(t1["pay"]), "1154.30");
    EXPECT_EQ(t1["days_left"].toInt(), -4);
    EXPECT_EQ(t2["days_left"].toInt(), 6);
    EXPECT_EQ(Str(t2["discount"]), "23.80");
    EXPECT_TRUE(t2["pays_off"].toBool());

    // The broken file and the bad row are separate entries. A bad row does not spoil its list: K-1
    // comes from the same liste.csv whose third line is reported here, by line number.
    const QJsonArray errors = o["errors"].toArray();
    ASSERT_EQ(errors.size(), 2);
    EXPECT_EQ(Str(errors[0].toObject()["file"]), kFixtures + "/kaputt.xml");
    EXPECT_EQ(Str(errors[1].toObject()["file"]), kFixtures + "/liste.csv");
    EXPECT_NE(Str(errors[1].toObject()["message"]).find("Zeile 3"), std::string::npos);
    EXPECT_NE(r.err.find("kaputt.xml"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("Zeile 3"), std::string::npos) << r.err;

    // Best open discounts: K-1 59,50 (until 24.12.) and R-2026-001 23,80 (3 % has expired).
    const QJsonObject totals = o["totals"].toObject();
    // All four invoices count towards the amount due, but only open discounts count as savings:
    // 59.50 + 23.80 = 83.30, and 4664.80 − 83.30 = 4581.50. Taking the expired 35.70 instead of
    // 23.80 would give 95.20.
    EXPECT_EQ(totals["invoices"].toInt(), 4);
    EXPECT_EQ(Str(totals["amount_due"]), "4664.80");
    EXPECT_EQ(Str(totals["best_discount"]), "83.30");
    EXPECT_EQ(Str(totals["pay_with_best_discount"]), "4581.50");
}

TEST(SkontoRechnungen, RecursiveReadsSubfoldersWithPdfInvoices)
{
    // The same folder with -r: the four invoices from before keep their places and those of the
    // subfolder follow, hence the indices 4 and 5.
    const Outcome r = Skonto({"rechnungen", "-r", "--heute", "15.12.2026", "--format", "json", kFixtures});
    EXPECT_EQ(r.exit, 1) << r.err;
    const QJsonObject o = Json(r.out);
    const QJsonArray invoices = o["invoices"].toArray();
    ASSERT_EQ(invoices.size(), 6);
    const QJsonObject pdf = invoices[4].toObject(), deep = invoices[5].toObject();
    EXPECT_EQ(Str(pdf["file"]), kFixtures + "/unter/rechnung-cii.pdf");
    EXPECT_EQ(Str(pdf["number"]), "C-77");
    EXPECT_EQ(Str(deep["number"]), "R-2026-002");
    // A deadline of today is still open: 0 days left, and its 11,90 count.
    EXPECT_EQ(deep["terms"][0]["days_left"].toInt(-1), 0);
    // The 83.30 of the upper folder plus 11.90 from the subfolder. Were a deadline of today
    // treated as expired, this would stay at 83.30.
    EXPECT_EQ(Str(o["totals"].toObject()["best_discount"]), "95.20");
}

// Whether a discount pays off can only be said against a credit rate. Without --kredit the answer
// is null, which must not be confused with false.
TEST(SkontoRechnungen, WithoutCreditPaysOffIsNullAndGoodFilesExitZero)
{
    const Outcome r = Skonto({"rechnungen", "--format", "json", "--heute", "2026-12-15",
                              kFixtures + "/rechnung-ubl.xml", kFixtures + "/rechnung-cii.xml"});
    EXPECT_EQ(r.exit, 0) << r.err;
    const QJsonObject o = Json(r.out);
    EXPECT_TRUE(o["errors"].toArray().isEmpty());
    EXPECT_TRUE(o["invoices"][0]["terms"][0]["pays_off"].isNull());
}

TEST(SkontoRechnungen, TextRowsSortedByDateToPay)
{
    const Outcome r = Skonto({"rechnungen", "--heute", "15.12.2026", kFixtures});
    EXPECT_EQ(r.exit, 1);
    // K-3 due 01.12., R-2026-001 3 % until 11.12. (expired) and 2 % until 21.12., K-1 24.12., C-77 due 04.01.
    std::vector<std::size_t> at;
    // Collects where each date first appears in the text. Every term is a row of its own here, so
    // one invoice can appear on several dates.
    for (const char* key : {"01.12.2026", "11.12.2026", "21.12.2026", "24.12.2026", "04.01.2027"})
        at.push_back(r.out.find(key));
    // Has to be checked along with the order: a date that is not found gives npos, the largest
    // value there is, and as the last element it would still pass as sorted.
    EXPECT_EQ(std::count(at.begin(), at.end(), std::string::npos), 0) << r.out;
    EXPECT_TRUE(std::is_sorted(at.begin(), at.end())) << r.out;
    EXPECT_NE(r.out.find("abgelaufen"), std::string::npos);
    EXPECT_NE(r.out.find("ohne Skonto"), std::string::npos);
    EXPECT_NE(r.out.find("2.320,50"), std::string::npos) << r.out; // K-1: 2.380,00 − 59,50
    EXPECT_NE(r.out.find("83,30"), std::string::npos) << r.out;
}

TEST(SkontoRechnungen, CsvHasBomSemicolonsAndGermanNumbers)
{
    const Outcome r = Skonto({"rechnungen", "--heute", "15.12.2026", "--format", "csv", kFixtures + "/liste.csv"});
    EXPECT_EQ(r.exit, 1);
    // The byte order mark lets spreadsheet programs recognise UTF-8, and it must be the very first
    // thing in the output.
    ASSERT_TRUE(r.out.starts_with("\xEF\xBB\xBFRechnung;Lieferant;")) << r.out;
    EXPECT_NE(r.out.find("K-1;Kaiser Holz;"), std::string::npos) << r.out;
    // One row traced: 2380.00 at 2.5 % for 14 days from 10 December gives the deadline 24.12.2026,
    // 2320.50 to pay, 59.50 saved and 9 days left. Amounts have a decimal comma but no thousands
    // point, unlike in the text format.
    EXPECT_NE(r.out.find(";2380,00;2,50;14;24.12.2026;2320,50;59,50;9;"), std::string::npos) << r.out;
}

// A seller's name or an invoice number is data: in the CSV it must not turn
// into a formula when a spreadsheet program opens the file.
TEST(SkontoRechnungen, CsvCellsFromTheFileNeverStartAFormula)
{
    TempDir dir("skonto-formula");
    {
        // The inner block closes the stream, so the list is completely on disk before the command
        // reads it.
        std::ofstream list(dir.Path("liste.csv"), std::ios::binary);
        list << "Rechnungsnummer;Lieferant;Rechnungsdatum;Betrag;Skonto %;Skontotage;Zahlungsziel\n"
                "@SUM(A1);=HYPERLINK(1);10.12.2026;100,00;2;14;30\n"
                "-7;+Lange;10.12.2026;100,00;2;14;30\n";
    }
    const Outcome r = Skonto({"rechnungen", "--heute", "10.12.2026", "--format", "csv", dir.Path("liste.csv")});
    EXPECT_EQ(r.exit, 0) << r.err;
    // An apostrophe in front makes a spreadsheet program take the cell as text. The cells cover
    // the four leading characters @, =, - and +, each in a field copied from the input.
    EXPECT_NE(r.out.find("\r\n'@SUM(A1);'=HYPERLINK(1);"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("\r\n'-7;'+Lange;"), std::string::npos) << r.out;
    // Catches any cell of any column that would begin with an equals sign, not only the two
    // written above.
    EXPECT_EQ(r.out.find(";="), std::string::npos) << r.out;
}

TEST(SkontoRechnungen, SubfoldersOnlyWhenRecursiveAndLinkLoopsEndTheWalk)
{
    TempDir dir("skonto-walk");
    namespace fs = std::filesystem;
    fs::create_directories(dir.Path("a/b"));
    fs::copy_file(kFixtures + "/rechnung-ubl.xml", dir.Path("a/eins.xml"));
    fs::copy_file(kFixtures + "/unter/tief.xml", dir.Path("a/b/zwei.xml"));
    // The link's target is relative to the folder it lies in, so it leads from a/b back to a. A
    // walk that followed it would go round in circles and meet the same invoices again and again.
    fs::create_directory_symlink("..", dir.Path("a/b/zurück"));

    const Outcome flat = Skonto({"rechnungen", "--format", "json", dir.Path("a")});
    EXPECT_EQ(flat.exit, 0) << flat.err;
    EXPECT_EQ(Json(flat.out)["invoices"].toArray().size(), 1);

    const Outcome deep = Skonto({"rechnungen", "-r", "--format", "json", dir.Path("a")});
    EXPECT_EQ(deep.exit, 0) << deep.err;
    // Two, not more: neither file is read a second time by way of the link, and the link itself
    // counts as no error, as the exit code 0 shows.
    EXPECT_EQ(Json(deep.out)["invoices"].toArray().size(), 2);
}

TEST(SkontoRechnungen, WhatCannotBeReadIsNamedWithItsReasonAndFailsTheRun)
{
    TempDir dir("skonto-unreadable");
    namespace fs = std::filesystem;
    fs::create_directory(dir.Path("a"));
    fs::copy_file(kFixtures + "/rechnung-ubl.xml", dir.Path("a/eins.xml"));
    // A link to a file that does not exist. It is found while the folder is listed, so it must be
    // reported and not silently passed over.
    fs::create_symlink("fehlt.xml", dir.Path("a/weg.xml"));
    // Opening a pipe for reading normally blocks until someone writes to it, and here nobody does.
    // A command that simply opened it would hang the test.
    ASSERT_EQ(::mkfifo(dir.Path("pipe.xml").c_str(), 0600), 0);
    // The pipe is refused at once instead of waiting for a writer.
    const Outcome r = Skonto({"rechnungen", "--format", "json", dir.Path("a"), dir.Path("pipe.xml")});
    EXPECT_EQ(r.exit, 1);
    EXPECT_EQ(Json(r.out)["invoices"].toArray().size(), 1);
    EXPECT_NE(r.err.find("'" + dir.Path("a/weg.xml") + "' lässt sich nicht lesen: die Verknüpfung zeigt ins Leere."),
              std::string::npos)
        << r.err;
    EXPECT_NE(r.err.find("'" + dir.Path("pipe.xml") + "' ist keine Datei."), std::string::npos) << r.err;
}

TEST(SkontoRechnungen, OptionsEndAtTheFirstFileSoNamesStayNames)
{
    TempDir dir("skonto-names");
    std::filesystem::copy_file(kFixtures + "/rechnung-ubl.xml", dir.Path("--format"));
    const Outcome r = Skonto({"rechnungen", dir.Path("--format"), "--format", "json"});
    // "--format" and "json" after the first file are files: the second exists, the third not.
    EXPECT_EQ(r.exit, 1);
    // The text table is the default, so this start shows that the later "--format json" was not
    // taken as an option. JSON would begin with a brace.
    EXPECT_TRUE(r.out.starts_with("Rechnung")) << r.out;
}

TEST(SkontoRechnungen, ProgressOnlyForManyFilesOnATerminal)
{
    TempDir dir("skonto-many");
    // Hard links give 300 files without copying. They only work within one file system, so the
    // temporary folder and the fixtures must share one, otherwise create_hard_link throws.
    for (int i = 0; i < 300; ++i)
        std::filesystem::create_hard_link(kFixtures + "/rechnung-cii.xml", dir.Path("r" + std::to_string(i) + ".xml"));
    // The second argument makes the command believe it writes to a terminal. Progress goes to
    // standard error, so the JSON on standard output can still be parsed.
    const Outcome terminal = Skonto({"rechnungen", "--format", "json", dir.Path("")}, true);
    EXPECT_EQ(terminal.exit, 0);
    EXPECT_NE(terminal.err.find("von 300 Dateien gelesen"), std::string::npos) << terminal.err;
    // All files carry the same invoice number, yet each one is counted: this command does not
    // merge duplicates.
    EXPECT_EQ(Json(terminal.out)["totals"].toObject()["invoices"].toInt(), 300);

    // The same 300 files without a terminal must leave standard error completely empty, so that
    // logs are not filled with progress lines.
    const Outcome file = Skonto({"rechnungen", "--format", "json", dir.Path("")});
    EXPECT_EQ(file.exit, 0);
    EXPECT_TRUE(file.err.empty()) << file.err;

    const Outcome few = Skonto({"rechnungen", "--format", "json", dir.Path("r1.xml")}, true);
    EXPECT_EQ(few.err.find("Dateien gelesen"), std::string::npos) << few.err;
}

TEST(SkontoRechnungen, AmountsBeyondTheRangeAreReportedAndTheOthersRead)
{
    TempDir dir("skonto-range");
    // The amounts lie around the limit of a signed 64-bit count of cents, 9223372036854775807. A
    // is about ten times too large on its own. B makes 9000000000000000000 cents and fits, but B
    // and C together do not.
    const std::string csv = "Rechnungsnummer;Betrag\nA;922337203685477581\nB;90000000000000000,00\n"
                            "C;90000000000000000,00\nD;1,00\n";
    const std::string path = dir.Write("gross.csv", Bytes(csv.begin(), csv.end()));
    const Outcome r = Skonto({"rechnungen", "--format", "json", path});
    EXPECT_EQ(r.exit, 1);
    const QJsonObject o = Json(r.out);
    // A has no cents within the range; C would carry the sum beyond it.
    const QJsonArray invoices = o["invoices"].toArray();
    ASSERT_EQ(invoices.size(), 2);
    EXPECT_EQ(Str(invoices[0]["number"]), "B");
    // D is still accepted after C was refused: what does not fit is left out of the sum, and the
    // sum carries on from its old value, B + D = 90000000000000001.00.
    EXPECT_EQ(Str(invoices[1]["number"]), "D");
    EXPECT_EQ(o["errors"].toArray().size(), 2);
    EXPECT_EQ(Str(o["totals"].toObject()["amount_due"]), "90000000000000001.00");
}

TEST(SkontoRechnungen, MissingFileIsReportedAndTheOthersRead)
{
    const Outcome r = Skonto({"rechnungen", "--format", "json", "fehlt.xml", kFixtures + "/rechnung-cii.xml"});
    EXPECT_EQ(r.exit, 1);
    const QJsonObject o = Json(r.out);
    EXPECT_EQ(o["invoices"].toArray().size(), 1);
    // The file is named just as it was given on the command line, without being turned into a full
    // path.
    EXPECT_EQ(Str(o["errors"][0]["file"]), "fehlt.xml");
    EXPECT_NE(r.err.find("fehlt.xml"), std::string::npos);
}

} // namespace

namespace
{

// Binary mode keeps line ends and bytes as they are. A file that cannot be opened gives an empty
// string and no error, so a wrong fixture path only shows up later as an unreadable invoice.
std::string FileText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteFile(const std::string& path, const std::string& text)
{
    // The temporary stream is destroyed at the end of the statement, which writes and closes the
    // file before any command starts. An existing file is replaced.
    std::ofstream(path, std::ios::binary) << text;
}

std::string Replace(std::string s, const std::string& from, const std::string& to)
{
    // The search goes on behind the inserted text, so a replacement that contains the searched
    // text, such as "a" by "aa", does not loop. An empty `from` would match at every step and
    // never end. If nothing is found the text comes back unchanged, so a fixture that has changed
    // can quietly turn a test into one of the unmodified file.
    for (std::size_t at = s.find(from); at != s.npos; at = s.find(from, at + to.size()))
        s.replace(at, from.size(), to);
    return s;
}

// An invoice in EUR, one in DKK, a credit note in EUR: totals per currency,
// the credit note apart. Warnings (an invalid IBAN, Skonto in words) keep exit 0.
struct MixedRun {
    // Initialised before the constructor body runs, which already writes into it. The folder
    // belongs to the object, so a MixedRun must live as long as the commands that read it.
    TempDir dir{"skonto-mixed"};
    MixedRun()
    {
        const std::string einvoice = ZALVIMO_FIXTURES "/einvoice/";
        // The letters in front of the names fix the reading order, which the tests use as indices:
        // 0 is the EUR invoice, 1 the DKK invoice and 2 the credit note.
        WriteFile(dir.Path("a-eur.xml"), FileText(einvoice + "ubl_mixed_rates.xml"));
        WriteFile(dir.Path("b-dkk.xml"), Replace(FileText(kFixtures + "/rechnung-ubl.xml"), "EUR", "DKK"));
        WriteFile(dir.Path("c-gutschrift.xml"), FileText(einvoice + "cii_creditnote.xml"));
    }
};

} // namespace

TEST(SkontoRechnungen, CurrenciesApartCreditNotesNeverToPay)
{
    MixedRun run;
    const Outcome r = Skonto({"rechnungen", "--heute", "2016-04-05", "--format", "json", run.dir.Dir()});
    EXPECT_EQ(r.exit, 0) << r.err;
    const QJsonObject o = Json(r.out);
    const QJsonArray invoices = o["invoices"].toArray();
    ASSERT_EQ(invoices.size(), 3);
    const QJsonObject eur = invoices[0].toObject(), note = invoices[2].toObject();
    EXPECT_EQ(Str(eur["kind"]), "invoice");
    EXPECT_EQ(Str(eur["payee"]["name"]), "Factoring AG");
    EXPECT_EQ(Str(eur["payee"]["accounts"][0]["iban"]), "DE75512108001245126199");
    EXPECT_TRUE(eur["payee"]["accounts"][0]["iban_valid"].toBool());
    // The default of true makes a missing value fail here. With the usual default of false, an
    // account without the field would look like one with an invalid IBAN.
    EXPECT_FALSE(eur["payee"]["accounts"][1]["iban_valid"].toBool(true));
    EXPECT_EQ(Str(eur["payment_means"]), "transfer");
    EXPECT_EQ(Str(eur["seller_vat_id"]), "DE123456789");
    EXPECT_EQ(Str(eur["vat"][1]["rate"]), "19");
    EXPECT_EQ(Str(eur["terms"][0]["source"]), "line");
    const QJsonArray split = eur["terms"][0]["vat_split"].toArray();
    ASSERT_EQ(split.size(), 2);
    // The discount is divided among the VAT rates so that the tax can be corrected for each. Net
    // and tax add up in both: 8.25 + 0.58 = 8.83 at 7 %, and 5.94 + 1.13 = 7.07 at 19 %. Together
    // they make the 15.90 of the EUR total below.
    EXPECT_EQ(Str(split[0]["discount"]) + " " + Str(split[0]["net"]) + " " + Str(split[0]["tax"]), "8.83 8.25 0.58");
    EXPECT_EQ(Str(split[1]["discount"]) + " " + Str(split[1]["net"]) + " " + Str(split[1]["tax"]), "7.07 5.94 1.13");
    EXPECT_EQ(eur["warnings"].toArray().size(), 1);
    // The credit note keeps its term as read, marked as words, but nothing runs.
    EXPECT_EQ(Str(note["kind"]), "credit_note");
    EXPECT_EQ(Str(note["terms"][0]["source"]), "words");
    // Without days left the term cannot count as open or expired, so a credit note never adds to
    // the discounts that can still be taken.
    EXPECT_TRUE(note["terms"][0]["days_left"].isNull());

    const QJsonObject totals = o["totals"].toObject();
    EXPECT_EQ(totals["invoices"].toInt(), 2);
    EXPECT_EQ(totals["credit_notes"].toInt(), 1);
    // Sums over different currencies would mean nothing, so the overall fields are null once there
    // is more than one. The figures are then found only in by_currency.
    for (const char* key : {"currency", "amount_due", "best_discount", "pay_with_best_discount"})
        EXPECT_TRUE(totals[key].isNull()) << key;
    const QJsonArray by = totals["by_currency"].toArray();
    ASSERT_EQ(by.size(), 2);
    // EUR stands before DKK, so the currencies are not sorted by name.
    EXPECT_EQ(Str(by[0]["currency"]), "EUR");
    EXPECT_EQ(by[0]["invoices"].toInt(), 1);
    EXPECT_EQ(Str(by[0]["amount_due"]), "529.87");
    EXPECT_EQ(Str(by[0]["best_discount"]), "15.90");
    EXPECT_EQ(Str(by[0]["credit_notes_amount"]), "119.00");
    EXPECT_EQ(Str(by[1]["currency"]), "DKK");
    EXPECT_EQ(Str(by[1]["amount_due"]), "1190.00");
    // A currency without credit notes has a plain zero here, not null.
    EXPECT_EQ(Str(by[1]["credit_notes_amount"]), "0.00");

    // Text: a due line per currency, the credit note as one row of its own.
    const Outcome text = Skonto({"rechnungen", "--heute", "2016-04-05", run.dir.Dir()});
    EXPECT_EQ(text.exit, 0) << text.err;
    EXPECT_NE(text.out.find("529,87 EUR"), std::string::npos) << text.out;
    EXPECT_NE(text.out.find("1.190,00 DKK"), std::string::npos) << text.out;
    EXPECT_NE(text.out.find("GS-2018-07"), std::string::npos) << text.out;
    EXPECT_NE(text.out.find("Gutschriften zusammen:"), std::string::npos) << text.out;
    EXPECT_NE(text.err.find("Skonto aus dem Rechnungstext gelesen"), std::string::npos) << text.err;
    EXPECT_EQ(text.out.find("überfällig"), std::string::npos) << text.out;

    // CSV: the kind and the split per rate.
    const Outcome csv = Skonto({"rechnungen", "--heute", "2016-04-05", "--format", "csv", run.dir.Dir()});
    // The split columns depend on the data: there is a net and a tax column for each VAT rate
    // found in the run, here 7 and 19 %.
    EXPECT_NE(csv.out.find(";Hinweis;Art;Skonto netto 7 %;Skonto USt 7 %;Skonto netto 19 %;Skonto USt 19 %\r\n"),
              std::string::npos)
        << csv.out;
    EXPECT_NE(csv.out.find(";Rechnung;8,25;0,58;5,94;1,13\r\n"), std::string::npos) << csv.out;
    // The credit note's split cells stay empty but their separators are written, so every row
    // keeps the same number of columns.
    EXPECT_NE(csv.out.find(";Gutschrift;Gutschrift;;;;\r\n"), std::string::npos) << csv.out;

    // An incomplete invoice is listed, in no total, and the run exits 1.
    WriteFile(run.dir.Path("d-ohne-betrag.xml"),
              Replace(FileText(kFixtures + "/rechnung-ubl.xml"),
                      "<cbc:PayableAmount currencyID=\"EUR\">1190.00</cbc:PayableAmount>", ""));
    const Outcome partial = Skonto({"rechnungen", "--heute", "2016-04-05", "--format", "json", run.dir.Dir()});
    EXPECT_EQ(partial.exit, 1);
    const QJsonObject p = Json(partial.out);
    EXPECT_EQ(p["invoices"].toArray().size(), 4);
    EXPECT_TRUE(p["invoices"][3]["amount_due"].isNull());
    // Four entries are listed, but the totals still count two invoices: the credit note is counted
    // apart and the one without an amount is left out.
    EXPECT_EQ(p["totals"]["invoices"].toInt(), 2);
    EXPECT_NE(partial.err.find("ist unvollständig: es fehlt der Zahlbetrag"), std::string::npos) << partial.err;
}

// Direct debits stay in the amount due, marked and counted apart; a credit
// note is never one. A currency that is no ISO 4217 code is in no total.
TEST(SkontoRechnungen, DirectDebitsMarkedAndCurrencyCodesChecked)
{
    TempDir dir("skonto-debit");
    const std::string einvoice = ZALVIMO_FIXTURES "/einvoice/";
    const std::string mixed = FileText(einvoice + "ubl_mixed_rates.xml");
    WriteFile(dir.Path("a-transfer.xml"), mixed);
    // The transfer invoice again with payment means code 59 instead of 58 and a number of its own,
    // so that the two rows can be told apart and any difference comes from the code alone.
    WriteFile(dir.Path("b-debit.xml"),
              Replace(Replace(mixed, ">58<", ">59<"), "<cbc:ID>123456XX</cbc:ID>", "<cbc:ID>LS-1</cbc:ID>"));
    WriteFile(dir.Path("c-gutschrift.xml"),
              Replace(FileText(einvoice + "cii_creditnote.xml"), "<ram:TypeCode>58</ram:TypeCode>",
                      "<ram:TypeCode>59</ram:TypeCode>"));
    const Outcome text = Skonto({"rechnungen", "--heute", "2016-04-05", dir.Dir()});
    EXPECT_EQ(text.exit, 0) << text.err;
    const std::size_t row = text.out.find("LS-1");
    ASSERT_NE(row, std::string::npos) << text.out;
    // Cuts out the row from the invoice number to the line end, so that a mark on another row
    // cannot satisfy the check.
    const std::string line = text.out.substr(row, text.out.find('\n', row) - row);
    EXPECT_TRUE(line.ends_with("Lastschrift")) << line;
    EXPECT_EQ(text.out.find("Gutschrift, Lastschrift"), std::string::npos) << text.out;
    const std::size_t due = text.out.find("Fällig zusammen:");
    ASSERT_NE(due, std::string::npos) << text.out;
    const std::size_t next = text.out.find('\n', due) + 1;
    // The line directly below the due line. The direct debit is a part of the sum and not taken
    // off it: 529.87 + 529.87 = 1059.74, of which one invoice over 529.87 is collected.
    EXPECT_EQ(text.out.substr(next, text.out.find('\n', next) - next), "davon per Lastschrift: 1, zusammen 529,87 EUR")
        << text.out;
    EXPECT_NE(text.out.find("1.059,74 EUR"), std::string::npos) << text.out;

    const Outcome json = Skonto({"rechnungen", "--heute", "2016-04-05", "--format", "json", dir.Dir()});
    const QJsonObject totals = Json(json.out)["totals"].toObject();
    const QJsonObject eur = totals["by_currency"].toArray()[0].toObject();
    EXPECT_EQ(eur["invoices"].toInt(), 2);
    EXPECT_EQ(eur["direct_debit"]["count"].toInt(), 1);
    EXPECT_EQ(Str(eur["direct_debit"]["amount"]), "529.87");

    // XYZ: listed as written, with its warning, in no total, and the run exits 1.
    WriteFile(dir.Path("b-debit.xml"), Replace(mixed, ">EUR<", ">XYZ<"));
    const Outcome bad = Skonto({"rechnungen", "--heute", "2016-04-05", "--format", "json", dir.Dir()});
    EXPECT_EQ(bad.exit, 1);
    const QJsonObject o = Json(bad.out);
    EXPECT_EQ(Str(o["invoices"][1]["currency"]), "XYZ");
    EXPECT_EQ(o["totals"]["invoices"].toInt(), 1);
    EXPECT_EQ(o["totals"]["by_currency"].toArray().size(), 1);
    // The rewritten file is back to code 58 and has no valid currency, so no direct debit is left
    // in the EUR total.
    EXPECT_EQ(o["totals"]["by_currency"][0]["direct_debit"]["count"].toInt(), 0);
    EXPECT_NE(bad.err.find("die Währung 'XYZ' ist kein Währungscode nach ISO 4217"), std::string::npos) << bad.err;
}

// An account id that is no IBAN is kept as written, with no IBAN and no verdict on one.
TEST(SkontoRechnungen, AccountIdThatIsNoIbanInJson)
{
    TempDir dir("skonto-account");
    // Replaces the account exactly as the fixture writes it, in lower case and with spaces.
    // Everything else stays, including the BIC and the second account.
    WriteFile(dir.Path("a.xml"), Replace(FileText(ZALVIMO_FIXTURES "/einvoice/ubl_mixed_rates.xml"),
                                         "de75 5121 0800 1245 1261 99", "https://pay.example/Inv/7"));
    const Outcome r = Skonto({"rechnungen", "--heute", "2016-04-05", "--format", "json", dir.Dir()});
    EXPECT_EQ(r.exit, 0) << r.err;
    const QJsonObject invoice = Json(r.out)["invoices"].toArray()[0].toObject();
    const QJsonArray accounts = invoice["payee"]["accounts"].toArray();
    const QJsonObject account = accounts[0].toObject();
    EXPECT_TRUE(account["iban"].isNull());
    EXPECT_EQ(Str(account["id"]), "https://pay.example/Inv/7");
    EXPECT_TRUE(account["iban_valid"].isNull());
    EXPECT_EQ(Str(account["bic"]), "SOGEDEFFXXX");
    // The second account is the one whose IBAN fails its check. It still counts as an IBAN, so it
    // is not moved to the id field: id is used only for what is no IBAN at all.
    EXPECT_TRUE(accounts[1]["id"].isNull());
}

// A copy of the command without its PDF module still reads XML, and says of a
// PDF that the program lacks a part, never that the file is damaged.
TEST(SkontoRechnungen, MissingPdfModuleIsToldAsSuch)
{
    TempDir dir("skonto-alone");
    namespace fs = std::filesystem;
    const std::string exe = dir.Path("skonto");
    // Only the executable is copied, so neither place where it looks for the module, its own
    // folder and ../lib/zalvimo, has one.
    fs::copy_file(SKONTO_EXE, exe);
    // The recursive test reads this same PDF without trouble, so a failure here can only come from
    // the missing module.
    const std::string pdf = kFixtures + "/unter/rechnung-cii.pdf";
    const Outcome r = Skonto({"rechnungen", "--format", "json", pdf, kFixtures + "/rechnung-ubl.xml"}, false, exe);
    EXPECT_EQ(r.exit, 1);
    const QJsonObject o = Json(r.out);
    // The XML invoice given after the PDF is still read, so the missing module costs only the
    // files that need it.
    EXPECT_EQ(o["invoices"].toArray().size(), 1);
    EXPECT_EQ(Str(o["errors"][0]["message"]),
              "Die Datei '" + pdf + "' wird nicht gelesen: das PDF-Modul fehlt (gesucht: " +
                  dir.Path("libzalvimo_pdf.so") + ", " + dir.Path("") + "../lib/zalvimo/libzalvimo_pdf.so).");
}
