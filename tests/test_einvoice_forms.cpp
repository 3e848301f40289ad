// The forms real e-invoices take beyond the plain ones: a Skonto dated only by
// its payment-terms block, UBL's own settlement discount, days and a date that
// disagree, VAT lines without a rate, account ids that are no IBANs, a missing
// seller name and a currency that is no ISO 4217 code.
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "einvoice/invoice.h"

namespace
{

using namespace einvoice;
using Lines = std::vector<std::string>;

// Returns the file's bytes unchanged: binary mode keeps the line ends, which matters because some
// search texts below contain \n. A file that cannot be opened gives an empty string, which then
// fails in Replaced or MustRead rather than here.
std::string Fixture(const std::string& name)
{
    std::ifstream in(ZALVIMO_FIXTURES "/einvoice/" + name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Changes the first occurrence only. If the search text is absent, the test is marked failed and
// the text comes back unchanged, so a fixture edited without its search texts shows up here by the
// text that was not found.
std::string Replaced(std::string s, const std::string& from, const std::string& to)
{
    const std::size_t at = s.find(from);
    EXPECT_NE(at, s.npos) << from;
    return at == s.npos ? s : s.replace(at, from.size(), to);
}

// The name r.xml is passed along with the bytes and comes back in some of the expected warnings,
// so the two must stay the same. A failed read reports its message and goes on with an empty
// Invoice, which keeps the remaining rows of a table running.
Invoice MustRead(const std::string& bytes)
{
    ReadResult r = ReadInvoiceBytes(bytes, "r.xml");
    EXPECT_TRUE(r) << (r.error ? r.error->message : "");
    return r.invoice.value_or(Invoice{});
}

// An absent date becomes "-", so tables can expect "no date" as plain text and the optional is not
// dereferenced when empty.
std::string D(const std::optional<Date>& d)
{
    return d ? d->Iso() : "-";
}

// days, deadline, percent (as written), base, discount, pay
Lines Terms(const Invoice& inv)
{
    // One line per term, in the order of inv.terms. The percent is printed with its own scale, so
    // 2 stays "2", while the three amounts are fixed to two places. Absent days or an absent
    // deadline show as "-".
    Lines out;
    for (const SkontoTerm& t : inv.terms)
        out.push_back((t.days ? std::to_string(*t.days) : "-") + " " + D(t.deadline) + " " +
                      t.percent.ToString(t.percent.scale) + " " + t.base.ToString(2) + " " + t.discount.ToString(2) +
                      " " + t.pay.ToString(2));
    return out;
}

// Writes a term's shares as category, rate, discount, net and tax, each share closed by a
// semicolon. "S 19 23.80 20.00 3.80;" is a discount of 23.80 made of 20.00 net and 3.80 tax.
std::string Split(const SkontoTerm& t)
{
    // A term without a split is a result of its own and differs from an empty list of shares,
    // which would give an empty string.
    if (!t.vatSplit)
        return "none";
    std::string s;
    for (const VatShare& v : *t.vatSplit)
        s += v.category + " " + v.rate.ToString(v.rate.scale) + " " + v.discount.ToString() + " " + v.net.ToString() +
             " " + v.tax.ToString() + ";";
    return s;
}

// Runs from the description's words to the digits of the date, with the fixture's own line break
// and indentation, so that replacing it moves text and date together. Any change of layout in the
// fixture must be repeated here.
const std::string kSkontoBlock = "Zahlbar mit 2% Skonto bis</ram:Description>\n        <ram:DueDateDateTime><udt:"
                                 "DateTimeString format=\"102\">20191123";
const std::string kNetBlock = "Zahlbar ohne Abzug bis</ram:Description>\n        <ram:DueDateDateTime><udt:"
                              "DateTimeString format=\"102\">20191213";

// Every row is the same CII fixture with at most a few texts replaced, so a difference in the
// result comes from that replacement. Terms, due date and warnings are compared as a whole, then
// the source of each term.
TEST(EinvoiceForms, SkontoDatedOnlyByItsBlockBesideANetBlock)
{
    const std::string cii = Fixture("cii_skonto_block_date.xml");
    // The swap needs a placeholder because Replaced takes the first match. Writing the net block
    // over the Skonto block directly would leave two net blocks, and the second step would turn
    // the first of them back into the Skonto block.
    const std::string swapped =
        Replaced(Replaced(Replaced(cii, kSkontoBlock, "SWAP"), kNetBlock, kSkontoBlock), "SWAP", kNetBlock);
    // Expected whenever a term took something from the text, even if its deadline came from the
    // structured date. Rows whose term is dropped do not carry it.
    const std::string words = "Skonto aus dem Rechnungstext gelesen – bitte prüfen";
    // Ten days from 13.11.2019 to 23.11.2019, 2 % of 1190.00 is 23.80, and 1190.00 less 23.80
    // leaves 1166.20 to pay.
    const std::string dated = "10 2019-11-23 2 1190.00 23.80 1166.20";
    const struct {
        const char* label;
        std::string bytes;
        Lines terms;
        // The net block's date 13.12.2019 stays the due date in all rows but the one that moves it
        // before the issue date; there it is dropped and the Skonto term survives.
        const char* due;
        // Compared as an ordered list, so the order in which the reader adds its warnings is part
        // of what is checked.
        Lines warnings;
        // Words is expected where the text itself names the deadline, Structured where the
        // deadline is the block's date.
        TermSource source;
    } cases[] = {
        // The rate from the text, the deadline the block's date, the days counted from 13.11.2019.
        {"as written", cii, {dated}, "2019-12-13", {words}, TermSource::Structured},
        {"net block first", swapped, {dated}, "2019-12-13", {words}, TermSource::Structured},
        {"deadline before the issue date",
         Replaced(cii, "20191123", "20191101"),
         {},
         "2019-12-13",
         {"Skonto-Frist vor dem Rechnungsdatum – nicht berücksichtigt"},
         TermSource::Structured},
        {"due date before the issue date",
         Replaced(cii, "20191213", "20191101"),
         {dated},
         "-",
         {"Fälligkeitsdatum vor dem Rechnungsdatum – nicht berücksichtigt", words},
         TermSource::Structured},
        // A percentage by no Skonto word is no rate: both dates are due dates, the latest counts.
        {"no rate",
         Replaced(cii, "Zahlbar mit 2% Skonto bis", "50% Anzahlung, 50% innerhalb eines Monats"),
         {},
         "2019-12-13",
         {},
         TermSource::Structured},
        // Days and date that disagree: the date is the deadline, the days stay as written.
        {"days and date disagree",
         Replaced(cii, "Zahlbar mit 2% Skonto bis", "3% Skonto innerhalb 10 Tagen bis 15.03.2020"),
         {"10 2020-03-15 3 1190.00 35.70 1154.30"},
         "2019-12-13",
         {"Frist: 10 Tage ab Rechnungsdatum wären der 23.11.2019, der Text nennt den 15.03.2020 – bitte prüfen", words},
         TermSource::Words},
        // A written deadline before the issue date: no term, and only that said.
        {"written deadline before the issue date",
         Replaced(cii, "Zahlbar mit 2% Skonto bis", "3% Skonto innerhalb 10 Tagen bis 15.03.2019"),
         {},
         "2019-12-13",
         {"Skonto-Frist vor dem Rechnungsdatum – nicht berücksichtigt"},
         TermSource::Words},
    };
    for (const auto& c : cases) {
        const Invoice inv = MustRead(c.bytes);
        EXPECT_EQ(Terms(inv), c.terms) << c.label;
        EXPECT_EQ(D(inv.dueDate), c.due) << c.label;
        EXPECT_EQ(inv.warnings, c.warnings) << c.label;
        // Does nothing for rows that expect no term, so their source value has no effect; the
        // comparison of Terms above already settles how many terms there are.
        for (const SkontoTerm& t : inv.terms)
            EXPECT_EQ(t.source, c.source) << c.label;
    }
    // The 23.80 includes VAT: divided by 1.19 it gives 20.00 net, and 3.80 of tax remains. at(0)
    // throws if no term was read, which fails the test instead of reading past the end.
    EXPECT_EQ(Split(MustRead(cii).terms.at(0)), "S 19 23.80 20.00 3.80;");
}

// Starts from an invoice of 605.00 issued on 02.03.2026 with 2 % settlement discount: 12.10 off,
// 592.90 to pay. The rows vary where the deadline, the rate, the base or the discount comes from.
TEST(EinvoiceForms, UblSettlementDiscountPercent)
{
    const std::string ubl = Fixture("ubl_settlement.xml");
    // Must match the fixture character for character, since three rows replace this whole element
    // to take the period away or to give it days instead of an end date.
    const std::string period = "<cac:SettlementPeriod><cbc:EndDate>2026-03-12</cbc:EndDate></cac:SettlementPeriod>";
    const struct {
        const char* label;
        std::string bytes;
        // A stated discount wins over the computed one: 12.00 instead of 12.10 leaves 593.00. An
        // amount in the block is the base of the percentage only: 2 % of 300.00 is 6.00, and that
        // is taken off the full 605.00, leaving 599.00.
        Lines terms;
        // With both an end date and days, the end date is the deadline and the days are kept as
        // written: 14 days from 02.03.2026 would be 16.03.2026, not 12.03.2026, and the warning
        // names both.
        Lines warnings;
    } cases[] = {
        {"its period's end", ubl, {"10 2026-03-12 2 605.00 12.10 592.90"}, {}},
        {"its period's days",
         Replaced(ubl, period,
                  "<cac:SettlementPeriod><cbc:DurationMeasure unitCode=\"DAY\">14</cbc:DurationMeasure>"
                  "</cac:SettlementPeriod>"),
         {"14 2026-03-16 2 605.00 12.10 592.90"},
         {}},
        {"end and days disagree",
         Replaced(ubl, "</cbc:EndDate>",
                  "</cbc:EndDate><cbc:DurationMeasure unitCode=\"DAY\">14</cbc:DurationMeasure>"),
         {"14 2026-03-12 2 605.00 12.10 592.90"},
         {"Frist: 14 Tage ab Rechnungsdatum wären der 16.03.2026, der Text nennt den 12.03.2026 – bitte prüfen"}},
        // Without a period the block's own due date is the deadline, and no due date of the invoice.
        {"the block's due date",
         Replaced(ubl, period, "<cbc:PaymentDueDate>2026-03-09</cbc:PaymentDueDate>"),
         {"7 2026-03-09 2 605.00 12.10 592.90"},
         {}},
        {"the discount stated",
         Replaced(ubl, "</cbc:SettlementDiscountPercent>",
                  "</cbc:SettlementDiscountPercent><cbc:SettlementDiscountAmount currencyID=\"EUR\">12.00"
                  "</cbc:SettlementDiscountAmount>"),
         {"10 2026-03-12 2 605.00 12.00 593.00"},
         {}},
        {"the percent of the block's amount",
         Replaced(ubl, "</cbc:SettlementDiscountPercent>",
                  "</cbc:SettlementDiscountPercent><cbc:Amount currencyID=\"EUR\">300.00</cbc:Amount>"),
         {"10 2026-03-12 2 300.00 6.00 599.00"},
         {"Eine Skonto-Angabe mit eigenem Basisbetrag lässt sich nicht nach Steuersätzen aufteilen: welche Sätze "
          "der Betrag umfasst, ist unbekannt."}},
        // A block dated by its due date whose text names the rate.
        {"the rate in the block's text",
         Replaced(Replaced(Replaced(ubl, "Early payment discount", "2% discount until"),
                           "<cbc:SettlementDiscountPercent>2</cbc:SettlementDiscountPercent>", ""),
                  period, "<cbc:PaymentDueDate>2026-03-09</cbc:PaymentDueDate>"),
         {"7 2026-03-09 2 605.00 12.10 592.90"},
         {"Skonto aus dem Rechnungstext gelesen – bitte prüfen"}},
    };
    for (const auto& c : cases) {
        const Invoice inv = MustRead(c.bytes);
        EXPECT_EQ(Terms(inv), c.terms) << c.label;
        // The same for every row: a due date written inside the discount block, such as
        // 09.03.2026, must not replace the invoice's own.
        EXPECT_EQ(D(inv.dueDate), "2026-04-01") << c.label;
        EXPECT_EQ(inv.warnings, c.warnings) << c.label;
        // Stops the test here because the next line indexes the first term, which would be
        // undefined on an empty list.
        ASSERT_EQ(inv.terms.size(), 1u) << c.label;
        EXPECT_EQ(inv.terms[0].source, TermSource::Structured) << c.label;
    }
    // 12.10 divided by 1.21 is 10.00 net, with 2.10 of tax.
    EXPECT_EQ(Split(MustRead(ubl).terms.at(0)), "S 21 12.10 10.00 2.10;");
}

// A due date read from words, with the days and a date that disagree.
TEST(EinvoiceForms, NetTermsFromWords)
{
    // The structured due date is taken out first; otherwise it could supply the date and the words
    // would not be tested.
    const std::string cii =
        Replaced(Fixture("cii_invoice.xml"),
                 "<ram:DueDateDateTime><udt:DateTimeString format=\"102\">20270115</udt:DateTimeString>"
                 "</ram:DueDateDateTime>",
                 "");
    // The Skonto lines of the fixture's payment text. Each row puts its own sentence in their
    // place, so no Skonto term is left to add warnings of its own.
    const std::string lines = "#SKONTO#TAGE=10#PROZENT=3.00#\n#SKONTO#TAGE=20#PROZENT=0.00#\n";
    const std::string read = "Zahlungsziel aus dem Rechnungstext gelesen – bitte prüfen";
    const struct {
        const char* text;
        // Days count from the issue date 16.12.2026: 14 days give 30.12.2026 and 30 days give
        // 15.01.2027. Where the text has both days and a date, the date wins.
        const char* due;
        // A written date before the issue date is read and then dropped, hence two warnings and no
        // due date. The sentence with default interest of 9 % gives neither a date nor a warning.
        Lines warnings;
    } cases[] = {
        {"Zahlungsziel 30 Tage", "2027-01-15", {read}},
        {"Zahlbar ohne Abzug bis 10.01.2027", "2027-01-10", {read}},
        {"payment within 14 days", "2026-12-30", {read}},
        {"Zahlbar innerhalb 30 Tagen netto bis 20.01.2027",
         "2027-01-20",
         {"Frist: 30 Tage ab Rechnungsdatum wären der 15.01.2027, der Text nennt den 20.01.2027 – bitte prüfen", read}},
        {"Zahlbar ohne Abzug bis 01.12.2026",
         "-",
         {read, "Fälligkeitsdatum vor dem Rechnungsdatum – nicht berücksichtigt"}},
        {"Zahlbar innerhalb 14 Tagen, Verzugszinsen 9 %", "-", {}},
    };
    for (const auto& c : cases) {
        // The text serves as input and as the label of a failure, so each row needs a text of its
        // own to be told apart.
        const Invoice inv = MustRead(Replaced(cii, lines, c.text));
        EXPECT_EQ(D(inv.dueDate), c.due) << c.text;
        EXPECT_EQ(inv.warnings, c.warnings) << c.text;
    }
}

// A small UBL invoice whose seller country, date, VAT line and terms vary.
std::string UblWithVat(const std::string& country, const std::string& date, const std::string& category,
                       const std::string& percent, const std::string& taxable, const std::string& tax,
                       const std::string& due, bool terms)
{
    // The common start of the three UBL namespaces. &#115; is an XML character reference for the
    // letter s, so a parser that resolves references sees the plain word "specification" in each
    // namespace.
    const std::string ns = "urn:oasis:names:&#115;pecification:ubl:schema:xsd:";
    // The arguments go into the XML unescaped, so they must not contain markup characters. An
    // empty percent leaves out the whole cbc:Percent element, and without terms there is no
    // payment-terms block; an empty country still leaves its empty element.
    return R"(<Invoice xmlns=")" + ns + R"(Invoice-2" xmlns:cac=")" + ns +
           R"(CommonAggregateComponents-2" xmlns:cbc=")" + ns +
           R"(CommonBasicComponents-2"><cbc:ID>1</cbc:ID><cbc:IssueDate>)" + date +
           R"(</cbc:IssueDate><cbc:DocumentCurrencyCode>EUR</cbc:DocumentCurrencyCode>
<cac:AccountingSupplierParty><cac:Party><cac:PostalAddress><cac:Country><cbc:IdentificationCode>)" +
           country + R"(</cbc:IdentificationCode></cac:Country></cac:PostalAddress>
<cac:PartyLegalEntity><cbc:RegistrationName>Lieferant</cbc:RegistrationName></cac:PartyLegalEntity></cac:Party></cac:AccountingSupplierParty>)" +
           (terms ? "<cac:PaymentTerms><cbc:Note>#SKONTO#TAGE=14#PROZENT=2.00#\n</cbc:Note></cac:PaymentTerms>" : "") +
           R"(<cac:TaxTotal><cac:TaxSubtotal><cbc:TaxableAmount>)" + taxable + "</cbc:TaxableAmount><cbc:TaxAmount>" +
           tax + "</cbc:TaxAmount><cac:TaxCategory><cbc:ID>" + category + "</cbc:ID>" +
           (percent.empty() ? "" : "<cbc:Percent>" + percent + "</cbc:Percent>") +
           "</cac:TaxCategory></cac:TaxSubtotal></cac:TaxTotal><cac:LegalMonetaryTotal><cbc:PayableAmount>" + due +
           "</cbc:PayableAmount></cac:LegalMonetaryTotal></Invoice>";
}

