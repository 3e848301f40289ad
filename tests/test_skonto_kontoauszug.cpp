// `skonto kontoauszug` run as a user runs it: statements made from the
// transfer file of a real run, booked, returned and read twice; its outputs,
// exit codes and two imports at once on one journal.

#include <QJsonArray>
#include <QJsonObject>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "support/bank_statement.h"
#include "support/skonto_run.h"
#include "support/zahllauf_folder.h"
#include "support/temp_dir.h"

namespace
{

using zahllauf::ReadText;
using zahllauf::WriteText;

// The folder of invoices of zahllauf's tests, whose run is saved and then
// read back from statements the bank would send.
class Kontoauszug : public zahllauf::InvoiceFolder
{
protected:
    // The run saved with its transfer file; the statements are made from it.
    bankfix::Pain SavedRun(std::vector<std::string> extra = {})
    {
        // EXPECT and not ASSERT: a fatal assertion returns without a value, which a function with
        // a result cannot do. After a failed run the lines below therefore still execute, and the
        // failure shows with the command's own message.
        const Outcome r = Run(extra, Path("lauf.xml"));
        EXPECT_EQ(r.exit, 0) << r.err;
        // The raw text is kept beside the parsed transfers, so that a test can also look for
        // elements such as BtchBookg in the file.
        m_file = ReadText(Path("lauf.xml"));
        return bankfix::ReadPain(m_file);
    }
    std::string Statement(const std::string& name, const std::string& bytes)
    {
        WriteText(Path(name), bytes);
        return Path(name);
    }
    Outcome Import(std::vector<std::string> args)
    {
        // Inserted in front, so the subcommand comes first and the caller's files and options
        // follow it.
        args.insert(args.begin(), {"kontoauszug", "--format", "json"});
        return Skonto(args);
    }
    std::size_t Rows(const char* event)
    {
        // Counts journal rows by their first cell. The line feed before the word and the semicolon
        // after it pin it to the start of a row, so "gebucht" in a later cell is not counted. The
        // first line of the journal has no line feed before it and is left out, which suits the
        // header.
        const std::string text = ReadText(Journal());
        std::size_t n = 0;
        for (std::size_t at = text.find(std::string("\n") + event + ";"); at != std::string::npos;
             at = text.find(std::string("\n") + event + ";", at + 1))
            ++n;
        return n;
    }

