// Bank statements against the journal of real runs: booked once and only
// once, returns, invoices paid outside a run, Skonto booked too late, runs
// the bank has not booked, and two imports at once.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "pay/journal_file.h"
#include "platform/file_lock.h"
#include "pay/plan.h"
#include "pay/proposal.h"
#include "pay/save_run.h"
#include "pay/statement_match.h"
#include "statement/statement.h"
#include "support/bank_statement.h"
#include "support/pay_fixture.h"
#include "support/temp_dir.h"

namespace
{

using namespace pay;
using namespace payfix;
using bankfix::Form;

// Account of the run saved in SetUp and the default account of the generated statements. A
// statement for another IBAN ends in otherAccounts, so both sides must use this one value.
const char* const kPayer = "DE44500105175407324931";

// The next run, 02.04., lies after Müller's Skonto deadline of 30.03., so only the run of 26.03.
// can still take the discount.
RunSettings Settings()
{
    RunSettings s;
    s.execution = D("2026-03-26");
    s.nextRun = D("2026-04-02");
    return s;
}

// Müller: 1.190,00 with 2 % Skonto until Monday 30.03.2026; Schmidt: 250,00.
std::vector<std::pair<std::string, einvoice::Invoice>> Invoices()
{
    einvoice::Invoice m = Invoice("RE-1", "1190.00", "Müller GmbH");
    // 2 % of 1190.00 is 23.80, which leaves 1166.20. These two figures recur in the expectations
    // below, so a change to amount or term has to be carried through all tests.
    WithTerm(m, "2026-03-30", "2");
    m.terms[0].vatSplit = std::vector<einvoice::VatShare>{{"S", Dec("19"), Dec("23.80"), {}, {}}};
    einvoice::Invoice s = Invoice("S-7", "250.00", "Schmidt KG");
    // Schmidt's account must differ from Müller's: WhatIsNeverBooked uses this IBAN as the wrong
    // payee for RE-1.
    s.accounts[0].iban = "DE02120300000000202051";
    return {{"m.xml", m}, {"s.xml", s}};
}

// Gives each test a real journal on disk with one saved run of two transfers. The statements are
// generated from the payment file of that run, imported through Import, and the effect is checked
// both in the outcome and by reading the journal again.
class StatementMatch : public ::testing::Test
{
protected:
    // A fresh folder, journal and run (a test of several forms starts anew for each).
    void SetUp() override
    {
        // Tests also call SetUp themselves. The new folder is then created before the assignment
        // destroys the previous one, so both exist for a moment.
        m_dir = std::make_unique<TempDir>("match");
        std::string error;
        ASSERT_TRUE(LocateJournal(m_dir->Path("zahllaeufe.csv"), false, m_place, error)) << error;
        SaveRequest r;
        r.file = m_dir->Path("lauf.xml");
        r.payer = {"Muster Handel GmbH", kPayer, ""};
        // Same day as in Settings(), because the plan made below and the saved file describe one
        // run.
        r.execution = D("2026-03-26");
        r.today = D("2026-03-25");
        r.createdAt = "2026-03-25T09:00:00";
        // The journal knows the run by this id: TakeBackRun is called with it, and a differing
        // collective booking names it.
        r.messageId = "ZALVIMO-20260325-01";
        r.journal = m_place;
        // SaveRun hands the journal to the callback, so the plan rests on that journal and not on
        // a copy read earlier by the test.
        const SaveOutcome saved =
            SaveRun(r, [](const Journal& j, std::string&) { return PlanRun(Invoices(), Settings(), j); });
        ASSERT_EQ(saved.status, SaveStatus::Saved) << saved.message;
        // The saved file is read back, so the statements carry the references and amounts that
        // were really written and not values assumed by the test.
        std::ifstream in(r.file, std::ios::binary);
        m_pain = bankfix::ReadPain(std::string(std::istreambuf_iterator<char>(in), {}));
        ASSERT_EQ(m_pain.transfers.size(), 2u);
        // 1166.20 for Müller after Skonto plus 250.00 for Schmidt. If the plan did not take the
        // discount, the sum would be 1440.00 and the tests would stop here.
        ASSERT_EQ(m_pain.sum, "1416.20");
    }