// A missing rate is worked out from tax and taxable amount, and accepted only if it fits the
// seller's country on the issue date. 2048.41 on 10781.09 is 19 % and fits DE in 2026; 160.00 on
// 1000.00 is 16 %, which fits DE on 03.08.2020 but not in 2026.
TEST(EinvoiceForms, VatLineWithoutItsRate)
{
    // Expected when the line is taxed and no rate could be settled, with or without a Skonto term.
    // The exempt category E with no tax does not bring it.
    const std::string noRate = "USt-Satz fehlt in der Aufschlüsselung: keine Aufteilung des Skontos";
    const struct {
        const char* label;
        std::string bytes;
        const char* rate; // of the VAT line
        // "none" means a term that could not be split, "-" an invoice without any term.
        const char* split;
        Lines warnings;
    } cases[] = {
        // 256.59 of Skonto is 215.62 net and 40.97 tax, never 256.59 and 0.00.
        {"standard rate",
         UblWithVat("DE", "2026-03-02", "S", "", "10781.09", "2048.41", "12829.50", true),
         "19",
         "S 19 256.59 215.62 40.97;",
         {}},
        {"the rate of its day",
         UblWithVat("DE", "2020-08-03", "S", "", "1000.00", "160.00", "1160.00", true),
         "16",
         "S 16 23.20 20.00 3.20;",
         {}},
        {"a reduced rate of another country",
         UblWithVat("AT", "2026-03-02", "S", "", "1000.00", "100.00", "1100.00", true),
         "10",
         "S 10 22.00 20.00 2.00;",
         {}},
        {"no rate of the country",
         UblWithVat("DE", "2026-03-02", "S", "", "1000.00", "160.00", "1160.00", true),
         "0",
         "none",
         {noRate}},
        {"no country",
         UblWithVat("", "2026-03-02", "S", "", "1000.00", "190.00", "1190.00", true),
         "0",
         "none",
         {noRate}},
        {"without a Skonto term too",
         UblWithVat("DE", "2026-03-02", "AA", "", "1000.00", "160.00", "1160.00", false),
         "0",
         "-",
         {noRate}},
        {"a category without tax",
         UblWithVat("DE", "2026-03-02", "E", "", "1000.00", "0.00", "1000.00", true),
         "0",
         "E 0 20.00 20.00 0.00;",
         {}},
        {"the rate written",
         UblWithVat("DE", "2026-03-02", "S", "19", "1000.00", "190.00", "1190.00", true),
         "19",
         "S 19 23.80 20.00 3.80;",
         {}},
    };
    for (const auto& c : cases) {
        const Invoice inv = MustRead(c.bytes);
        // Stops before the next line would index an empty list.
        ASSERT_EQ(inv.vat.size(), 1u) << c.label;
        // An unsettled rate also reads as 0, just like the true zero rate of category E. Only the
        // split and the warnings tell the two apart.
        EXPECT_EQ(inv.vat[0].rate.ToString(inv.vat[0].rate.scale), c.rate) << c.label;
        EXPECT_EQ(inv.terms.empty() ? "-" : Split(inv.terms[0]), c.split) << c.label;
        EXPECT_EQ(inv.warnings, c.warnings) << c.label;
    }
}

