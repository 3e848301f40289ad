// Reading invoice XML into the record: UBL Invoice and CreditNote, CII with
// text and structured Skonto terms, namespace prefixes, and the refusals.
// The UBL namespace names are written with a character reference (&#115; is
// "s"); the parser sees the same URI.
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "einvoice/invoice.h"
#include "einvoice/limits.h"
#include "support/temp_dir.h"

namespace
{

using namespace einvoice;

// Feeds whole invoices, from fixture files and from XML literals, to the reader and checks the
// record or the error that comes back. A successful case usually goes through MustRead, and small
// helpers then turn terms, accounts and VAT shares into text, so that one comparison covers
// values, order and count. Many cases are made by replacing a piece of a known document, which
// leaves a single difference to explain the result. The refusal cases look at the result directly,
// since there the kind of error and its German message are what counts.
const std::string kDir = ZALVIMO_FIXTURES "/einvoice/";

// Binary mode keeps the bytes as they are on every system. A file that cannot be opened gives an
// empty string and no failure here; the reader then rejects that as no invoice. The function is
// also used while kRefusals is initialised, which works because kDir is defined earlier in the
// same source file.
std::string Fixture(const std::string& name)
{
    std::ifstream in(kDir + name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The check is not fatal: after a failed read the caller goes on with an empty Invoice, so tests
// that index into lists need an ASSERT on the size first. The name is the one the reader puts into
// its messages, hence 'r.xml' in some of the expected warnings.
Invoice MustRead(std::string_view bytes, const std::string& name = "r.xml")
{
    ReadResult r = ReadInvoiceBytes(bytes, name);
    EXPECT_TRUE(r) << (r.error ? r.error->message : "");
    return r.invoice.value_or(Invoice{});
}

// Absent values print as "-", so a missing amount cannot be mistaken for 0.00.
std::string D(const std::optional<Decimal>& d)
{
    return d ? d->ToString(2) : "-";
}
std::string D(const std::optional<Date>& d)
{
    return d ? d->Iso() : "-";
}

// days, deadline, percent (as written), base, discount, pay
std::string Describe(const SkontoTerm& t)
{
    // The percentage is printed at its own scale, which tells a term read from "2.00" from one
    // read from "2". Days are tested for presence, so a term of 0 days prints as 0.
    return (t.days ? std::to_string(*t.days) : "-") + " " + D(t.deadline) + " " + t.percent.ToString(t.percent.scale) +
           " " + t.base.ToString(2) + " " + t.discount.ToString(2) + " " + t.pay.ToString(2);
}

// Keeps the order of the record; comparing the whole list therefore checks order and number of
// terms along with their contents.
std::vector<std::string> Terms(const Invoice& inv)
{
    std::vector<std::string> out;
    for (const SkontoTerm& t : inv.terms)
        out.push_back(Describe(t));
    return out;
}

using Lines = std::vector<std::string>;

// The second term applies to 357.93 only: 1 percent of that is 3.58, but the sum to pay is still
// the full amount due less the discount, 2594.20 - 3.58 = 2590.62.
TEST(EinvoiceXml, UblInvoiceWithTwoTermsOneOnPartOfTheAmount)
{
    const Invoice inv = MustRead(Fixture("ubl_invoice.xml"));
    EXPECT_EQ(inv.syntax, Syntax::UblInvoice);
    EXPECT_FALSE(inv.fromPdf);
    EXPECT_EQ(inv.number, "RE-2026-0815");
    EXPECT_EQ(inv.seller, "Müller Bürobedarf GmbH");
    EXPECT_EQ(D(inv.issueDate), "2026-12-01");
    EXPECT_EQ(D(inv.dueDate), "2026-12-31");
    EXPECT_EQ(inv.currency, "EUR");
    EXPECT_EQ(D(inv.amountDue), "2594.20"); // written "2594.2"
    EXPECT_EQ(D(inv.totalWithVat), "2765.20");
    // Fatal, because the next lines index the list.
    ASSERT_EQ(inv.vatRates.size(), 2u); // the line's own category is no invoice rate
    EXPECT_EQ(inv.vatRates[0].ToString(0), "19");
    EXPECT_EQ(inv.vatRates[1].ToString(0), "7");
    // Indented lines after free text; the invoice note and the line note are no payment terms.
    EXPECT_EQ(Terms(inv),
              (Lines{"14 2026-12-15 2.00 2594.20 51.88 2542.32", "30 2026-12-31 1.00 357.93 3.58 2590.62"}));
    // The term on part of the amount covers rates nobody knows: no split, and a word why.
    EXPECT_TRUE(inv.terms[0].vatSplit);
    EXPECT_FALSE(inv.terms[1].vatSplit);
    ASSERT_EQ(inv.warnings.size(), 1u);
    EXPECT_NE(inv.warnings[0].find("nicht nach Steuersätzen aufteilen"), std::string::npos) << inv.warnings[0];
}

// A file name is UTF-8 on every system; on Windows the reader must not hand
// it to the narrow calls, which read the ANSI code page.
TEST(EinvoiceXml, FileNamesWithUmlautsAreRead)
{
    namespace fs = std::filesystem;
    TempDir dir;
    const fs::path folder = fs::path(dir.Dir()) / fs::path(u8"Rechnungen Jörg Grüße");
    fs::create_directories(folder);
    const fs::path file = folder / fs::path(u8"März.xml");
    // The same content as the plain fixture under another name, so a failure here can only come
    // from the handling of the path.
    fs::copy_file(fs::path(kDir) / "ubl_invoice.xml", file);
    const std::u8string name = file.u8string();
    // In C++20 u8string() yields char8_t, while the reader takes a string of char. Copying unit by
    // unit keeps the UTF-8 bytes; going through file.string() would use the system's narrow
    // encoding on Windows.
    const ReadResult r = ReadInvoiceFile(std::string(name.begin(), name.end()));
    ASSERT_TRUE(r) << (r.error ? r.error->message : "");
    EXPECT_EQ(r.invoice->number, "RE-2026-0815");
}

// With a negative amount the signs carry through: the discount is negative as well, and
// subtracting it brings the amount to pay closer to zero.
TEST(EinvoiceXml, UblCreditNoteNegativeBaseAndPaymentDueDate)
{
    const Invoice inv = MustRead(Fixture("ubl_creditnote.xml"));
    EXPECT_EQ(inv.syntax, Syntax::UblCreditNote);
    EXPECT_EQ(inv.seller, "Nur Handelsname"); // no legal name: the trading name
    EXPECT_EQ(D(inv.dueDate), "2026-12-14");
    // -100.25 × 2 % = -2.005: the half goes away from zero.
    EXPECT_EQ(Terms(inv), (Lines{"7 2026-12-07 2.00 -100.25 -2.01 -116.99"}));
}

TEST(EinvoiceXml, CiiTextTermsAndANetTermOfZeroPercent)
{
    const Invoice inv = MustRead(Fixture("cii_invoice.xml"));
    EXPECT_EQ(inv.syntax, Syntax::Cii);
    EXPECT_EQ(inv.number, "471102");
    EXPECT_EQ(inv.seller, "Lieferant GmbH");
    EXPECT_EQ(D(inv.issueDate), "2026-12-16");
    EXPECT_EQ(D(inv.dueDate), "2027-01-15");
    EXPECT_EQ(D(inv.amountDue), "356.17");
    // 3 percent of 356.17 is 10.6851, rounded to 10.69, and 356.17 - 10.69 = 345.48. The line with
    // 0 percent stays in the list as a term with a discount of 0.00, and its 20 days run across
    // the turn of the year.
    EXPECT_EQ(Terms(inv), (Lines{"10 2026-12-26 3.00 356.17 10.69 345.48", "20 2027-01-05 0.00 356.17 0.00 356.17"}));
    EXPECT_TRUE(inv.warnings.empty());
}

TEST(EinvoiceXml, CiiStructuredTermsWithAndWithoutPeriodAcrossBlocks)
{
    const Invoice inv = MustRead(Fixture("cii_extended.xml"));
    EXPECT_EQ(inv.number, "EXT-7");
    EXPECT_EQ(inv.seller, "Großhandel Nord KG");
    // The second block's date is its discount's deadline; of the others the latest.
    EXPECT_EQ(D(inv.dueDate), "2026-12-31");
    // The first discount has its own base: 3 percent of 1000.00 is 30.00, taken from the 1070.00
    // due. The second states no base and so uses the amount due, 1070.00 × 2.5 percent = 26.75; it
    // has a deadline but no period, hence the "-" for the days.
    EXPECT_EQ(Terms(inv),
              (Lines{"10 2026-12-11 3.000 1000.00 30.00 1040.00", "- 2026-12-21 2.5 1070.00 26.75 1043.25"}));
    // Its VAT line states a rate but no amounts: said once.
    EXPECT_EQ(inv.warnings,
              (Lines{"Eine Zeile der USt-Aufschlüsselung nennt keinen Betrag: keine Aufteilung des Skontos"}));
}

// The same small UBL and CII invoices with the namespaces bound in other ways.
struct PrefixCase {
    const char* label;
    const char* xml;
};

// All rows carry the same number, date, term and amount, so one expectation serves them all; the
// amount is written as 100, 100.0 or 100.00 because that must not matter. The line break before
// the closing Note or Description tag is data, since it ends the Skonto line, so these raw strings
// must not be reflowed.
const PrefixCase kPrefixCases[] = {
    {"ubl_prefix", R"(<ubl:Invoice xmlns:ubl="urn:oasis:names:&#115;pecification:ubl:schema:xsd:Invoice-2"
        xmlns:b="urn:oasis:names:&#115;pecification:ubl:schema:xsd:CommonBasicComponents-2"
        xmlns:g="urn:oasis:names:&#115;pecification:ubl:schema:xsd:CommonAggregateComponents-2">
        <b:ID>P-1</b:ID><b:IssueDate>2026-01-10</b:IssueDate>
        <g:PaymentTerms><b:Note>#SKONTO#TAGE=5#PROZENT=1.00#
</b:Note></g:PaymentTerms>
        <g:LegalMonetaryTotal><b:PayableAmount>100</b:PayableAmount></g:LegalMonetaryTotal></ubl:Invoice>)"},
    {"default_namespace_per_element", R"(<Invoice xmlns="urn:oasis:names:&#115;pecification:ubl:schema:xsd:Invoice-2">
        <ID xmlns="urn:oasis:names:&#115;pecification:ubl:schema:xsd:CommonBasicComponents-2">P-1</ID>
        <IssueDate xmlns="urn:oasis:names:&#115;pecification:ubl:schema:xsd:CommonBasicComponents-2">2026-01-10</IssueDate>
        <PaymentTerms xmlns="urn:oasis:names:&#115;pecification:ubl:schema:xsd:CommonAggregateComponents-2">
          <Note xmlns="urn:oasis:names:&#115;pecification:ubl:schema:xsd:CommonBasicComponents-2">#SKONTO#TAGE=5#PROZENT=1.00#
</Note></PaymentTerms>
        <x:LegalMonetaryTotal xmlns:x="urn:oasis:names:&#115;pecification:ubl:schema:xsd:CommonAggregateComponents-2">
          <y:PayableAmount xmlns:y="urn:oasis:names:&#115;pecification:ubl:schema:xsd:CommonBasicComponents-2">100.00</y:PayableAmount>
        </x:LegalMonetaryTotal></Invoice>)"},
    {"cii_ns0", R"(<ns0:CrossIndustryInvoice xmlns:ns0="urn:un:unece:uncefact:data:standard:CrossIndustryInvoice:100"
        xmlns:ns1="urn:un:unece:uncefact:data:standard:ReusableAggregateBusinessInformationEntity:100"
        xmlns:ns2="urn:un:unece:uncefact:data:standard:UnqualifiedDataType:100">
        <ns0:ExchangedDocument><ns1:ID>P-1</ns1:ID>
          <ns1:IssueDateTime><ns2:DateTimeString format="102">20260110</ns2:DateTimeString></ns1:IssueDateTime></ns0:ExchangedDocument>
        <ns0:SupplyChainTradeTransaction><ns1:ApplicableHeaderTradeSettlement>
          <ns1:SpecifiedTradePaymentTerms><ns1:Description>#SKONTO#TAGE=5#PROZENT=1.00#
</ns1:Description></ns1:SpecifiedTradePaymentTerms>
          <ns1:SpecifiedTradeSettlementHeaderMonetarySummation><ns1:DuePayableAmount>100.0</ns1:DuePayableAmount>
          </ns1:SpecifiedTradeSettlementHeaderMonetarySummation>
        </ns1:ApplicableHeaderTradeSettlement></ns0:SupplyChainTradeTransaction></ns0:CrossIndustryInvoice>)"},
    {"cii_default_namespace",
     R"(<CrossIndustryInvoice xmlns="urn:un:unece:uncefact:data:standard:CrossIndustryInvoice:100">
        <ExchangedDocument><ID xmlns="urn:un:unece:uncefact:data:standard:ReusableAggregateBusinessInformationEntity:100">P-1</ID>
          <r:IssueDateTime xmlns:r="urn:un:unece:uncefact:data:standard:ReusableAggregateBusinessInformationEntity:100">
          <DateTimeString xmlns="urn:un:unece:uncefact:data:standard:UnqualifiedDataType:100">20260110</DateTimeString></r:IssueDateTime></ExchangedDocument>
        <SupplyChainTradeTransaction><ApplicableHeaderTradeSettlement xmlns="urn:un:unece:uncefact:data:standard:ReusableAggregateBusinessInformationEntity:100">
          <SpecifiedTradePaymentTerms><Description>#SKONTO#TAGE=5#PROZENT=1.00#
</Description></SpecifiedTradePaymentTerms>
          <SpecifiedTradeSettlementHeaderMonetarySummation><DuePayableAmount>100</DuePayableAmount>
          </SpecifiedTradeSettlementHeaderMonetarySummation>
        </ApplicableHeaderTradeSettlement></SupplyChainTradeTransaction></CrossIndustryInvoice>)"},
};

// Carries only the parameter type; the work is in the test body below.
class EinvoicePrefixes : public ::testing::TestWithParam<PrefixCase>
{
};

// 1 percent of 100.00 with 5 days from 10 January, whichever way the namespaces are bound. The
// number "P-1" and the term lie in different branches of the document, so a lookup by prefix would
// lose at least one of them.
TEST_P(EinvoicePrefixes, MatchByNamespaceNotPrefix)
{
    const Invoice inv = MustRead(GetParam().xml);
    EXPECT_EQ(inv.number, "P-1");
    EXPECT_EQ(Terms(inv), (Lines{"5 2026-01-15 1.00 100.00 1.00 99.00"}));
}

INSTANTIATE_TEST_SUITE_P(Prefixes, EinvoicePrefixes, ::testing::ValuesIn(kPrefixCases),
                         [](const auto& info) { return std::string(info.param.label); });

// The issue date is in the proper namespace on purpose: a document with none of the four required
// fields is rejected as no invoice, and MustRead would then fail before the number could be
// checked.
TEST(EinvoiceXml, WrongPrefixUriIsNotTheElement)
{
    // The right local names in a foreign namespace read nothing.
    const Invoice inv = MustRead(R"(<Invoice xmlns="urn:oasis:names:&#115;pecification:ubl:schema:xsd:Invoice-2"
        xmlns:cbc="urn:example:other"><cbc:ID>X</cbc:ID>
        <IssueDate xmlns="urn:oasis:names:&#115;pecification:ubl:schema:xsd:CommonBasicComponents-2">2026-03-01</IssueDate>
        </Invoice>)");
    EXPECT_EQ(inv.number, "");
}

TEST(EinvoiceXml, SeveralPaymentTermBlocksKeepFileOrder)
{
    const Invoice inv = MustRead(R"(<Invoice xmlns="urn:oasis:names:&#115;pecification:ubl:schema:xsd:Invoice-2"
        xmlns:cbc="urn:oasis:names:&#115;pecification:ubl:schema:xsd:CommonBasicComponents-2"
        xmlns:cac="urn:oasis:names:&#115;pecification:ubl:schema:xsd:CommonAggregateComponents-2">
        <cbc:IssueDate>2026-03-01</cbc:IssueDate>
        <cac:PaymentTerms><cbc:Note>#SKONTO#TAGE=7#PROZENT=3.00#
</cbc:Note></cac:PaymentTerms>
        <cac:PaymentTerms><cbc:Note>#SKONTO#TAGE=14#PROZENT=2.00#
#SKONTO#TAGE=21#PROZENT=1.00#
</cbc:Note></cac:PaymentTerms>
        <cac:LegalMonetaryTotal><cbc:PayableAmount>200.00</cbc:PayableAmount></cac:LegalMonetaryTotal></Invoice>)");
    // Three terms from two blocks, in document order. Each discount is taken from the full 200.00;
    // earlier terms do not reduce the base of later ones.
    EXPECT_EQ(Terms(inv), (Lines{"7 2026-03-08 3.00 200.00 6.00 194.00", "14 2026-03-15 2.00 200.00 4.00 196.00",
                                 "21 2026-03-22 1.00 200.00 2.00 198.00"}));
}

// States the same term twice, as a text line and as a discount block, with 14 days and 2 percent
// of 500.00. CHANGE stands for the discount amount stated by the block and is replaced by most
// users of this text. Left in place it is an unreadable amount, which
// TolerantLinesAreReadAndReported relies on for one of its warnings.
const char* kCiiWithBoth =
    R"(<rsm:CrossIndustryInvoice xmlns:rsm="urn:un:unece:uncefact:data:standard:CrossIndustryInvoice:100"
    xmlns:ram="urn:un:unece:uncefact:data:standard:ReusableAggregateBusinessInformationEntity:100"
    xmlns:udt="urn:un:unece:uncefact:data:standard:UnqualifiedDataType:100">
  <rsm:ExchangedDocument><ram:ID>7</ram:ID><ram:IssueDateTime><udt:DateTimeString format="102">20260301</udt:DateTimeString></ram:IssueDateTime></rsm:ExchangedDocument>
  <rsm:SupplyChainTradeTransaction>
    <ram:ApplicableHeaderTradeAgreement><ram:SellerTradeParty><ram:Name>Nord KG</ram:Name></ram:SellerTradeParty></ram:ApplicableHeaderTradeAgreement>
    <ram:ApplicableHeaderTradeSettlement>
    <ram:InvoiceCurrencyCode>EUR</ram:InvoiceCurrencyCode>
    <ram:SpecifiedTradePaymentTerms>
      <ram:Description>#SKONTO#TAGE=14#PROZENT=2.00#
</ram:Description>
      <ram:ApplicableTradePaymentDiscountTerms>
        <ram:BasisPeriodMeasure unitCode="DAY">14</ram:BasisPeriodMeasure>
        <ram:CalculationPercent>2</ram:CalculationPercent>
        <ram:ActualDiscountAmount>CHANGE</ram:ActualDiscountAmount>
      </ram:ApplicableTradePaymentDiscountTerms>
    </ram:SpecifiedTradePaymentTerms>
    <ram:SpecifiedTradeSettlementHeaderMonetarySummation><ram:DuePayableAmount>500.00</ram:DuePayableAmount>
    </ram:SpecifiedTradeSettlementHeaderMonetarySummation>
  </ram:ApplicableHeaderTradeSettlement></rsm:SupplyChainTradeTransaction></rsm:CrossIndustryInvoice>)";

// Replaces the first occurrence only and returns the text unchanged when there is none. Callers
// therefore depend on the exact wording of the fixture, line feeds included. The string is taken
// by value, so the fixture text held by the caller is not altered.
std::string Replaced(std::string s, const std::string& from, const std::string& to)
{
    const std::size_t at = s.find(from);
    return at == s.npos ? s : s.replace(at, from.size(), to);
}

// The stated 10.00 equals 2 percent of 500.00, so there is nothing to report. The percentage
// prints as 2.00 and not as the block's 2, which shows that the text line is the one kept.
TEST(EinvoiceXml, DiscountBlockRepeatingATextLineIsOneTerm)
{
    const Invoice inv = MustRead(Replaced(kCiiWithBoth, "CHANGE", "10.00"));
    EXPECT_EQ(Terms(inv), (Lines{"14 2026-03-15 2.00 500.00 10.00 490.00"}));
    EXPECT_TRUE(inv.warnings.empty());
}

// Changing the line to 10 days makes line and block two different terms, so both are listed, the
// text line first. The block's 12.00 does not replace the calculated 10.00; the difference only
// causes a warning.
TEST(EinvoiceXml, StatedDiscountThatDiffersIsReported)
{
    const Invoice inv = MustRead(Replaced(Replaced(kCiiWithBoth, "CHANGE", "12.00"), "TAGE=14", "TAGE=10"));
    EXPECT_EQ(Terms(inv), (Lines{"10 2026-03-11 2.00 500.00 10.00 490.00", "14 2026-03-15 2 500.00 10.00 490.00"}));
    ASSERT_EQ(inv.warnings.size(), 1u);
    EXPECT_EQ(inv.warnings[0], "Die Rechnung nennt als Skontobetrag 12.00, berechnet sind 10.00.");
}

TEST(EinvoiceXml, TolerantLinesAreReadAndReported)
{
    // One line becomes three, and the last has no line feed before the closing tag. CHANGE stays
    // in the text here, so the block's stated amount cannot be read as a number.
    const Invoice inv =
        MustRead(Replaced(kCiiWithBoth, "#SKONTO#TAGE=14#PROZENT=2.00#\n",
                          "#SKONTO#TAGE=10#PROZENT=3.0#\n#ADU#Hinweis\n  #SKONTO#TAGE=20#PROZENT=1,50#"));
    // The unknown #ADU# line adds no term and does not stop the reading: 3 percent gives 15.00,
    // 1.50 percent gives 7.50. The block's 14 days match neither line, so it stays a term of its
    // own.
    EXPECT_EQ(Terms(inv), (Lines{"10 2026-03-11 3.0 500.00 15.00 485.00", "20 2026-03-21 1.50 500.00 7.50 492.50",
                                 "14 2026-03-15 2 500.00 10.00 490.00"}));
    EXPECT_EQ(inv.warnings.size(), 5u); // 3.0, #ADU#, the comma, no final line feed, the stated amount
}

// An invoice without Skonto is a normal result and not an error: the record is filled and just the
// list of terms is empty. The message for this case comes from a separate function that is given
// the file name.
TEST(EinvoiceXml, InvoiceWithoutSkontoHasNoTerms)
{
    const Invoice inv =
        MustRead(Replaced(Fixture("cii_invoice.xml"), "#SKONTO#TAGE=10#PROZENT=3.00#\n#SKONTO#TAGE=20#PROZENT=0.00#\n",
                          "Zahlbar sofort ohne Abzug"));
    EXPECT_TRUE(inv.terms.empty());
    EXPECT_EQ(D(inv.amountDue), "356.17");
    EXPECT_EQ(NoSkontoMessage("a/b.xml"), "Die Datei 'a/b.xml' enthält keine Skonto-Angabe.");
}

struct Refusal {
    const char* label;
    // A std::string and not a literal, since several rows are put together from fixtures or helper
    // functions when the program starts.
    std::string bytes;
    ErrorKind kind;
    // Null where the exact wording is not fixed; such rows are still checked for the kind and for
    // the opening words of the message.
    const char* message;
};

// Wraps depth elements into the root, which is a level of its own, so the document is depth + 1
// levels deep. The ID is there to give the reader one field to find; without it even a shallow
// document would be rejected as no invoice, and the depth check could not be told apart.
std::string Nested(int depth)
{
    std::string s = R"(<Invoice xmlns="urn:oasis:names:&#115;pecification:ubl:schema:xsd:Invoice-2"><ID )"
                    R"(xmlns="urn:oasis:names:&#115;pecification:ubl:schema:xsd:CommonBasicComponents-2">N</ID>)";
    for (int i = 0; i < depth; ++i)
        s += "<a>";
    for (int i = 0; i < depth; ++i)
        s += "</a>";
    return s + "</Invoice>";
}

const Refusal kRefusals[] = {
    {"dtd_with_entity",
     R"(<?xml version="1.0"?><!DOCTYPE Invoice [<!ENTITY a "aaaaaaaaaa"><!ENTITY b "&a;&a;&a;&a;">]>
        <Invoice xmlns="urn:oasis:names:&#115;pecification:ubl:schema:xsd:Invoice-2">&b;</Invoice>)",
     ErrorKind::Refused,
     "Die Datei 'f.xml' wird nicht gelesen: sie enthält eine Dokumenttyp-Deklaration (DTD), die in einer "
     "E-Rechnung nichts zu suchen hat."},
    {"external_entity",
     R"(<!DOCTYPE Invoice SYSTEM "file:///etc/passwd"><Invoice xmlns="urn:oasis:names:&#115;pecification:ubl:schema:xsd:Invoice-2"/>)",
     ErrorKind::Refused, nullptr},
    {"too_deep", Nested(kMaxXmlDepth), ErrorKind::Refused,
     "Die Datei 'f.xml' wird nicht gelesen: ihre Elemente sind tiefer als 256 Ebenen verschachtelt."},
    {"zugferd_1", Fixture("zugferd1.xml"), ErrorKind::NotAnInvoice,
     "Die Datei 'f.xml' enthält eine Rechnung im älteren Format ZUGFeRD 1.0, das nicht gelesen wird."},
    {"other_xml", "<html><body/></html>", ErrorKind::NotAnInvoice, "Die Datei 'f.xml' enthält keine E-Rechnung."},
    {"plain_text", "Rechnung Nr. 5", ErrorKind::NotAnInvoice, "Die Datei 'f.xml' enthält keine E-Rechnung."},
    {"empty", "", ErrorKind::NotAnInvoice, "Die Datei 'f.xml' enthält keine E-Rechnung."},
    {"cut_off", "<Invoice xmlns=\"urn:oasis:names:&#115;pecification:ubl:schema:xsd:Invoice-2\">\n<a>x</a>\n<b",
     ErrorKind::Damaged,
     "Die Datei 'f.xml' ist beschädigt: Fehler im XML in Zeile 3, Spalte 1: die Datei endet mitten im Text."},
    {"cut_off_fixture", Fixture("ubl_invoice.xml").substr(0, 900), ErrorKind::Damaged, nullptr},
    {"undefined_entity",
     R"(<Invoice xmlns="urn:oasis:names:&#115;pecification:ubl:schema:xsd:Invoice-2">&x;</Invoice>)",
     ErrorKind::Damaged, nullptr},
    // Amounts the reader takes whose discount or cents leave the range.
    {"discount_beyond_the_range", Replaced(Replaced(kCiiWithBoth, "CHANGE", "1"), "500.00", "9223372036854775807"),
     ErrorKind::Damaged, "Die Datei 'f.xml' ist beschädigt: ein Betrag liegt außerhalb des lesbaren Bereichs."},
    {"stated_discount_without_cents", Replaced(kCiiWithBoth, "CHANGE", "9223372036854775807"), ErrorKind::Damaged,
     "Die Datei 'f.xml' ist beschädigt: ein Betrag liegt außerhalb des lesbaren Bereichs."},
};

// Binds the parameter type, so that every refusal is reported as a separate test under its label.
class EinvoiceRefusals : public ::testing::TestWithParam<Refusal>
{
};

TEST_P(EinvoiceRefusals, ClearMessageNamingTheFile)
{
    const ReadResult r = ReadInvoiceBytes(GetParam().bytes, "f.xml");
    ASSERT_FALSE(r);
    // Fatal like the check before it, because the error is dereferenced from here on.
    ASSERT_TRUE(r.error);
    EXPECT_EQ(r.error->kind, GetParam().kind) << r.error->message;
    if (GetParam().message) {
        EXPECT_EQ(r.error->message, GetParam().message);
    }
    EXPECT_TRUE(r.error->message.starts_with("Die Datei 'f.xml' ")) << r.error->message;
    // Damaged files share a longer opening, which is checked even for rows that leave their
    // message null.
    if (GetParam().kind == ErrorKind::Damaged) {
        EXPECT_TRUE(r.error->message.starts_with("Die Datei 'f.xml' ist beschädigt: ")) << r.error->message;
    }
}

INSTANTIATE_TEST_SUITE_P(Refusals, EinvoiceRefusals, ::testing::ValuesIn(kRefusals),
                         [](const auto& info) { return std::string(info.param.label); });

TEST(EinvoiceXml, DepthJustWithinTheBoundIsRead)
{
    // With the root this makes kMaxXmlDepth - 1 levels, still inside the bound, while the too_deep
    // row has kMaxXmlDepth + 1.
    EXPECT_TRUE(ReadInvoiceBytes(Nested(kMaxXmlDepth - 2), "f.xml"));
}

TEST(EinvoiceXml, FileOverTheSizeBoundIsRefusedUnread)
{
    namespace fs = std::filesystem;
    // The process id keeps test processes that run at the same time out of each other's folder.
    const fs::path dir = fs::temp_directory_path() / ("einvoice-test-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const std::string big = (dir / "big.xml").string();
    {
        // The inner block closes the stream, and so writes its buffer, before the file is resized
        // below.
        std::ofstream out(big, std::ios::binary);
        out << "<a>";
    }
    // Grows the file to one byte over the bound without writing all the data. The content would be
    // no invoice either, so the kind Refused shows that the size is checked first.
    fs::resize_file(big, kMaxFileBytes + 1);
    const ReadResult r = ReadInvoiceFile(big);
    ASSERT_TRUE(r.error);
    EXPECT_EQ(r.error->kind, ErrorKind::Refused);
    EXPECT_EQ(r.error->message, "Die Datei '" + big + "' wird nicht gelesen: sie ist größer als 50 MiB.");
    // The same bound holds for bytes already in memory, where no file size can be asked for.
    EXPECT_EQ(ReadInvoiceBytes(std::string(kMaxFileBytes + 1, ' '), "m.xml").error->kind, ErrorKind::Refused);

    const ReadResult missing = ReadInvoiceFile((dir / "none.xml").string());
    ASSERT_TRUE(missing.error);
    EXPECT_EQ(missing.error->kind, ErrorKind::CannotOpen);
    // A folder needs its own case: on Linux an input stream may open one and fail only at the
    // first read, so a reader that merely checks the opening would take it for an empty file.
    const ReadResult folder = ReadInvoiceFile(dir.string());
    ASSERT_TRUE(folder.error);
    EXPECT_EQ(folder.error->kind, ErrorKind::CannotOpen);
    fs::remove_all(dir);
}

TEST(EinvoiceXml, FileIsNamedAsGiven)
{
    const ReadResult r = ReadInvoiceFile(kDir + "ubl_invoice.xml");
    ASSERT_TRUE(r);
    EXPECT_EQ(r.invoice->number, "RE-2026-0815");
    const std::string relative = "./does/not/exist.xml";
    // "Die Datei " is 10 characters long, so the quoted path must start at index 10. The leading
    // "./" shows that the path is repeated as given and not normalised.
    EXPECT_EQ(ReadInvoiceFile(relative).error->message.find("'" + relative + "'"), 10u);
}

} // namespace

namespace
{

// Separators are written even around empty fields, so an account without name and bank code shows
// as "|||" and a missing field cannot shift the others unnoticed.
std::string Accounts(const Invoice& inv)
{
    std::string s;
    for (const PayeeAccount& a : inv.accounts)
        s += a.iban + "|" + a.name + "|" + a.bic + "|" + (a.ibanValid ? "valid" : "invalid") + ";";
    return s;
}

// "none" marks a term without a split, which an empty string could not tell from a split with no
// shares.
std::string Split(const SkontoTerm& t)
{
    if (!t.vatSplit)
        return "none";
    std::string s;
    for (const VatShare& v : *t.vatSplit)
        s += v.category + " " + v.rate.ToString(0) + " " + v.discount.ToString() + " " + v.net.ToString() + " " +
             v.tax.ToString() + ";";
    return s;
}

} // namespace

// Follows one invoice from its header to the split. 3 percent of 529.87 is 15.8961, rounded to
// 15.90, and 513.97 remains to be paid. The 15.90 is then divided over the two VAT rates by their
// gross amounts, 294.25 and 235.62, which add up to 529.87.
TEST(EinvoiceXml, MixedRatesPayeeAccountsAndTheSplit)
{
    const Invoice inv = MustRead(Fixture("ubl_mixed_rates.xml"), "m.xml");
    EXPECT_EQ(D(inv.issueDate), "2016-04-04"); // written with a zone
    EXPECT_EQ(inv.kind, DocumentKind::Invoice);
    EXPECT_TRUE(inv.IsComplete());
    EXPECT_EQ(inv.seller, "Lieferant GmbH");
    EXPECT_EQ(inv.payeeName, "Factoring AG");
    EXPECT_EQ(inv.sellerVatId, "DE123456789"); // not the tax number of scheme FC
    EXPECT_EQ(inv.paymentMeansCode, "58");
    EXPECT_EQ(inv.remittance, "123456XX");
    EXPECT_EQ(inv.buyerReference, "04011000-12345-34");
    EXPECT_EQ(D(inv.prepaid), "0.00");
    // The second number differs from the first only in its last digit, so its check digits no
    // longer fit. The account stays in the list, marked invalid, and is also named in a warning,
    // so a user can see what the invoice said.
    EXPECT_EQ(Accounts(inv), "DE75512108001245126199|Factoring AG|SOGEDEFFXXX|valid;"
                             "DE75512108001245126198|||invalid;");
    ASSERT_EQ(inv.vat.size(), 2u);
    EXPECT_EQ(inv.vat[1].category + " " + inv.vat[1].rate.ToString(0) + " " + inv.vat[1].taxable.ToString() + " " +
                  inv.vat[1].tax.ToString(),
              "S 19 198.00 37.62");
    ASSERT_EQ(inv.terms.size(), 1u);
    EXPECT_EQ(inv.terms[0].source, TermSource::Line);
    EXPECT_EQ(Describe(inv.terms[0]), "7 2016-04-11 3.00 529.87 15.90 513.97");
    EXPECT_EQ(Split(inv.terms[0]), "S 7 8.83 8.25 0.58;S 19 7.07 5.94 1.13;");
    EXPECT_EQ(inv.warnings, (Lines{"Die IBAN 'DE75512108001245126198' in 'm.xml' ist ungültig."}));
}

TEST(EinvoiceXml, CiiCreditNoteKeepsItsTermsAndPayee)
{
    const Invoice inv = MustRead(Fixture("cii_creditnote.xml"));
    EXPECT_EQ(inv.kind, DocumentKind::CreditNote);
    EXPECT_EQ(inv.number, "GS-2018-07");
    EXPECT_EQ(inv.sellerVatId, "DE123456789");
    EXPECT_EQ(inv.buyerReference, "Abt. 4711");
    EXPECT_EQ(inv.remittance, "GS-2018-07");
    EXPECT_EQ(inv.payeeName, "");
    EXPECT_EQ(Accounts(inv), "DE75512108001245126199||SOGEDEFFXXX|valid;");
    // No payment terms at all: the note's words are read, and marked.
    ASSERT_EQ(inv.terms.size(), 1u);
    EXPECT_EQ(inv.terms[0].source, TermSource::Words);
    // 2 percent of 119.00 is 2.38, and at 19 percent VAT that is 2.00 net and 0.38 tax. The
    // percentage prints as "2" because the note writes it without decimals.
    EXPECT_EQ(Describe(inv.terms[0]), "14 2018-03-19 2 119.00 2.38 116.62");
    EXPECT_EQ(Split(inv.terms[0]), "S 19 2.38 2.00 0.38;");
    EXPECT_EQ(inv.warnings, (Lines{"Skonto aus dem Rechnungstext gelesen – bitte prüfen"}));
}

// Changing the type code alone must change the kind, in both syntaxes. The search text includes
// the angle brackets, so it matches a complete element value and not digits inside a longer
// number.
TEST(EinvoiceXml, CreditNoteByRootOrTypeCode)
{
    const std::string ubl = Fixture("ubl_mixed_rates.xml");
    const std::string cii = Fixture("cii_invoice.xml");
    const std::pair<std::string, DocumentKind> cases[] = {
        {ubl, DocumentKind::Invoice},
        {Replaced(ubl, ">380<", ">381<"), DocumentKind::CreditNote},
        {Replaced(ubl, ">380<", ">81<"), DocumentKind::CreditNote},
        {Replaced(ubl, ">380<", ">384<"), DocumentKind::Invoice},
        {Replaced(ubl, ">380<", ">389<"), DocumentKind::Invoice},
        {cii, DocumentKind::Invoice},
        {Replaced(cii, ">380<", ">381<"), DocumentKind::CreditNote},
        {Replaced(cii, ">380<", ">532<"), DocumentKind::CreditNote},
        {Replaced(cii, ">380<", ">326<"), DocumentKind::Invoice},
        {Fixture("ubl_creditnote.xml"), DocumentKind::CreditNote},
    };
    // The failure message shows the type code: 9 is the length of "TypeCode>", and the three
    // characters after it are printed.
    for (const auto& [bytes, kind] : cases)
        EXPECT_EQ(MustRead(bytes).kind, kind) << bytes.substr(bytes.find("TypeCode>") + 9, 3);
}

TEST(EinvoiceXml, IncompleteInvoicesAreListedWithWhatIsMissing)
{
    const std::string cii = Fixture("cii_invoice.xml");
    // Each row takes one required field out of an otherwise complete invoice. The date row keeps
    // the element but writes the date in a form the compact parser refuses, so an unreadable value
    // counts as missing just like an absent one.
    const struct {
        std::string bytes;
        MissingField field;
        const char* warning;
    } cases[] = {
        {Replaced(cii, "<ram:ID>471102</ram:ID>", ""), MissingField::Number,
         "Die Datei 'r.xml' ist unvollständig: es fehlt die Rechnungsnummer"},
        {Replaced(cii, "20261216", "16.12.2026"), MissingField::IssueDate,
         "Die Datei 'r.xml' ist unvollständig: es fehlt das Rechnungsdatum"},
        {Replaced(cii, "<ram:InvoiceCurrencyCode>EUR</ram:InvoiceCurrencyCode>", ""), MissingField::Currency,
         "Die Datei 'r.xml' ist unvollständig: es fehlt die Währung"},
        {Replaced(cii, "<ram:DuePayableAmount>356.17</ram:DuePayableAmount>", ""), MissingField::AmountDue,
         "Die Datei 'r.xml' ist unvollständig: es fehlt der Zahlbetrag"},
    };
    for (const auto& c : cases) {
        const Invoice inv = MustRead(c.bytes);
        // Compares the whole list, so the other three fields must not be reported as missing.
        EXPECT_EQ(inv.missing, std::vector<MissingField>{c.field}) << c.warning;
        // Searches the warnings instead of comparing them all, since a missing field may lead to
        // further remarks that are not the subject here.
        EXPECT_NE(std::find(inv.warnings.begin(), inv.warnings.end(), c.warning), inv.warnings.end()) << c.warning;
    }
    // A missing amount is no amount: never 0.00.
    EXPECT_FALSE(MustRead(cases[3].bytes).amountDue);
}

TEST(EinvoiceXml, NoHeaderNoFieldsOrUnknownEncodingIsNoInvoiceRead)
{
    const std::string cii = Fixture("cii_invoice.xml");
    // Cuts out the header element with everything in it; 24 is the length of the closing tag,
    // which has to go too or the XML would no longer be well formed.
    const std::string noHeader =
        cii.substr(0, cii.find("<rsm:ExchangedDocument>")) + cii.substr(cii.find("</rsm:ExchangedDocument>") + 24);
    // A correct root element in the right namespace but with no content, so none of the four
    // required fields is present.
    const std::string noneOfFour = R"(<Invoice xmlns="urn:oasis:names:&#115;pecification:ubl:schema:xsd:Invoice-2"/>)";
    for (const std::string& bytes : {noHeader, noneOfFour}) {
        const ReadResult r = ReadInvoiceBytes(bytes, "f.xml");
        ASSERT_FALSE(r);
        EXPECT_EQ(r.error->message, "Die Datei 'f.xml' enthält keine E-Rechnung.");
    }
    // Only the encoding name in the XML declaration changes, the bytes stay the same. An unknown
    // name is refused and quoted, not replaced by a guess.
    const ReadResult r = ReadInvoiceBytes(Replaced(cii, "encoding=\"UTF-8\"", "encoding=\"UTF-8-W/O-BOM\""), "f.xml");
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error->message, "Die Datei 'f.xml' wird nicht gelesen: unbekannte Zeichenkodierung 'UTF-8-W/O-BOM'.");
}