    // The name becomes the start of each recorded row's source. The MT940 forms are read under the
    // same .xml name, so these tests expect the form to be recognised without help from the
    // extension. The error is dereferenced only when the check fails.
    std::vector<statement::Statement> Read(const std::string& bytes, const std::string& name = "auszug.xml") const
    {
        statement::ReadResult read = statement::ReadStatementBytes(bytes, name);
        EXPECT_TRUE(read) << read.error->message << "\n" << bytes;
        return read.statements;
    }

    // Expects the import to finish, so a test that wants another status, such as Busy, has to call
    // ImportStatements itself. With onlyShow the result is filled but nothing is recorded.
    ImportOutcome Import(const std::string& bytes, const std::vector<OpenInvoice>& invoices = {},
                         bool onlyShow = false) const
    {
        MatchSettings s;
        // A fixed day after the booking dates used in these tests, so results do not depend on the
        // clock.
        s.today = D("2026-04-01");
        ImportOutcome out = ImportStatements(m_place, Read(bytes), invoices, s, onlyShow);
        EXPECT_EQ(out.status, ImportOutcome::Done) << out.message;
        return out;
    }

    // Reads the file anew on each call, so the tests see what was written and not what an outcome
    // claims. The trailing underscore keeps the type name Journal usable inside the class.
    Journal Journal_() const
    {
        Journal j;
        std::string error;
        EXPECT_TRUE(ReadJournal(m_place, j, error)) << error;
        return j;
    }

    std::size_t Count(Event e) const
    {
        std::size_t n = 0;
        // Held in a local variable, because before C++23 a range-for over Journal_().Rows() would
        // not keep the temporary journal alive.
        const Journal j = Journal_();
        for (const JournalRow& r : j.Rows())
            n += r.event == e;
        return n;
    }

    // A pointer, so that SetUp can replace the folder within a test.
    std::unique_ptr<TempDir> m_dir;
    JournalPlace m_place;
    // The order counts: transfers[0] is Müller's RE-1, which the return and the altered bookings
    // refer to.
    bankfix::Pain m_pain;
};

TEST_F(StatementMatch, EveryFormBooksTheRunOnceAndAgainRecordsNothing)
{
    // The bytes are built once, from the run of the first SetUp. They fit the later runs only
    // because each SetUp saves the same run with the same references.
    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"camt.053.001.08, single bookings", bankfix::Camt053(m_pain, true, Form::Single, "2026-03-26")},
        {"camt.053.001.02, single bookings", bankfix::Camt053(m_pain, false, Form::Single, "2026-03-26")},
        {"collective, no details", bankfix::Camt053(m_pain, true, Form::Collective, "2026-03-26")},
        {"collective .08 with details", bankfix::Camt053(m_pain, true, Form::CollectiveWithDetails, "2026-03-26")},
        {"collective .02 with details", bankfix::Camt053(m_pain, false, Form::CollectiveWithDetails, "2026-03-26")},
        {"MT940, EREF+", bankfix::Mt940(m_pain, false, "2026-03-26")},
        {"MT940, collective KREF+", bankfix::Mt940(m_pain, true, "2026-03-26")},
    };
    for (const auto& c : cases) {
        SetUp(); // a fresh journal and run for each form
        const ImportOutcome first = Import(c.bytes);
        // Two rows in each form, also for a collective booking without details: its one sum of
        // 1416.20 is resolved into the transfers of the run.
        EXPECT_EQ(first.recorded, 2u) << c.name;
        ASSERT_EQ(first.result.booked.size(), 2u) << c.name;
        EXPECT_TRUE(first.result.different.empty()) << c.name;
        EXPECT_TRUE(first.result.unmatched.empty()) << c.name;
        EXPECT_EQ(first.result.booked[0].number, "RE-1") << c.name;
        EXPECT_EQ(first.result.booked[0].amount, Dec("1166.20")) << c.name;
        EXPECT_EQ(first.result.discountSecured, Dec("23.80")) << c.name;
        for (const JournalRow& r : first.result.rows) {
            // The row carries the booking day of the statement, not the day of the import, which
            // is 01.04.
            EXPECT_EQ(r.date, D("2026-03-26")) << c.name;
            EXPECT_EQ(r.source.rfind("auszug.xml ", 0), 0u) << c.name << ": " << r.source;
        }
        const ImportOutcome again = Import(c.bytes);
        EXPECT_EQ(again.recorded, 0u) << c.name;
        EXPECT_TRUE(again.result.booked.empty()) << c.name;
        EXPECT_TRUE(again.result.different.empty()) << c.name;
        EXPECT_TRUE(again.result.unmatched.empty()) << c.name;
        EXPECT_GT(again.result.known, 0u) << c.name;
        EXPECT_EQ(Count(Event::Booked), 2u) << c.name;
        // A booked run can no longer be taken back.
        const TakeBackOutcome back = TakeBackRun(m_place, "ZALVIMO-20260325-01", D("2026-04-01"));
        EXPECT_EQ(back.status, TakeBackOutcome::Booked) << c.name;
        EXPECT_EQ(back.message, "Der Zahllauf vom 26.03.2026 ist bereits gebucht und wird nicht zurückgenommen.");
    }
}