// Lists the accounts in the invoice's order, each closed by a semicolon, so a duplicate or an
// extra account shows up as well. An account without an IBAN gets "-" instead of a verdict,
// whatever its ibanValid holds.
std::string Accounts(const Invoice& inv)
{
    std::string s;
    for (const PayeeAccount& a : inv.accounts)
        s += "iban=" + a.iban + " id=" + a.id + " bic=" + a.bic + " " +
             (a.iban.empty() ? "-"
              : a.ibanValid  ? "valid"
                             : "invalid") +
             ";";
    return s;
}

TEST(EinvoiceForms, AccountForms)
{
    const std::string ubl = Fixture("ubl_settlement.xml");
    // The fixture's complete account element with its line breaks and indentation. It is replaced
    // as a whole, so nothing of the original IBAN or BIC is left in a row that writes its own.
    const std::string account = "<cac:PayeeFinancialAccount><cbc:ID>NL91ABNA0417164300</cbc:ID>\n      "
                                "<cac:FinancialInstitutionBranch><cac:FinancialInstitution><cbc:ID>ABNANL2A</cbc:ID>"
                                "</cac:FinancialInstitution></cac:FinancialInstitutionBranch>\n    "
                                "</cac:PayeeFinancialAccount>";
    // Holds ubl and account by reference; both outlive it, as the table below is built within the
    // same scope.
    const auto withAccount = [&](const std::string& inner) {
        return Replaced(ubl, account, "<cac:PayeeFinancialAccount>" + inner + "</cac:PayeeFinancialAccount>");
    };
    const std::string cii = Fixture("cii_invoice.xml");
    // Puts payment means with code 58 in front of the first tax element. That tag is the search
    // text and is therefore written again at the end, or the tax element would lose its opening
    // tag.
    const auto ciiWith = [&](const std::string& inner) {
        return Replaced(cii, "<ram:ApplicableTradeTax>",
                        "<ram:SpecifiedTradeSettlementPaymentMeans><ram:TypeCode>58</ram:TypeCode>"
                        "<ram:PayeePartyCreditorFinancialAccount>" +
                            inner +
                            "</ram:PayeePartyCreditorFinancialAccount></ram:SpecifiedTradeSettlementPaymentMeans>"
                            "<ram:ApplicableTradeTax>");
    };
    // The warning shows the IBAN without blanks, so "DE00 1234" and "DE001234" give the same text;
    // this is why two such accounts lead to a single warning.
    const std::string invalid = "Die IBAN 'DE001234' in 'r.xml' ist ungültig.";
    const struct {
        const char* label;
        std::string bytes;
        // An id counts as an IBAN by its scheme or by its form. With the scheme, even "ab12 cd"
        // becomes the invalid IBAN AB12CD; without either, the id is kept as written and the IBAN
        // stays empty. A bank id that is no BIC is dropped, not reported.
        const char* accounts;
        Lines warnings;
    } cases[] = {
        // UBL 2.0 writes the BIC one level down.
        {"BIC of UBL 2.0", ubl, "iban=NL91ABNA0417164300 id= bic=ABNANL2A valid;", {}},
        {"a bank id that is no BIC",
         withAccount("<cbc:ID>NL91ABNA0417164300</cbc:ID><cac:FinancialInstitutionBranch><cac:FinancialInstitution>"
                     "<cbc:ID>ABN AMRO Bank</cbc:ID></cac:FinancialInstitution></cac:FinancialInstitutionBranch>"),
         "iban=NL91ABNA0417164300 id= bic= valid;",
         {}},
        {"the branch's own BIC first",
         withAccount("<cbc:ID>NL91ABNA0417164300</cbc:ID><cac:FinancialInstitutionBranch><cbc:ID>SOGEDEFFXXX</cbc:ID>"
                     "<cac:FinancialInstitution><cbc:ID>ABNANL2A</cbc:ID></cac:FinancialInstitution>"
                     "</cac:FinancialInstitutionBranch>"),
         "iban=NL91ABNA0417164300 id= bic=SOGEDEFFXXX valid;",
         {}},
        {"IBAN in lower case with blanks",
         withAccount("<cbc:ID>nl91 abna 0417 1643 00</cbc:ID>"),
         "iban=NL91ABNA0417164300 id= bic= valid;",
         {}},
        // Other ids are kept as written, with no IBAN warning.
        {"a URL",
         withAccount("<cbc:ID>https://pay.example/Inv/7</cbc:ID>"),
         "iban= id=https://pay.example/Inv/7 bic= -;",
         {}},
        {"an account number", withAccount("<cbc:ID>0532013000</cbc:ID>"), "iban= id=0532013000 bic= -;", {}},
        {"an IBAN by its scheme",
         withAccount("<cbc:ID schemeID=\"IBAN\">ab12 cd</cbc:ID>"),
         "iban=AB12CD id= bic= invalid;",
         {"Die IBAN 'AB12CD' in 'r.xml' ist ungültig."}},
        {"an IBAN by its form",
         withAccount("<cbc:ID>DE00 1234</cbc:ID>"),
         "iban=DE001234 id= bic= invalid;",
         {invalid}},
        // The same invalid IBAN twice: two accounts, one warning.
        {"warned once",
         Replaced(
             withAccount("<cbc:ID>DE00 1234</cbc:ID>"), "</cac:PaymentMeans>",
             "</cac:PaymentMeans><cac:PaymentMeans><cbc:PaymentMeansCode>58</cbc:PaymentMeansCode>"
             "<cac:PayeeFinancialAccount><cbc:ID>DE001234</cbc:ID></cac:PayeeFinancialAccount></cac:PaymentMeans>"),
         "iban=DE001234 id= bic= invalid;iban=DE001234 id= bic= invalid;",
         {invalid}},
        {"CII ProprietaryID",
         ciiWith("<ram:ProprietaryID>0012345678</ram:ProprietaryID>"),
         "iban= id=0012345678 bic= -;",
         {}},
        {"CII ProprietaryID in the form of an IBAN",
         ciiWith("<ram:ProprietaryID>NL91ABNA0417164300</ram:ProprietaryID>"),
         "iban=NL91ABNA0417164300 id= bic= valid;",
         {}},
        {"CII IBANID before ProprietaryID",
         ciiWith("<ram:ProprietaryID>0012345678</ram:ProprietaryID><ram:IBANID>NL91ABNA0417164300</ram:IBANID>"),
         "iban=NL91ABNA0417164300 id= bic= valid;",
         {}},
    };
    for (const auto& c : cases) {
        const Invoice inv = MustRead(c.bytes);
        EXPECT_EQ(Accounts(inv), c.accounts) << c.label;
        EXPECT_EQ(inv.warnings, c.warnings) << c.label;
    }
}

