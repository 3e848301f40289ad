// The statement readers: camt.052/053/054 in .001.02 and .001.08, MT940 with
// the German field 86, ZIP files of them, and the files they refuse.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <zip.h>

#include "statement/statement.h"

namespace
{

using namespace statement;
using ::testing::HasSubstr;

// The path built here is also what the reader is expected to hand back as the statement's `file`
// and to quote in its messages, so the tests compare with FixturePath(name) and not with the bare
// name. ZALVIMO_FIXTURES is a macro that the build has to define as a string.
std::string FixturePath(const std::string& name)
{
    return std::string(ZALVIMO_FIXTURES) + "/statement/" + name;
}

// The raw bytes, for tests that cut or alter a fixture before reading it. A file that can't be
// opened yields an empty string and no failure here; the test notices only later, for example when
// Replaced doesn't find its text.
std::string FixtureBytes(const std::string& name)
{
    // Binary mode matters: the MT940 tests search for "\r\n" and cut at byte offsets, and a
    // text-mode stream on Windows would turn each pair into a single "\n" and shift them.
    std::ifstream in(std::filesystem::u8path(FixturePath(name)), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

ReadResult ReadFixture(const std::string& name)
{
    return ReadStatementFile(FixturePath(name));
}

// Expected amounts are written as whole cents, so no floating-point value enters a comparison:
// Cents(369662) is 3696.62.
Decimal Cents(std::int64_t c)
{
    return Decimal::FromCents(c);
}

// An absent date becomes "-", so a test can compare it like any other string. It fails with a
// readable difference instead of dereferencing an empty optional.
std::string Iso(const std::optional<Date>& d)
{
    return d ? d->Iso() : "-";
}

// Alters the first occurrence only; later ones stay. Callers therefore pass text that is unique or
// whose first occurrence is the one meant.
std::string Replaced(std::string s, const std::string& from, const std::string& to)
{
    const std::size_t at = s.find(from);
    // A fixture that no longer holds the text must fail the test, or the case would run on
    // unaltered bytes. It is EXPECT and not ASSERT because gtest's fatal assertions return without
    // a value and so can't be used in a function that returns a string.
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos)
        s.replace(at, from.size(), to);
    return s;
}

// A camt.053.001.08 of one booked entry whose amount element is `amount`.
std::string OneEntry(const std::string& amount)
{
    // `amount` is the whole element and not just its number, so a case can leave out the currency
    // attribute or, with an empty string, the element itself. The entry carries two references, N1
    // and REF-1; the error messages are expected to name it by REF-1, the bank's one.
    return R"(<?xml version="1.0"?>
<Document xmlns="urn:iso:std:iso:20022:tech:xsd:camt.053.001.08"><BkToCstmrStmt><Stmt><Id>S1</Id>
<Acct><Id><IBAN>DE44500105175407324931</IBAN></Id></Acct>
<Ntry><NtryRef>N1</NtryRef>)" +
           amount + R"(<CdtDbtInd>DBIT</CdtDbtInd><Sts><Cd>BOOK</Cd></Sts>
<BookgDt><Dt>2026-03-27</Dt></BookgDt><AcctSvcrRef>REF-1</AcctSvcrRef></Ntry></Stmt></BkToCstmrStmt></Document>)";
}

// Nothing is read from the file: it is refused as `kind`, and the message says `says`.
void ExpectUnread(const ReadResult& r, ErrorKind kind, const std::string& says)
{
    // The fatal check stops this helper before `r.error` is dereferenced on a read that succeeded.
    // It leaves only the helper: the calling loop goes on with its next case.
    ASSERT_FALSE(r);
    EXPECT_TRUE(r.statements.empty());
    EXPECT_EQ(r.error->kind, kind);
    EXPECT_THAT(r.error->message, HasSubstr(says));
}

// A ZIP in memory of the given members (name, bytes), made with libzip.
std::string MakeZip(const std::vector<std::pair<std::string, const std::string*>>& members)
{
    // Setting up the source and opening the archive happen before there is a usable zip_t, so
    // libzip reports their failures through this separate object. It needs the matching
    // zip_error_fini at the end.
    zip_error_t error;
    zip_error_init(&error);
    // A buffer source with no data and length 0 is a writable target: libzip puts the finished
    // archive into it, so no temporary file is needed.
    zip_source_t* out = zip_source_buffer_create(nullptr, 0, 0, &error);
    zip_t* z = zip_open_from_source(out, ZIP_CREATE | ZIP_TRUNCATE, &error);
    EXPECT_NE(z, nullptr);
    // zip_close gives up the archive's reference to the source. This extra reference keeps the
    // buffer alive so that the written bytes can be read back below; without it `out` would dangle
    // after the close.
    zip_source_keep(out);
    for (const auto& [name, bytes] : members) {
        // The last argument, 0, tells libzip not to free the data. It doesn't copy it either and
        // reads it only in zip_close, so the strings behind `members` must live until then; this
        // is why the callers pass pointers to named locals.
        zip_source_t* s = zip_source_buffer(z, bytes->data(), bytes->size(), 0);
        // Once added, the source belongs to the archive and must not be freed here. The names are
        // flagged as UTF-8.
        const zip_int64_t i = zip_file_add(z, name.c_str(), s, ZIP_FL_ENC_UTF_8);
        EXPECT_GE(i, 0);
        // Level 1 is deflate's fastest setting. It is enough to shrink the long runs of zeros in
        // the size test, which hands over 240 MiB in all.
        zip_set_file_compression(z, zip_uint64_t(i), ZIP_CM_DEFLATE, 1);
    }
    // The compressing and writing happen here, so a member that can't be read or packed shows up
    // as a failed close and not as a failed add.
    EXPECT_EQ(zip_close(z), 0);
    std::string result;
    zip_stat_t st;
    // The result stays empty if there is nothing to read back. That is the outcome for no members
    // at all, since libzip by default writes no archive that has no entries.
    if (zip_source_stat(out, &st) == 0 && zip_source_open(out) == 0) {
        result.resize(std::size_t(st.size));
        EXPECT_EQ(zip_source_read(out, result.data(), result.size()), zip_int64_t(result.size()));
        zip_source_close(out);
    }
    // Drops the reference taken by zip_source_keep, the last one after the close, and with it the
    // buffer. `result` holds its own copy by now.
    zip_source_free(out);
    zip_error_fini(&error);
    return result;
}

// ---- what each fixture is ----