TEST_F(StatementMatch, ANotificationOfACollectiveBookingAlreadyBookedRecordsNothing)
{
    ASSERT_EQ(Import(bankfix::Camt053(m_pain, true, Form::Collective, "2026-03-26")).recorded, 2u);
    // No new SetUp between the two versions: neither may record anything, so the second meets the
    // same journal as the first.
    for (bool v08 : {true, false}) {
        const ImportOutcome resolved = Import(bankfix::Camt054(m_pain, v08, "2026-03-26"));
        EXPECT_EQ(resolved.recorded, 0u);
        EXPECT_TRUE(resolved.result.different.empty());
        EXPECT_TRUE(resolved.result.unmatched.empty());
    }
    EXPECT_EQ(Count(Event::Booked), 2u);
}

TEST_F(StatementMatch, SkontoInTimeIsTheBookingDayPlusTheLeadAgainstTheMovedDeadline)
{
    // Deadline Monday 30.03.2026; one bank day to the payee's account.
    const struct {
        const char* booked;
        bool inTime;
        const char* credited;
    } cases[] = {
        {"2026-03-26", true, "2026-03-27"},  // early
        {"2026-03-27", true, "2026-03-30"},  // Friday: credited on Monday, the last day
        {"2026-03-30", false, "2026-03-31"}, // late
    };
    // 26.03.2026 is a Thursday. A booking on Friday the 27th is credited one bank day later, on
    // Monday the 30th, and the deadline day itself still counts as in time.
    for (const auto& c : cases) {
        SetUp();
        const ImportOutcome out = Import(bankfix::Camt053(m_pain, true, Form::Single, c.booked));
        ASSERT_EQ(out.result.booked.size(), 2u) << c.booked;
        EXPECT_EQ(out.result.booked[0].inTime, c.inTime) << c.booked;
        EXPECT_TRUE(out.result.booked[1].inTime) << "no Skonto, nothing late";
        EXPECT_EQ(out.result.discountSecured, c.inTime ? Dec("23.80") : Decimal{}) << c.booked;
        // The 23.80 appears in exactly one place: in discountSecured when in time, otherwise in
        // lateDiscount with the deadline and the day of credit.
        ASSERT_EQ(out.result.lateDiscount.size(), c.inTime ? 0u : 1u) << c.booked;
        if (!c.inTime) {
            EXPECT_EQ(out.result.lateDiscount[0].discount, Dec("23.80"));
            EXPECT_EQ(out.result.lateDiscount[0].deadline, D("2026-03-30"));
            EXPECT_EQ(out.result.lateDiscount[0].credited, D(c.credited));
        }
    }
}

