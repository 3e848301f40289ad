// The payment proposal the window shows: which rows are checked and which
// can be, the hint per row, confirmations, re-planning against a newer
// journal, the totals; and saving a run for the command and for the window.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "pay/journal_file.h"
#include "pay/proposal.h"
#include "pay/save_run.h"
#include "pay/wording.h"
#include "support/pay_fixture.h"
#include "support/temp_dir.h"

using namespace pay;
using namespace payfix;

namespace
{

using Invoices = std::vector<std::pair<std::string, einvoice::Invoice>>;

// E = Thursday 26 March 2026, N = 2 April 2026.
RunSettings Settings()
{
    RunSettings s;
    // Together with nextRun this settles which dated rows are paid now: a latest execution before
    // 2 April is due in this run (27.03., 30.03.), one after it waits (09.04., 29.04.).
    s.execution = D("2026-03-26");
    s.nextRun = D("2026-04-02");
    return s;
}

const char* kJournalHeader = "Ausführung;Lieferant;USt-IdNr;Rechnungsnummer;Betrag;IBAN\n";
// Knows the fixture invoices' IBAN, so their rows carry no "neue IBAN".
const char* kKnownIban = "2026-03-01;Andere GmbH;;X-1;10.00;DE89370400440532013000\n";

// Rows are put straight behind the header, so each must end with its own line break. EXPECT_TRUE
// is used because gtest's fatal ASSERT macros only compile in functions that return void; after a
// failed Parse the caller goes on with whatever the journal holds.
Journal JournalOf(const std::string& rows)
{
    Journal j;
    std::string error;
    EXPECT_TRUE(j.Parse(kJournalHeader + rows, "test", error)) << error;
    return j;
}

// Binary mode keeps the line ends as they are in the file, so the result can be compared byte for
// byte. A file that cannot be opened gives an empty string, not a failure.
std::string ReadText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

JournalPlace PlaceOf(const std::string& path)
{
    JournalPlace place;
    std::string error;
    EXPECT_TRUE(LocateJournal(path, true, place, error)) << error;
    return place;
}

Journal LoadJournal(const std::string& path)
{
    Journal j;
    std::string error;
    EXPECT_TRUE(ReadJournal(PlaceOf(path), j, error)) << error << "\n" << ReadText(path);
    return j;
}

// Saves `plan` as it is, whatever the journal under the lock says.
SaveOutcome Save(const SaveRequest& request, const std::vector<PlannedInvoice>& plan)
{
    // SaveRun asks a callback for the plan and hands it a journal and an error text. Both go
    // unused here, so this callback drops no row that was paid before or has a changed IBAN.
    return SaveRun(request, [&](const Journal&, std::string&) { return plan; });
}

// The three e-invoices of the README's worked example: Müller and Schmidt
// with Skonto now, Kaiser later (latest execution 09.04.2026).
Invoices FixtureFolder()
{
    Invoices out;
    for (const char* name : {"mueller.xml", "schmidt.xml", "kaiser.xml"}) {
        const std::string file = std::string(ZALVIMO_FIXTURES) + "/zahllauf/" + name;
        const einvoice::ReadResult r = einvoice::ReadInvoiceFile(file);
        EXPECT_TRUE(r.invoice) << file;
        if (r.invoice)
            out.emplace_back(file, *r.invoice);
    }
    return out;
}

// Finds a row by invoice number, so no test depends on the order of the folder. An unknown number
// fails the test but still returns 0, so the caller goes on with the first row and needs a list
// that is not empty.
std::size_t RowOf(const Proposal& p, const std::string& number)
{
    for (std::size_t i = 0; i < p.Rows().size(); ++i)
        if (p.Rows()[i].number == number)
            return i;
    ADD_FAILURE() << "no row " << number;
    return 0;
}

} // namespace