TEST(StatementFiles, EachFixtureGivesItsStatements)
{
    // One row per fixture, with dates as ISO text so they can be compared through Iso(). `entries`
    // counts what is listed and `booked` only what passes IsBooked(): the camt.052 row has 2 and 1
    // because one of its entries is still pending.
    struct Case {
        const char* file;
        const char* format;
        const char* account;
        const char* id;
        const char* from;
        const char* to;
        std::size_t entries;
        std::size_t booked;
    };
    const Case cases[] = {
        {"camt053_08_sammler.xml", "camt.053.001.08", "DE44500105175407324931", "2026-03-27-0042", "2026-03-27",
         "2026-03-27", 5, 5},
        // No FrToDt: the first and last booking date.
        {"camt053_02_buchungen.xml", "camt.053.001.02", "DE44500105175407324931", "0532026032700001", "2026-03-26",
         "2026-03-27", 3, 3},
        {"camt052_08_vorgemerkt.xml", "camt.052.001.08", "DE44500105175407324931", "2026-03-28-IT-3", "2026-03-28",
         "2026-03-28", 2, 1},
        {"camt054_08_aufloesung.xml", "camt.054.001.08", "DE44500105175407324931", "C54-2026-03-27-0007", "2026-03-27",
         "2026-03-27", 1, 1},
        {"camt054_02_ruecklauf.xml", "camt.054.001.02", "DE44500105175407324931", "0542026033000003", "2026-03-30",
         "2026-03-30", 1, 1},
        {"camt053_08_anderes_konto.xml", "camt.053.001.08", "DE02120300000000202051", "2026-03-27-0017", "2026-03-27",
         "2026-03-27", 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const ReadResult r = ReadFixture(c.file);
        // The message is streamed only when the assertion fails, which is the case in which
        // `r.error` is set. A fatal failure here ends the whole test, so the later fixtures are
        // then not looked at.
        ASSERT_TRUE(r) << r.error->message;
        ASSERT_EQ(r.statements.size(), 1u);
        const Statement& s = r.statements[0];
        EXPECT_EQ(s.file, FixturePath(c.file));
        EXPECT_EQ(s.format, c.format);
        EXPECT_EQ(s.account, c.account);
        EXPECT_EQ(s.id, c.id);
        EXPECT_EQ(Iso(s.from), c.from);
        EXPECT_EQ(Iso(s.to), c.to);
        EXPECT_EQ(s.entries.size(), c.entries);
        EXPECT_EQ(
            std::size_t(std::count_if(s.entries.begin(), s.entries.end(), [](const Entry& e) { return e.IsBooked(); })),
            c.booked);
        // Entries are numbered from 1 in file order. The error messages count the same way,
        // "Buchung Nr. 3" being entries[2], so a change to the numbering would send the user to
        // the wrong booking.
        for (std::size_t i = 0; i < s.entries.size(); ++i)
            EXPECT_EQ(s.entries[i].number, int(i + 1));
    }
}

// ---- camt.053.001.08 in the German banks' style ----

class Camt08 : public ::testing::Test
{
protected:
    // Each test of this fixture gets a fresh read. A fatal failure in SetUp makes gtest skip the
    // test body, so the bodies may use `s` without checking the read again.
    void SetUp() override
    {
        const ReadResult r = ReadFixture("camt053_08_sammler.xml");
        ASSERT_TRUE(r) << r.error->message;
        // Copied into the member because the ReadResult ends with this function; a reference into
        // it would dangle in the test bodies.
        s = r.statements.at(0);
    }
    Statement s;
};

// A collective debit whose single payments are spelled out in the same statement. The run is
// described in `batches`, the payments in `transactions`, and both have to agree with the amount
// of the entry.
TEST_F(Camt08, CollectiveBookingResolvedInTheStatement)
{
    const Entry& e = s.entries.at(0);
    EXPECT_EQ(e.status, EntryStatus::Booked);
    EXPECT_EQ(e.direction, Direction::Debit);
    EXPECT_FALSE(e.reversal);
    EXPECT_EQ(e.amount.value, Cents(369662));
    EXPECT_EQ(e.amount.currency, "EUR");
    EXPECT_EQ(Iso(e.bookingDate), "2026-03-27");
    EXPECT_EQ(Iso(e.valueDate), "2026-03-27");
    EXPECT_EQ(e.entryRef, "1");
    EXPECT_EQ(e.Reference(), "2026032712345001");
    EXPECT_EQ(e.code.domain + "/" + e.code.family + "/" + e.code.subFamily, "PMNT/ICDT/ESCT");
    EXPECT_EQ(e.code.proprietary, "NMSC+191+9310");
    EXPECT_EQ(e.code.issuer, "DK");
    // The code's middle part: "NMSC+191+9310" gives "191". The payments inside carry their own,
    // here 116, so entry and transaction must not share one value.
    EXPECT_EQ(e.code.gvc, "191");
    EXPECT_EQ(e.additionalInfo, "SAMMEL-UEBERWEISUNG");
    ASSERT_EQ(e.batches.size(), 1u);
    EXPECT_EQ(e.batches[0].messageId, "ZALVIMO-20260326-01");
    EXPECT_EQ(e.batches[0].paymentInfoId, "ZALVIMO-20260326-01");
    EXPECT_EQ(e.batches[0].count, 2);
    ASSERT_TRUE(e.batches[0].total);
    EXPECT_EQ(e.batches[0].total->value, Cents(369662));

    ASSERT_EQ(e.transactions.size(), 2u);
    const Transaction& t1 = e.transactions[0];
    EXPECT_EQ(t1.endToEndId, "RE-2026-0815");
    EXPECT_EQ(t1.messageId, "ZALVIMO-20260326-01");
    EXPECT_EQ(t1.paymentInfoId, "ZALVIMO-20260326-01");
    ASSERT_TRUE(t1.amount);
    EXPECT_EQ(t1.amount->value, Cents(254232));
    // .08 puts the parties under Pty; the IBAN in its electronic form.
    EXPECT_EQ(t1.creditorName, "Müller Bürobedarf GmbH");
    EXPECT_EQ(t1.creditorIban, "DE89370400440532013000");
    EXPECT_EQ(t1.debtorName, "Kunde AG");
    EXPECT_EQ(t1.remittance, "Rechnung RE-2026-0815 abzgl. 2 % Skonto");
    EXPECT_EQ(t1.code.proprietary, "NTRF+116+9310");
    EXPECT_EQ(t1.code.gvc, "116");
    EXPECT_FALSE(IsReturn(e, t1));

    const Transaction& t2 = e.transactions[1];
    EXPECT_EQ(t2.endToEndId, "RE-2026-0816");
    EXPECT_EQ(t2.creditorName, "Schmidt & Söhne KG");
    EXPECT_EQ(t2.remittance, "RE 4711 Kundennr. 0815");
    // The second payment has no code of its own, and the entry's code is not copied down to it. A
    // caller who needs one has to look at the entry as well.
    EXPECT_TRUE(t2.code.IsEmpty());
    // 2542.32 + 1154.30 = 3696.62: the resolved payments add up to the collective booking to the
    // cent.
    EXPECT_EQ(t1.amount->value + t2.amount->value, e.amount.value);
}

// Here the statement gives only the id and the count of the run. The entry must then have no
// transactions at all, not an empty placeholder, while the batch still says that 3 payments are
// behind it. The camt.054 fixture resolves a batch with the same paymentInfoId.
TEST_F(Camt08, CollectiveBookingWithTheBlockIdOnly)
{
    const Entry& e = s.entries.at(1);
    EXPECT_TRUE(e.transactions.empty());
    ASSERT_EQ(e.batches.size(), 1u);
    EXPECT_EQ(e.batches[0].paymentInfoId, "ZALVIMO-20260327-01");
    // Missing texts are empty strings, whereas a missing total is an unset optional, so that "not
    // given" can't be taken for an amount of zero.
    EXPECT_EQ(e.batches[0].messageId, "");
    EXPECT_EQ(e.batches[0].count, 3);
    EXPECT_FALSE(e.batches[0].total);
    EXPECT_EQ(e.amount.value, Cents(150000));
    // A date with time and zone: the date as written.
    EXPECT_EQ(Iso(e.valueDate), "2026-03-27");
}

// For a single payment the run's message id is on the transaction and `batches` stays empty.
// Matching a booking to its run therefore has to look in both places.
TEST_F(Camt08, SingleBookingThatNamesItsRun)
{
    const Entry& e = s.entries.at(2);
    // "119.000": trailing zeros are no decimals.
    EXPECT_EQ(e.amount.value, Cents(11900));
    EXPECT_EQ(Iso(e.bookingDate), "2026-03-27");
    EXPECT_TRUE(e.batches.empty());
    ASSERT_EQ(e.transactions.size(), 1u);
    EXPECT_EQ(e.transactions[0].endToEndId, "RE-77");
    EXPECT_EQ(e.transactions[0].messageId, "ZALVIMO-20260326-02");
    EXPECT_EQ(e.transactions[0].creditorIban, "DE75512108001245126199");
}

// A returned transfer arrives as a credit entry of its own. It still carries the end-to-end id of
// the original payment, which is what lets it be matched to the invoice, and both the presence of
// return information and the reason code are recorded.
TEST_F(Camt08, ReturnWithItsReason)
{
    const Entry& e = s.entries.at(3);
    EXPECT_EQ(e.direction, Direction::Credit);
    EXPECT_EQ(e.amount.value, Cents(44950));
    EXPECT_EQ(e.code.subFamily, "RRTN");
    EXPECT_EQ(e.code.gvc, "159");
    ASSERT_EQ(e.transactions.size(), 1u);
    const Transaction& t = e.transactions[0];
    EXPECT_EQ(t.endToEndId, "RE-2026-0700");
    EXPECT_TRUE(t.returnInfo);
    EXPECT_EQ(t.returnReason, "AC04");
    EXPECT_EQ(ReturnReasonText(t.returnReason), "Konto erloschen");
    EXPECT_EQ(t.debtorIban, "DE89370400440532013000");
    EXPECT_TRUE(IsReturn(e, t));
}

// Amounts in other currencies are read like euros and keep their code; nothing is converted or
// dropped. The placeholder that says no end-to-end id was provided must become an empty id, or
// unrelated payments would seem to share one.
TEST_F(Camt08, OtherCurrencyKeptAndNotProvidedIsNoId)
{
    const Entry& e = s.entries.at(4);
    EXPECT_EQ(e.amount.currency, "USD");
    EXPECT_EQ(e.amount.value, Cents(31240));
    EXPECT_EQ(Iso(e.valueDate), "2026-03-30");
    ASSERT_EQ(e.transactions.size(), 1u);
    EXPECT_EQ(e.transactions[0].endToEndId, "");
    // The entry's amount is not filled in for a transaction that states none, so callers must test
    // the optional before using it, even when the entry has a single transaction.
    EXPECT_FALSE(e.transactions[0].amount);
    EXPECT_EQ(e.transactions[0].debtorName, "Acme Inc.");
}

// ---- the .02 forms, pending entries, notifications ----

TEST(Camt02, OlderFormsOfTheSameFacts)
{
    const ReadResult r = ReadFixture("camt053_02_buchungen.xml");
    ASSERT_TRUE(r) << r.error->message;
    // `e` and the transactions taken from it refer into `r`, which therefore has to stay a named
    // local for the length of the test.
    const Entry& e = r.statements.at(0).entries.at(0);
    EXPECT_EQ(e.statusCode, "BOOK");
    EXPECT_TRUE(e.IsBooked());
    EXPECT_EQ(e.Reference(), "J0T2MA7GL1S4TX7V");
    EXPECT_EQ(e.code.issuer, "ZKA");
    EXPECT_EQ(e.code.gvc, "116");
    const Transaction& t = e.transactions.at(0);
    // AmtDtls/TxAmt before InstdAmt; Cdtr/Nm without Pty.
    ASSERT_TRUE(t.amount);
    EXPECT_EQ(t.amount->value, Cents(122945));
    EXPECT_EQ(t.creditorName, "Elektro Hoffmann OHG");
    EXPECT_EQ(t.endToEndId, "RE-2026-0901");
    EXPECT_EQ(t.paymentInfoId, "ZALVIMO-20260325-01");
    const Transaction& t2 = r.statements[0].entries.at(1).transactions.at(0);
    // An entry without an end-to-end id can still be traced: the payment info id is read
    // independently of it and names the same run as the first entry.
    EXPECT_EQ(t2.endToEndId, "");
    EXPECT_EQ(t2.paymentInfoId, "ZALVIMO-20260325-01");
}

TEST(Camt02, CollectiveBookingResolved)
{
    const ReadResult r = ReadFixture("camt053_02_buchungen.xml");
    ASSERT_TRUE(r) << r.error->message;
    const Entry& e = r.statements.at(0).entries.at(2);
    EXPECT_EQ(e.code.gvc, "191");
    ASSERT_EQ(e.batches.size(), 1u);
    EXPECT_EQ(e.batches[0].paymentInfoId, "ZALVIMO-20260326-03");
    EXPECT_EQ(e.batches[0].count, 2);
    ASSERT_EQ(e.transactions.size(), 2u);
    EXPECT_EQ(e.transactions[0].endToEndId, "RE-2026-0921");
    EXPECT_EQ(e.transactions[1].creditorName, "Papier Meier e.K.");
    // Both optionals are checked before the sum below dereferences them.
    ASSERT_TRUE(e.transactions[0].amount && e.transactions[1].amount);
    EXPECT_EQ(e.transactions[0].amount->value + e.transactions[1].amount->value, e.amount.value);
}

TEST(Camt02, ReturnNotification)
{
    const ReadResult r = ReadFixture("camt054_02_ruecklauf.xml");
    ASSERT_TRUE(r) << r.error->message;
    const Entry& e = r.statements.at(0).entries.at(0);
    // The notification doesn't flag the entry as a reversal, yet IsReturn holds at the end of this
    // test. A return has to be recognised by its other marks, so `reversal` alone is no substitute
    // for IsReturn.
    EXPECT_FALSE(e.reversal);
    EXPECT_EQ(e.code.gvc, "159");
    const Transaction& t = e.transactions.at(0);
    EXPECT_EQ(t.returnReason, "AC04");
    EXPECT_EQ(t.endToEndId, "RE-2026-0901");
    EXPECT_TRUE(IsReturn(e, t));
}

TEST(Camt08Report, PendingEntryIsListedNotBooked)
{
    const ReadResult r = ReadFixture("camt052_08_vorgemerkt.xml");
    ASSERT_TRUE(r) << r.error->message;
    const Entry& pending = r.statements.at(0).entries.at(0);
    EXPECT_EQ(pending.status, EntryStatus::Pending);
    EXPECT_EQ(pending.statusCode, "PDNG");
    EXPECT_FALSE(pending.IsBooked());
    // A pending entry may lack the booking date. The same gap in a booked entry makes the file
    // damaged, as the "booked without date" case further down expects.
    EXPECT_FALSE(pending.bookingDate);
    EXPECT_EQ(pending.Reference(), "");
    EXPECT_EQ(pending.transactions.at(0).endToEndId, "RE-2026-0950");
    const Entry& booked = r.statements[0].entries.at(1);
    EXPECT_TRUE(booked.IsBooked());
    EXPECT_EQ(booked.Reference(), "IT-0001");
}

// The notification supplies the single payments of a collective booking. Its batch has the
// paymentInfoId ZALVIMO-20260327-01, the same one that the camt.053 fixture gives without any
// transactions, so the two can be joined by that id.
TEST(Camt08Notification, ResolvesTheCollectiveBooking)
{
    const ReadResult r = ReadFixture("camt054_08_aufloesung.xml");
    ASSERT_TRUE(r) << r.error->message;
    const Entry& e = r.statements.at(0).entries.at(0);
    EXPECT_EQ(e.Reference(), "2026032712345002");
    ASSERT_EQ(e.batches.size(), 1u);
    EXPECT_EQ(e.batches[0].paymentInfoId, "ZALVIMO-20260327-01");
    ASSERT_EQ(e.transactions.size(), 3u);
    // A default-made Decimal must be zero for this sum to start right.
    Decimal sum;
    std::vector<std::string> ids;
    for (const Transaction& t : e.transactions) {
        ASSERT_TRUE(t.amount);
        sum = sum + t.amount->value;
        ids.push_back(t.endToEndId);
    }
    EXPECT_EQ(sum, e.amount.value);
    // ElementsAre also checks the order: the payments stay as they stand in the file.
    EXPECT_THAT(ids, ::testing::ElementsAre("RE-2026-0911", "RE-2026-0912", "RE-2026-0913"));
}

// ---- ZIP ----

TEST(StatementZip, TwoStatementsNamedByArchiveAndMember)
{
    const ReadResult r = ReadFixture("auszuege.zip");
    ASSERT_TRUE(r) << r.error->message;
    ASSERT_EQ(r.statements.size(), 2u);
    EXPECT_EQ(r.statements[0].file,
              FixturePath("auszuege.zip") + ":2026-03-27_C53_DE44500105175407324931_EUR_000042.xml");
    EXPECT_EQ(r.statements[0].account, "DE44500105175407324931");
    EXPECT_EQ(r.statements[0].entries.size(), 5u);
    EXPECT_EQ(r.statements[1].file,
              FixturePath("auszuege.zip") + ":2026-03-27_C53_DE02120300000000202051_EUR_000017.xml");
    EXPECT_EQ(r.statements[1].account, "DE02120300000000202051");
}

// An archive is read completely or not at all. Several cases put a good a.xml in front of the bad
// member, and ExpectUnread still wants no statements, so a partial result can't pass for a full
// one.
TEST(StatementZip, HostileAndDamagedArchivesGiveNothing)
{
    const std::string good = FixtureBytes("camt053_08_anderes_konto.xml");
    const std::string cut = good.substr(0, good.size() / 2);
    const std::string tiny = "x";
    // Used twice: as the archive within an archive, and, cut short, as a damaged archive of its
    // own.
    const std::string nested = MakeZip({{"a.xml", &good}});
    // 4 × 60 MiB of zeros: each member below the bound, together above it.
    const std::string zeros(std::size_t{60} << 20, '\0');
    const std::string bomb = MakeZip({{"1.xml", &zeros}, {"2.xml", &zeros}, {"3.xml", &zeros}, {"4.xml", &zeros}});
    // Shows that the packed file is small, under 2 MiB for 240 MiB of content. The refusal thus
    // has to come from counting the unpacked bytes over all members, not from the size of the
    // archive or of one member.
    ASSERT_LT(bomb.size(), std::size_t{2} << 20);
    std::vector<std::pair<std::string, const std::string*>> many;
    // Counts from 0 up to and including 1000, which makes 1001 members: one more than the limit
    // named in the message.
    for (int i = 0; i <= 1000; ++i)
        many.emplace_back("m" + std::to_string(i) + ".xml", &tiny);
    std::string broken = MakeZip({{"a.xml", &good}, {"b.xml", &good}});
    // XOR with a non-zero value is sure to change the byte. Each member has a checksum in the ZIP,
    // so altered content is noticed even if it still unpacks.
    broken[broken.size() / 3] ^= 0x55; // inside the packed data

    struct Case {
        const char* name;
        std::string bytes;
        ErrorKind kind;
        const char* says;
    };
    // The messages tell the two levels apart: a fault of the archive names 'x.zip', a fault of one
    // member names 'x.zip:member'. Cutting 10 bytes off `nested` breaks the end record, which
    // takes the last 22 bytes of a ZIP without a comment and is needed to find the members.
    const Case cases[] = {
        {"bomb", bomb, ErrorKind::Refused, "Die Datei 'x.zip' wird nicht gelesen: sie entpackt zu mehr als 200 MiB."},
        {"too many entries", MakeZip(many), ErrorKind::Refused, "mehr als 1000 Einträge"},
        {"a ZIP inside", MakeZip({{"a.xml", &good}, {"inner.zip", &nested}}), ErrorKind::Refused,
         "Die Datei 'x.zip:inner.zip' wird nicht gelesen"},
        {"one member cut short", MakeZip({{"a.xml", &good}, {"b.xml", &cut}}), ErrorKind::Damaged,
         "Die Datei 'x.zip:b.xml' ist beschädigt"},
        {"one member no statement", MakeZip({{"a.xml", &good}, {"liesmich.txt", &tiny}}), ErrorKind::NotAStatement,
         "Die Datei 'x.zip:liesmich.txt' enthält keinen Kontoauszug."},
        {"damaged data", broken, ErrorKind::Damaged, "ist beschädigt"},
        {"cut short", nested.substr(0, nested.size() - 10), ErrorKind::Damaged, "Die Datei 'x.zip' ist beschädigt"},
        {"empty archive", MakeZip({}), ErrorKind::NotAStatement, "Die Datei 'x.zip' enthält keinen Kontoauszug."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ReadResult r = ReadStatementBytes(c.bytes, "x.zip");
        ExpectUnread(r, c.kind, c.says);
    }
}

// ---- MT940 ----

TEST(Mt940, GermanStructuredDetails)
{
    const ReadResult r = ReadFixture("mt940_eref.sta");
    ASSERT_TRUE(r) << r.error->message;
    ASSERT_EQ(r.statements.size(), 2u);
    const Statement& s = r.statements[0];
    EXPECT_EQ(s.format, "mt940");
    EXPECT_EQ(s.message, Message::Mt940);
    EXPECT_EQ(s.id, "STARTUMSE");
    EXPECT_EQ(s.accountAsWritten, "50010517/5407324931");
    // The file names the account by bank code and number. The IBAN is worked out from them, so
    // that the account compares equal with the one from a camt file, while accountAsWritten keeps
    // the original text.
    EXPECT_EQ(s.account, "DE44500105175407324931");
    EXPECT_EQ(s.currency, "EUR");
    EXPECT_EQ(Iso(s.from), "2026-03-27");
    ASSERT_EQ(s.entries.size(), 3u);

    const Entry& collective = s.entries[0];
    EXPECT_EQ(collective.direction, Direction::Debit);
    EXPECT_EQ(collective.amount.value, Cents(369662));
    EXPECT_EQ(collective.amount.currency, "EUR");
    EXPECT_EQ(collective.Reference(), "2026032712345001");
    EXPECT_EQ(collective.customerRef, "");
    EXPECT_EQ(collective.code.gvc, "191");
    EXPECT_EQ(collective.code.proprietary, "NMSC+191+9310");
    EXPECT_EQ(collective.additionalInfo, "SAMMEL-UEBERWEISUNG");
    // Unlike in the camt fixture, the collective booking isn't resolved: its details give one
    // transaction that stands for the whole run, with "2 Posten" as its text. The reference of the
    // run is on that transaction, and the entry's own customerRef is empty.
    ASSERT_EQ(collective.transactions.size(), 1u);
    EXPECT_EQ(collective.transactions[0].customerRef, "ZALVIMO-20260326-01");
    EXPECT_EQ(collective.transactions[0].endToEndId, "");
    EXPECT_EQ(collective.transactions[0].remittance, "2 Posten");
    EXPECT_EQ(collective.transactions[0].creditorIban, "DE44500105175407324931");

    const Entry& single = s.entries[1];
    // The entry and its transaction hold different customer references: the entry has the
    // shortened "ZALVIMO-2026032", the transaction the full "ZALVIMO-20260326-02". Only the full
    // one identifies the run.
    EXPECT_EQ(single.customerRef, "ZALVIMO-2026032");
    EXPECT_EQ(single.Reference(), "2026032712345003");
    const Transaction& t = single.transactions.at(0);
    // EREF+ runs over ?20 and ?21; SVWZ+ over ?23 and ?24.
    EXPECT_EQ(t.endToEndId, "ZALVIMO-RE-2026-LANG-0001");
    EXPECT_EQ(t.customerRef, "ZALVIMO-20260326-02");
    EXPECT_EQ(t.remittance, "Rechnung RE-77 vom 01.03.2026 Kundennr. 4711");
    EXPECT_EQ(t.creditorName, "Papier Meier e.K.");
    EXPECT_EQ(t.creditorIban, "DE75512108001245126199");
    EXPECT_FALSE(IsReturn(single, t));

    const Entry& back = s.entries[2];
    EXPECT_EQ(back.direction, Direction::Credit);
    EXPECT_EQ(back.code.gvc, "159");
    EXPECT_EQ(back.transactions.at(0).endToEndId, "RE-2026-0700");
    // For money coming in, the other party is the debtor; for the payment above it was the
    // creditor. The direction decides which pair of fields the name goes to.
    EXPECT_EQ(back.transactions.at(0).debtorName, "Holz Wagner GmbH");
    EXPECT_TRUE(IsReturn(back, back.transactions[0]));
}

// The second message of the same file, read for its exceptions: an account written in another
// form, text in an older encoding and a booking date that lies in the year before its value date.
TEST(Mt940, AccountNumberWithCurrencyOldBankEncodingAndTheTurnOfTheYear)
{
    const ReadResult r = ReadFixture("mt940_eref.sta");
    ASSERT_TRUE(r) << r.error->message;
    const Statement& s = r.statements.at(1);
    EXPECT_EQ(s.account, "DE02120300000000202051");
    ASSERT_EQ(s.entries.size(), 2u);
    const Transaction& credit = s.entries[0].transactions.at(0);
    EXPECT_EQ(credit.endToEndId, "");
    EXPECT_EQ(credit.remittance, "Rechnung 2025-12 Schlussrate");
    // The file is Windows-1252; ?30 bank code and ?31 account number make the IBAN.
    EXPECT_EQ(credit.debtorName, "Bau Müller GmbH");
    EXPECT_EQ(credit.debtorIban, "DE89370400440532013000");
    // Valued on 2 January, booked on 31 December before it; no bank reference.
    const Entry& fee = s.entries[1];
    EXPECT_EQ(Iso(fee.valueDate), "2026-01-02");
    // The statement line writes the booking date as month and day only, so the year has to be
    // chosen from the value date. Taking 2026 as it stands would put 31 December almost a year
    // after the value date; 2025 puts it two days before.
    EXPECT_EQ(Iso(fee.bookingDate), "2025-12-31");
    EXPECT_EQ(fee.Reference(), "");
    EXPECT_EQ(fee.transactions.at(0).remittance, "Entgelt Kontoführung");
    EXPECT_EQ(Iso(s.from), "2025-12-31");
    EXPECT_EQ(Iso(s.to), "2025-12-31");
}

// `direction` says which way the money went after the reversal has been taken into account. Code
// that adds up entries must not turn the sign again because `reversal` is set.
TEST(Mt940, SwiftBlocksReversalsAndFreeText)
{
    const ReadResult r = ReadFixture("mt940_swift_storno.sta");
    ASSERT_TRUE(r) << r.error->message;
    ASSERT_EQ(r.statements.size(), 1u);
    const Statement& s = r.statements[0];
    EXPECT_EQ(s.id, "940S260327");
    EXPECT_EQ(s.account, "DE44500105175407324931");
    ASSERT_EQ(s.entries.size(), 2u);
    // RD: a debit taken back, money in; RC: a credit taken back, money out.
    EXPECT_TRUE(s.entries[0].reversal);
    EXPECT_EQ(s.entries[0].direction, Direction::Credit);
    EXPECT_EQ(s.entries[0].amount.value, Cents(2000));
    EXPECT_EQ(s.entries[0].Reference(), "B1");
    EXPECT_TRUE(IsReturn(s.entries[0], s.entries[0].transactions.at(0)));
    EXPECT_TRUE(s.entries[1].reversal);
    EXPECT_EQ(s.entries[1].direction, Direction::Debit);
    EXPECT_EQ(s.entries[1].amount.value, Cents(500));
    EXPECT_EQ(s.entries[1].customerRef, "KREF-1");
    // Details without the structured subfields are kept whole as remittance text, and the code
    // stays empty. Neither makes the file damaged.
    EXPECT_EQ(s.entries[1].transactions.at(0).remittance, "Freitext ohne Struktur");
    EXPECT_EQ(s.entries[1].code.gvc, "");
}

// Every prefix of the file: either an error, or the whole messages it holds,
// each as read from the whole file.
TEST(Mt940, FileCutAnywhereGivesOnlyWholeMessages)
{
    const std::string full = FixtureBytes("mt940_eref.sta");
    const ReadResult whole = ReadStatementBytes(full, "k.sta");
    ASSERT_TRUE(whole);
    // Both marks point to the end of a closing balance line, before its line break. A message
    // counts as whole from there on, so the trailing "\r\n" isn't required.
    const std::size_t firstEnd = full.find("\r\n", full.find(":62F:"));
    const std::size_t lastEnd = full.find("\r\n", full.rfind(":62F:"));
    std::size_t ok = 0;
    // The full length is left out because `whole` already covers it.
    for (std::size_t n = 0; n < full.size(); ++n) {
        const ReadResult r = ReadStatementBytes(full.substr(0, n), "k.sta");
        if (!r) {
            EXPECT_TRUE(r.statements.empty());
            continue;
        }
        ++ok;
        ASSERT_GE(n, firstEnd) << n;
        // Between the two marks the second message is incomplete. A prefix may then be refused, or
        // give the first message alone, but it must never report a second one.
        ASSERT_EQ(r.statements.size(), n >= lastEnd ? 2u : 1u) << n;
        for (std::size_t i = 0; i < r.statements.size(); ++i)
            EXPECT_EQ(r.statements[i].entries.size(), whole.statements[i].entries.size()) << n;
    }
    // Without this the loop would also pass if each prefix were refused.
    EXPECT_GT(ok, 0u);
    const ReadResult first = ReadStatementBytes(full.substr(0, firstEnd), "k.sta");
    ASSERT_TRUE(first);
    EXPECT_EQ(first.statements.size(), 1u);
}

// Each case breaks one thing in an otherwise good file of two messages. A single damaged message
// leaves the whole file unread, including the message that is still intact.
TEST(Mt940, DamagedMessagesAreRefused)
{
    const std::string full = FixtureBytes("mt940_eref.sta");
    struct Case {
        const char* name;
        std::string text;
        const char* says;
    };
    // In "closing balance cut", the + 6 keeps "21633," and drops the "88". The field is present
    // and looks like an amount, so only the sum of opening balance and entries shows that it is
    // wrong.
    const Case cases[] = {
        {"cut in field 86", full.substr(0, full.find("?32Papier")), "endet vor dem Schlusssaldo (Feld 62F)"},
        {"closing balance cut", full.substr(0, full.find("21633,88") + 6),
         "die Buchungen ergeben nicht den Schlusssaldo"},
        {"three decimals", Replaced(full, "DR119,00", "DR119,001"),
         "Buchung Nr. 2 (Zeile 8): der Betrag '119,001' hat mehr als zwei Nachkommastellen"},
        {"no opening balance", Replaced(full, ":60F:C260326EUR25000,00\r\n", ""), "hat keinen Anfangssaldo"},
        {"no account", Replaced(full, ":25:50010517/5407324931\r\n", ""), "nennt kein Konto"},
        {"no debit or credit", Replaced(full, "2603270327DR119", "2603270327XR119"), "Soll (D) oder Haben (C)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ReadResult r = ReadStatementBytes(c.text, "k.sta");
        ExpectUnread(r, ErrorKind::Damaged, "Die Datei 'k.sta' ist beschädigt: ");
        // Two calls for one result: the first checks the common opening with the file's name, the
        // second the reason for this case.
        ExpectUnread(r, ErrorKind::Damaged, c.says);
    }
}

// ---- amounts ----

TEST(StatementAmounts, TwoDecimalsAndACurrencyOrTheFileIsUnread)
{
    struct Case {
        const char* amount;
        // The sign picks the branch in the loop below, so any value from 0 upwards means that the
        // amount is accepted.
        std::int64_t cents; // -1: refused
        const char* says;
    };
    // The bound is on the value of the decimals, not on their number: "8.850" is 885 cents, while
    // "8.851" would need rounding and is refused. The largest accepted amount has 15 digits before
    // the point; its 99999999999999999 cents still fit into the 64-bit integer.
    const Case cases[] = {
        {R"(<Amt Ccy="EUR">8.85</Amt>)", 885, ""},
        {R"(<Amt Ccy="EUR">8.850</Amt>)", 885, ""},
        {R"(<Amt Ccy="EUR">  8.8 </Amt>)", 880, ""},
        {R"(<Amt Ccy="EUR">0008</Amt>)", 800, ""},
        {R"(<Amt Ccy="EUR">999999999999999.99</Amt>)", 99999999999999999, ""},
        {R"(<Amt Ccy="EUR">8.851</Amt>)", -1, "der Betrag '8.851' hat mehr als zwei Nachkommastellen"},
        {R"(<Amt Ccy="EUR">8.8500001</Amt>)", -1, "mehr als zwei Nachkommastellen"},
        {R"(<Amt>8.85</Amt>)", -1, "der Betrag '8.85' hat keine Währung"},
        {R"(<Amt Ccy="">8.85</Amt>)", -1, "hat keine Währung"},
        {R"(<Amt Ccy="Euro">8.85</Amt>)", -1, "keine gültige Währung"},
        {R"(<Amt Ccy="EUR">-8.85</Amt>)", -1, "ist kein Betrag"},
        {R"(<Amt Ccy="EUR">8,85</Amt>)", -1, "ist kein Betrag"},
        {R"(<Amt Ccy="EUR">.85</Amt>)", -1, "ist kein Betrag"},
        {R"(<Amt Ccy="EUR">1e3</Amt>)", -1, "ist kein Betrag"},
        {R"(<Amt Ccy="EUR">1000000000000000.00</Amt>)", -1, "ist zu groß"},
        {"", -1, "sie hat keinen Betrag"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.amount);
        const ReadResult r = ReadStatementBytes(OneEntry(c.amount), "a.xml");
        if (c.cents >= 0) {
            ASSERT_TRUE(r) << r.error->message;
            EXPECT_EQ(r.statements.at(0).entries.at(0).amount.value, Cents(c.cents));
            continue;
        }
        // REF-1 is the reference that OneEntry puts into the XML, and the entry is the first and
        // only one, hence "Nr. 1".
        ExpectUnread(r, ErrorKind::Damaged, "Die Datei 'a.xml' ist beschädigt: Buchung Nr. 1 (Referenz 'REF-1'): ");
        ExpectUnread(r, ErrorKind::Damaged, c.says);
    }
}

// Covers both shapes of the status, a code in its own element and plain text. The comparison is
// exact: "book" and a bank's own "GEBUCHT" are Other, so an unknown status never counts as booked.
// The code is kept as written.
TEST(StatementEntries, OnlyBookCountsAsBooked)
{
    struct Case {
        const char* status;
        EntryStatus expected;
        const char* code;
    };
    const Case cases[] = {
        {"<Sts><Cd>BOOK</Cd></Sts>", EntryStatus::Booked, "BOOK"},
        {"<Sts>BOOK</Sts>", EntryStatus::Booked, "BOOK"},
        {"<Sts><Cd>PDNG</Cd></Sts>", EntryStatus::Pending, "PDNG"},
        {"<Sts>PDNG</Sts>", EntryStatus::Pending, "PDNG"},
        {"<Sts><Cd>INFO</Cd></Sts>", EntryStatus::Other, "INFO"},
        {"<Sts><Cd>FUTR</Cd></Sts>", EntryStatus::Other, "FUTR"},
        {"<Sts><Cd>book</Cd></Sts>", EntryStatus::Other, "book"},
        {"<Sts><Prtry>GEBUCHT</Prtry></Sts>", EntryStatus::Other, "GEBUCHT"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.status);
        // The first case replaces the element with itself and so runs on the unaltered XML.
        const std::string xml =
            Replaced(OneEntry(R"(<Amt Ccy="EUR">1.00</Amt>)"), "<Sts><Cd>BOOK</Cd></Sts>", c.status);
        const ReadResult r = ReadStatementBytes(xml, "s.xml");
        ASSERT_TRUE(r) << r.error->message;
        const Entry& e = r.statements.at(0).entries.at(0);
        EXPECT_EQ(e.status, c.expected);
        EXPECT_EQ(e.statusCode, c.code);
    }
}

// One bad entry leaves the whole file unread, and the message names it.
TEST(StatementAmounts, OneBadEntryRefusesTheFile)
{
    // "119.000" is the third entry's amount, so two good entries have already been passed when the
    // fault is met; they must not be returned either.
    const std::string bad = Replaced(FixtureBytes("camt053_08_sammler.xml"), "119.000", "8.851");
    const ReadResult r = ReadStatementBytes(bad, "auszug.xml");
    ASSERT_FALSE(r);
    EXPECT_TRUE(r.statements.empty());
    EXPECT_EQ(r.error->message, "Die Datei 'auszug.xml' ist beschädigt: Buchung Nr. 3 (Referenz '2026032712345003'): "
                                "der Betrag '8.851' hat mehr als zwei Nachkommastellen.");
    // This amount belongs to the second payment inside the first entry and not to the entry
    // itself. The rules for amounts hold at that level too, and the message names the entry around
    // it.
    const std::string noCurrency =
        Replaced(FixtureBytes("camt053_08_sammler.xml"), R"(<Amt Ccy="EUR">1154.30</Amt>)", "<Amt>1154.30</Amt>");
    const ReadResult r2 = ReadStatementBytes(noCurrency, "auszug.xml");
    ASSERT_FALSE(r2);
    EXPECT_THAT(r2.error->message, HasSubstr("Buchung Nr. 1 (Referenz '2026032712345001'): der Betrag '1154.30' hat "
                                             "keine Währung"));
}

// ---- files that are refused ----

TEST(StatementFiles, RefusedWithTheirNameAndAGermanMessage)
{
    const std::string camt = FixtureBytes("camt053_08_anderes_konto.xml");
    // Starts at the root element, without the XML declaration, because a document type has to
    // stand between the two.
    const std::string body = camt.substr(camt.find("<Document"));
    struct Case {
        const char* name;
        std::string bytes;
        ErrorKind kind;
        const char* says;
    };
    // Three kinds of refusal are kept apart: Refused for content the reader won't process, such as
    // a document type; Damaged for a statement with a fault; NotAStatement for other content. A
    // known message in a version that isn't read is NotAStatement too, but its message names the
    // version. A camt.052 namespace around a camt.053 wrapper is no statement, so both have to
    // agree.
    const Case cases[] = {
        {"document type", "<?xml version=\"1.0\"?>\n<!DOCTYPE Document>\n" + body, ErrorKind::Refused,
         "Die Datei 'f' wird nicht gelesen: sie enthält eine Dokumenttyp-Deklaration"},
        {"entity", "<?xml version=\"1.0\"?>\n<!DOCTYPE Document [<!ENTITY a \"aaaaaaaaaa\">]>\n" + body,
         ErrorKind::Refused, "Die Datei 'f' wird nicht gelesen"},
        {"cut short", camt.substr(0, camt.size() / 2), ErrorKind::Damaged,
         "Die Datei 'f' ist beschädigt: Fehler im XML"},
        {"no account", Replaced(camt, "<IBAN>DE02120300000000202051</IBAN>", ""), ErrorKind::Damaged,
         "der Kontoauszug '2026-03-27-0017' nennt kein Konto"},
        {"no status", Replaced(camt, "<Sts><Cd>BOOK</Cd></Sts>", ""), ErrorKind::Damaged, "sie hat keinen Status"},
        {"booked without date", Replaced(camt, "<BookgDt><Dt>2026-03-27</Dt></BookgDt>", ""), ErrorKind::Damaged,
         "sie ist gebucht, hat aber kein Buchungsdatum"},
        {"bad date", Replaced(camt, "<Dt>2026-03-27</Dt></BookgDt>", "<Dt>27.03.2026</Dt></BookgDt>"),
         ErrorKind::Damaged, "das Buchungsdatum '27.03.2026' ist kein Datum"},
        {"neither debit nor credit", Replaced(camt, "<CdtDbtInd>DBIT</CdtDbtInd>", "<CdtDbtInd>DEBIT</CdtDbtInd>"),
         ErrorKind::Damaged, "die Angabe 'DEBIT' ist weder Soll (DBIT) noch Haben (CRDT)"},
        {"newer version", Replaced(camt, "camt.053.001.08", "camt.053.001.12"), ErrorKind::NotAStatement,
         "Die Datei 'f' enthält einen Kontoauszug der Fassung camt.053.001.12, die nicht gelesen wird."},
        {"transfer order", Replaced(camt, "camt.053.001.08", "pain.001.001.09"), ErrorKind::NotAStatement,
         "Die Datei 'f' enthält keinen Kontoauszug."},
        {"statement wrapper in a report", Replaced(camt, "camt.053.001.08", "camt.052.001.08"),
         ErrorKind::NotAStatement, "enthält keinen Kontoauszug"},
        {"e-invoice", "<Invoice xmlns=\"urn:oasis:names:draft:ubl:schema:xsd:Invoice-2\"/>", ErrorKind::NotAStatement,
         "Die Datei 'f' enthält keinen Kontoauszug."},
        {"text", "Kontoauszug vom 27.03.2026\n", ErrorKind::NotAStatement, "enthält keinen Kontoauszug"},
        {"empty", "", ErrorKind::NotAStatement, "enthält keinen Kontoauszug"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ReadResult r = ReadStatementBytes(c.bytes, "f");
        ExpectUnread(r, c.kind, c.says);
    }
}

// Every proper prefix of a camt file is refused (XML ends with its root).
TEST(StatementFiles, CamtCutAnywhereIsRefused)
{
    const std::string full = FixtureBytes("camt053_08_sammler.xml");
    // Anything after the root's end tag is left out, since a prefix that contains the whole root
    // is a complete document and would be read.
    const std::size_t end = full.rfind("</Document>") + std::string("</Document>").size();
    // Tries lengths 0, 3, 6 and so on, parsing from the start each time.
    for (std::size_t n = 0; n < end; n += 3)
        ASSERT_FALSE(ReadStatementBytes(full.substr(0, n), "c.xml")) << n;
    // The counterpart to the loop: with the last ">" in place the same bytes are read, so the
    // refusals above are due to the cut.
    EXPECT_TRUE(ReadStatementBytes(full.substr(0, end), "c.xml"));
}

// Both failures come from opening the path, before any content is looked at, and the message says
// which of the two it was. The missing file is quoted by its full path.
TEST(StatementFiles, MissingFileAndFolder)
{
    const ReadResult missing = ReadStatementFile(FixturePath("fehlt.xml"));
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error->kind, ErrorKind::CannotOpen);
    EXPECT_EQ(missing.error->message,
              "Die Datei '" + FixturePath("fehlt.xml") + "' kann nicht geöffnet werden: sie ist nicht vorhanden.");
    const ReadResult folder = ReadStatementFile(std::string(ZALVIMO_FIXTURES) + "/statement");
    ASSERT_FALSE(folder);
    EXPECT_THAT(folder.error->message, HasSubstr("das ist ein Ordner"));
}

// ---- tables ----

TEST(StatementTables, ReturnReasonsOfTheRulebook)
{
    // Only the presence of a text is checked for the whole list; the wording is pinned for three
    // codes below.
    for (const char* code : {"AC01", "AC04", "AC06", "AG01", "AG02", "AM05", "BE04", "CNOR", "DNOR", "FF01",
                             "FOCR", "MD07", "MS02", "MS03", "RC01", "RR01", "RR02", "RR03", "RR04", "TM01"})
        EXPECT_FALSE(ReturnReasonText(code).empty()) << code;
    EXPECT_EQ(ReturnReasonText("AC01"), "IBAN fehlerhaft");
    EXPECT_EQ(ReturnReasonText("MD07"), "Kontoinhaber verstorben");
    EXPECT_EQ(ReturnReasonText("FOCR"), "Rückgabe nach Rückruf");
    // A recall's own reasons, other codes and other spellings are shown as they are.
    for (const char* code : {"DUPL", "FRAD", "AC03", "ac04", "AC0", "AC044", ""})
        EXPECT_EQ(ReturnReasonText(code), "") << code;
}

// The account number is padded on the left to 10 digits, the bank code must already have its 8.
// For 12030000 and 202051 the number 12030000 0000202051 131400 leaves 96 when divided by 97, so
// the check digits are 98 - 96 = 2, written "02". Input that doesn't fit gives an empty string and
// never a shortened or guessed IBAN.
TEST(StatementTables, GermanIbanFromBankCodeAndAccount)
{
    struct Case {
        const char* bankCode;
        const char* account;
        const char* iban;
    };
    const Case cases[] = {
        {"37040044", "532013000", "DE89370400440532013000"},
        {"37040044", "0532013000", "DE89370400440532013000"},
        {"50010517", "5407324931", "DE44500105175407324931"},
        {"12030000", "202051", "DE02120300000000202051"},
        {"1203000", "202051", ""},
        {"12030000", "12345678901", ""},
        {"12030000", "", ""},
        {"1203000A", "202051", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GermanIban(c.bankCode, c.account), c.iban) << c.bankCode << "/" << c.account;
}

} // namespace