TEST_F(StatementMatch, AReturnReopensTheInvoiceUntilLetInAgain)
{
    ASSERT_EQ(Import(bankfix::Camt053(m_pain, true, Form::Single, "2026-03-26")).recorded, 2u);
    // The bank returns 5.00 less than the 1166.20 paid. The return must still find its transfer,
    // and both amounts are reported.
    const std::string back = bankfix::Return(m_pain, 0, "1161.20", "AC04", "2026-03-31");
    const ImportOutcome out = Import(back);
    ASSERT_EQ(out.result.returned.size(), 1u);
    const MatchResult::Returned& r = out.result.returned[0];
    EXPECT_EQ(r.number, "RE-1");
    EXPECT_EQ(r.amount, Dec("1161.20"));
    EXPECT_EQ(r.paid, Dec("1166.20"));
    EXPECT_EQ(r.reason, "AC04");
    EXPECT_EQ(r.reasonText, "Konto erloschen");
    ASSERT_EQ(out.recorded, 1u);
    EXPECT_EQ(out.result.rows[0].reason, "AC04");
    EXPECT_EQ(Import(back).recorded, 0u) << "the same return read again";

    const Journal j = Journal_();
    // A later run, planned on the journal that now holds the return of 31.03.
    RunSettings s = Settings();
    s.execution = D("2026-04-01");
    s.nextRun = D("2026-04-08");
    std::vector<PlannedInvoice> plan = PlanRun(Invoices(), s, j);
    EXPECT_EQ(plan[0].decision, Decision::Excluded);
    EXPECT_STREQ(ExclusionCode(plan[0].exclusion), "returned");
    EXPECT_EQ(plan[0].detail, "Überweisung am 31.03.2026 zurückgekommen: Konto erloschen");
    // Schmidt's transfer did not come back, so the return of one transfer must not reopen the
    // others of the run.
    EXPECT_STREQ(ExclusionCode(plan[1].exclusion), "already_paid");
    s.again = true;
    plan = PlanRun(Invoices(), s, j);
    EXPECT_NE(plan[0].decision, Decision::Excluded);

    // The window checks the row only after a question that names the reason.
    s.again = false;
    Proposal window;
    window.Plan(Invoices(), s, j);
    const ProposalRow& row = window.Rows().at(0);
    EXPECT_EQ(row.hint, "zurückgekommen am 31.03.2026: Konto erloschen");
    EXPECT_TRUE(row.needsConfirmation);
    EXPECT_FALSE(row.checked);
    EXPECT_EQ(window.ConfirmationText(0), "Rechnung RE-1 von Müller GmbH: Überweisung am 31.03.2026 zurückgekommen: "
                                          "Konto erloschen.\n\nTrotzdem überweisen?");
    EXPECT_EQ(window.SetChecked(0, true), Proposal::Toggle::NeedsConfirmation);
}

