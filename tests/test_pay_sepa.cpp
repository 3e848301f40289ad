// The transfer file: SEPA texts, the remittance line, end-to-end ids, the
// document checked against the official schemas, and the calendar file.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <ctime>
#include <regex>
#include <string>
#include <vector>

#include "pay/countries.h"
#include "pay/ics.h"
#include "pay/sepa.h"
#include "pay/sepa_text.h"
#include "support/pay_fixture.h"
#include "support/temp_dir.h"

using namespace pay;
using namespace payfix;

namespace
{

std::size_t Count(const std::string& text, const std::string& what)
{
    std::size_t n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

} // namespace

TEST(SepaText, Transliteration)
{
    // A sign outside the allowed set becomes a blank or a similar sign, and blanks in a row merge
    // into one: in "Söhne <GbR>" the blank for < joins the one before it, while the one for >
    // stays at the end. SepaText does not trim; even two unknown letters leave " ".
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"Müller Bürobedarf GmbH", "Mueller Buerobedarf GmbH"},
        {"ÄÖÜäöüß", "AeOeUeaeoeuess"},
        {"Crème brûlée, Łódź, Škoda, Ørsted", "Creme brulee, Lodz, Skoda, Orsted"},
        {"Schmidt & Söhne <GbR>", "Schmidt + Soehne GbR "},
        {"Preis: 5 € / 10 % ; \"x\"", "Preis: 5 E / 10 , x "}, // as the EPC table has € and ;
        {"a/b-c?d:e(f)g.h,i'j+k", "a/b-c?d:e(f)g.h,i'j+k"},
        {"[a_b]~{c|d}\\`", "(a-b)-(c/d)/'"},
        {"Tab\there\nnew", "Tab here new"},
        {"日本", " "},
        {"M\xFCller", "Mueller"},           // a Windows-1252 byte is read as that letter
        {"\x84Z\xFCrich\x93", "'Zuerich'"}, // and its quotes too
    };
    for (const auto& c : cases)
        EXPECT_EQ(SepaText(c.in), c.out) << c.in;
}

// Names as the payee's bank holds them: Greek and Cyrillic in Latin letters,
// signs a bank shows alike everywhere.
TEST(SepaText, Names)
{
    // Letters are replaced without regard to the language: ъ becomes a in Bulgarian Българска and
    // in Russian Объединённые alike. Щ and Ψ give SHT and PS even before small letters, while Ї
    // gives Yi.
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"Αθηναϊκή Εταιρεία Ψηφιακών", "Athinaiki Etaireia PSifiakon"},                // Greek, Ψ as the table has it
        {"Българска Търговия ЕООД, Щит", "Balgarska Targoviya EOOD, SHTit"},           // Bulgarian
        {"Объединённые Системы Эксперт", "Obaedinennye Sistemy Ekspert"},              // Russian
        {"Київська Енергія, Єдність, Ірпінь", "Kiyivsyka Energiya, Yednisty, Irpiny"}, // Ukrainian
        {"ЁЫЇ", "EYYi"},
        {"Bäckerei Müßig GmbH & Co. KG", "Baeckerei Muessig GmbH + Co. KG"},
        {"„Alpha“ ‚Beta‘ «Gamma» ‹Delta› ”Eta’ O'Neil", "'Alpha' 'Beta' 'Gamma' 'Delta' 'Eta' O'Neil"},
        {"Nord–Süd — Ost", "Nord-Sued - Ost"},
        {"\"<Zeta>\"", " Zeta "},
        // Decomposed letters are composed first: ü, é, й, ά, ї, ё, Å.
        {"Mu\xCC\x88ller Jose\xCC\x81", "Mueller Jose"},
        {"Андреи\xCC\x86", "Andrey"},
        {"α\xCC\x81ι\xCC\x88", "ai"},
        {"і\xCC\x88е\xCC\x88", "yie"},
        {"A\xCC\x8A \xE2\x84\xAB", "A A"}, // A + ring, and the Ångström sign
        {"Ax\xCC\x81y", "Ax y"},           // no composed letter: the mark goes like any other
        {"a\xCC\xA3\xCC\x82", "a "},       // â composed past the dot below, which then goes
        {"  Müller \t\t  GmbH   ", " Mueller GmbH "},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SepaText(c.in), c.out) << c.in;
}