TEST(EinvoiceXml, SkontoInWordsBesideLinesAndTheNote)
{
    const std::string cii = Fixture("cii_invoice.xml");
    // Must match the fixture's text exactly, both line feeds included, because the replacements
    // below would otherwise leave the document as it was.
    const std::string lines = "#SKONTO#TAGE=10#PROZENT=3.00#\n#SKONTO#TAGE=20#PROZENT=0.00#\n";
    // The same term in words and as a line: the line only, no hint.
    Invoice inv = MustRead(Replaced(cii, lines, "#SKONTO#TAGE=10#PROZENT=3.00#\n10 Tage 3% Skonto, 30 Tage netto\n"));
    // Line and words agree on 10 days and 3 percent. That the percentage prints as 3.00 and not as
    // 3 shows which of the two was kept.
    EXPECT_EQ(Terms(inv), (Lines{"10 2026-12-26 3.00 356.17 10.69 345.48"}));
    EXPECT_EQ(inv.terms[0].source, TermSource::Line);
    EXPECT_TRUE(inv.warnings.empty()) << inv.warnings.front();
    // Words only; without a stated due date the net term in words gives it; a date gives the deadline.
    inv = MustRead(Replaced(
        Replaced(cii, lines,
                 "Zahlbar innerhalb 30 Tagen netto bis 15.01.2027, 3% Skonto innerhalb 10 Tagen bis 24.12.2026"),
        "<ram:DueDateDateTime><udt:DateTimeString format=\"102\">20270115</udt:DateTimeString></ram:DueDateDateTime>",
        ""));
    EXPECT_EQ(Terms(inv), (Lines{"10 2026-12-24 3 356.17 10.69 345.48"}));
    // The due date element was removed from this document, so the date can only come from the
    // words "netto bis 15.01.2027"; the first warning reports this.
    EXPECT_EQ(D(inv.dueDate), "2027-01-15");
    // 10 days from 16.12.2026 are not the 24.12.: the date wins, and both are named.
    EXPECT_EQ(inv.warnings, (Lines{"Zahlungsziel aus dem Rechnungstext gelesen – bitte prüfen",
                                   "Frist: 10 Tage ab Rechnungsdatum wären der 26.12.2026, der Text nennt den "
                                   "24.12.2026 – bitte prüfen",
                                   "Skonto aus dem Rechnungstext gelesen – bitte prüfen"}));
    // The note is read only when the payment terms have no term.
    const std::string note = "<ram:IncludedNote><ram:Content>14 Tage 2% Skonto</ram:Content></ram:IncludedNote>";
    // Inserts the note directly after the type code and leaves the payment terms alone, so the
    // next two checks differ only in whether those terms contain Skonto lines.
    const std::string withNote =
        Replaced(cii, "<ram:TypeCode>380</ram:TypeCode>", "<ram:TypeCode>380</ram:TypeCode>" + note);
    // Two terms from the lines; a third would mean that the note had been read as well.
    EXPECT_EQ(MustRead(withNote).terms.size(), 2u);
    inv = MustRead(Replaced(withNote, lines, "Zahlbar sofort"));
    // "Zahlbar sofort" is no Skonto term, so the note's turn comes: 14 days from 16 December is
    // the 30th, and 2 percent of 356.17 is 7.1234, rounded to 7.12.
    EXPECT_EQ(Terms(inv), (Lines{"14 2026-12-30 2 356.17 7.12 349.05"}));
    // A negation in the terms: nothing, and no hint.
    inv = MustRead(Replaced(cii, lines, "Zahlbar innerhalb von 30 Tagen netto. Skontoabzüge werden nicht akzeptiert."));
    EXPECT_TRUE(inv.terms.empty());
    EXPECT_TRUE(inv.warnings.empty()) << inv.warnings.front();
}