TEST_F(StatementMatch, WhatIsNeverBooked)
{
    const bankfix::PainTransfer& t = m_pain.transfers[0];
    // Builds a statement with a single booking that carries RE-1's end-to-end id. Each block below
    // changes one property, so the result shows what that property alone causes.
    const auto single = [&](const std::string& amount, const std::string& iban, const char* account = kPayer,
                            const char* status = "<Sts><Cd>BOOK</Cd></Sts>", const char* ccy = "EUR") {
        std::string entry =
            bankfix::Entry(true, amount, "DBIT", "2026-03-26", "X1", bankfix::DebitCode(false),
                           bankfix::TxDetails({t.endToEndId, amount, t.name, iban, t.remittance}, true, ""));
        // 24 is the length of the searched status element. If the generator wrote it differently,
        // find would yield npos and replace would throw.
        entry.replace(entry.find("<Sts><Cd>BOOK</Cd></Sts>"), 24, status);
        // The test for EUR must come first: replacing EUR by EUR would find the same place again
        // and never end. With another currency each replacement removes one match, until none is
        // left.
        for (std::size_t at; std::string(ccy) != "EUR" && (at = entry.find("Ccy=\"EUR\"")) != std::string::npos;)
            entry.replace(at, 9, std::string("Ccy=\"") + ccy + "\"");
        return bankfix::Document("camt.053", true, account, entry);
    };
    {
        // One cent too much is already a difference, even though reference and IBAN fit.
        const ImportOutcome out = Import(single("1166.21", t.iban));
        ASSERT_EQ(out.result.different.size(), 1u);
        EXPECT_EQ(out.result.different[0].expectedAmount, Dec("1166.20"));
        EXPECT_EQ(out.result.different[0].amount, Dec("1166.21"));
    }
    {
        const ImportOutcome out = Import(single("1166.20", "DE02120300000000202051"));
        ASSERT_EQ(out.result.different.size(), 1u);
        EXPECT_EQ(out.result.different[0].iban, "DE02120300000000202051");
    }
    {
        std::string whole = bankfix::Camt053(m_pain, true, Form::Collective, "2026-03-26");
        // Changes only the first occurrence of the sum. The booking is then 0.20 short of the run,
        // and since no single transfer can be blamed, the difference names the run and has no
        // end-to-end id.
        whole.replace(whole.find(">1416.20<"), 9, ">1416.00<");
        const ImportOutcome out = Import(whole);
        ASSERT_EQ(out.result.different.size(), 1u);
        EXPECT_EQ(out.result.different[0].run, "ZALVIMO-20260325-01");
        EXPECT_FALSE(out.result.different[0].endToEndId);
        EXPECT_EQ(out.result.different[0].expectedAmount, Dec("1416.20"));
    }
    {
        const ImportOutcome out = Import(single("1166.20", t.iban, "DE89370400440532013000"));
        ASSERT_EQ(out.result.otherAccounts.size(), 1u);
        EXPECT_EQ(out.result.otherAccounts[0].account, "DE89370400440532013000");
    }
    EXPECT_EQ(Import(single("1166.20", t.iban, kPayer, "<Sts><Cd>PDNG</Cd></Sts>")).result.pending.size(), 1u);
    EXPECT_EQ(Import(single("1166.20", t.iban, kPayer, "<Sts><Cd>BOOK</Cd></Sts>", "USD")).result.unmatched.size(), 1u);
    // The same statement records two rows in other tests, so the zero comes from onlyShow alone.
    EXPECT_EQ(Import(bankfix::Camt053(m_pain, true, Form::Single, "2026-03-26"), {}, true).recorded, 0u)
        << "--nur-anzeigen";
    // The blocks above share one journal without a new SetUp, so this one count covers them all.
    EXPECT_EQ(Count(Event::Booked), 0u);
}

TEST_F(StatementMatch, ARunTheBankHasNotBookedIsNamedAfterTheWait)
{
    // A debit that belongs to no transfer. Only its date matters here, as it shows how far the
    // bank's bookings reach.
    const auto otherEntry = [](const char* date) {
        return bankfix::Document("camt.053", true, kPayer,
                                 bankfix::Entry(true, "9.99", "DBIT", date, "F1", bankfix::DebitCode(false),
                                                "<TxDtls><RmtInf><Ustrd>Entgelt</Ustrd></RmtInf></TxDtls>"));
    };
    EXPECT_TRUE(Import(otherEntry("2026-03-27")).result.notBooked.empty()) << "one bank day only";
    // Import uses the same today both times, so the wait is measured by the statement: Friday the
    // 27th is one bank day after execution, Monday the 30th is two.
    const ImportOutcome out = Import(otherEntry("2026-03-30"));
    ASSERT_EQ(out.result.notBooked.size(), 1u);
    EXPECT_EQ(out.result.notBooked[0].transfers, 2u);
    EXPECT_EQ(out.result.notBooked[0].amount, Dec("1416.20"));
    EXPECT_EQ(out.result.unmatched.size(), 1u);
}

