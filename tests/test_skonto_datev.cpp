// `skonto datev` as a user runs it: the settings from [DATEV] of the
// settings file and the options over them, the refusals before anything is
// written (exit 2), the journal as the source of the payments, and the
// summaries.

#include <gtest/gtest.h>

#include <QJsonArray>

#include <signal.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <thread>

#include "pay/journal.h"
#include "pay/journal_file.h"
#include "support/extf_reader.h"
#include "support/skonto_run.h"
#include "support/temp_dir.h"

namespace
{

// Its own data folder (the journal) and settings folder for each test.
class Datev : public ::testing::Test
{
protected:
    // googletest builds a new fixture object for each test, so every test starts with its own
    // folders. The two environment variables point the program at them and must be set before the
    // first Skonto() call.
    void SetUp() override
    {
        // The directories have to exist first, because std::ofstream creates files but no folders
        // and would fail here without a message.
        std::filesystem::create_directories(m_dir.Path("daten/zalvimo"));
        std::filesystem::create_directories(m_dir.Path("config"));
        ::setenv("XDG_DATA_HOME", m_dir.Path("daten").c_str(), 1);
        ::setenv("XDG_CONFIG_HOME", m_dir.Path("config").c_str(), 1);
        // No KREDITOR is set, so a test that needs a creditor account has to pass --kreditor. The
        // temporary stream closes at the end of the statement, which puts the content on disk
        // before the program starts.
        std::ofstream(m_dir.Path("config/Zalvimo.INI")) << "[Zalvimo]\nx=1\n[DATEV]\nBERATER=29098\nMANDANT=55003\n";
        // A journal of the earlier form, one row per transfer, written before
        // the journal recorded the Skonto.
        std::ofstream(Journal(), std::ios::binary)
            << "Ausführung;Lieferant;USt-IdNr;Rechnungsnummer;Betrag;IBAN\n"
               "2026-03-10;Müller Bürobedarf GmbH;DE123456789;RE-2026-0815;1166.20;DE89370400440532013000\n"
               "2026-04-02;Kaiser;;K-1;10.00;DE89370400440532013000\n";
    }
    void TearDown() override
    {
        ::unsetenv("XDG_DATA_HOME");
        ::unsetenv("XDG_CONFIG_HOME");
    }
    std::string Journal() const { return m_dir.Path("daten/zalvimo/zahllaeufe.csv"); }
    std::string Path(const std::string& name) const { return m_dir.Path(name); }

private:
    TempDir m_dir{"skonto-datev"};
};

// Each case breaks one rule, and the run must end with exit 2, name that rule in its error text
// and leave no batch file behind.
TEST_F(Datev, RefusedBeforeAnythingIsWritten)
{
    std::ofstream(Path("kreditoren.csv")) << "USt-IdNr;Name;Kreditor\nDE123456789;Müller;70001\n;Kaiser;K7\n";
    std::ofstream(Path("da.csv")) << "schon da";
    const std::string out = Path("stapel.csv");
    struct Case {
        const char* name;
        std::vector<std::string> args;
        const char* says;
    };
    // The settings file supplies valid numbers for whatever a case leaves out, so only the option
    // under test can cause the refusal. In the fiscal year case, for instance, 01.07.2026 falls
    // inside the period from 01.06. to 31.07.
    const Case cases[] = {
        {"no period", {"datev", "--von", "2026-03-01"}, "braucht --von und --bis"},
        {"csv is no summary",
         {"datev", "--von", "2026-03-01", "--bis", "2026-03-31", "--format", "csv"},
         "text und json"},
        {"client out of range",
         {"datev", "--von", "2026-03-01", "--bis", "2026-03-31", "--mandant", "100000"},
         "MANDANT"},
        {"adviser out of range",
         {"datev", "--von", "2026-03-01", "--bis", "2026-03-31", "--berater", "999"},
         "BERATER"},
        {"account too long",
         {"datev", "--von", "2026-03-01", "--bis", "2026-03-31", "--kreditor", "700000"},
         "KONTENLAENGE + 1"},
        {"across the fiscal year",
         {"datev", "--von", "2026-06-01", "--bis", "2026-07-31", "--wj-beginn", "01.07."},
         "Beginn des Wirtschaftsjahres am 01.07.2026"},
        {"tax keys on automatic accounts",
         {"datev", "--von", "2026-03-01", "--bis", "2026-03-31", "--bu-schluessel"},
         "braucht SKONTO_19 und SKONTO_7"},
        {"only Skonto in its column",
         {"datev", "--von", "2026-03-01", "--bis", "2026-03-31", "--nur-skonto", "--skonto-spalte"},
         "gehen nicht zusammen"},
        {"bad creditor row",
         {"datev", "--von", "2026-03-01", "--bis", "2026-03-31", "--kreditoren", Path("kreditoren.csv")},
         "Zeile 3: „K7“ ist keine Kontonummer"},
        {"file there",
         {"datev", "--von", "2026-03-01", "--bis", "2026-03-31", "--ausgabe", Path("da.csv")},
         "gibt es schon"},
    };
    // The case is taken by value because its arguments are extended below, while the table itself
    // is const.
    for (Case c : cases) {
        // The first case has just three arguments and stays as it is, and "file there" already
        // carries its own --ausgabe. All others get the path whose absence is checked after the
        // run.
        if (c.args.size() > 3 && std::string(c.name) != "file there")
            c.args.insert(c.args.end(), {"--ausgabe", out});
        const Outcome r = Skonto(c.args);
        EXPECT_EQ(r.exit, 2) << c.name << ": " << r.err;
        EXPECT_NE(r.err.find(c.says), std::string::npos) << c.name << ": " << r.err;
        EXPECT_FALSE(std::filesystem::exists(out)) << c.name;
    }
    // A refusal must also leave the existing file untouched, so its content is compared byte for
    // byte with what was written above.
    EXPECT_EQ(ReadAll(Path("da.csv")), Bytes({'s', 'c', 'h', 'o', 'n', ' ', 'd', 'a'}));

    // The numbers missing from the settings file are named, both at once.
    std::ofstream(Path("config/Zalvimo.INI")) << "[DATEV]\nSKR=04\n";
    // Opening the settings file again truncated it, so BERATER and MANDANT from SetUp are gone and
    // neither is given as an option.
    const Outcome r = Skonto({"datev", "--von", "2026-03-01", "--bis", "2026-03-31"});
    EXPECT_EQ(r.exit, 2);
    EXPECT_NE(r.err.find("BERATER (--berater) und die Mandantennummer MANDANT (--mandant)"), std::string::npos)
        << r.err;
}

// The journal does hold a transfer of 10.03.2026, but nothing records it as booked. Without
// --auch-ungebucht the period therefore counts as empty, which is a success with exit 0 and not an
// error.
TEST_F(Datev, NothingBookedYetWritesNoFile)
{
    const std::string out = Path("stapel.csv");
    Outcome r = Skonto({"datev", "--von", "01.03.2026", "--bis", "31.03.2026", "--ausgabe", out});
    EXPECT_EQ(r.exit, 0) << r.err;
    EXPECT_EQ(r.out, "Keine Zahlungen vom 01.03.2026 bis 31.03.2026 zu exportieren.\n");
    EXPECT_FALSE(std::filesystem::exists(out));

    // The same period is now given in ISO form. The text summary shows German dates whichever form
    // was typed, and the JSON shows ISO dates.
    r = Skonto({"datev", "--von", "2026-03-01", "--bis", "2026-03-31", "--ausgabe", out, "--format", "json"});
    EXPECT_EQ(r.exit, 0) << r.err;
    const QJsonObject json = Json(r.out);
    EXPECT_TRUE(json["file"].isNull());
    EXPECT_EQ(Str(json["period"].toObject()["from"]), "2026-03-01");
    EXPECT_EQ(Str(json["period"].toObject()["to"]), "2026-03-31");
    EXPECT_EQ(json["payments"].toArray().size(), 0);
    EXPECT_EQ(json["totals"].toObject()["payments"].toInt(), 0);
    EXPECT_EQ(Str(json["totals"].toObject()["amount"]), "0.00");
}

TEST_F(Datev, JournalRowsWithoutTheirSkontoAreListedNotGuessed)
{
    const std::string out = Path("stapel.csv");
    // The creditor account is given here so that the missing Skonto is the only reason left for
    // not exporting the row.
    const Outcome r = Skonto({"datev", "--von", "2026-03-01", "--bis", "2026-03-31", "--auch-ungebucht", "--ausgabe",
                              out, "--kreditor", "70000", "--format", "json"});
    // Exit 1 marks a run whose arguments were accepted but which left payments out, as opposed to
    // exit 2 for a refusal.
    EXPECT_EQ(r.exit, 1) << r.err;
    EXPECT_FALSE(std::filesystem::exists(out));
    const QJsonObject json = Json(r.out);
    EXPECT_TRUE(json["file"].isNull());
    const QJsonArray listed = json["not_exported"].toArray();
    ASSERT_EQ(listed.size(), 1); // the April row is outside the period
    EXPECT_EQ(Str(listed[0].toObject()["seller"]), "Müller Bürobedarf GmbH");
    EXPECT_EQ(Str(listed[0].toObject()["number"]), "RE-2026-0815");
    EXPECT_NE(Str(listed[0].toObject()["reason"]).find("von Hand buchen"), std::string::npos);

    // Without a creditor account that is the reason.
    const Outcome text =
        Skonto({"datev", "--von", "2026-03-01", "--bis", "2026-03-31", "--auch-ungebucht", "--ausgabe", out});
    EXPECT_EQ(text.exit, 1);
    EXPECT_NE(text.out.find("Müller Bürobedarf GmbH, Rechnung RE-2026-0815 (10.03.2026, 1.166,20 EUR): kein "
                            "Kreditorenkonto"),
              std::string::npos)
        << text.out;
}

TEST_F(Datev, DamagedJournalStopsTheExportWithItsName)
{
    // Appending keeps the valid rows in front, and the new row has two fields where the header has
    // six. One bad row must stop the whole export.
    std::ofstream(Journal(), std::ios::app) << "kaputt;\n";
    const Outcome r = Skonto({"datev", "--von", "2026-03-01", "--bis", "2026-03-31", "--ausgabe", Path("s.csv")});
    EXPECT_EQ(r.exit, 1);
    EXPECT_NE(r.err.find(Journal()), std::string::npos) << r.err;
    EXPECT_FALSE(std::filesystem::exists(Path("s.csv")));
}

// Payments `first`.. of a run, transferred and booked on 04.03.2026, each
// with its Skonto split at 19 %, appended under the journal's lock.
void AppendPayments(const std::string& journal, int first, int count)
{
    // Every payment becomes two rows, first Transferred and then Booked, so a count of 3 appends
    // six rows.
    std::vector<pay::JournalRow> rows;
    for (int k = first; k < first + count; ++k) {
        pay::JournalRow r;
        r.event = pay::Event::Transferred;
        r.date = *einvoice::Date::ParseIso("2026-03-02");
        // Ten payments share a run and seven seller names repeat: number 12 belongs to LAUF-1 and
        // "Lieferant 5". Only the invoice number is unique, which is why Exported() counts by it.
        r.run = "LAUF-" + std::to_string(k / 10);
        r.execution = r.date;
        r.file = "/daten/lauf.xml";
        r.reference = "RE-" + std::to_string(k);
        r.seller = "Lieferant " + std::to_string(k % 7);
        r.number = r.reference;
        // The amounts must fit together: 119.00 due less 2.38 Skonto (2 %) leaves 116.62
        // transferred, and the split assigns the whole 2.38 to 19 %.
        r.amountDue = *einvoice::Decimal::Parse("119.00");
        r.discount = *einvoice::Decimal::Parse("2.38");
        r.amount = *einvoice::Decimal::Parse("116.62");
        r.iban = "DE89370400440532013000";
        r.vatSplit = "19:2,38";
        rows.push_back(r);
        // The same row is reused with only event and date changed, so both rows agree in every
        // other field.
        r.event = pay::Event::Booked;
        r.date = *einvoice::Date::ParseIso("2026-03-04");
        rows.push_back(r);
    }
    pay::JournalPlace place;
    pay::JournalSession session;
    std::string error;
    // A failed ASSERT leaves only this function. The test is marked as failed, but its body runs
    // on.
    ASSERT_TRUE(pay::LocateJournal(journal, false, place, error)) << error;
    ASSERT_EQ(session.Open(place, std::chrono::milliseconds(5000), error), pay::JournalSession::Status::Ok) << error;
    ASSERT_TRUE(session.Append(rows, error)) << error;
}

// How often each invoice number is in the batches of `dir`, every batch read
// back field by field (transfer + Skonto = amount due).
std::map<std::string, int> Exported(const std::string& dir)
{
    std::map<std::string, int> seen;
    for (const auto& e : std::filesystem::directory_iterator(dir)) {
        // No .tmp file may remain in the folder, even after killed runs. EXPECT is used because
        // ASSERT cannot return from a function with a result.
        EXPECT_NE(e.path().extension(), ".tmp") << e.path();
        if (e.path().extension() != ".csv")
            continue;
        const Bytes b = ReadAll(e.path().string());
        const std::string bytes(b.begin(), b.end());
        books::Settings s;
        extf::CheckBatch(bytes, {}, s);
        const std::vector<extf::Record> records = extf::ReadBack(bytes);
        // The first two records are the batch header and the column headings, so bookings start at
        // index 2. A payment with Skonto fills two lines, and counting only the one from 70000
        // against 1200 counts it once.
        for (std::size_t i = 2; i < records.size(); ++i)
            if (records[i][6].value == "70000" && records[i][7].value == "1200") { // the transfer's line
                // A new number starts at zero, so a payment found in two batches ends up with 2.
                ++seen[records[i][10].value];
                EXPECT_EQ(records[i][0].value, "116,62");
            }
    }
    return seen;
}

class DatevJournal : public Datev
{
protected:
    void SetUp() override
    {
        // The base SetUp has to run first, since it creates the folders and sets the environment.
        // Its journal is then removed so that only rows from AppendPayments() count.
        Datev::SetUp();
        std::filesystem::remove(Journal());
        std::filesystem::create_directories(Path("stapel"));
        std::ofstream(Path("config/Zalvimo.INI")) << "[DATEV]\nBERATER=29098\nMANDANT=55003\nKREDITOR=70000\n";
    }
    // The arguments need no --kreditor because this fixture's settings name the account. With
    // `again`, --erneut also takes payments that were exported before.
    std::vector<std::string> Words(const std::string& file, bool again = false) const
    {
        std::vector<std::string> w{"datev", "--von", "01.03.2026", "--bis", "31.03.2026", "--ausgabe", Path(file)};
        if (again)
            w.push_back("--erneut");
        return w;
    }
};

TEST_F(DatevJournal, ExportedTwiceTheSecondFindsNothing)
{
    AppendPayments(Journal(), 0, 3);
    Outcome r = Skonto(Words("stapel/a.csv"));
    EXPECT_EQ(r.exit, 0) << r.err;
    EXPECT_NE(r.out.find("3 Zahlungen, 6 Buchungszeilen"), std::string::npos) << r.out;
    r = Skonto(Words("stapel/b.csv"));
    EXPECT_EQ(r.exit, 0) << r.err;
    EXPECT_EQ(r.out, "Keine Zahlungen vom 01.03.2026 bis 31.03.2026 zu exportieren.\n");
    EXPECT_FALSE(std::filesystem::exists(Path("stapel/b.csv")));
    r = Skonto(Words("stapel/c.csv", true));
    EXPECT_EQ(r.exit, 0) << r.err;
    // Files a and c each hold all three payments and b was never written, hence 2 for every
    // number.
    EXPECT_EQ(Exported(Path("stapel")), (std::map<std::string, int>{{"RE-0", 2}, {"RE-1", 2}, {"RE-2", 2}}));
}

// Eight exports at once into files of their own: every payment is in
// exactly one of them.
TEST_F(DatevJournal, EightExportsAtOnceTakeEachPaymentOnce)
{
    AppendPayments(Journal(), 0, 40);
    std::vector<std::thread> runs;
    std::atomic<int> failures{0};
    // `p` is captured by value because the loop changes it while the thread runs. An export that
    // finds nothing left still exits with 0, so no failure is expected however the 40 payments are
    // shared out.
    for (int p = 0; p < 8; ++p)
        runs.emplace_back([&, p] { failures += Skonto(Words("stapel/" + std::to_string(p) + ".csv")).exit != 0; });
    for (std::thread& t : runs)
        t.join();
    EXPECT_EQ(failures, 0);
    const std::map<std::string, int> seen = Exported(Path("stapel"));
    // The size shows that no payment was lost, and the counts below show that none was taken
    // twice.
    EXPECT_EQ(seen.size(), 40u);
    for (const auto& [number, times] : seen)
        EXPECT_EQ(times, 1) << number;
}

// Exports killed at random moments, each with new payments to take: after
// one more export every payment is in exactly one batch, none is lost.
TEST_F(DatevJournal, KilledExportsNeitherExportTwiceNorLose)
{
    AppendPayments(Journal(), 0, 3);
    const auto start = std::chrono::steady_clock::now();
    ASSERT_EQ(Skonto(Words("stapel/voll.csv")).exit, 0);
    // One complete export is timed so that the kills can be spread over the length of a whole run.
    const auto whole = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start);
    // The fixed seed repeats the same random numbers, though the delays still depend on the
    // measured time.
    std::mt19937 random(20260401);
    constexpr int kKills = 100;
    for (int i = 0; i < kKills; ++i) {
        // Numbers continue without overlap: round 0 adds 3 to 5 and round 99 adds 300 to 302,
        // which makes 303 payments with the first three.
        AppendPayments(Journal(), 3 + 3 * i, 3);
        // Each round needs its own file name, since an existing file is refused. The delay runs
        // from 0 up to and including the measured time.
        KillAfter(Words("stapel/k-" + std::to_string(i) + ".csv"),
                  std::chrono::microseconds(random() % (whole.count() + 1)));
    }
    // This run is left to finish and has to pick up whatever the killed ones did not complete.
    // Exit 0 is also right if nothing is left.
    const Outcome last = Skonto(Words("stapel/danach.csv"));
    EXPECT_EQ(last.exit, 0) << last.err;
    const std::map<std::string, int> seen = Exported(Path("stapel"));
    EXPECT_EQ(seen.size(), std::size_t(3 + 3 * kKills));
    for (const auto& [number, times] : seen)
        EXPECT_EQ(times, 1) << number;
}

} // namespace
