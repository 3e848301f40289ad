// Invoice lists from accounting software: the CSV dialects that must read
// alike, and the lines that must be reported with their line numbers.
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "inbox/csv_invoices.h"

namespace
{

// Feeds CSV text to skonto::ReadInvoiceCsv and checks the invoices and error messages that come
// back. One parameterized suite pushes differently written lists through a single set of
// expectations, so each new dialect row must describe that same invoice. A second suite places one
// faulty line between two good ones and checks that only the faulty one is lost. The remaining
// tests cover line counting, payment columns and input that is no invoice list. Both suites build
// their input on a shared German header, and rows must follow its column order.
struct DialectCase {
    const char* name;
    std::string csv;
};

// googletest finds this overload by argument-dependent lookup and prints the case name; without
// it, a failure would show the raw bytes of the struct.
void PrintTo(const DialectCase& c, std::ostream* os)
{
    *os << c.name;
}

class SkontoCsvDialects : public ::testing::TestWithParam<DialectCase>
{
};

// Every dialect holds the same invoice: Müller GmbH, R-17 of 16.12.2026,
// 1.190,00 due, 2,5 % Skonto within 14 days, payable by 15.01.2027.
TEST_P(SkontoCsvDialects, ReadTheSameInvoice)
{
    const skonto::CsvInvoices r = skonto::ReadInvoiceCsv(GetParam().csv, "liste.csv");
    // The streamed front() is evaluated only when the assertion fails, which is when there is an
    // error to show.
    ASSERT_TRUE(r.errors.empty()) << r.errors.front();
    ASSERT_EQ(r.invoices.size(), 1u);
    const einvoice::Invoice& inv = r.invoices.front();
    EXPECT_EQ(inv.number, "R-17");
    EXPECT_EQ(inv.seller, "Müller GmbH");
    // Fatal, because the lines below dereference all three values.
    ASSERT_TRUE(inv.issueDate && inv.dueDate && inv.amountDue);
    EXPECT_EQ(inv.issueDate->Iso(), "2026-12-16");
    EXPECT_EQ(inv.dueDate->Iso(), "2027-01-15");
    EXPECT_EQ(inv.amountDue->ToString(), "1190.00");
    // Only one dialect has a Währung column, so for the others this checks that the currency
    // defaults to EUR.
    EXPECT_EQ(inv.currency, "EUR");
    ASSERT_EQ(inv.terms.size(), 1u);
    const einvoice::SkontoTerm& t = inv.terms.front();
    EXPECT_EQ(t.days, 14);
    ASSERT_TRUE(t.deadline);
    // The list holds only the number of days; the deadline is counted from the invoice date: 16
    // December plus 14 days is 30 December.
    EXPECT_EQ(t.deadline->Iso(), "2026-12-30");
    EXPECT_EQ(t.percent.ToString(), "2.50");
    // 2.5 % of 1190.00 is 29.75, which leaves 1160.25 to pay.
    EXPECT_EQ(t.discount.ToString(), "29.75");
    EXPECT_EQ(t.pay.ToString(), "1160.25");
}

// A std::string rather than a character pointer, so that + can join it with the literals of the
// cases.
const std::string kGermanHeader = "Rechnungsnummer;Lieferant;Rechnungsdatum;Betrag;Skonto %;Skontotage;Zahlungsziel\n";

// A due date may also be a number of days: 30 days after 16.12.2026 is 15.01.2027. The English
// list with German numbers quotes them because their decimal comma is also the separator. Padding
// around values is dropped, and a blank line or one of bare separators yields neither an invoice
// nor an error. The last case writes ü as the single byte FC, yet must give the same seller name
// as the UTF-8 lists.
INSTANTIATE_TEST_SUITE_P(
    Exports, SkontoCsvDialects,
    ::testing::Values(
        DialectCase{"german", kGermanHeader + "R-17;Müller GmbH;16.12.2026;1.190,00;2,5;14;15.01.2027\n"},
        DialectCase{"german_bom_crlf_days",
                    "\xEF\xBB\xBF"
                    "Rechnungsnummer;Lieferant;Rechnungsdatum;Betrag;Skonto %;"
                    "Skontotage;Zahlungsziel\r\nR-17;Müller GmbH;16.12.2026;1190,00;2,5 %;14;30\r\n"},
        DialectCase{"german_iso_values", kGermanHeader + "R-17;Müller GmbH;2026-12-16;1190.00;2.5;14;2027-01-15"},
        DialectCase{"english_comma", "Invoice number,Supplier,Invoice date,Amount,Discount %,Discount days,Due date\n"
                                     "R-17,Müller GmbH,2026-12-16,1190.00,2.5,14,2027-01-15\n"},
        DialectCase{"english_quoted_german_numbers",
                    "invoice_number,supplier,invoice_date,amount,discount_percent,discount_days,due_date\n"
                    "\"R-17\",\"Müller GmbH\",16.12.2026,\"1.190,00\",\"2,5\",14,15.01.2027\n"},
        DialectCase{
            "other_order_extra_columns_blank_lines",
            "Betrag;Kostenstelle;Rechnungsnummer;Skontotage;Skonto %;Rechnungsdatum;Lieferant;Zahlungsziel;Währung\n"
            "\n 1.190,00 ;4711; R-17 ;14;2,50;16.12.2026;Müller GmbH;15.01.2027;EUR\n;;;;\n"},
        DialectCase{"windows_1252", kGermanHeader + "R-17;M\xFCller GmbH;16.12.2026;1.190,00;2,5;14;15.01.2027\n"}),
    [](const auto& info) { return std::string(info.param.name); });

struct BadLineCase {
    const char* name;
    std::string line;   // the second data line, after one good line
    const char* saying; // part of the message
};

void PrintTo(const BadLineCase& c, std::ostream* os)
{
    *os << c.name;
}

class SkontoCsvBadLines : public ::testing::TestWithParam<BadLineCase>
{
};

TEST_P(SkontoCsvBadLines, ReportedWithLineNumberAndTheOthersRead)
{
    const std::string csv =
        kGermanHeader + "A-1;Gut;01.12.2026;100,00;2;10;30\n" + GetParam().line + "\nA-3;Gut;01.12.2026;50,00;;;\n";
    const skonto::CsvInvoices r = skonto::ReadInvoiceCsv(csv, "liste.csv");
    ASSERT_EQ(r.errors.size(), 1u);
    EXPECT_NE(r.errors[0].find("Die Datei 'liste.csv', Zeile 3: "), std::string::npos) << r.errors[0];
    EXPECT_NE(r.errors[0].find(GetParam().saying), std::string::npos) << r.errors[0];
    ASSERT_EQ(r.invoices.size(), 2u);
    EXPECT_EQ(r.invoices[1].number, "A-3");
    // A-3 leaves both Skonto fields empty, which means no discount and is not an error; a
    // percentage without days is one, as a case below shows.
    EXPECT_TRUE(r.invoices[1].terms.empty());
}

// Each line has one fault. In 1.19,00 the group after the point has two digits instead of three,
// and November has no 31st. The last amount is the largest signed 64-bit integer, which must end
// in a message like any other bad value.
INSTANTIATE_TEST_SUITE_P(
    Lines, SkontoCsvBadLines,
    ::testing::Values(BadLineCase{"amount_text", "A-2;X;01.12.2026;hundert;2;10;30", "Betrag 'hundert'"},
                      BadLineCase{"amount_bad_groups", "A-2;X;01.12.2026;1.19,00;2;10;30", "Betrag '1.19,00'"},
                      BadLineCase{"date", "A-2;X;31.11.2026;100,00;2;10;30", "Rechnungsdatum '31.11.2026'"},
                      BadLineCase{"percent_without_days", "A-2;X;01.12.2026;100,00;2;;30", "Skontotage"},
                      BadLineCase{"days_too_many", "A-2;X;01.12.2026;100,00;2;10000;30", "Skontotage '10000'"},
                      BadLineCase{"percent_over_100", "A-2;X;01.12.2026;100,00;120;10;30", "Skontosatz '120'"},
                      BadLineCase{"no_number", ";X;01.12.2026;100,00;2;10;30", "Rechnungsnummer"},
                      BadLineCase{"due_neither", "A-2;X;01.12.2026;100,00;2;10;bald", "Zahlungsziel 'bald'"},
                      BadLineCase{"discount_beyond_the_range", "A-2;X;01.12.2026;9223372036854775807;50;10;30",
                                  "Zeile 3: der Betrag ist zu groß."}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SkontoCsvFile, QuotedLineBreaksCountForLineNumbers)
{
    const skonto::CsvInvoices r = skonto::ReadInvoiceCsv(
        kGermanHeader + "A-1;\"Zwei\nZeilen\";01.12.2026;100,00;;;\nA-2;X;01.12.2026;x;;;\n", "l.csv");
    ASSERT_EQ(r.invoices.size(), 1u);
    EXPECT_EQ(r.invoices[0].seller, "Zwei\nZeilen");
    ASSERT_EQ(r.errors.size(), 1u);
    EXPECT_NE(r.errors[0].find("Zeile 4"), std::string::npos) << r.errors[0];
}

// The columns a payment run needs: the payee's account and the seller's VAT ID.
TEST(SkontoCsvFile, PaymentColumnsGermanAndEnglish)
{
    // Both lists hold the same three invoices. They have no date or Skonto columns, so those are
    // optional.
    for (const std::string& csv : {std::string("Rechnungsnummer;Lieferant;Betrag;IBAN;BIC;Währung;USt-IdNr\n"
                                               "A-1;X;100,00;de89 3704 0044 0532 0130 00;cobadeff xxx;EUR;DE123456789\n"
                                               "A-2;X;100,00;DE89370400440532013001;;CHF;\nA-3;X;100,00;;;;\n"),
                                   std::string("Invoice number,Supplier,Amount,IBAN,BIC,Currency,VAT ID\n"
                                               "A-1,X,100.00,DE89370400440532013000,COBADEFFXXX,EUR,DE123456789\n"
                                               "A-2,X,100.00,DE89370400440532013001,,CHF,\nA-3,X,100.00,,,,\n")}) {
        const skonto::CsvInvoices r = skonto::ReadInvoiceCsv(csv, "l.csv");
        ASSERT_TRUE(r.errors.empty()) << r.errors.front();
        ASSERT_EQ(r.invoices.size(), 3u);
        ASSERT_EQ(r.invoices[0].accounts.size(), 1u);
        // The German list writes the IBAN and BIC in lower case with spaces; both come back in
        // capitals without them.
        EXPECT_EQ(r.invoices[0].accounts[0].iban, "DE89370400440532013000");
        EXPECT_EQ(r.invoices[0].accounts[0].bic, "COBADEFFXXX");
        EXPECT_TRUE(r.invoices[0].accounts[0].ibanValid);
        EXPECT_EQ(r.invoices[0].sellerVatId, "DE123456789");
        ASSERT_EQ(r.invoices[1].accounts.size(), 1u);
        // This IBAN differs from the valid one only in its last digit, so its check digits no
        // longer match. The account is kept and marked invalid, with no error reported.
        EXPECT_FALSE(r.invoices[1].accounts[0].ibanValid);
        EXPECT_EQ(r.invoices[1].currency, "CHF");
        EXPECT_TRUE(r.invoices[2].accounts.empty());
    }
}

TEST(SkontoCsvFile, WithoutTheNeededColumnsIsNoInvoiceList)
{
    // Empty text, a header with no known column, and one that lacks only the amount. Each gives a
    // single error for the whole file, even where a data row follows.
    for (const char* csv : {"", "Name;Ort\nA;B\n", "Rechnungsnummer;Lieferant\nA-1;X\n"}) {
        const skonto::CsvInvoices r = skonto::ReadInvoiceCsv(csv, "x.csv");
        EXPECT_TRUE(r.invoices.empty());
        ASSERT_EQ(r.errors.size(), 1u) << csv;
        EXPECT_NE(r.errors[0].find("Die Datei 'x.csv'"), std::string::npos);
    }
}

} // namespace