TEST_F(StatementMatch, PaidOutsideARunNeedsTheNumberInTheText)
{
    einvoice::Invoice inv = Invoice("RE 2026-55", "500.00", "Holz Wagner GmbH");
    inv.accounts[0].iban = "DE75512108001245126199";
    // 2 % of 500.00 is 10.00, so 500.00 or 490.00 settles the invoice.
    WithTerm(inv, "2026-03-30", "2");
    const std::vector<OpenInvoice> invoices{{m_dir->Path("wagner.xml"), inv}};
    // Without an end-to-end id, the booking can be tied to the invoice only by amount, IBAN and
    // text.
    const auto paid = [](const char* amount, const char* text, const char* ref) {
        return bankfix::Document(
            "camt.053", true, kPayer,
            bankfix::Entry(true, amount, "DBIT", "2026-03-27", ref, bankfix::DebitCode(false),
                           std::string("<TxDtls><Amt Ccy=\"EUR\">") + amount +
                               "</Amt><RltdPties><Cdtr><Pty><Nm>Holz Wagner</Nm></Pty></Cdtr><CdtrAcct><Id><IBAN>"
                               "DE75512108001245126199</IBAN></Id></CdtrAcct></RltdPties><RmtInf><Ustrd>" +
                               text + "</Ustrd></RmtInf></TxDtls>"));
    };
    {
        // Amount and IBAN fit, but the text lacks the invoice number. That makes the invoice a
        // candidate to show, not a payment to record.
        const ImportOutcome out = Import(paid("490.00", "Ihre Rechnung vom 20.3.", "B1"), invoices);
        ASSERT_EQ(out.result.possible.size(), 1u);
        EXPECT_EQ(out.result.possible[0].candidates.at(0).number, "RE 2026-55");
        EXPECT_EQ(out.recorded, 0u);
    }
    EXPECT_EQ(Import(paid("495.00", "re2026-55", "B2"), invoices).result.unmatched.size(), 1u)
        << "neither the amount due nor less a term";
    // The number is found although the text writes it in lower case and without the blank of "RE
    // 2026-55".
    const std::string statement = paid("490.00", "Zahlung re2026-55 danke", "B3");
    const ImportOutcome out = Import(statement, invoices);
    ASSERT_EQ(out.result.paidOutside.size(), 1u);
    ASSERT_EQ(out.recorded, 1u);
    const JournalRow& row = out.result.rows[0];
    EXPECT_EQ(row.event, Event::PaidElsewhere);
    EXPECT_EQ(row.reference, "B3");
    EXPECT_EQ(row.amount, Dec("490.00"));
    EXPECT_EQ(row.discount, Dec("10.00"));
    EXPECT_EQ(row.number, "RE 2026-55");
    EXPECT_EQ(row.date, D("2026-03-27"));
    EXPECT_EQ(Import(statement, invoices).recorded, 0u) << "read twice";

    // The next run does not pay it again.
    RunSettings s = Settings();
    // Reads the journal on each call, so the same lambda shows the state before and after the
    // take-back.
    const auto planned = [&] { return PlanRun({{"wagner.xml", inv}}, s, Journal_()).at(0); };
    EXPECT_STREQ(ExclusionCode(planned().exclusion), "already_paid");

    // Taken back: open again, and the booking stays known.
    EXPECT_EQ(TakeBackOutsidePayment(m_place, "B3", D("2026-04-01")).status, OutsideTakeBack::Done);
    EXPECT_NE(planned().decision, Decision::Excluded);
    // The invoice is open again, yet the bank reference B3 stays known. Otherwise reading the old
    // statement again would undo the take-back.
    EXPECT_EQ(Import(statement, invoices).recorded, 0u);
    EXPECT_EQ(TakeBackOutsidePayment(m_place, "B3", D("2026-04-01")).status, OutsideTakeBack::Unknown);
    EXPECT_EQ(TakeBackOutsidePayment(m_place, "R1", D("2026-04-01")).status, OutsideTakeBack::Unknown)
        << "only an outside payment is taken back here";
}