// Each case plans one invoice alone: the same R-1 over 1000.00 without a due date, changed by
// setup, against a journal of kKnownIban and the case's own rows. A difference in the row
// therefore comes from that one change.
TEST(Proposal, ChecksAndHintsPerSituation)
{
    // The three flags form four patterns: payable now (true, false, true), later (true, false,
    // false), excluded (all false), and paid before or IBAN changed (true, true, false), which
    // stay unchecked until the user agrees.
    const struct Case {
        const char* name;
        std::function<void(einvoice::Invoice&)> setup;
        std::string journal; // rows besides kKnownIban
        bool checkable, confirm, checked;
        std::string hint;
        const char* latest; // "" none; "sofort" immediately
    } cases[] = {
        {"Skonto now", [](auto& i) { WithTerm(i, "2026-03-30", "2"); }, "", true, false, true, "Skonto 2,00 %",
         "2026-03-27"},
        {"due now", [](auto& i) { i.dueDate = D("2026-03-31"); }, "", true, false, true, "fällig", "2026-03-30"},
        {"overdue", [](auto& i) { i.dueDate = D("2026-03-02"); }, "", true, false, true, "überfällig", "sofort"},
        {"no date: due at once", [](auto&) {}, "", true, false, true, "sofort fällig", "sofort"},
        {"later", [](auto& i) { i.dueDate = D("2026-04-30"); }, "", true, false, false, "später", "2026-04-29"},
        {"new IBAN beside a payment",
         [](auto& i) {
             // An IBAN the journal does not hold adds "neue IBAN" to the hint but neither unchecks
             // the row nor asks. That is so for a seller without earlier payments; with one to
             // another IBAN the row needs confirmation, as in the case "IBAN changed".
             i.accounts = {{"DE75512108001245126199", "", "", true}}, i.dueDate = D("2026-03-31");
         },
         "", true, false, true, "fällig, neue IBAN", "2026-03-30"},
        {"credit note", [](auto& i) { i.amountDue = Dec("-50.00"); }, "", false, false, false, "Gutschrift", "sofort"},
        {"direct debit", [](auto& i) { i.paymentMeansCode = "59"; }, "", false, false, false, "Lastschrift", "sofort"},
        {"cash", [](auto& i) { i.paymentMeansCode = "10"; }, "", false, false, false, "keine Überweisung", "sofort"},
        {"other currency", [](auto& i) { i.currency = "CHF"; }, "", false, false, false, "andere Währung", "sofort"},
        {"no IBAN", [](auto& i) { i.accounts.clear(); }, "", false, false, false, "IBAN fehlt", "sofort"},
        {"invalid IBAN",
         [](auto& i) {
             // Check digits of an IBAN run from 02 to 98, so DE00 cannot be valid. The account's
             // last field is false to match.
             i.accounts = {{"DE00370400440532013000", "", "", false}};
         },
         "", false, false, false, "IBAN ungültig", "sofort"},
        {"incomplete", [](auto& i) { i.number.clear(); }, "", false, false, false, "unvollständig", ""},
        {"nothing due", [](auto& i) { i.amountDue = Dec("0.00"); }, "", false, false, false, "nichts zu zahlen",
         "sofort"},
        {"paid before", [](auto&) {}, "2026-03-12;Müller GmbH;;R-1;1000.00;DE89370400440532013000\n", true, true, false,
         "bereits überwiesen am 12.03.2026", "sofort"},
        {"IBAN changed", [](auto&) {}, "2026-03-12;Müller GmbH;;R-0;10.00;DE02120300000000202051\n", true, true, false,
         "IBAN geändert: bisher DE02 1203 0000 0000 2020 51", "sofort"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        einvoice::Invoice inv = Invoice("R-1", "1000.00");
        c.setup(inv);
        Proposal p;
        // kKnownIban is a payment to Andere GmbH, so it makes the fixture's IBAN known without
        // making R-1 paid or giving its seller an earlier IBAN.
        p.Plan({{"r.xml", inv}}, Settings(), JournalOf(kKnownIban + c.journal));
        const ProposalRow& row = p.Rows().at(0);
        EXPECT_EQ(row.checkable, c.checkable);
        EXPECT_EQ(row.needsConfirmation, c.confirm);
        EXPECT_EQ(row.checked, c.checked);
        EXPECT_EQ(row.hint, c.hint);
        EXPECT_EQ(row.immediately, std::string(c.latest) == "sofort");
        // Only a real date starts with "20"; "" and "sofort" both expect no latest execution. They
        // differ in `immediately` above: the incomplete invoice has neither a date nor that flag.
        if (std::string(c.latest).starts_with("20"))
            EXPECT_EQ(row.latestExecution, D(c.latest));
        else
            EXPECT_FALSE(row.latestExecution);
        EXPECT_EQ(p.ConfirmationText(0).empty(), !c.confirm);
    }

    // The second of two equal invoices.
    Proposal twice;
    twice.Plan({{"a.xml", Invoice("R-1", "10.00")}, {"b.xml", Invoice("R-1", "10.00")}}, Settings(), {});
    EXPECT_EQ(twice.Rows()[1].hint, "doppelt");
    EXPECT_FALSE(twice.Rows()[1].checkable);
    // Confirmed is passed as true, yet consent does not open an excluded row. Index 2 is past the
    // two rows and is answered the same way.
    EXPECT_EQ(twice.SetChecked(1, true, true), Proposal::Toggle::NotCheckable);
    EXPECT_EQ(twice.SetChecked(2, true, true), Proposal::Toggle::NotCheckable);
}

TEST(Proposal, ColumnsOfTheFixtureFolder)
{
    Proposal p;
    p.Plan(FixtureFolder(), Settings(), {});
    ASSERT_EQ(p.Rows().size(), 3u);
    const ProposalRow& kaiser = p.Rows()[RowOf(p, "K-2026-0042")];
    EXPECT_EQ(kaiser.supplier, "Kaiser Holz GmbH");
    // The latest execution is one day before the deadline: Friday 10 April gives Thursday 9 April.
    // That lies after the next run on 2 April, hence "später".
    EXPECT_EQ(kaiser.deadline, D("2026-04-10"));
    EXPECT_EQ(kaiser.latestExecution, D("2026-04-09"));
    EXPECT_EQ(kaiser.amount, Dec("1190.00"));
    EXPECT_EQ(kaiser.discount, Dec("23.80"));
    EXPECT_EQ(kaiser.transfer, Dec("1166.20"));
    EXPECT_EQ(kaiser.hint, "später, neue IBAN");
    EXPECT_EQ(p.Rows()[RowOf(p, "RE-2026-0815")].hint, "Skonto 2,00 %, neue IBAN");

    const RunTotals t = p.Totals();
    // Kaiser is unchecked and counts in none of the sums. The amount is what is transferred after
    // Skonto, so 3696.62 + 87.58 = 3784.20 is what the two checked invoices ask for.
    EXPECT_EQ(t.transfers, 2u);
    EXPECT_EQ(t.amount, Dec("3696.62"));
    EXPECT_EQ(t.discount, Dec("87.58"));
}

// Both rows can wait past the next run, so the plan leaves them unchecked. Checking one turns it
// into a payment on the execution date, and Checked() and Totals() have to agree on its amount.
TEST(Proposal, LaterRowCheckedIsPaidNowWithTheTermOfTheExecutionDate)
{
    einvoice::Invoice withTerm = Invoice("L-1", "1000.00");
    WithTerm(withTerm, "2026-04-14", "2").dueDate = D("2026-04-30");
    einvoice::Invoice inFull = Invoice("L-2", "500.00");
    inFull.dueDate = D("2026-04-30");
    Proposal p;
    p.Plan({{"a.xml", withTerm}, {"b.xml", inFull}}, Settings(), {});
    EXPECT_TRUE(p.Checked().empty());
    EXPECT_EQ(p.SetChecked(0, true), Proposal::Toggle::Done);
    EXPECT_EQ(p.SetChecked(1, true), Proposal::Toggle::Done);
    const std::vector<PlannedInvoice> paid = p.Checked();
    ASSERT_EQ(paid.size(), 2u);
    EXPECT_EQ(paid[0].decision, Decision::Now);
    // The 2 % term is still open on 26 March, so 1000.00 becomes 980.00. The other invoice has no
    // term: it is paid in full with the reason Due, although it is due only on 30 April.
    EXPECT_EQ(paid[0].nowReason, NowReason::Skonto);
    EXPECT_EQ(paid[0].amount, Dec("980.00"));
    EXPECT_EQ(paid[1].decision, Decision::Now);
    EXPECT_EQ(paid[1].nowReason, NowReason::Due);
    EXPECT_EQ(paid[1].amount, Dec("500.00"));
    const RunTotals t = p.Totals();
    EXPECT_EQ(t.transfers, 2u);
    EXPECT_EQ(t.amount, Dec("1480.00"));
    EXPECT_EQ(t.discount, Dec("20.00"));

    EXPECT_EQ(p.SetChecked(0, false), Proposal::Toggle::Done);
    EXPECT_EQ(p.SetChecked(1, false), Proposal::Toggle::Done);
    EXPECT_EQ(p.Totals().transfers, 0u);
    EXPECT_EQ(p.Totals().amount, Dec("0.00"));
}

TEST(Proposal, PaidBeforeAndChangedIbanOnlyAfterConfirmation)
{
    // Müller has R-1 itself paid, to the same IBAN. Schmidt has another invoice, S-0, paid to a
    // different IBAN. Weber has both: W-1 paid, and to a different IBAN than the invoice now
    // names.
    const Journal journal = JournalOf("2026-03-12;Müller GmbH;;R-1;1000.00;DE89370400440532013000\n"
                                      "2026-03-19;Schmidt KG;;S-0;10.00;DE02120300000000202051\n"
                                      "2026-03-19;Weber AG;;W-1;20.00;DE02120300000000202051\n");
    einvoice::Invoice weber = Invoice("W-1", "300.00", "Weber AG");
    Proposal p;
    p.Plan({{"m.xml", Invoice("R-1", "1000.00")}, {"s.xml", Invoice("S-1", "200.00", "Schmidt KG")}, {"w.xml", weber}},
           Settings(), journal);

    const struct Case {
        std::size_t row;
        std::vector<std::string> inText;
    } cases[] = {
        {0, {"R-1", "Müller GmbH", "12.03.2026"}},
        {1, {"DE02 1203 0000 0000 2020 51", "DE89 3704 0044 0532 0130 00"}},
        // Paid before and to another IBAN: one question names both.
        {2, {"19.03.2026", "DE02 1203 0000 0000 2020 51", "DE89 3704 0044 0532 0130 00"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        // Without the third argument the answer is a question, not a change: the row stays
        // unchecked. The caller shows ConfirmationText and calls again with true once the user has
        // agreed.
        EXPECT_EQ(p.SetChecked(c.row, true), Proposal::Toggle::NeedsConfirmation);
        EXPECT_FALSE(p.Rows()[c.row].checked);
        const std::string text = p.ConfirmationText(c.row);
        for (const std::string& s : c.inText)
            EXPECT_NE(text.find(s), std::string::npos) << s << " in " << text;
        EXPECT_EQ(p.SetChecked(c.row, true, true), Proposal::Toggle::Done);
        EXPECT_TRUE(p.Rows()[c.row].checked);
    }
    const std::vector<PlannedInvoice> paid = p.Checked();
    ASSERT_EQ(paid.size(), 3u);
    // The transfer goes to the IBAN on the invoice, not to the earlier one in the journal, also
    // for the two rows where these differ.
    for (const PlannedInvoice& inv : paid) {
        EXPECT_EQ(inv.decision, Decision::Now);
        EXPECT_EQ(inv.iban, "DE89370400440532013000");
    }
    EXPECT_EQ(p.Totals().amount, Dec("1500.00"));
    // Unchecked again, it asks again.
    EXPECT_EQ(p.SetChecked(0, false), Proposal::Toggle::Done);
    EXPECT_EQ(p.SetChecked(0, true), Proposal::Toggle::NeedsConfirmation);

    // A check set before the journal knew of another IBAN does not let the
    // change through when the list is planned anew.
    Proposal fresh;
    // Neu KG is not in this journal and its invoice is due at once, so the row starts checked.
    // Unchecking and checking it makes the check the user's own, the kind Replan otherwise keeps.
    fresh.Plan({{"n.xml", Invoice("N-1", "10.00", "Neu KG")}}, Settings(), journal);
    fresh.SetChecked(0, false);
    fresh.SetChecked(0, true);
    // This journal has an earlier payment to Neu KG with another IBAN, so the row now needs a
    // confirmation that was never given, and the check is dropped.
    fresh.Replan(Settings(), JournalOf("2026-03-25;Neu KG;;N-0;5.00;DE02120300000000202051\n"));
    EXPECT_TRUE(fresh.Rows()[0].needsConfirmation);
    EXPECT_FALSE(fresh.Rows()[0].checked);
}

// Re-planning keeps the user's checks; after a save the journal wins.
TEST(Proposal, ReplanKeepsChecksUntilTheJournalHasTheInvoice)
{
    TempDir dir;
    const std::string journalPath = dir.Path("zahllaeufe.csv");
    Invoices invoices = FixtureFolder();
    einvoice::Invoice paidBefore = Invoice("R-9", "100.00", "Alt GmbH");
    paidBefore.dueDate = D("2026-03-31");
    invoices.emplace_back("alt.xml", paidBefore);
    // The unnamed stream is closed at the end of this statement, so the whole row is on disk
    // before LoadJournal reads it.
    std::ofstream(journalPath, std::ios::binary)
        << kJournalHeader << "2026-03-12;Alt GmbH;;R-9;100.00;DE89370400440532013000\n";

    Proposal p;
    p.Plan(invoices, Settings(), LoadJournal(journalPath));
    // The row numbers are looked up once and used again after each Replan, which relies on Replan
    // keeping the order of the rows.
    const std::size_t mueller = RowOf(p, "RE-2026-0815"), schmidt = RowOf(p, "2026-133"),
                      kaiser = RowOf(p, "K-2026-0042"), alt = RowOf(p, "R-9");
    // One of each kind: a row payable now is unchecked, a later one checked, a paid one confirmed.
    // Schmidt is left at its default, checked.
    ASSERT_EQ(p.SetChecked(mueller, false), Proposal::Toggle::Done);
    ASSERT_EQ(p.SetChecked(kaiser, true), Proposal::Toggle::Done);
    ASSERT_EQ(p.SetChecked(alt, true, true), Proposal::Toggle::Done);

    // Another state and credit rate: the same invoices, the user's checks.
    RunSettings other = Settings();
    other.state = State::BY;
    other.creditRate = 5.0;
    p.Replan(other, LoadJournal(journalPath));
    const auto checks = [&] {
        return std::vector<bool>{p.Rows()[mueller].checked, p.Rows()[schmidt].checked, p.Rows()[kaiser].checked,
                                 p.Rows()[alt].checked};
    };
    // Alt stays checked: it was confirmed, and the journal has not changed since.
    EXPECT_EQ(checks(), (std::vector<bool>{false, true, true, true}));

    SaveRequest request;
    request.file = dir.Path("lauf.xml");
    request.payer = {"Muster Handel GmbH", "DE44500105175407324931", ""};
    request.execution = other.execution;
    request.createdAt = "2026-03-26T09:00:00";
    request.journal = PlaceOf(journalPath);
    ASSERT_EQ(Save(request, p.Checked()).status, SaveStatus::Saved);

    p.Replan(other, LoadJournal(journalPath));
    // Schmidt, Kaiser and Alt are in the journal now, so their checks fall away. Müller was not
    // saved and is off because the user had unchecked it.
    EXPECT_EQ(checks(), (std::vector<bool>{false, false, false, false}));
    EXPECT_EQ(p.Rows()[kaiser].hint, "bereits überwiesen am 26.03.2026");
    // R-9 has two payments now; the hint names the newer one, 26 March, rather than 12 March.
    EXPECT_EQ(p.Rows()[alt].hint, "bereits überwiesen am 26.03.2026");
    EXPECT_EQ(p.Rows()[mueller].hint, "Skonto 2,00 %"); // its IBAN is known now
    EXPECT_EQ(p.Totals().transfers, 0u);
}

TEST(SaveRun, NewFileOrReplacingAndTheJournalAlongside)
{
    einvoice::Invoice later = Invoice("R-2", "250.00", "Schmidt KG");
    later.dueDate = D("2026-04-30");
    Proposal p;
    p.Plan({{"a.xml", Invoice("R-1", "1234.56")}, {"b.xml", later}}, Settings(), {});
    // R-2 is due on 30 April and would not be paid by default. With it checked the run has two
    // transfers, 1234.56 + 250.00 = 1484.56.
    p.SetChecked(1, true);
    const std::vector<PlannedInvoice> paid = p.Checked();

    // `replace` decides between Exists and Saved when a file is there already; a journal that
    // cannot be written fails the run in both modes. The file must exist afterwards exactly if it
    // was saved or was there before.
    const struct Case {
        const char* name;
        bool replace;
        bool existing;      // the file is there before
        bool journalBroken; // its rows cannot be written
        SaveStatus status;
        const char* inMessage;
    } cases[] = {
        {"new file", false, false, false, SaveStatus::Saved,
         "Die Datei 'Zahllauf.xml' enthält 2 Überweisungen über 1.484,56 EUR."},
        {"never replaced by the command", false, true, false, SaveStatus::Exists, "nie überschrieben"},
        {"replaced by the window", true, true, false, SaveStatus::Saved, "enthält 2 Überweisungen"},
        {"journal fails: no new file", false, false, true, SaveStatus::Failed, "keine SEPA-Datei"},
        {"journal fails: the old file stays", true, true, true, SaveStatus::Failed, "keine SEPA-Datei"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const std::string file = dir.Path("Zahllauf.xml");
        if (c.existing)
            std::ofstream(file, std::ios::binary) << "alt";
        SaveRequest request;
        // The hook answers false for the step JournalRows alone, which stands for a journal that
        // cannot take the rows.
        if (c.journalBroken)
            request.check = [](SaveStep step) { return step != SaveStep::JournalRows; };
        request.file = file;
        request.replace = c.replace;
        request.payer = {"Muster Handel GmbH", "DE44500105175407324931", ""};
        request.execution = D("2026-03-26");
        request.createdAt = "2026-03-26T09:00:00";
        request.journal = PlaceOf(dir.Path("daten") + "/zalvimo/zahllaeufe.csv");
        const SaveOutcome out = Save(request, paid);
        EXPECT_EQ(out.status, c.status);
        EXPECT_NE(out.message.find(c.inMessage), std::string::npos) << out.message;
        const bool saved = c.status == SaveStatus::Saved;
        EXPECT_EQ(std::filesystem::exists(file), saved || c.existing);
        // The old file must keep its content, not just its name: a failed or refused save may not
        // have emptied it.
        if (c.existing && !saved) {
            EXPECT_EQ(ReadText(file), "alt");
        }
        const std::string journal = ReadText(request.journal.file);
        // A failed step leaves no row.
        EXPECT_EQ(journal.find("überwiesen;") != std::string::npos, saved);
        if (saved) {
            EXPECT_EQ(out.transfers, 2u);
            EXPECT_NE(ReadText(file).find("<CtrlSum>1484.56</CtrlSum>"), std::string::npos);
            // R-2 is paid without Skonto, so amount due and transfer are both 250,00. Amounts have
            // a decimal comma here and a point in the SEPA file.
            EXPECT_NE(journal.find(";Schmidt KG;;R-2;20.03.2026;250,00;;;250,00;"), std::string::npos) << journal;
            EXPECT_NE(journal.find("gespeichert;"), std::string::npos);
#ifdef ZALVIMO_XSD_DIR
            EXPECT_EQ(SchemaErrors(file, "09"), "");
#endif
        }
        // No temporary file is left beside the file.
        for (const auto& e : std::filesystem::directory_iterator(dir.Dir()))
            EXPECT_FALSE(e.path().filename().string().starts_with(".")) << e.path();
    }
}

// A file that cannot take its name: the run's rows are taken back by an
// event, never by writing the old text again; the old journal is kept
// beside it once, as it was converted.
TEST(SaveRun, AFailedNameTakesTheRunBack)
{
    TempDir dir;
    const std::string journal = dir.Path("zahllaeufe.csv");
    const std::string before = std::string(kJournalHeader) + kKnownIban;
    std::ofstream(journal, std::ios::binary) << before;
    std::filesystem::create_directory(dir.Path("ordner.xml")); // a folder is never replaced by a file
    SaveRequest request;
    request.file = dir.Path("ordner.xml");
    // With replace on, an existing name is not refused as Exists. The save gets as far as giving
    // the file its name, which fails on a folder after the rows are in the journal.
    request.replace = true;
    request.payer = {"Muster Handel GmbH", "DE44500105175407324931", ""};
    request.execution = D("2026-03-26");
    request.today = D("2026-03-25");
    request.createdAt = "2026-03-26T09:00:00";
    request.journal = PlaceOf(journal);
    Proposal p;
    p.Plan({{"a.xml", Invoice("R-1", "10.00")}}, Settings(), {});
    EXPECT_EQ(Save(request, p.Checked()).status, SaveStatus::Failed);
    // The six-column journal was rewritten in the newer form; the copy with -1 in its name holds
    // the old text byte for byte.
    EXPECT_EQ(ReadText(dir.Path("zahllaeufe-1.csv")), before);
    const Journal after = LoadJournal(journal);
    // Row 0 is the converted old payment. The failed run adds two: its transfer, then the event
    // that takes it back.
    ASSERT_EQ(after.Rows().size(), 3u);
    EXPECT_EQ(after.Rows()[1].event, Event::Transferred);
    EXPECT_EQ(after.Rows()[2].event, Event::TakenBack);
    // A payment that was taken back no longer counts, so R-1 is not held as paid. The older
    // payment X-1, outside this run, is still live.
    EXPECT_FALSE(after.LivePaymentOf(SellerOf("Müller GmbH", "", ""), "R-1"));
    EXPECT_TRUE(after.LivePaymentOf(SellerOf("Andere GmbH", "", ""), "X-1"));

    p.SetChecked(0, false);
    // The request is the one that just failed; with no row checked the result is Nothing, not
    // Failed.
    EXPECT_EQ(Save(request, p.Checked()).status, SaveStatus::Nothing);
}

TEST(SaveRun, SumsBeyondTheRangeWriteNothing)
{
    TempDir dir;
    const std::string journal = dir.Path("zahllaeufe.csv");
    const std::string before = std::string(kJournalHeader) + kKnownIban;
    std::ofstream(journal, std::ios::binary) << before;
    SaveRequest request;
    request.file = dir.Path("lauf.xml");
    request.payer = {"Muster Handel GmbH", "DE44500105175407324931", ""};
    request.execution = D("2026-03-26");
    request.createdAt = "2026-03-26T09:00:00";
    request.journal = PlaceOf(journal);
    // No invoice a bank takes gets there (each transfer is at most
    // 999.999.999,99), so the rows are made to: the sum must never wrap.
    Proposal p;
    p.Plan({{"a.xml", Invoice("R-1", "10.00")}, {"b.xml", Invoice("R-2", "10.00")}}, Settings(), {});
    std::vector<PlannedInvoice> rows = p.Checked();
    ASSERT_EQ(rows.size(), 2u);
    // Each amount alone can still be parsed, but twice 90000000000000000.00 is beyond the range,
    // which TotalsOf reports through InRange().
    for (PlannedInvoice& r : rows)
        r.amount = einvoice::Decimal::Parse("90000000000000000.00").value();
    EXPECT_FALSE(TotalsOf(rows).InRange());
    const SaveOutcome out = Save(request, rows);
    EXPECT_EQ(out.status, SaveStatus::Failed);
    EXPECT_EQ(out.message, "Die Summe der Überweisungen liegt außerhalb des Bereichs, in dem gerechnet wird. Es "
                           "wurde keine SEPA-Datei geschrieben.");
    EXPECT_FALSE(std::filesystem::exists(request.file));
    // The journal still has its six-column header: the refusal leaves it unconverted as well as
    // without new rows.
    EXPECT_EQ(ReadText(journal), before);
}

TEST(States, SixteenByNameWithTheirCodes)
{
    const std::vector<State>& all = AllStates();
    ASSERT_EQ(all.size(), 16u);
    // A strict comparison of neighbours proves both the order and that no name occurs twice.
    for (std::size_t i = 1; i < all.size(); ++i)
        EXPECT_LT(StateName(all[i - 1]), StateName(all[i]));
    for (State s : all)
        EXPECT_EQ(StateFromCode(StateCode(s)), s);
    EXPECT_EQ(StateName(State::BY), "Bayern");
    EXPECT_EQ(StateName(State::BW), "Baden-Württemberg");
    EXPECT_EQ(StateName(State::TH), "Thüringen");
    EXPECT_EQ(StateName(State::None), "–");
    EXPECT_EQ(StateCode(State::None), "");
}

// Every reason in the one German word the reports and the window use.
TEST(Wording, EachReasonCodeHasItsGermanWord)
{
    const std::pair<Exclusion, const char*> words[] = {
        {Exclusion::Incomplete, "unvollständig"},
        {Exclusion::Duplicate, "doppelt"},
        {Exclusion::Conflict, "zwei Fassungen"},
        {Exclusion::CreditNote, "Gutschrift"},
        {Exclusion::NothingDue, "nichts zu zahlen"},
        {Exclusion::DirectDebit, "Lastschrift"},
        {Exclusion::PaymentMeans, "keine Überweisung"},
        {Exclusion::Currency, "andere Währung"},
        {Exclusion::NoIban, "IBAN fehlt"},
        {Exclusion::InvalidIban, "IBAN ungültig"},
        {Exclusion::NotSepa, "IBAN außerhalb SEPA"},
        {Exclusion::NonEea, "außerhalb des EWR: BIC oder Anschrift fehlt"},
        {Exclusion::NoName, "Name fehlt"},
        {Exclusion::NothingToTransfer, "Skonto nicht kleiner als Betrag"},
        {Exclusion::TooLarge, "Betrag zu hoch"},
        {Exclusion::Changed, "Rechnung geändert"},
        {Exclusion::AlreadyPaid, "bereits überwiesen"},
        {Exclusion::IbanChanged, "IBAN geändert"},
    };
    for (const auto& [e, word] : words)
        EXPECT_EQ(ReasonWord(ExclusionCode(e)), word) << ExclusionCode(e);
    EXPECT_EQ(ReasonWord("returned"), "zurückgekommen");
    const std::pair<NowReason, const char*> now[] = {{NowReason::Skonto, "Skonto"},
                                                     {NowReason::Due, "fällig"},
                                                     {NowReason::Overdue, "überfällig"},
                                                     {NowReason::Immediate, "sofort fällig"}};
    for (const auto& [r, word] : now)
        EXPECT_EQ(ReasonWord(NowReasonCode(r)), word);
    // A code without a German word comes back as it is instead of as an empty text.
    EXPECT_EQ(ReasonWord("unbekannt"), "unbekannt");
}

// One payment of R-1 by Müller GmbH in a run of 12 March, as the journal writes it.
Journal PaidJournal(const std::string& number, const std::string& seller, std::optional<Decimal> amountDue,
                    std::optional<Decimal> discount, std::optional<Decimal> amount)
{
    // The row is turned into text and parsed back, so the plan sees what a journal file would give
    // it, not the struct. An amount left as nullopt has to come back as missing, not as 0.00.
    JournalRow r;
    r.date = D("2026-03-12");
    r.run = "LAUF-1";
    r.execution = D("2026-03-12");
    r.file = "/daten/lauf.xml";
    r.reference = "E2E-1";
    r.seller = seller;
    r.number = number;
    r.amountDue = amountDue;
    r.discount = discount;
    r.amount = amount;
    r.iban = "DE89370400440532013000";
    Journal j;
    std::string error;
    EXPECT_TRUE(j.Parse(JournalHeading() + JournalText({r}), "test", error)) << error;
    return j;
}

// A row paid in an earlier run shows what that run paid, not today's
// Skonto: from the journal, and from an old journal without a Skonto the
// amount due less the transfer, else nothing.
TEST(Proposal, APaidRowShowsWhatWasPaid)
{
    struct Case {
        const char* name;
        Journal journal;
        std::optional<Decimal> discount, amount;
    };
    // Today's Skonto is 2 % of 1000.00 = 20.00. The first journal has 30.00, so taking today's
    // value would show. The second has none: 1000.00 - 980.00 = 20.00. The third knows only the
    // transfer, so the discount stays empty.
    const Case cases[] = {
        {"with its Skonto", PaidJournal("R-1", "Müller GmbH", Dec("1000.00"), Dec("30.00"), Dec("970.00")),
         Dec("30.00"), Dec("970.00")},
        {"no Skonto", PaidJournal("R-1", "Müller GmbH", Dec("1000.00"), std::nullopt, Dec("980.00")), Dec("20.00"),
         Dec("980.00")},
        {"old form, transfer only", JournalOf("2026-03-12;Müller GmbH;;R-1;980.00;DE89370400440532013000\n"),
         std::nullopt, Dec("980.00")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        einvoice::Invoice inv = Invoice("R-1", "1000.00");
        WithTerm(inv, "2026-03-31", "2");
        Proposal p;
        p.Plan({{"r.xml", inv}}, Settings(), c.journal);
        const ProposalRow& row = p.Rows().at(0);
        ASSERT_TRUE(row.needsConfirmation);
        EXPECT_EQ(row.paidDiscount, c.discount);
        EXPECT_EQ(row.paidAmount, c.amount);
        EXPECT_EQ(row.discount, Dec("20.00")); // what paying again would take
    }
}

// The question before paying again names the seller as the list shows it:
// a bidi override from the file is shown, never obeyed.
TEST(Proposal, TheQuestionShowsNamesEscaped)
{
    // The number holds an ESC byte with a terminal sequence, the name U+202E as its three UTF-8
    // bytes. A C++ hex escape runs on as long as hex digits follow; the [ and the H end them here.
    einvoice::Invoice inv = Invoice("R-1\x1b[2J", "1000.00", "Müller \xE2\x80\xAEHbmG");
    Proposal p;
    // The journal row has the same raw number and name as the invoice, so the two match and a
    // question is asked at all.
    p.Plan({{"r.xml", inv}}, Settings(),
           PaidJournal(inv.number, inv.seller, Dec("1000.00"), Decimal{}, Dec("1000.00")));
    const std::string text = p.ConfirmationText(0);
    EXPECT_NE(text.find("Die Rechnung R-1\\x1b[2J von Müller <U+202E>HbmG wurde"), std::string::npos) << text;
    EXPECT_EQ(text.find("\xE2\x80\xAE"), std::string::npos);
    EXPECT_EQ(text.find('\x1b'), std::string::npos);
}