// The SEPA countries by the letters an IBAN starts with: the EEA's 30, the
// other SEPA countries at its edges, and what lies outside.
TEST(SepaCountries, TheTablesEdges)
{
    const char* eea[] = {"AT", "BE", "BG", "CY", "CZ", "DE", "DK", "EE", "ES", "FI", "FR", "GR", "HR", "HU", "IE",
                         "IS", "IT", "LI", "LT", "LU", "LV", "MT", "NL", "NO", "PL", "PT", "RO", "SE", "SI", "SK"};
    for (const char* c : eea)
        EXPECT_EQ(SepaAreaOf(c), SepaArea::Eea) << c;
    for (const char* c : {"CH", "GB", "GI", "MC", "SM", "VA", "AD", "AL", "ME", "MD", "MK", "RS", "GG", "JE", "IM"})
        EXPECT_EQ(SepaAreaOf(c), SepaArea::NonEea) << c;
    // Only two capital letters match: one letter, three, small ones or an empty text give None,
    // like a country outside SEPA.
    for (const char* c : {"BR", "US", "TR", "UA", "BA", "XK", "", "D", "de", "DEU"})
        EXPECT_EQ(SepaAreaOf(c), SepaArea::None) << c;
}

TEST(SepaText, EndToEndIds)
{
    // The id is the transliterated number cut to 35 characters, with slashes trimmed at both ends
    // and merged inside. Trimming is also needed after the cut: 34 digits, a slash and a 5 are cut
    // to end with the slash, which then goes, leaving 34. A number with nothing left becomes
    // NOTPROVIDED.
    const struct {
        const char* number;
        const char* id;
    } cases[] = {
        {"RE-2026-0815", "RE-2026-0815"},
        {"/RE//2026///0815/", "RE/2026/0815"},
        {"Rechnung Nr. 4711 für März", "Rechnung Nr. 4711 fuer Maerz"},
        {"123456789012345678901234567890123456789", "12345678901234567890123456789012345"},
        {"1234567890123456789012345678901234/5", "1234567890123456789012345678901234"}, // no "/" left at the cut
        {"日本語", "NOTPROVIDED"},
        {"///", "NOTPROVIDED"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(EndToEndId(c.number), c.id) << c.number;

    // The first holder keeps its id, later ones get a number. The third entry takes A-2, so the
    // A-2 at the end must give way and becomes A-2-2. The suffix has to fit into the 35
    // characters: the second X id loses its last two for "-2".
    std::vector<std::string> ids{"A", "B", "A", "A", std::string(35, 'X'), std::string(35, 'X'), "A-2"};
    MakeUnique(ids);
    EXPECT_EQ(ids, (std::vector<std::string>{"A", "B", "A-2", "A-3", std::string(35, 'X'), std::string(33, 'X') + "-2",
                                             "A-2-2"}));
}

TEST(SepaText, RemittanceShortening)
{
    // 2 % of 2594.20 is 51.884, rounded to 51.88. RemittanceText takes both numbers as given and
    // does not work them out from the invoice.
    const Decimal discount = Dec("51.88"), percent = Dec("2");
    const auto text = [&](const std::string& number, const std::string& own, bool skonto) {
        einvoice::Invoice inv = Invoice(number, "2594.20");
        inv.issueDate = D("2026-12-16");
        inv.remittance = own;
        return skonto ? RemittanceText(inv, discount, percent) : RemittanceText(inv, std::nullopt, std::nullopt);
    };
    EXPECT_EQ(text("RE-2026-0815", "", true),
              "Rechnung RE-2026-0815 vom 16.12.2026 abzgl. 2,00 Prozent Skonto 51,88 EUR");
    EXPECT_EQ(text("RE-2026-0815", "", false), "Rechnung RE-2026-0815 vom 16.12.2026");
    EXPECT_EQ(text("RE-1", "Kd 4711 Rg 0815 Müller", true),
              "Kd 4711 Rg 0815 Mueller abzgl. 2,00 Prozent Skonto 51,88 EUR");

    // A long reference of the seller is kept whole: the long suffix gives way
    // to the short one, then to none.
    const std::string own100(100, 'R'), own120(120, 'R'), own130(130, 'R');
    // The limit is 140 characters. The long suffix has 37 and the short one 17: 100 + 37 = 137
    // fits, 120 + 37 = 157 does not but 120 + 17 = 137 does, and 130 + 17 = 147 leaves no room for
    // either.
    EXPECT_EQ(text("RE-1", own100, true), own100 + " abzgl. 2,00 Prozent Skonto 51,88 EUR");
    EXPECT_EQ(text("RE-1", own120, true), own120 + " Skonto 51,88 EUR");
    EXPECT_EQ(text("RE-1", own130, true), own130);
    EXPECT_EQ(text("RE-1", std::string(200, 'R'), true), std::string(140, 'R'));

    // Only the "Rechnung …" form is ever cut, by its number.
    const std::string number(150, '7');
    const std::string cut = text(number, "", true);
    EXPECT_EQ(cut.size(), 140u);
    // "Rechnung " has 9 characters and " vom 16.12.2026" has 15, which leaves 116 digits of the
    // number. The date is kept, the Skonto suffix is dropped.
    EXPECT_EQ(cut, "Rechnung " + std::string(140 - 9 - 15, '7') + " vom 16.12.2026");

    const std::string large = RemittanceText(Invoice("7", "1.00"), Dec("12345.60"), Dec("2.5"));
    EXPECT_EQ(large, "Rechnung 7 vom 20.03.2026 abzgl. 2,50 Prozent Skonto 12.345,60 EUR");
}

// Runs each TEST_P once for each pain version given to INSTANTIATE_TEST_SUITE_P. The plain TESTs
// with the same suite name do not use this class and name their version, where they need one,
// themselves.
class SepaFile : public ::testing::TestWithParam<PainVersion>
{
protected:
    std::string Version() const { return GetParam() == PainVersion::V09 ? "09" : "03"; }
};

// A file with every kind of transaction, validated against its schema, with
// exact counts and sums.
TEST_P(SepaFile, ValidatesAndCountsExactly)
{
    // Three edges in one run: a has Skonto and a BIC; b has a's number, a payee name other than
    // the seller's and an unusable BIC; c has the largest amount a transfer may carry and a
    // number, name and reference that do not fit as they are.
    std::vector<std::pair<std::string, einvoice::Invoice>> invoices;
    einvoice::Invoice a = Invoice("RE-2026-0815", "2594.20", "Müller Bürobedarf GmbH & Co. KG");
    a.issueDate = D("2026-03-16");
    WithTerm(a, "2026-03-30", "2");
    a.accounts[0].bic = "COBADEFFXXX";
    einvoice::Invoice b = Invoice("RE-2026-0815", "0.10", "Süd"); // same number, other seller
    b.payeeName = "Zahlstelle Süd <Inkasso>";
    b.accounts[0].bic = "nobic";
    einvoice::Invoice c = Invoice("//", "999999999.99", std::string(90, 'L') + "ß");
    c.remittance = std::string(150, 'X');
    invoices = {{"a.xml", a}, {"b.xml", b}, {"c.xml", c}};
    RunSettings s;
    s.execution = D("2026-03-26");
    s.nextRun = D("2026-04-02");
    const auto plan = PlanRun(invoices, s, {});
    const std::vector<Transfer> transfers = TransfersOf(plan);
    ASSERT_EQ(transfers.size(), 3u);
    EXPECT_EQ(transfers[0].endToEndId, "RE-2026-0815");
    // Ids are unique across the whole run, not per seller. Further down, b's "nobic" is left out
    // rather than passed on, and its payee name loses the blank that > leaves at the end.
    EXPECT_EQ(transfers[1].endToEndId, "RE-2026-0815-2");
    EXPECT_EQ(transfers[2].endToEndId, "NOTPROVIDED");
    EXPECT_EQ(transfers[0].bic, "COBADEFFXXX");
    EXPECT_EQ(transfers[1].bic, "");
    EXPECT_EQ(transfers[1].name, "Zahlstelle Sued Inkasso");
    EXPECT_EQ(transfers[0].remittance, "Rechnung RE-2026-0815 vom 16.03.2026 abzgl. 2,00 Prozent Skonto 51,88 EUR");

    for (const std::string bic : {"", "DEUTDEFF"}) {
        SCOPED_TRACE("payer BIC '" + bic + "'");
        const Payer payer{"Käufer GmbH", "DE02120300000000202051", bic};
        const std::string xml = SepaDocument(GetParam(), "ZALVIMO-20260326120000-123456789012", "2026-03-26T12:00:00",
                                             payer, s.execution, transfers);
        TempDir dir;
        const std::string file = dir.Path("sepa.xml");
        std::ofstream(file, std::ios::binary) << xml;
        EXPECT_EQ(SchemaErrors(file, Version()), "");

        // Count and sum stand twice, once for the message and once for the payment block. The sum
        // may exceed 999999999.99, which limits a single transfer only.
        EXPECT_EQ(Count(xml, "<NbOfTxs>3</NbOfTxs>"), 2u);
        // 2542.32 + 0.10 + 999999999.99
        EXPECT_EQ(Count(xml, "<CtrlSum>1000002542.41</CtrlSum>"), 2u);
        EXPECT_NE(xml.find("Mueller Buerobedarf GmbH + Co. KG"), std::string::npos);
        EXPECT_NE(xml.find(std::string(70, 'L')), std::string::npos);
        EXPECT_EQ(xml.find(std::string(71, 'L')), std::string::npos);
        EXPECT_NE(xml.find("<Ustrd>" + std::string(140, 'X') + "</Ustrd>"), std::string::npos);
        EXPECT_NE(xml.find(bic.empty() ? "<Othr><Id>NOTPROVIDED</Id></Othr>" : bic), std::string::npos);
        EXPECT_NE(xml.find(GetParam() == PainVersion::V09 ? "<ReqdExctnDt><Dt>2026-03-26</Dt></ReqdExctnDt>"
                                                          : "<ReqdExctnDt>2026-03-26</ReqdExctnDt>"),
                  std::string::npos);
    }
}

// A payee outside the EEA: its BIC and the payer's structured address in
// pain.001.001.09; pain.001.001.03 has no room for the address, so the plan
// keeps such a payee out of it.
TEST(SepaFile, PayeeOutsideTheEea)
{
    einvoice::Invoice ch = Invoice("CH-1", "500.00", "Zürcher Uhren AG");
    ch.accounts = {{"CH9300762011623852957", "", "UBSWCHZH80A", true}};
    RunSettings s;
    s.execution = D("2026-03-26");
    s.nextRun = D("2026-04-02");
    // Tells the plan that the payer has an address to give. The address itself reaches
    // SepaDocument through Payer, so the two have to agree.
    s.payerAddress = true;
    const auto plan = PlanRun({{"ch.xml", ch}, {"de.xml", Invoice("DE-1", "20.00")}}, s, {});
    const std::vector<Transfer> transfers = TransfersOf(plan);
    ASSERT_EQ(transfers.size(), 2u);

    Payer payer{"Käufer GmbH", "DE02120300000000202051", "", {"Hauptstraße 5", "80331", "München", "DE"}};
    ASSERT_TRUE(payer.address.Complete());
    const std::string xml = SepaDocument(PainVersion::V09, "M-1", "2026-03-26T12:00:00", payer, s.execution, transfers);
    TempDir dir;
    const std::string file = dir.Path("sepa.xml");
    std::ofstream(file, std::ios::binary) << xml;
    EXPECT_EQ(SchemaErrors(file, "09"), "");
    EXPECT_NE(xml.find("<Dbtr><Nm>Kaeufer GmbH</Nm><PstlAdr><StrtNm>Hauptstrasse 5</StrtNm><PstCd>80331</PstCd>"
                       "<TwnNm>Muenchen</TwnNm><Ctry>DE</Ctry></PstlAdr></Dbtr>"),
              std::string::npos)
        << xml;
    EXPECT_NE(xml.find("<CdtrAgt><FinInstnId><BICFI>UBSWCHZH80A</BICFI></FinInstnId></CdtrAgt>\n"
                       "        <Cdtr><Nm>Zuercher Uhren AG</Nm></Cdtr>"),
              std::string::npos);

    // Without a complete address no PstlAdr is written, and .03 never has one.
    for (const PostalAddress& incomplete : {PostalAddress{"Hauptstraße 5", "80331", "München", "Deutschland"},
                                            PostalAddress{"", "80331", "München", "DE"}}) {
        Payer p = payer;
        p.address = incomplete;
        // The country must be the two-letter code, so "Deutschland" makes an address incomplete
        // just like a missing street. The document is still written.
        EXPECT_FALSE(p.address.Complete());
        EXPECT_EQ(
            SepaDocument(PainVersion::V09, "M-1", "2026-03-26T12:00:00", p, s.execution, transfers).find("PstlAdr"),
            std::string::npos);
    }
    // payerAddress stays true, so the version alone now excludes the Swiss payee. Its entry
    // remains in the plan at its old index; TransfersOf leaves it out.
    s.pain03 = true;
    const auto plan03 = PlanRun({{"ch.xml", ch}, {"de.xml", Invoice("DE-1", "20.00")}}, s, {});
    EXPECT_EQ(plan03[0].decision, Decision::Excluded);
    EXPECT_EQ(plan03[0].exclusion, Exclusion::NonEea);
    const std::vector<Transfer> transfers03 = TransfersOf(plan03);
    ASSERT_EQ(transfers03.size(), 1u);
    const std::string xml03 =
        SepaDocument(PainVersion::V03, "M-1", "2026-03-26T12:00:00", payer, s.execution, transfers03);
    EXPECT_EQ(xml03.find("PstlAdr"), std::string::npos);
    std::ofstream(file, std::ios::binary) << xml03;
    EXPECT_EQ(SchemaErrors(file, "03"), "");
}

TEST_P(SepaFile, AmountsOutsideTheRangeAreRefused)
{
    // One cent above 999999999.99, the amount accepted in ValidatesAndCountsExactly. SepaDocument
    // checks the range itself, whatever the plan has let through, and refuses zero as well.
    Transfer t{"X", Dec("1000000000.00"), "N", "DE89370400440532013000", "", "R"};
    const Payer payer{"P", "DE02120300000000202051", ""};
    EXPECT_THROW(SepaDocument(GetParam(), "M", "2026-03-26T12:00:00", payer, D("2026-03-26"), {t}),
                 std::invalid_argument);
    t.amount = Dec("0.00");
    EXPECT_THROW(SepaDocument(GetParam(), "M", "2026-03-26T12:00:00", payer, D("2026-03-26"), {t}),
                 std::invalid_argument);
}

INSTANTIATE_TEST_SUITE_P(Versions, SepaFile, ::testing::Values(PainVersion::V09, PainVersion::V03),
                         [](const auto& info) { return info.param == PainVersion::V09 ? "pain09" : "pain03"; });

TEST(SepaFile, MessageIdsAreUniqueAndFit)
{
    const std::string a = NewMessageId(), b = NewMessageId();
    EXPECT_NE(a, b);
    // The form uses up the limit: 8 characters of prefix, 14 digits of time, a hyphen and 12 more
    // digits are exactly 35, so a longer prefix would not fit.
    EXPECT_LE(a.size(), kMaxSepaId);
    EXPECT_TRUE(std::regex_match(a, std::regex("[A-Za-z0-9-]{1,35}"))) << a;
    // The id's time part is UTC, written by the library itself.
    EXPECT_TRUE(std::regex_match(a, std::regex(R"(ZALVIMO-20\d{12}-\d{12})"))) << a;
    // std::tm counts years from 1900 and months from 0, so 126 and 11 are December 2026.
    std::tm local{};
    local.tm_year = 126, local.tm_mon = 11, local.tm_mday = 6, local.tm_hour = 8, local.tm_min = 5, local.tm_sec = 9;
    EXPECT_EQ(CreationTime(local), "2026-12-06T08:05:09");
}

TEST(CalendarFile, EventsFoldingAndStableUids)
{
    einvoice::Invoice inv = Invoice("RE-2026-0815", "2594.20", "Müller Bürobedarf GmbH");
    // 30 March 2026 is a Monday, so its event falls on Friday 27 March; 14 April gives 13 April.
    // The 3 % term ended before 26 March and gives none, nor does the due date while a term is
    // open.
    WithTerm(inv, "2026-03-30", "2");
    WithTerm(inv, "2026-04-14", "1");
    WithTerm(inv, "2026-03-20", "3"); // over
    inv.dueDate = D("2026-04-19");
    const auto events = InvoiceEvents("ordner/a;b.xml", inv, D("2026-03-26"), 1, State::None);
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].date, D("2026-03-27"));
    EXPECT_EQ(events[0].summary, "Skonto 51,88 EUR: Rechnung RE-2026-0815 (Müller Bürobedarf GmbH)");
    EXPECT_EQ(events[1].date, D("2026-04-13"));
    EXPECT_NE(events[0].description.find("2.542,32 EUR"), std::string::npos);
    EXPECT_NE(events[0].uid, events[1].uid);
    // The uid depends neither on the file's name nor on the day it is made, so a calendar that
    // imports the invoice again can recognise the event instead of adding a second one.
    EXPECT_EQ(InvoiceEvents("anderswo.pdf", inv, D("2026-03-01"), 1, State::None)[0].uid, events[0].uid);

    // Without an open term: the due date; a credit note: nothing.
    const auto due = InvoiceEvents("a.xml", inv, D("2026-04-14"), 1, State::None);
    ASSERT_EQ(due.size(), 1u);
    EXPECT_EQ(due[0].date, D("2026-04-17"));
    EXPECT_EQ(due[0].summary, "Fällig 2.594,20 EUR: Rechnung RE-2026-0815 (Müller Bürobedarf GmbH)");
    inv.kind = einvoice::DocumentKind::CreditNote;
    EXPECT_TRUE(InvoiceEvents("a.xml", inv, D("2026-03-26"), 1, State::None).empty());

    const std::string ics = IcsDocument(events, "20260326T120000Z");
    EXPECT_TRUE(ics.starts_with("BEGIN:VCALENDAR\r\nVERSION:2.0\r\n"));
    EXPECT_TRUE(ics.ends_with("END:VCALENDAR\r\n"));
    EXPECT_NE(ics.find("DTSTART;VALUE=DATE:20260327\r\n"), std::string::npos);
    EXPECT_NE(ics.find("DTSTAMP:20260326T120000Z\r\n"), std::string::npos);
    EXPECT_NE(ics.find("a\\;b.xml"), std::string::npos);
    // Every line within 75 octets, no bare LF, no UTF-8 sequence split by a fold.
    std::string unfolded;
    // `end` is set in the body, and start then jumps over the two characters of the line break.
    // The ASSERT also stops the loop when a last line has no break; npos + 2 would wrap round to
    // the beginning.
    for (std::size_t start = 0, end; start < ics.size(); start = end + 2) {
        end = ics.find("\r\n", start);
        ASSERT_NE(end, std::string::npos);
        const std::string line = ics.substr(start, end - start);
        EXPECT_LE(line.size(), 75u) << line;
        EXPECT_EQ(line.find('\n'), std::string::npos);
        if (line.starts_with(" "))
            unfolded += line.substr(1);
        else
            unfolded += (unfolded.empty() ? "" : "\n") + line;
        // A byte of the form 10xxxxxx is the inside of a UTF-8 character. If a line begins with
        // one, after the fold's blank, the fold has cut a letter such as ü in two.
        if (line.size() > 1) {
            EXPECT_NE(static_cast<unsigned char>(line[line.starts_with(" ") ? 1 : 0]) & 0xC0, 0x80u) << line;
        }
    }
    // Searched in the unfolded text because a fold may fall inside the summary.
    EXPECT_NE(unfolded.find("SUMMARY:Skonto 51\\,88 EUR: Rechnung RE-2026-0815 (Müller Bürobedarf GmbH)"),
              std::string::npos);
}