TEST_F(StatementMatch, TwoImportsAtOnceBookEachPaymentOnce)
{
    // Read once before the threads start; both only read it, while each has its own settings and
    // outcome.
    const std::vector<statement::Statement> statements =
        Read(bankfix::Camt053(m_pain, true, Form::Single, "2026-03-26"));
    ImportOutcome a, b;
    const auto run = [&](ImportOutcome& out) {
        MatchSettings s;
        s.today = D("2026-04-01");
        // The long wait lets the import that comes second wait for the lock instead of giving up
        // as Busy.
        out = ImportStatements(m_place, statements, {}, s, false, std::chrono::milliseconds(5000));
    };
    std::thread one(run, std::ref(a)), two(run, std::ref(b));
    // Both outcomes may be read only after the joins.
    one.join();
    two.join();
    EXPECT_EQ(a.status, ImportOutcome::Done) << a.message;
    EXPECT_EQ(b.status, ImportOutcome::Done) << b.message;
    // Which thread wins is open, so only the sum is fixed: whoever comes second must see the rows
    // of the first.
    EXPECT_EQ(a.recorded + b.recorded, 2u);
    EXPECT_EQ(Count(Event::Booked), 2u);
}

// The lock held by another program: nothing is recorded. A record cut short
// by a crash (the last row torn) is completed by reading the statement
// again, and never listed as different.
TEST_F(StatementMatch, ABusyJournalAndARecordCutShort)
{
    const std::string collective = bankfix::Camt053(m_pain, true, Form::Collective, "2026-03-26");
    {
        // The inner scope ends the life of this lock before the import below needs the journal.
        platform::FileLock other;
        ASSERT_EQ(other.Lock(m_place.lock, std::chrono::milliseconds(0)), platform::LockResult::Locked);
        MatchSettings s;
        // Called directly, because Import expects Done. The short wait of 50 ms keeps the test
        // quick.
        const ImportOutcome busy =
            ImportStatements(m_place, Read(collective), {}, s, false, std::chrono::milliseconds(50));
        EXPECT_EQ(busy.status, ImportOutcome::Busy);
        EXPECT_EQ(busy.recorded, 0u);
        // Reading the journal works while the lock is held; only recording has to wait.
        EXPECT_EQ(Count(Event::Booked), 0u);
    }
    ASSERT_EQ(Import(collective).recorded, 2u);
    std::ifstream again(m_place.file, std::ios::binary);
    std::string after(std::istreambuf_iterator<char>(again), {});
    // Closed before the same file is opened for truncation below.
    again.close();
    // Cut within the second `gebucht` row.
    const std::size_t second = after.find("\r\ngebucht;", after.find("\r\ngebucht;") + 2);
    ASSERT_NE(second, std::string::npos);
    // The searched text is 10 bytes long, so 12 keeps the row's first field and two characters of
    // the next. The temporary stream is closed at the end of the statement, so the next read sees
    // the cut file.
    std::ofstream(m_place.file, std::ios::binary | std::ios::trunc) << after.substr(0, second + 12);
    EXPECT_EQ(Count(Event::Booked), 1u);
    const ImportOutcome completed = Import(collective);
    // Only the lost row is added. One transfer is already booked, yet the collective sum still
    // covers the whole run and must not count as a difference.
    EXPECT_EQ(completed.recorded, 1u);
    EXPECT_TRUE(completed.result.different.empty());
    EXPECT_EQ(Count(Event::Booked), 2u);
    EXPECT_EQ(Import(collective).recorded, 0u);
}

} // namespace
