// One identity for sellers and invoices, and the journal as a log of events:
// its form and round trip, the earlier form converted once, a torn last
// row, where it lives; the save steps with a failure at each, a run taken
// back, the run a crash left unfinished.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "pay/identity.h"
#include "pay/journal.h"
#include "pay/journal_file.h"
#include "pay/paths.h"
#include "pay/plan.h"
#include "pay/save_run.h"
#include "platform/environment.h"
#include "platform/file_lock.h"
#include "support/pay_fixture.h"
#include "support/temp_dir.h"

using namespace pay;
using namespace payfix;

namespace
{

// Binary mode keeps the byte order mark and each CR LF as they are on disk, which the byte
// comparisons below need. A file that cannot be opened gives an empty text, not an error.
std::string ReadText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Replaces whatever the file held. The unnamed stream is closed at the end of the statement, so
// the text is on disk before the next call reads the file.
void WriteText(const std::string& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

// The two dates lie a week apart, and the execution date is the same as in Runs::Request, so a
// plan made in these tests fits the run it is saved as.
RunSettings Settings()
{
    RunSettings s;
    s.execution = D("2026-03-26");
    s.nextRun = D("2026-04-02");
    return s;
}

// Works on a copy, so `base` can be used for several cases. An empty `iban` keeps the accounts the
// invoice came with, while a given one replaces the whole list. The VAT ID is set in either case,
// also to an empty one.
einvoice::Invoice Seller(einvoice::Invoice inv, const std::string& vatId, const std::string& iban = "")
{
    inv.sellerVatId = vatId;
    if (!iban.empty())
        inv.accounts = {{iban, "", "", true}};
    return inv;
}

// Folds decision and exclusion into one word, so that a table needs a single expected column. The
// exclusion is read only for an excluded invoice; the others become "now" or "later".
std::string Code(const PlannedInvoice& p)
{
    if (p.decision == Decision::Excluded)
        return ExclusionCode(p.exclusion);
    return p.decision == Decision::Now ? "now" : "later";
}

// EXPECT rather than ASSERT, because GoogleTest's fatal assertions cannot be used in a function
// that returns a value. After a failed parse the test therefore goes on with whatever `j` holds.
Journal Parsed(const std::string& text)
{
    Journal j;
    std::string error;
    EXPECT_TRUE(j.Parse(text, "j", error)) << error;
    return j;
}

// A row of the current form for a payment of `run`.
JournalRow Paid(const std::string& run, const std::string& seller, const std::string& vatId, const std::string& number,
                const char* amount, const char* due = nullptr, const std::string& iban = "DE89370400440532013000")
{
    JournalRow r;
    r.date = D("2026-03-20");
    r.run = run;
    r.execution = D("2026-03-20");
    // The file is named after the run: run L1 gives /ablage/L1.xml, which the plan's details
    // shorten to "L1.xml" and RunsOfFile looks up in full.
    r.file = "/ablage/" + run + ".xml";
    r.computer = "pc1";
    r.reference = number;
    r.seller = seller;
    r.vatId = vatId;
    r.number = number;
    r.amount = Dec(amount);
    // Without `due` the row does not know what the invoice asked for. The case of A-1 depends on
    // that: 10.00 paid, 99.00 asked now, and still "already_paid", since there is nothing to
    // compare with.
    if (due)
        r.amountDue = Dec(due);
    r.iban = iban;
    return r;
}

// One input goes through three rules that must not be mixed up. E-100 becomes E100 as a VAT ID, "e
// 100" as a name and "e-100" as a number. So a hyphen is dropped in a VAT ID, separates words in a
// name and counts in a number, where only blanks go. Umlauts are spelled out in names alone.
TEST(Identity, NormalForms)
{
    const struct {
        const char* in;
        const char* vat; // VAT IDs are ASCII: only those letters change case
        const char* name;
        const char* number;
    } cases[] = {
        {"DE 123.456-789", "DE123456789", "de 123 456 789", "de123.456-789"},
        {"de123456789", "DE123456789", "de123456789", "de123456789"},
        {"Müller Bürobedarf GmbH", "MüLLERBüROBEDARFGMBH", "mueller buerobedarf gmbh", "müllerbürobedarfgmbh"},
        {"  MUELLER   BUEROBEDARF GMBH ", "MUELLERBUEROBEDARFGMBH", "mueller buerobedarf gmbh",
         "muellerbuerobedarfgmbh"},
        {"Schmidt & Söhne KG", "SCHMIDT&SöHNEKG", "schmidt und soehne kg", "schmidt&söhnekg"},
        {"Schmidt+Söhne  KG", "SCHMIDT+SöHNEKG", "schmidt und soehne kg", "schmidt+söhnekg"},
        {"Crème Brûlée S.à r.l.", "CRèMEBRûLéESàRL", "creme brulee s a r l", "crèmebrûlées.àr.l."},
        {"Straße\t1", "STRAßE1", "strasse 1", "straße1"},
        {"E-100", "E100", "e 100", "e-100"},
        {"E100", "E100", "e100", "e100"},
        {" re 2026-0815 ", "RE20260815", "re 2026 0815", "re2026-0815"},
        {"", "", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(NormalVatId(c.in), c.vat);
        EXPECT_EQ(NormalName(c.in), c.name);
        EXPECT_EQ(NormalNumber(c.in), c.number);
    }
}

// The order of the criteria matters. Two VAT IDs decide by themselves, even against equal names;
// if one is missing, the names decide; the IBAN counts only when neither side has a VAT ID or a
// name. One IBAN may serve several sellers, as the two factoring names show.
TEST(Identity, SameSeller)
{
    const struct {
        const char* name;
        SellerId a, b;
        bool same;
    } cases[] = {
        {"equal VAT IDs, other names", SellerOf("A", "DE 1", "X"), SellerOf("B", "DE1", "Y"), true},
        {"two VAT IDs differ, same name", SellerOf("A", "DE1", ""), SellerOf("A", "DE2", ""), false},
        {"one VAT ID, same name", SellerOf("Müller GmbH", "DE1", ""), SellerOf("MUELLER GMBH", "", ""), true},
        {"no VAT IDs, same name", SellerOf("a  b", "", "X"), SellerOf("A B", "", "Y"), true},
        {"equal IBAN alone is no identity", SellerOf("Factoring für A", "", "DE89"),
         SellerOf("Factoring für B", "", "DE89"), false},
        {"anonymous, same IBAN", SellerOf("", "", "DE89 01"), SellerOf("", "", "de8901"), true},
        {"anonymous, other IBAN", SellerOf("", "", "DE89"), SellerOf("", "", "DE02"), false},
        {"anonymous and a named one", SellerOf("", "", "DE89"), SellerOf("A", "", "DE89"), false},
        {"empty names never match", SellerOf("", "DE1", ""), SellerOf("", "DE2", ""), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(SameSeller(c.a, c.b), c.same);
        // Asked the other way round as well: the answer must not depend on which seller comes
        // first, for instance when only one of them has a VAT ID.
        EXPECT_EQ(SameSeller(c.b, c.a), c.same);
    }
}

// Within one run: the same invoice planned once when the copies agree (the
// e-invoice rather than a CSV row, XML rather than PDF), held back when they
// differ; a credit note with an invoice's number is a document of its own.
TEST(Identity, CopiesInOneRun)
{
    const einvoice::Invoice base = Invoice("RE-2026-0815", "2380.00", "Müller Bürobedarf GmbH");
    // Has the same VAT ID and amount as the XML copy in its case, so that only `fromPdf` can
    // decide which of the two is paid.
    einvoice::Invoice pdf = Seller(base, "DE123456789");
    pdf.fromPdf = true;
    einvoice::Invoice credit = Invoice("RE-2026-0815", "-2380.00", "Müller Bürobedarf GmbH");
    credit.kind = einvoice::DocumentKind::CreditNote;
    // Differs from `base` in the amount due alone, 2400.00 against 2380.00, which is enough to
    // hold both copies back.
    einvoice::Invoice more = base;
    more.amountDue = Dec("2400.00");
    const struct {
        const char* name;
        std::vector<std::pair<std::string, einvoice::Invoice>> in;
        std::vector<std::string> codes;
    } cases[] = {
        {"with and without VAT ID: the e-invoice is paid",
         {{"liste.csv", base}, {"mueller.xml", Seller(base, "DE 123 456 789")}},
         {"duplicate", "now"}},
        {"XML rather than PDF", {{"m.pdf", pdf}, {"m.xml", Seller(base, "DE123456789")}}, {"duplicate", "now"}},
        {"the name in capitals, the number with blanks",
         {{"a.xml", base}, {"b.xml", Invoice(" re-2026-0815", "2380.00", "MUELLER BUEROBEDARF GMBH")}},
         {"now", "duplicate"}},
        {"another amount: all held back", {{"a.xml", base}, {"b.xml", more}}, {"conflict", "conflict"}},
        {"another IBAN: all held back",
         {{"a.xml", base}, {"b.xml", Seller(base, "", "DE02120300000000202051")}},
         {"conflict", "conflict"}},
        {"an invoice and a credit note of one number", {{"r.xml", base}, {"g.xml", credit}}, {"now", "credit_note"}},
        {"E-100 and E100 are two",
         {{"a.xml", Invoice("E-100", "1.00")}, {"b.xml", Invoice("E100", "1.00")}},
         {"now", "now"}},
        {"a name with two VAT IDs identifies none without one",
         {{"a.xml", Seller(Invoice("1", "1.00", "Filiale"), "DE1")},
          {"b.xml", Seller(Invoice("2", "1.00", "Filiale"), "DE2")},
          {"c.xml", Invoice("3", "1.00", "Filiale")}},
         {"now", "now", "conflict"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // An empty journal, so each exclusion here comes from the copies within the run. The plan
        // keeps the order of the input: in the first case the CSV row stands first and is the
        // "duplicate", the e-invoice behind it is "now".
        const std::vector<PlannedInvoice> plan = PlanRun(c.in, Settings(), {});
        std::vector<std::string> codes;
        for (const PlannedInvoice& p : plan)
            codes.push_back(Code(p));
        // Comparing whole vectors also checks the count: an excluded invoice stays in the plan
        // with its reason and is not dropped.
        EXPECT_EQ(codes, c.codes);
    }
    const std::vector<PlannedInvoice> conflict = PlanRun({{"a.xml", base}, {"b.xml", more}}, Settings(), {});
    // The text lists each copy with its file, amount and IBAN, including the IBAN that is the same
    // in both, so the user can see which value differs.
    EXPECT_EQ(conflict[0].detail, "dieselbe Rechnung steht mehrmals in diesem Lauf, verschieden: a.xml (2.380,00 EUR, "
                                  "IBAN DE89 3704 0044 0532 0130 00); b.xml (2.400,00 EUR, IBAN DE89 3704 0044 0532 "
                                  "0130 00)");
}

// Against the journal: paid, changed since, a changed IBAN found by VAT ID
// or by name, a payment taken back, a name known with two VAT IDs.
TEST(Identity, AgainstTheJournal)
{
    // RE-1 was paid with 4664.80 on an amount due of 4760.00, that is less 95.20. Both figures are
    // needed: a later copy asking for 4760.00 is "already_paid", though that is more than was
    // transferred, and only 5950.00, above the old amount due, is "changed".
    std::vector<JournalRow> rows{
        Paid("L1", "Müller Bürobedarf GmbH", "DE123456789", "RE-1", "4664.80", "4760.00"),
        Paid("L1", "Alt GmbH", "", "A-1", "10.00"),
        Paid("L1", "Filiale", "DE1", "F-1", "1.00"),
        Paid("L1", "Filiale", "DE2", "F-2", "1.00"),
        Paid("L2", "Zurück KG", "", "Z-1", "5.00"),
    };
    // The same row once more, differing only in its event. It has to come after the transfer it
    // takes back, as the journal is read as a sequence of events.
    rows.push_back(rows.back());
    rows.back().event = Event::TakenBack;
    // The rows pass through the journal's text form, so the cases check what a journal file would
    // yield and not the rows in memory.
    const Journal journal = Parsed(JournalHeading() + JournalText(rows));
    const std::string other = "DE02120300000000202051";
    einvoice::Invoice higher = Invoice("RE-1", "5950.00", "Müller Bürobedarf GmbH");
    const struct {
        const char* name;
        einvoice::Invoice inv;
        const char* code;
        const char* detail;
    } cases[] = {
        {"paid, by VAT ID in another spelling", Seller(Invoice(" re-1", "4760.00", "x"), "de 123456789"),
         "already_paid", "im Zahllauf vom 20.03.2026 (L1.xml) 4.664,80 EUR überwiesen"},
        {"paid, by name alone", Invoice("RE-1", "4760.00", "MUELLER BUEROBEDARF GMBH"), "already_paid", ""},
        {"asks for more now", higher, "changed",
         "im Zahllauf vom 20.03.2026 (L1.xml) 4.664,80 EUR überwiesen; die Rechnung nennt jetzt 5.950,00 EUR"},
        {"a lower amount is no change", Invoice("RE-1", "100.00", "Müller Bürobedarf GmbH"), "already_paid", ""},
        {"an old row never gives changed", Invoice("A-1", "99.00", "Alt GmbH"), "already_paid", ""},
        {"new invoice by name, another IBAN", Seller(Invoice("A-2", "1.00", "ALT GMBH"), "", other), "iban_changed",
         "ACHTUNG: IBAN geändert – bisher DE89 3704 0044 0532 0130 00, jetzt DE02 1203 0000 0000 2020 51; vor der "
         "Zahlung beim Lieferanten auf bekanntem Weg nachfragen"},
        {"new invoice by VAT ID, another IBAN", Seller(Invoice("X", "1.00", "anders"), "DE123456789", other),
         "iban_changed", ""},
        {"taken back: open again", Invoice("Z-1", "5.00", "Zurück KG"), "now", ""},
        {"a name with two VAT IDs in the journal", Invoice("F-3", "1.00", "Filiale"), "conflict", ""},
        {"the same name with its VAT ID", Seller(Invoice("F-3", "1.00", "Filiale"), "DE1"), "now", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A plan of one invoice each time, so the cases cannot act as copies of one another. at()
        // throws if the plan comes back empty, where an index would be undefined.
        const PlannedInvoice p = PlanRun({{"r.xml", c.inv}}, Settings(), journal).at(0);
        EXPECT_EQ(Code(p), c.code);
        // An empty `detail` in the table means that the text is not compared, only the code.
        if (*c.detail) {
            EXPECT_EQ(p.detail, c.detail);
        }
    }
    // Let in again: planned as unpaid, and saying so.
    RunSettings again = Settings();
    // The same invoice was "changed" above. With `again` it is planned at its full 5950.00, not at
    // the 1285.20 that would remain after the 4664.80 already transferred; `paidAgain` and the
    // word in the detail are there to point that out.
    again.again = true;
    const PlannedInvoice p = PlanRun({{"r.xml", higher}}, again, journal).at(0);
    EXPECT_EQ(Code(p), "now");
    EXPECT_TRUE(p.paidAgain);
    EXPECT_EQ(p.amount, Dec("5950.00"));
    EXPECT_NE(p.detail.find("erneut"), std::string::npos);
}

// Whatever the journal writes it reads back: odd fields, guards against
// spreadsheet formulas, and the form a German spreadsheet opens.
TEST(JournalForm, RoundTripOfOddFields)
{
    JournalRow odd = Paid("ZALVIMO-1", "", "", "=HYPERLINK(\"x\")", "0.01", "1.00");
    // Blanks at both ends, the separator, a line break and quotes in one field. It survives only
    // if the field is quoted, its quotes are doubled and nothing is trimmed on reading.
    odd.seller = " Müller;\r\n \"GmbH\" ";
    odd.vatId = "+49";
    odd.bic = "-";
    // The apostrophe after \x7f also ends the escape: a hexadecimal escape takes in all
    // hexadecimal digits that follow, and "b" is one.
    odd.source = "@a\x01\x7f'b";
    // Begins with an apostrophe of its own. The guard put before formulas is an apostrophe too, so
    // reading must take off only what writing added.
    odd.reason = "'=schon";
    odd.file = "C:\\Zahlungen\\Lauf;1.xml";
    odd.invoiceDate = D("2026-03-01");
    odd.discount = Dec("0.50");
    odd.discountDeadline = D("2026-03-10");
    odd.payerIban = "DE44500105175407324931";
    // Each share becomes rate:amount, joined by slashes. The rate loses its trailing zeros, the
    // amount keeps two decimals: 5.50 with 1.05 gives "5,5:1,05". The category letter is not
    // written.
    odd.vatSplit = VatSplitText({{"S", Dec("19.00"), Dec("23.80"), {}, {}},
                                 {"S", Dec("5.50"), Dec("1.05"), {}, {}},
                                 {"Z", Dec("0"), Dec("2.00"), {}, {}}});
    EXPECT_EQ(odd.vatSplit, "19:23,80/5,5:1,05/0:2,00");
    // Sets only the event, the dates and the run. The remaining columns are written empty and must
    // come back as the defaults of a fresh row, or the comparison below fails.
    JournalRow saved;
    saved.event = Event::Saved;
    saved.date = D("2026-03-20");
    saved.run = "ZALVIMO-1";
    saved.execution = D("2026-03-20");
    const std::string text = JournalHeading() + JournalText({odd, saved});
    // The byte order mark is a literal of its own because \xBF followed directly by the "E" of the
    // heading would be read as one longer escape.
    EXPECT_TRUE(text.starts_with("\xEF\xBB\xBF"
                                 "Ereignis;Datum;Lauf;Ausführung;Datei;Rechner;Referenz;Lieferant;USt-IdNr;"
                                 "Rechnungsnummer;Rechnungsdatum;Fällig;Skonto;Skontofrist;Betrag;IBAN;BIC;"
                                 "Auftraggeber-IBAN;USt-Aufteilung;Beleg;Grund\r\n"
                                 "überwiesen;20.03.2026;ZALVIMO-1;20.03.2026;\"C:\\Zahlungen\\Lauf;1.xml\";pc1;"
                                 "\"'=HYPERLINK(\"\"x\"\")\";\" Müller;\r\n \"\"GmbH\"\" \";"))
        << text;
    // The columns after the invoice number, in order: invoice date, amount due 1,00, discount
    // 0,50, its deadline and the amount transferred 0,01. A swap of the two amounts would show
    // here.
    EXPECT_NE(text.find(";\"'=HYPERLINK(\"\"x\"\")\";01.03.2026;1,00;0,50;10.03.2026;0,01;"), std::string::npos)
        << text;
    EXPECT_NE(text.find(";'+49;"), std::string::npos);
    EXPECT_TRUE(text.ends_with("\r\n"));
    const Journal j = Parsed(text);
    ASSERT_EQ(j.Rows().size(), 2u);
    // Whole rows are compared, so a field that is lost, trimmed or left with its guard fails the
    // test.
    EXPECT_EQ(j.Rows()[0], odd);
    EXPECT_EQ(j.Rows()[1], saved);
    EXPECT_FALSE(j.OldForm());
    ASSERT_EQ(j.Runs().size(), 1u);
    // Both rows carry the same run id and form one run. The `gespeichert` row marks it as saved
    // but is no payment, so `live` stays at 1.
    EXPECT_TRUE(j.Runs()[0].saved);
    EXPECT_EQ(j.Runs()[0].live, 1u);
    // Compared in its normal forms, the payment is found by the name.
    EXPECT_TRUE(j.LivePaymentOf(SellerOf("MUELLER GMBH", "", ""), "=hyperlink(\"x\")"));
}

TEST(JournalForm, EventsTakeBackAndTornRows)
{
    std::vector<JournalRow> rows{Paid("L1", "A", "", "1", "1.00"), Paid("L1", "A", "", "2", "2.00")};
    JournalRow back = rows[0];
    back.event = Event::TakenBack;
    JournalRow booked = rows[1];
    booked.event = Event::Booked;
    // Rows 0 and 1 are transfers, row 2 takes back the first, row 3 books the second. Booking
    // leaves a payment live, taking back ends it.
    const std::string text = JournalHeading() + JournalText({rows[0], rows[1], back, booked});
    const Journal j = Parsed(text);
    // Fatal, because the next lines index both payments.
    ASSERT_EQ(j.Payments().size(), 2u);
    EXPECT_FALSE(j.Payments()[0].live);
    EXPECT_TRUE(j.Payments()[1].live);
    // The numbers are positions in Rows(): the transfer at 0 and its taking back at 2. The events
    // between and after belong to the other payment.
    EXPECT_EQ(j.EventsOf(j.Payments()[0]), (std::vector<std::size_t>{0, 2}));
    EXPECT_EQ(j.Runs()[0].live, 1u);
    // Only the 2.00 still live is summed; the 1.00 taken back is left out, though its rows stay in
    // the journal.
    EXPECT_EQ(j.Runs()[0].liveSum, Dec("2.00"));
    EXPECT_FALSE(j.Runs()[0].saved);
    EXPECT_EQ(j.RunsOfFile("/ablage/L1.xml").size(), 1u);

    // A last row without its CR LF is torn: left out, and where it starts is
    // where the next writer cuts.
    const std::string whole = JournalText({Paid("L2", "B", "", "3", "3.00")});
    // Cut after one byte, in the middle, and just before the final LF. The last leaves every field
    // and the CR in place, yet the row still counts as torn: only a complete CR LF ends a row.
    for (std::size_t cut : {std::size_t(1), whole.size() / 2, whole.size() - 1}) {
        const Journal torn = Parsed(text + whole.substr(0, cut));
        EXPECT_EQ(torn.Rows().size(), 4u) << cut;
        // Counted in bytes and including the byte order mark, so a writer can cut the file to this
        // length and append.
        EXPECT_EQ(torn.IntactLength(), text.size());
    }
    // Any other damaged row stops the run, naming it: also an amount no
    // transfer can carry, whose sums the program could not compute.
    const std::string huge = JournalText({Paid("L3", "C", "", "4", "1000000000.00")});
    for (const std::string& bad :
         {std::string("überwiesen;20.03.2026\r\n"), "gebucht;20.03.2026" + std::string(19, ';') + "\r\n", huge,
          "bezahlt" + whole.substr(whole.find(';')), "überwiesen;32.03.2026" + whole.substr(whole.find(';', 11))}) {
        Journal damaged;
        std::string error;
        EXPECT_FALSE(damaged.Parse(text + bad + whole, "zahllaeufe.csv", error)) << bad;
        EXPECT_EQ(error, "Das Journal 'zahllaeufe.csv' ist in Zeile 6 beschädigt; es wird nichts überwiesen, bis die "
                         "Zeile berichtigt ist.");
    }
}

// The journal in a folder of its own, with an invoice folder's runs saved
// by the same steps as the command's.
class Runs : public ::testing::Test
{
protected:
    std::string JournalPath() const { return m_dir.Path("zahllaeufe.csv"); }
    // Looked up anew on each call. The `false` means that a missing folder is an error and is not
    // created.
    JournalPlace Place() const
    {
        JournalPlace place;
        std::string error;
        EXPECT_TRUE(LocateJournal(JournalPath(), false, place, error)) << error;
        return place;
    }
    // A journal file that does not exist reads as an empty journal. The failure cases need this,
    // as they delete the file and a run stopped early may not have made a new one.
    Journal Read() const
    {
        Journal j;
        std::string error;
        EXPECT_TRUE(ReadJournal(Place(), j, error)) << error;
        return j;
    }
    // `today` is the day before `execution`, so a test can tell which of the two dates a row
    // carries. The wait of 50 ms keeps the test with a held lock short.
    SaveRequest Request(const std::string& file) const
    {
        SaveRequest r;
        r.file = m_dir.Path(file);
        r.payer = {"Muster Handel GmbH", "DE44500105175407324931", ""};
        r.execution = D("2026-03-26");
        r.today = D("2026-03-25");
        r.createdAt = "2026-03-25T09:00:00";
        r.journal = Place();
        r.wait = std::chrono::milliseconds(50);
        return r;
    }
    // RE-1 is paid less 2 percent: 1190.00 - 23.80 = 1166.20. With the 250.00 of S-7 a run comes
    // to 1416.20, the sum in the messages below.
    static std::vector<std::pair<std::string, einvoice::Invoice>> Invoices()
    {
        einvoice::Invoice m = Invoice("RE-1", "1190.00", "Müller GmbH");
        WithTerm(m, "2026-03-30", "2");
        m.terms[0].vatSplit = std::vector<einvoice::VatShare>{{"S", Dec("19"), Dec("23.80"), {}, {}}};
        return {{"m.xml", m}, {"s.xml", Invoice("S-7", "250.00", "Schmidt KG")}};
    }
    // The plan is made inside the callback, from the journal SaveRun passes in, not from one read
    // beforehand. That is how a second Save of the same invoices finds them paid and ends with
    // Nothing.
    SaveOutcome Save(const SaveRequest& r) const
    {
        return SaveRun(r, [](const Journal& j, std::string&) { return PlanRun(Invoices(), Settings(), j); });
    }
    bool Exists(const std::string& name) const { return std::filesystem::exists(m_dir.Path(name)); }
    // Looks at the top folder only, where the transfer files go. Each comparison adds 0 or 1 to
    // the count.
    std::size_t Temporaries() const
    {
        std::size_t n = 0;
        for (const auto& e : std::filesystem::directory_iterator(m_dir.Dir()))
            n += e.path().filename().string().ends_with(".tmp");
        return n;
    }

    TempDir m_dir{"runs"};
};

// What a failure leaves depends on how far the run got. Up to JournalRows there is nothing to
// undo. At Name the two transfer rows are already in the journal, so two rows taking them back are
// added. At Saved the file has its name and the payments stand, so the run is reported as saved
// though its last row is missing.
TEST_F(Runs, TheStepsInOrderAndAFailureAtEach)
{
    const struct {
        SaveStep fails;
        SaveStatus status;
        bool file;               // the transfer file has its name afterwards
        std::size_t transferred; // `überwiesen` rows
        std::size_t takenBack;   // `zurückgenommen` rows
        bool saved;              // `gespeichert`
    } cases[] = {
        {SaveStep::Lock, SaveStatus::Failed, false, 0, 0, false},
        {SaveStep::TemporaryFile, SaveStatus::Failed, false, 0, 0, false},
        {SaveStep::JournalRows, SaveStatus::Failed, false, 0, 0, false},
        {SaveStep::Name, SaveStatus::Failed, false, 2, 2, false},
        {SaveStep::Saved, SaveStatus::Saved, true, 2, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.fails));
        // Each case starts without a journal, so that the counts are its own. With the rows of the
        // failed Name case kept, the next case would find four transfers instead of two.
        std::filesystem::remove(JournalPath());
        std::filesystem::remove(m_dir.Path("lauf.xml"));
        std::vector<SaveStep> steps;
        SaveRequest r = Request("lauf.xml");
        // Called with each step. Returning false makes that step fail, and the list shows how far
        // the run went.
        r.check = [&](SaveStep step) {
            steps.push_back(step);
            return step != c.fails;
        };
        const SaveOutcome out = Save(r);
        EXPECT_EQ(out.status, c.status) << out.message;
        // No further step is asked for after the failed one.
        EXPECT_EQ(steps.back(), c.fails);
        EXPECT_EQ(Exists("lauf.xml"), c.file);
        EXPECT_EQ(Temporaries(), 0u);
        const Journal j = Read();
        std::size_t transferred = 0, takenBack = 0;
        for (const JournalRow& row : j.Rows()) {
            transferred += row.event == Event::Transferred;
            takenBack += row.event == Event::TakenBack;
        }
        EXPECT_EQ(transferred, c.transferred);
        EXPECT_EQ(takenBack, c.takenBack);
        // The test for an empty list comes first, since Runs()[0] does not exist when the failure
        // came before any row was written.
        EXPECT_EQ(!j.Runs().empty() && j.Runs()[0].saved, c.saved);
        // Nothing the failed run wrote counts as paid.
        if (c.status != SaveStatus::Saved) {
            // There are no payments after the first three failures. After the failed Name they
            // exist but have been taken back.
            EXPECT_TRUE(j.Payments().empty() || !j.Payments()[0].live);
        }
    }
    // All steps, in the order the command and the window take them.
    std::filesystem::remove(JournalPath());
    // Begins again without a journal: the last case of the table succeeded, so the two invoices
    // would otherwise count as paid and there would be nothing to save.
    std::vector<SaveStep> steps;
    SaveRequest r = Request("ganz.xml");
    r.check = [&](SaveStep step) { return steps.push_back(step), true; };
    const SaveOutcome out = Save(r);
    ASSERT_EQ(out.status, SaveStatus::Saved) << out.message;
    EXPECT_EQ(steps, (std::vector<SaveStep>{SaveStep::Lock, SaveStep::TemporaryFile, SaveStep::JournalRows,
                                            SaveStep::Name, SaveStep::Saved}));
    EXPECT_EQ(out.message, "Die Datei 'ganz.xml' enthält 2 Überweisungen über 1.416,20 EUR.");
#ifdef ZALVIMO_XSD_DIR
    EXPECT_EQ(SchemaErrors(r.file, "09"), "");
#endif
    const Journal j = Read();
    const Journal::Run& run = j.Runs().back();
    EXPECT_TRUE(run.saved);
    // One id serves as the message id, as the run in the journal and as PmtInfId in the transfer
    // file, so a file can be matched with its rows.
    EXPECT_EQ(run.id, out.messageId);
    EXPECT_EQ(run.file, AbsoluteName(r.file));
    EXPECT_NE(ReadText(r.file).find("<PmtInfId>" + out.messageId + "</PmtInfId>"), std::string::npos);
    // A run holds positions in Payments(), and RowOf leads from a payment to its transfer row. The
    // first one is RE-1, as the rows follow the plan.
    const JournalRow& m = j.RowOf(j.Payments()[j.Runs().back().payments[0]]);
    EXPECT_EQ(m.vatSplit, "19:23,80");
    EXPECT_EQ(m.amountDue, Dec("1190.00"));
    EXPECT_EQ(m.discount, Dec("23.80"));
    EXPECT_EQ(m.payerIban, "DE44500105175407324931");
    // The day of saving, not the execution date of 26 March.
    EXPECT_EQ(m.date, D("2026-03-25"));
    // The same invoices again: all paid, nothing to save.
    EXPECT_EQ(Save(Request("wieder.xml")).status, SaveStatus::Nothing);
    EXPECT_FALSE(Exists("wieder.xml"));
}

TEST_F(Runs, ALockedJournalWaitsAndGivesUpWithoutWriting)
{
    platform::FileLock other;
    // A second holder of the lock within the same process, standing in for another run on the same
    // journal.
    ASSERT_EQ(other.Lock(Place().lock, std::chrono::milliseconds(0)), platform::LockResult::Locked);
    const SaveOutcome out = Save(Request("lauf.xml"));
    EXPECT_EQ(out.status, SaveStatus::Busy);
    EXPECT_EQ(out.message, "Das Journal '" + JournalPath() +
                               "' wird gerade von einem anderen Zahllauf benutzt. Bitte versuchen Sie es gleich noch "
                               "einmal.");
    EXPECT_FALSE(Exists("lauf.xml"));
    EXPECT_FALSE(Exists("zahllaeufe.csv"));
    // There is no run "x", yet the answer is Busy and not Unknown: the lock is taken before the
    // run is looked for.
    EXPECT_EQ(TakeBackRun(Place(), "x", D("2026-03-25"), std::chrono::milliseconds(10)).status, TakeBackOutcome::Busy);
    other.Unlock();
    EXPECT_EQ(Save(Request("lauf.xml")).status, SaveStatus::Saved);
    // The lock file remains after the run; its existence alone does not mean that the journal is
    // in use.
    EXPECT_TRUE(Exists("zahllaeufe.lock"));
}

// The earlier form is converted by the first writer, in one step, its text
// kept beside it; a torn last row is cut off by the next writer.
TEST_F(Runs, EarlierFormConvertedOnceAndTornRowsCut)
{
    // Six columns, ISO dates, a decimal point, plain LF and no byte order mark, unlike the current
    // form in each of these.
    const std::string old = "Ausführung;Lieferant;USt-IdNr;Rechnungsnummer;Betrag;IBAN\n"
                            "2026-03-01;Alt GmbH;;A-1;10.00;DE89370400440532013000\n";
    WriteText(JournalPath(), old);
    ASSERT_EQ(Save(Request("lauf.xml")).status, SaveStatus::Saved);
    EXPECT_EQ(ReadText(m_dir.Path("zahllaeufe-1.csv")), old);
    const Journal j = Read();
    EXPECT_FALSE(j.OldForm());
    // One row converted, two transfers and the `gespeichert` row of the new run.
    EXPECT_EQ(j.Rows().size(), 4u);
    EXPECT_EQ(j.Rows()[0].seller, "Alt GmbH");
    EXPECT_EQ(j.Rows()[0].execution, D("2026-03-01"));

    const std::string before = ReadText(JournalPath());
    // A row that breaks off within the run id, without its CR LF.
    WriteText(JournalPath(), before + "überwiesen;25.03.2026;ZALV");
    // A new invoice is needed here: those of Invoices() are paid by now, and a run with nothing to
    // save would not write to the journal.
    std::vector<std::pair<std::string, einvoice::Invoice>> one{{"n.xml", Invoice("N-1", "5.00", "Neu KG")}};
    const SaveOutcome out = SaveRun(
        Request("neu.xml"), [&](const Journal& locked, std::string&) { return PlanRun(one, Settings(), locked); });
    ASSERT_EQ(out.status, SaveStatus::Saved) << out.message;
    const std::string after = ReadText(JournalPath());
    EXPECT_TRUE(after.starts_with(before));
    // The first "ZALV" after the old text must belong to the new message id. If the torn piece
    // were still there, it would be found first and the positions would differ.
    EXPECT_EQ(after.find("ZALV", before.size()), after.find(out.messageId, before.size()));
    // The four rows from before, one transfer and its `gespeichert` row. The torn row adds none.
    EXPECT_EQ(Read().Rows().size(), 6u);
    // The journal already has the current form, so this run converts nothing and keeps no second
    // copy.
    EXPECT_FALSE(Exists("zahllaeufe-2.csv"));
}

TEST_F(Runs, TakenBackByFileOrIdAndNeverTwice)
{
    const SaveOutcome first = Save(Request("lauf.xml"));
    ASSERT_EQ(first.status, SaveStatus::Saved);
    const TakeBackOutcome unknown = TakeBackRun(Place(), m_dir.Path("anders.xml"), D("2026-03-27"));
    EXPECT_EQ(unknown.status, TakeBackOutcome::Unknown);
    EXPECT_EQ(unknown.message, "Einen Zahllauf '" + m_dir.Path("anders.xml") + "' kennt das Journal nicht.");

    const std::string file = AbsoluteName(m_dir.Path("lauf.xml"));
    const TakeBackOutcome done = TakeBackRun(Place(), m_dir.Path("lauf.xml"), D("2026-03-27"));
    ASSERT_EQ(done.status, TakeBackOutcome::Done) << done.message;
    EXPECT_EQ(done.message, "Zahllauf vom 26.03.2026 (" + file +
                                ") zurückgenommen: 2 Überweisungen über 1.416,20 EUR sind wieder offen. Die Datei "
                                "heißt jetzt 'lauf.xml.zurueckgenommen'.");
    EXPECT_FALSE(Exists("lauf.xml"));
    EXPECT_TRUE(Exists("lauf.xml.zurueckgenommen"));
    // Read after the run was taken back, to show that the second attempt adds no row.
    const std::string journal = ReadText(JournalPath());
    EXPECT_EQ(TakeBackRun(Place(), first.messageId, D("2026-03-27")).status, TakeBackOutcome::Unknown);
    EXPECT_EQ(ReadText(JournalPath()), journal); // nothing changes

    // Open again: the next run pays them, under the same file name; taken
    // back by its id, the file goes to the next free name.
    const SaveOutcome second = Save(Request("lauf.xml"));
    // The name is refused although the file itself has been renamed: in the journal lauf.xml still
    // belongs to the first run. The invoices are open again, so the next attempt succeeds under
    // another name.
    ASSERT_EQ(second.status, SaveStatus::Exists) << second.message;
    EXPECT_EQ(second.message,
              "Die Datei 'lauf.xml' gehört zum Zahllauf vom 26.03.2026. Bitte wählen Sie einen anderen Namen.");
    const SaveOutcome third = Save(Request("lauf2.xml"));
    ASSERT_EQ(third.status, SaveStatus::Saved);
    // Occupies the name the file would get, so the taking back must move on to "-2" and leave this
    // one untouched.
    WriteText(m_dir.Path("lauf2.xml.zurueckgenommen"), "schon da");
    const TakeBackOutcome byId = TakeBackRun(Place(), third.messageId, D("2026-03-27"));
    ASSERT_EQ(byId.status, TakeBackOutcome::Done) << byId.message;
    EXPECT_TRUE(Exists("lauf2.xml.zurueckgenommen-2"));
    EXPECT_EQ(ReadText(m_dir.Path("lauf2.xml.zurueckgenommen")), "schon da");
    const Journal after = Read();
    for (const Journal::Payment& p : after.Payments())
        EXPECT_FALSE(p.live);
}

// A crash after the rows and before the name: the next run names the run,
// removes what it left, and the run can be taken back.
TEST_F(Runs, ARunACrashLeftIsNamedAndItsLeftoversGo)
{
    // A run saved to its end, which must not appear among the unfinished ones below.
    ASSERT_EQ(Save(Request("fertig.xml")).status, SaveStatus::Saved);
    // Transfer rows without a `gespeichert` row and without a file of that name are what marks a
    // run as broken off.
    std::vector<JournalRow> rows = {Paid("ZALVIMO-ALT", "Weg GmbH", "", "W-1", "7.00")};
    rows[0].execution = D("2026-03-19");
    rows[0].file = AbsoluteName(m_dir.Path("weg.xml"));
    rows[0].computer = platform::ComputerName();
    // The same unfinished state, but from another computer. Only runs of this computer are
    // reported, so `unfinished` holds a single entry.
    JournalRow stranger = rows[0];
    stranger.run = "ZALVIMO-FREMD";
    stranger.computer = "anderer-pc";
    WriteText(JournalPath(), ReadText(JournalPath()) + JournalText({rows[0], stranger}));
    // The temporary file of weg.xml as the broken-off run would leave it. The next run has to
    // remove it, though it writes a different file.
    WriteText(m_dir.Path(".weg.xml.2147483632-0.tmp"), "halb");

    std::vector<std::pair<std::string, einvoice::Invoice>> one{{"n.xml", Invoice("N-1", "5.00", "Neu KG")}};
    const SaveOutcome out = SaveRun(
        Request("neu.xml"), [&](const Journal& locked, std::string&) { return PlanRun(one, Settings(), locked); });
    ASSERT_EQ(out.status, SaveStatus::Saved) << out.message;
    EXPECT_EQ(out.unfinished, (std::vector<std::string>{
                                  "Der Zahllauf vom 19.03.2026 wurde nicht zu Ende gespeichert; seine Datei gibt es "
                                  "nicht. Nehmen Sie ihn zurück: skonto zahllauf --zuruecknehmen ZALVIMO-ALT"}));
    EXPECT_EQ(Temporaries(), 0u);
    const TakeBackOutcome back = TakeBackRun(Place(), "ZALVIMO-ALT", D("2026-03-27"));
    EXPECT_EQ(back.status, TakeBackOutcome::Done);
    // No new file name at the end of the message, as there was no file to rename.
    EXPECT_EQ(back.message, "Zahllauf vom 19.03.2026 (" + rows[0].file +
                                ") zurückgenommen: 1 Überweisung über 7,00 EUR ist wieder offen.");
}

TEST_F(Runs, WhereTheJournalIsAndWhereNot)
{
    JournalPlace place;
    std::string error;
    const std::string missing = m_dir.Path("fehlt/zahllaeufe.csv");
    // It is the folder that is missing here. That is an error and not an empty journal, because a
    // first run on an unconnected drive would forget all earlier payments.
    EXPECT_FALSE(LocateJournal(missing, false, place, error));
    EXPECT_EQ(error, "Das Journal '" + missing + "' ist nicht erreichbar (ist das Netzlaufwerk verbunden?)");
    Journal loaded;
    EXPECT_FALSE(loaded.Load(missing, error));
    EXPECT_TRUE(loaded.Load(m_dir.Path("noch-keins.csv"), error)) << error; // the first run
    EXPECT_TRUE(loaded.Rows().empty());
    // The user's own data folder is made.
    EXPECT_TRUE(LocateJournal(m_dir.Path("daten/zalvimo/zahllaeufe.csv"), true, place, error)) << error;
    EXPECT_TRUE(std::filesystem::is_directory(m_dir.Path("daten/zalvimo")));
    // The lock has the journal's name with .lock in place of .csv, in the same folder.
    EXPECT_EQ(place.lock, AbsoluteName(m_dir.Path("daten/zalvimo/zahllaeufe.lock")));

    std::error_code ec;
    std::filesystem::create_directory(m_dir.Path("share"));
    // The error code form, because not every system lets an ordinary user create links; Windows
    // may require a special right. The rest of the test is then skipped, and the checks above have
    // already run.
    std::filesystem::create_symlink(m_dir.Path("share/zahllaeufe.csv"), m_dir.Path("link.csv"), ec);
    if (ec)
        GTEST_SKIP() << "no symbolic links here";
    // A link that points nowhere (the share not mounted) is not an empty journal.
    std::filesystem::create_symlink(m_dir.Path("nirgends/zahllaeufe.csv"), m_dir.Path("tot.csv"));
    EXPECT_FALSE(LocateJournal(m_dir.Path("tot.csv"), false, place, error));
    EXPECT_NE(error.find("nicht erreichbar"), std::string::npos);
    // A link to a journal: read and written where it points, the lock beside
    // that file, and the link stays a link.
    WriteText(m_dir.Path("share/zahllaeufe.csv"), "");
    ASSERT_TRUE(LocateJournal(m_dir.Path("link.csv"), false, place, error)) << error;
    EXPECT_EQ(place.lock, AbsoluteName(m_dir.Path("share/zahllaeufe.lock")));
    SaveRequest r = Request("lauf.xml");
    // Request() fills in the journal of the test folder, so the place found through the link has
    // to be set by hand.
    r.journal = place;
    ASSERT_EQ(Save(r).status, SaveStatus::Saved);
    // Replacing the journal under the link's own name would put a file where the link was, and the
    // runs would no longer reach the shared journal.
    EXPECT_TRUE(std::filesystem::is_symlink(m_dir.Path("link.csv")));
    EXPECT_NE(ReadText(m_dir.Path("share/zahllaeufe.csv")).find("gespeichert;"), std::string::npos);
}

} // namespace