// A missing legal name is replaced by the trading name with a warning and does not count as
// missing. Only without both names is the seller reported in inv.missing.
TEST(EinvoiceForms, SellerNameAndCurrencyCode)
{
    const std::string ubl = Fixture("ubl_settlement.xml");
    // Removing this whole element takes away the seller's legal name, and with it the search text
    // must match the fixture exactly.
    const std::string legal =
        "<cac:PartyLegalEntity><cbc:RegistrationName>Van Dijk Logistics B.V.</cbc:RegistrationName>"
        "</cac:PartyLegalEntity>";
    const struct {
        const char* label;
        std::string bytes;
        const char* seller;
        // The code is kept as the file has it, even when it is reported as invalid. DEM passes
        // without a warning although it has been withdrawn; XYZ does not.
        const char* currency;
        std::vector<MissingField> missing;
        Lines warnings;
    } cases[] = {
        {"the trading name",
         Replaced(ubl, legal, "<cac:PartyName><cbc:Name>Van Dijk</cbc:Name></cac:PartyName>"),
         "Van Dijk",
         "EUR",
         {},
         {"Der Name des Verkäufers fehlt; sein Handelsname 'Van Dijk' wird genommen."}},
        {"no name at all",
         Replaced(ubl, legal, ""),
         "",
         "EUR",
         {MissingField::Seller},
         {"Die Datei 'r.xml' ist unvollständig: es fehlt der Name des Verkäufers"}},
        {"no ISO 4217 code",
         Replaced(ubl, ">EUR</cbc:DocumentCurrencyCode>", ">XYZ</cbc:DocumentCurrencyCode>"),
         "Van Dijk Logistics B.V.",
         "XYZ",
         {MissingField::InvalidCurrency},
         {"Die Datei 'r.xml' ist unvollständig: die Währung 'XYZ' ist kein Währungscode nach ISO 4217"}},
        {"a withdrawn code",
         Replaced(ubl, ">EUR</cbc:DocumentCurrencyCode>", ">DEM</cbc:DocumentCurrencyCode>"),
         "Van Dijk Logistics B.V.",
         "DEM",
         {},
         {}},
    };
    for (const auto& c : cases) {
        const Invoice inv = MustRead(c.bytes);
        EXPECT_EQ(inv.seller, c.seller) << c.label;
        EXPECT_EQ(inv.currency, c.currency) << c.label;
        // Checked apart from the warnings, because a warning alone, as for the trading name, does
        // not make the invoice incomplete.
        EXPECT_EQ(inv.missing, c.missing) << c.label;
        EXPECT_EQ(inv.warnings, c.warnings) << c.label;
    }
}

} // namespace