    std::string m_file;
};

TEST_F(Kontoauszug, BookedReturnedAndReadTwice)
{
    // --einzeln asks for single bookings and shows in the file as BtchBookg false. Without the
    // option the next test finds true.
    const bankfix::Pain pain = SavedRun({"--einzeln"});
    EXPECT_NE(m_file.find("<BtchBookg>false</BtchBookg>"), std::string::npos);
    // Fatal, because the return further down picks the transfer with index 1.
    ASSERT_EQ(pain.transfers.size(), 2u);
    const std::string booked =
        Statement("auszug.xml", bankfix::Camt053(pain, true, bankfix::Form::Single, "2026-03-27"));
    const Outcome first = Import({booked});
    ASSERT_EQ(first.exit, 0) << first.err;
    const QJsonObject o = Json(first.out);
    EXPECT_EQ(o["recorded"].toInt(), 2);
    const QJsonArray b = o["booked"].toArray();
    ASSERT_EQ(b.size(), 2);
    EXPECT_EQ(Str(b[0].toObject()["number"]), "RE-2026-0815");
    // 2 % of 2594.20 is 51.884, rounded to 51.88, which leaves 2542.32. The booking on 27 March
    // lies before the Skonto deadline of 30 March, hence in_time.
    EXPECT_EQ(Str(b[0].toObject()["amount"]), "2542.32");
    EXPECT_EQ(Str(b[0].toObject()["discount"]), "51.88");
    EXPECT_EQ(Str(b[0].toObject()["booking_date"]), "2026-03-27");
    EXPECT_TRUE(b[0].toObject()["in_time"].toBool());
    const QJsonObject st = o["statements"].toArray()[0].toObject();
    EXPECT_EQ(Str(st["format"]), "camt.053.001.08");
    EXPECT_EQ(Str(st["account"]), "DE02120300000000202051");
    EXPECT_EQ(Rows("gebucht"), 2u);
    EXPECT_NE(ReadText(Journal()).find(booked + " R1"), std::string::npos) << "the Beleg names file and reference";

    // Reading the same file again is no error. It exits with 0, records nothing and leaves the
    // journal at two rows.
    const Outcome again = Import({booked});
    EXPECT_EQ(again.exit, 0) << again.err;
    EXPECT_EQ(Json(again.out)["recorded"].toInt(), 0);
    EXPECT_EQ(Rows("gebucht"), 2u);

    // A run with booked payments can no longer be taken back. The message id from the transfer
    // file names the run here, and the refusal ends with exit 2.
    const Outcome refused = Skonto({"zahllauf", "--zuruecknehmen", pain.messageId});
    EXPECT_EQ(refused.exit, 2);
    EXPECT_EQ(refused.err, "skonto: Der Zahllauf vom 26.03.2026 ist bereits gebucht und wird nicht zurückgenommen.\n");

    // 4711 comes back: the next run holds it back until --erneut.
    const std::string back = Statement("ruecklauf.xml", bankfix::Return(pain, 1, "1154.30", "AC04", "2026-03-31"));
    // Index 1 is invoice 4711: 1190.00 less 3 % Skonto of 35.70 gives the 1154.30 that comes back.
    const Outcome returned = Import({back});
    ASSERT_EQ(returned.exit, 0) << returned.err;
    const QJsonObject r = Json(returned.out)["returned"].toArray().at(0).toObject();
    EXPECT_EQ(Str(r["number"]), "4711");
    EXPECT_EQ(Str(r["amount"]), "1154.30");
    EXPECT_EQ(Str(r["reason"]), "AC04");
    EXPECT_EQ(Str(r["reason_text"]), "Konto erloschen");
    const Outcome next = Skonto({"zahllauf", "--heute", "01.04.2026", "--format", "json", Folder()});
    const QJsonArray payments = Json(next.out)["excluded"].toArray();
    // The check inside the loop would pass unnoticed if 4711 were missing from the excluded
    // invoices, so the flag proves that it was met.
    bool held = false;
    for (const QJsonValue& v : payments)
        if (Str(v.toObject()["number"]) == "4711") {
            held = true;
            EXPECT_EQ(Str(v.toObject()["reason"]), "returned");
        }
    EXPECT_TRUE(held) << next.out;
}

TEST_F(Kontoauszug, TextCsvAndExitCodes)
{
    const bankfix::Pain pain = SavedRun();
    EXPECT_NE(m_file.find("<BtchBookg>true</BtchBookg>"), std::string::npos);
    // Booked on 31 March, one day after the Skonto deadline of both invoices, so both count as
    // booked and as too late.
    std::string late = bankfix::Camt053(pain, false, bankfix::Form::CollectiveWithDetails, "2026-03-31");
    const std::string file = Statement("spaet.xml", late);
    const Outcome text = Skonto({"kontoauszug", "--nur-anzeigen", file});
    ASSERT_EQ(text.exit, 0) << text.err;
    const std::size_t gebucht = text.out.find("Gebucht (2)"), spaet = text.out.find("Skonto zu spät (2)");
    EXPECT_NE(gebucht, std::string::npos) << text.out;
    EXPECT_NE(spaet, std::string::npos) << text.out;
    // A text that is not found has the greatest position there is and would pass this comparison,
    // so the two checks above have to come first.
    EXPECT_LT(gebucht, spaet);
    EXPECT_NE(text.out.find("der Lieferant kann 51,88 EUR nachfordern"), std::string::npos) << text.out;
    EXPECT_NE(text.out.find("\nEingetragen (nur angezeigt): "), std::string::npos) << text.out;
    EXPECT_NE(text.out.find("\nSkonto gesichert: "), std::string::npos) << text.out;
    EXPECT_EQ(text.out.find("::"), std::string::npos) << text.out;
    // The saved run has already made the journal, so the count of rows decides: --nur-anzeigen
    // must not have added a booking.
    EXPECT_FALSE(std::filesystem::exists(Journal()) && Rows("gebucht") > 0);

    const Outcome csv = Skonto({"kontoauszug", "--nur-anzeigen", "--format", "csv", file});
    // rfind from position 0 can match at the very start only. The literal is split after the byte
    // order mark because the E of "Ergebnis" is a hex digit and would be read as part of \xBF.
    EXPECT_EQ(csv.out.rfind("\xEF\xBB\xBF"
                            "Ergebnis;",
                            0),
              0u)
        << csv.out;
    EXPECT_NE(csv.out.find("gebucht, Skonto zu spät;"), std::string::npos) << csv.out;

    // Another amount by the same id is "abweichend" (exit 1); an unreadable file too; no file is a usage error.
    std::string other = bankfix::Camt053(pain, true, bankfix::Form::Single, "2026-03-27");
    // Replaces each occurrence of the amount by one a cent lower. The loop ends because the new
    // text no longer matches, and both texts are nine characters long.
    for (std::size_t at; (at = other.find(">2542.32<")) != std::string::npos;)
        other.replace(at, 9, ">2542.31<");
    const Outcome different = Import({Statement("anders.xml", other)});
    EXPECT_EQ(different.exit, 1);
    EXPECT_EQ(Json(different.out)["different"].toArray().size(), 1);
    const Outcome unreadable = Import({Statement("kaputt.xml", "<Document>")});
    EXPECT_EQ(unreadable.exit, 1);
    EXPECT_EQ(Json(unreadable.out)["unreadable"].toArray().size(), 1);
    EXPECT_EQ(Skonto({"kontoauszug"}).exit, 2);
    EXPECT_EQ(Skonto({"kontoauszug", "--zuruecknehmen", "XYZ"}).exit, 2);
}

TEST_F(Kontoauszug, TwoImportsAtOnceBookEachPaymentOnce)
{
    const bankfix::Pain pain = SavedRun();
    const std::string a = Statement("a.xml", bankfix::Camt053(pain, true, bankfix::Form::Collective, "2026-03-26"));
    // The same two transfers as in the first statement, in the other bank format, so both imports
    // want to book the same payments.
    const std::string b = Statement("b.sta", bankfix::Mt940(pain, false, "2026-03-26"));
    Outcome one, two;
    // Each thread writes an Outcome of its own, and the test reads them after both joins, so no
    // lock is needed here.
    std::thread t1([&] { one = Import({a}); }), t2([&] { two = Import({b}); });
    t1.join();
    t2.join();
    ASSERT_EQ(one.exit, 0) << one.err;
    ASSERT_EQ(two.exit, 0) << two.err;
    // Which import comes first is open: 2 and 0, 1 and 1 or 0 and 2 are all right, as long as the
    // sum is two. The import that finds nothing left still exits with 0.
    EXPECT_EQ(Json(one.out)["recorded"].toInt() + Json(two.out)["recorded"].toInt(), 2);
    EXPECT_EQ(Rows("gebucht"), 2u);
}

} // namespace
