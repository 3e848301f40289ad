// `skonto zahllauf` run as a user runs it: a folder of invoices planned into
// one run, the transfer file of either version checked against its schema,
// the journal that keeps a second run from paying again, the IBAN change
// held back until it is let in by name, and the calendar of `rechnungen`.

#include <QJsonArray>
#include <atomic>
#include <chrono>
#include <map>
#include <random>
#include <set>
#include <signal.h>
#include <thread>
#include <QJsonObject>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "cli/commands.h"
#include "pay/journal.h"
#include "inbox/read_invoices.h"
#include "pay/paths.h"
#include "platform/environment.h"
#include "platform/file_lock.h"
#include "support/pay_fixture.h"
#include "support/skonto_run.h"
#include "support/zahllauf_folder.h"
#include "support/temp_dir.h"

namespace
{

using Zahllauf = zahllauf::InvoiceFolder;
using zahllauf::kHeader;
using zahllauf::ReadText;
using zahllauf::WriteText;

// Takes one value out of every object in the order of the array, so that a single comparison
// checks the number of entries, their order and their values.
std::vector<std::string> Field(const QJsonArray& a, const char* key)
{
    std::vector<std::string> out;
    for (const QJsonValue& v : a)
        out.push_back(Str(v.toObject()[key]));
    return out;
}

TEST_F(Zahllauf, FolderRunWritesValidFilesOfBothVersionsAndTheJournal)
{
    for (const char* version : {"09", "03"}) {
        SCOPED_TRACE(version);
        // Without this the second pass would find both invoices already paid in the journal and
        // write no file.
        std::filesystem::remove(Journal());
        const std::string sepa = Path(std::string("lauf-") + version + ".xml");
        const Outcome r = Run({}, sepa, version);
        ASSERT_EQ(r.exit, 0) << r.err;
        // An empty string means that the schema found nothing to object to.
        EXPECT_EQ(payfix::SchemaErrors(sepa, version), "");

        const QJsonObject o = Json(r.out);
        EXPECT_EQ(Str(o["execution_date"]), "2026-03-26");
        // The next run is taken to be a week after this one, and that date decides what has to be
        // paid now and what may wait.
        EXPECT_EQ(Str(o["next_run"]), "2026-04-02");
        const QJsonArray payments = o["payments"].toArray();
        EXPECT_EQ(Field(payments, "number"), (std::vector<std::string>{"RE-2026-0815", "4711"}));
        const QJsonObject first = payments[0].toObject();
        // 2594.20 less 2 %: 51.884 is rounded to 51.88, and 2594.20 - 51.88 = 2542.32.
        EXPECT_EQ(Str(first["amount"]), "2542.32");
        EXPECT_EQ(Str(first["discount"]), "51.88");
        EXPECT_EQ(Str(first["reason"]), "skonto");
        EXPECT_EQ(Str(first["payee"].toObject()["iban"]), "DE89370400440532013000");
        // The deadline of 30 March is a Monday. One bank day earlier is Friday 27 March, which the
        // next run on 2 April would miss, so the invoice is paid in this run.
        EXPECT_EQ(Str(first["term"].toObject()["latest_execution"]), "2026-03-27");
        EXPECT_EQ(Str(first["remittance"]),
                  "Rechnung RE-2026-0815 vom 16.03.2026 abzgl. 2,00 Prozent Skonto 51,88 EUR");
        // The journal was removed above, so no earlier payment to this seller is known and its
        // IBAN counts as new.
        EXPECT_TRUE(first["new_iban"].toBool());
        EXPECT_EQ(Field(o["later"].toArray(), "number"), std::vector<std::string>{"L-1"});
        EXPECT_EQ(Field(o["excluded"].toArray(), "reason"), (std::vector<std::string>{"credit_note", "no_iban"}));
        // 2542.32 + 1154.30 = 3696.62, the same figure that the file has to carry as its control
        // sum.
        EXPECT_EQ(Str(o["totals"].toObject()["amount"]), "3696.62");
        EXPECT_EQ(o["totals"].toObject()["transfers"].toInt(), 2);
        EXPECT_EQ(Str(o["sepa"].toObject()["version"]), std::string("pain.001.001.") + version);

        const std::string xml = ReadText(sepa);
        EXPECT_NE(xml.find("<CtrlSum>3696.62</CtrlSum>"), std::string::npos);
        EXPECT_NE(xml.find("<Nm>Kaeufer + Co. GmbH</Nm>"), std::string::npos);
        // The id reported in the JSON is the one inside the file. It also names the run in the
        // journal and for --zuruecknehmen, so the three must agree.
        EXPECT_NE(xml.find(Str(o["sepa"].toObject()["message_id"])), std::string::npos);
        // One `überwiesen` per payment and `gespeichert` for the run.
        // The events are dated by the run's today (--heute).
        const std::string run = "26.03.2026;" + Str(o["sepa"].toObject()["message_id"]) + ";26.03.2026;" +
                                pay::AbsoluteName(sepa) + ";" + platform::ComputerName() + ";";
        // The whole journal is compared byte for byte, so a change of column order, number format
        // or line end shows here. The common part `run` ends with a semicolon, and the next cell
        // is the reference. In the `gespeichert` row the payment columns stay empty and the
        // payer's IBAN is filled. The mark at the start is a literal of its own because the E of
        // "Ereignis" would be read as a hex digit of \xBF.
        EXPECT_EQ(ReadText(Journal()),
                  "\xEF\xBB\xBF"
                  "Ereignis;Datum;Lauf;Ausführung;Datei;Rechner;Referenz;Lieferant;USt-IdNr;Rechnungsnummer;"
                  "Rechnungsdatum;Fällig;Skonto;Skontofrist;Betrag;IBAN;BIC;Auftraggeber-IBAN;USt-Aufteilung;Beleg;"
                  "Grund\r\n"
                  "überwiesen;" +
                      run +
                      "RE-2026-0815;Müller Bürobedarf GmbH;DE123456789;RE-2026-0815;16.03.2026;2594,20;51,88;"
                      "30.03.2026;2542,32;DE89370400440532013000;COBADEFFXXX;DE02120300000000202051;;;\r\n"
                      "überwiesen;" +
                      run +
                      "4711;Schmidt & Söhne KG;;4711;20.03.2026;1190,00;35,70;30.03.2026;1154,30;"
                      "DE02120300000000202051;;DE02120300000000202051;;;\r\n"
                      "gespeichert;" +
                      run + ";;;;;;;;;;;DE02120300000000202051;;;\r\n");
    }
}

TEST_F(Zahllauf, SecondRunSkipsWhatTheFirstPaid)
{
    ASSERT_EQ(Run({}, Path("eins.xml")).exit, 0);
    // Kept to compare the bytes later: neither a refused run nor one without transfers may touch
    // the journal.
    const std::string journal = ReadText(Journal());

    // The same file name again: refused, nothing changes.
    const Outcome again = Run({}, Path("eins.xml"));
    // An existing file is never overwritten. The refusal is a usage error, exit 2, and names the
    // file.
    EXPECT_EQ(again.exit, 2);
    EXPECT_NE(again.err.find("eins.xml"), std::string::npos) << again.err;
    EXPECT_EQ(ReadText(Journal()), journal);

    // A second run: what was paid is listed, nothing is left to transfer, so
    // no file is written and the journal stays as it was.
    const Outcome second = Run({}, Path("zwei.xml"));
    // Having nothing to pay is a normal result and exits with 0.
    ASSERT_EQ(second.exit, 0) << second.err;
    const QJsonObject o = Json(second.out);
    EXPECT_TRUE(o["payments"].toArray().isEmpty());
    // The reasons come in reading order: RE-2026-0815, GS-17, 4711, A-99. L-1 is missing because
    // it is planned for later and not excluded.
    EXPECT_EQ(Field(o["excluded"].toArray(), "reason"),
              (std::vector<std::string>{"already_paid", "credit_note", "already_paid", "no_iban"}));
    EXPECT_TRUE(o["sepa"].isNull());
    EXPECT_FALSE(std::filesystem::exists(Path("zwei.xml")));
    EXPECT_EQ(ReadText(Journal()), journal);

    // The text output has to say why the file that was asked for does not exist, otherwise the
    // user would go looking for it.
    const Outcome text = Skonto({"zahllauf", "--heute", "2026-03-26", "--ausfuehrung", "2026-03-26", "--sepa",
                                 Path("zwei.xml"), "--konto", "DE02120300000000202051", "--name", "K", Folder()});
    EXPECT_NE(text.out.find("SEPA-Datei:"), std::string::npos) << text.out;
    EXPECT_NE(text.out.find("keine, es gibt nichts zu überweisen"), std::string::npos) << text.out;

    // --erneut lets them in again.
    const QJsonObject redo = Json(Run({"--erneut"}).out);
    EXPECT_EQ(Field(redo["payments"].toArray(), "number"), (std::vector<std::string>{"RE-2026-0815", "4711"}));
    // False now, where the first run on an empty journal reported true: the IBAN is known from the
    // payment in eins.xml.
    EXPECT_FALSE(redo["payments"].toArray()[0].toObject()["new_iban"].toBool());
}

TEST_F(Zahllauf, IbanChangeIsHeldBackUntilLetInByName)
{
    // This payment puts the seller's IBAN, DE89..., into the journal. Without it there would be
    // nothing to compare the new invoice with.
    ASSERT_EQ(Run({}, Path("eins.xml")).exit, 0);
    // A new invoice of the same seller (same VAT ID, other name) to another account.
    WriteText(Folder() + "/neu.csv", std::string(kHeader) +
                                         "RE-2026-0900;Mueller Buerobedarf;DE123456789;20.03.2026;100,00;;;;"
                                         "DE44500105175407324931;\n");
    // The seller is recognised by the VAT ID although the name is spelled differently. A match by
    // name alone would take it for a new seller and pay to the other account.
    const Outcome held = Run({});
    ASSERT_EQ(held.exit, 0) << held.err;
    QJsonObject o = Json(held.out);
    const QJsonArray excluded = o["excluded"].toArray();
    // Fatal, since the lines below read the last entry and rely on it being the new invoice.
    ASSERT_EQ(Field(excluded, "number").back(), "RE-2026-0900");
    EXPECT_EQ(Str(excluded.last().toObject()["reason"]), "iban_changed");
    const std::string detail = Str(excluded.last().toObject()["detail"]);
    EXPECT_NE(detail.find("bisher DE89 3704 0044 0532 0130 00, jetzt DE44 5001 0517 5407 3249 31"), std::string::npos)
        << detail;
    // The message offers the option ready to copy. The quotes keep the IBAN, printed in groups of
    // four, together as one argument in a shell.
    EXPECT_NE(held.err.find("--neue-iban 'DE44 5001 0517 5407 3249 31'\n"), std::string::npos) << held.err;

    // Another IBAN opens nothing; this one, given by name, lets it in.
    o = Json(Run({"--neue-iban", "DE75512108001245126199"}).out);
    EXPECT_EQ(Str(o["excluded"].toArray().last().toObject()["reason"]), "iban_changed");
    // The IBAN is given with its blanks, just as the message printed it, and is still recognised.
    const Outcome let = Run({"--neue-iban", "DE44 5001 0517 5407 3249 31"}, Path("zwei.xml"));
    ASSERT_EQ(let.exit, 0) << let.err;
    o = Json(let.out);
    const QJsonArray payments = o["payments"].toArray();
    // Nothing but the new invoice is paid: the option opens this one IBAN and does not let
    // invoices in again that were paid before, as --erneut does.
    ASSERT_EQ(Field(payments, "number"), std::vector<std::string>{"RE-2026-0900"});
    EXPECT_TRUE(payments[0].toObject()["new_iban"].toBool());
    EXPECT_EQ(payfix::SchemaErrors(Path("zwei.xml"), "09"), "");
    // Without Skonto the cells for discount and deadline are empty, and the amount due and the
    // amount transferred are both 100,00.
    EXPECT_NE(ReadText(Journal()).find(";RE-2026-0900;20.03.2026;100,00;;;100,00;DE44500105175407324931;"),
              std::string::npos);
}

// Three bank days of lead time: the Skonto deadline of Monday 30 March would
// need the transfer on Wednesday 25 March, before this run, so the invoice
// waits for its due date (15 April, leaving on Friday 10 April).
TEST_F(Zahllauf, LeadTimeDecidesWhatIsReachable)
{
    // No file is asked for, so this run only plans and leaves the journal alone.
    const QJsonObject o = Json(Run({"--vorlauf", "3", "--bundesland", "BY"}).out);
    const QJsonArray later = o["later"].toArray();
    ASSERT_EQ(Field(later, "number"), (std::vector<std::string>{"RE-2026-0815", "4711", "L-1"}));
    // Three bank days back from Wednesday 15 April are the 14th, the 13th and, across the weekend,
    // Friday the 10th.
    EXPECT_EQ(Str(later[0].toObject()["latest_execution"]), "2026-04-10");
    EXPECT_EQ(Str(later[0].toObject()["discount"]), "0.00");
    // Once the Skonto is out of reach the full amount is planned: 2594.20 with a discount of 0.00.
    EXPECT_EQ(Str(later[0].toObject()["amount"]), "2594.20");
}

TEST_F(Zahllauf, TextAndCsvOutput)
{
    // The real date of today applies here, as --heute is not given. That works on whatever day the
    // test runs, because a plan without a file accepts an execution date in the past.
    const Outcome text = Skonto({"zahllauf", "--ausfuehrung", "2026-03-26", Folder()});
    ASSERT_EQ(text.exit, 0) << text.err;
    const std::string& t = text.out;
    const auto now = t.find("Jetzt überweisen"), later = t.find("Später"), never = t.find("Nicht überweisen");
    // Fatal and ahead of the comparison: a missing title has the greatest position and could pass
    // as the last block.
    ASSERT_TRUE(now != std::string::npos && later != std::string::npos && never != std::string::npos) << t;
    EXPECT_TRUE(now < later && later < never);
    // The seller's open credit note stands under its payment.
    const auto payment = t.find("RE-2026-0815"), credit = t.find("Gutschrift GS-17");
    // The credit note has to stand after its own seller's payment and before Schmidt, the next
    // payee, or it would seem to belong to the wrong one.
    EXPECT_TRUE(payment > now && credit > payment && credit < t.find("Schmidt")) << t;
    EXPECT_NE(t.find("2,00 % bis 30.03.2026  27.03.2026"), std::string::npos) << t;
    EXPECT_NE(t.find("neue IBAN"), std::string::npos);
    EXPECT_NE(t.find("IBAN fehlt: keine IBAN des Zahlungsempfängers"), std::string::npos) << t;
    // The code is meant for CSV and JSON; the text shows the German reason instead.
    EXPECT_EQ(t.find("no_iban"), std::string::npos) << t;
    EXPECT_NE(t.find("Skonto gewonnen:"), std::string::npos);
    // The Skonto of both payments together: 51,88 + 35,70 = 87,58.
    EXPECT_NE(t.find("87,58"), std::string::npos);
    EXPECT_EQ(t.find("SEPA-Datei"), std::string::npos);

    const Outcome csv = Skonto({"zahllauf", "--ausfuehrung", "2026-03-26", "--format", "csv", Folder()});
    ASSERT_EQ(csv.exit, 0) << csv.err;
    // The byte order mark is a literal of its own, because the E of "Entscheidung" would otherwise
    // be read as a hex digit of \xBF.
    EXPECT_TRUE(csv.out.starts_with("\xEF\xBB\xBF"
                                    "Entscheidung;Grund;Code;Lieferant;"));
    // The line end in front ties the text to the start of a row, so the decision is checked in the
    // first column and the invoice number in the sixth.
    EXPECT_NE(csv.out.find("\r\njetzt;Skonto;skonto;Müller Bürobedarf GmbH;DE123456789;RE-2026-0815;"),
              std::string::npos);
    // An invoice that waits has neither reason nor code, and both cells stay empty so that the
    // columns after them keep their place.
    EXPECT_NE(csv.out.find("\r\nspäter;;;Later GmbH;"), std::string::npos);
    EXPECT_NE(csv.out.find("\r\nnicht überweisen;Gutschrift;credit_note;"), std::string::npos);
    EXPECT_NE(csv.out.find(";-119,00;"), std::string::npos) << csv.out;
}

TEST_F(Zahllauf, DamagedJournalOrDataFolderStopsTheRunBeforeAnyFile)
{
    // No run has been saved yet, so the folder of the journal has to be made before a damaged one
    // can be put there.
    std::filesystem::create_directories(std::filesystem::path(Journal()).parent_path());
    WriteText(Journal(), "2026-03-19;Alt;;1;x;DE89\n");
    // The row has x where its amount should be. A journal that cannot be read in full cannot tell
    // what was paid, so the run stops with exit 1 and names the line.
    const Outcome damaged = Run({}, Path("eins.xml"));
    EXPECT_EQ(damaged.exit, 1);
    EXPECT_NE(damaged.err.find("Zeile 1"), std::string::npos) << damaged.err;
    EXPECT_FALSE(std::filesystem::exists(Path("eins.xml")));

    // The data folder cannot be made: no file without its journal rows.
    WriteText(Path("kein-ordner"), "");
    ::setenv("XDG_DATA_HOME", Path("kein-ordner").c_str(), 1);
    // An ordinary file now stands where the data folder should be, so no folder can be made below
    // it. The variable is set in this process and inherited by the command.
    const Outcome failed = Run({}, Path("zwei.xml"));
    EXPECT_EQ(failed.exit, 1);
    EXPECT_EQ(failed.err,
              "skonto: Der Ordner '" + Path("kein-ordner") + "/zalvimo' für das Journal lässt sich nicht anlegen.\n");
    EXPECT_FALSE(std::filesystem::exists(Path("zwei.xml")));
}

// Amounts no bank takes (whose sum would also leave the range the run
// counts in) are refused one by one: no file, no journal.
TEST_F(Zahllauf, AmountsNoBankTakesWriteNothing)
{
    // In cents each amount is 9 followed by 18 zeros, just below the 64-bit limit of about 9.22
    // followed by as many digits; two of them added would pass it. The list replaces the folder's
    // own, so no other invoice is left to pay.
    WriteText(Folder() + "/liste.csv",
              std::string(kHeader) + "G-1;Groß AG;;20.03.2026;90.000.000.000.000.000,00;;;;DE02120300000000202051;\n"
                                     "G-2;Groß AG;;20.03.2026;90.000.000.000.000.000,00;;;;DE02120300000000202051;\n");
    const Outcome r = Run({}, Path("eins.xml"));
    // An invoice that is refused counts as a decision of the plan and not as a failure, so the
    // exit code stays 0.
    EXPECT_EQ(r.exit, 0) << r.err;
    EXPECT_NE(r.out.find("\"reason\": \"too_large\""), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("\"sepa\": null"), std::string::npos) << r.out;
    EXPECT_FALSE(std::filesystem::exists(Path("eins.xml")));
    EXPECT_FALSE(std::filesystem::exists(Journal()));
}

// The worked example of the README: three e-invoices, one run.
TEST_F(Zahllauf, FolderOfEInvoices)
{
    const std::string sepa = Path("zahllauf-2026-03-26.xml");
    const Outcome r =
        Skonto({"zahllauf", "--heute", "2026-03-26", "--ausfuehrung", "2026-03-26", "--konto", "DE44500105175407324931",
                "--name", "Muster Handel GmbH", "--sepa", sepa, "--format", "json", ZALVIMO_FIXTURES "/zahllauf"});
    ASSERT_EQ(r.exit, 0) << r.err;
    EXPECT_EQ(payfix::SchemaErrors(sepa, "09"), "");
    const QJsonObject o = Json(r.out);
    const QJsonArray payments = o["payments"].toArray();
    // Fatal, because the payments are read by index below.
    ASSERT_EQ(Field(payments, "number"), (std::vector<std::string>{"RE-2026-0815", "2026-133"}));
    EXPECT_EQ(Str(payments[0].toObject()["payee"].toObject()["bic"]), "COBADEFFXXX");
    // The seller's own reference is kept whole, the Skonto follows it.
    EXPECT_EQ(Str(payments[1].toObject()["remittance"]), "Kd 4711 Rg 2026-133 abzgl. 3,00 Prozent Skonto 35,70 EUR");
    // 3 % of 1190.00 is 35.70, which leaves 1154.30.
    EXPECT_EQ(Str(payments[1].toObject()["amount"]), "1154.30");
    EXPECT_EQ(Field(o["later"].toArray(), "latest_execution"), std::vector<std::string>{"2026-04-09"});
    EXPECT_TRUE(o["excluded"].toArray().isEmpty());
    EXPECT_NE(ReadText(sepa).find("<Ustrd>Kd 4711 Rg 2026-133 abzgl. 3,00 Prozent Skonto 35,70 EUR</Ustrd>"),
              std::string::npos);
    // The cell 19:35,70 gives the tax rate and the Skonto that falls to it, here the whole 35,70.
    // The payer's IBAN is the one from --konto.
    EXPECT_NE(ReadText(Journal()).find(";Schmidt & Söhne KG;DE987654321;2026-133;20.03.2026;1190,00;35,70;30.03.2026;"
                                       "1154,30;DE02120300000000202051;;DE44500105175407324931;19:35,70;;\r\n"),
              std::string::npos)
        << ReadText(Journal());
}

// An execution date before today never goes into a file; a day that is no
// bank day moves to the next one, and every output says so.
TEST_F(Zahllauf, ExecutionDatesABankExecutes)
{
    // An empty string means that something is not given or not expected, and the loop tests for it
    // with the first character. The next run is seven days after the moved date: 28 March becomes
    // Monday 30 March, then 6 April. Good Friday, 3 April, moves past the weekend and Easter
    // Monday to 7 April, then 14 April.
    const struct Case {
        const char* name;
        const char* today;
        const char* execution; // empty: the default
        bool sepa;
        int exit;
        const char* executed;
        const char* nextRun;
        const char* note; // empty: none
    } cases[] = {
        {"past, with a file", "2026-03-27", "26.03.2026", true, 2, "", "", ""},
        {"past, a plan only", "2026-03-27", "26.03.2026", false, 0, "2026-03-26", "2026-04-02", ""},
        {"today", "2026-03-26", "26.03.2026", true, 0, "2026-03-26", "2026-04-02", ""},
        {"Saturday", "2026-03-26", "28.03.2026", true, 0, "2026-03-30", "2026-04-06",
         "Der 28.03.2026 ist ein Samstag, kein Bankarbeitstag: ausgeführt wird am 30.03.2026."},
        {"Saturday, a plan only", "2026-03-26", "28.03.2026", false, 0, "2026-03-30", "2026-04-06",
         "Der 28.03.2026 ist ein Samstag, kein Bankarbeitstag: ausgeführt wird am 30.03.2026."},
        {"Good Friday, then Easter", "2026-03-26", "03.04.2026", true, 0, "2026-04-07", "2026-04-14",
         "Der 03.04.2026 ist kein Bankarbeitstag: ausgeführt wird am 07.04.2026."},
        {"Good Friday, a plan only", "2026-03-26", "03.04.2026", false, 0, "2026-04-07", "2026-04-14",
         "Der 03.04.2026 ist kein Bankarbeitstag: ausgeführt wird am 07.04.2026."},
        {"no date on a Saturday: the next bank day, without a word", "2026-03-28", "", true, 0, "2026-03-30",
         "2026-04-06", ""},
    };
    // Due at once, so that every run has a transfer.
    WriteText(Folder() + "/sofort.csv",
              std::string(kHeader) + "S-1;Sofort GmbH;;20.03.2026;100,00;;;;DE75512108001245126199;\n");
    // Gives each case a file name of its own, since a run refuses a file that exists.
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts with an empty journal; otherwise S-1 would be paid by an earlier case
        // and there would be no transfer to look at.
        std::filesystem::remove(Journal());
        const std::string sepa = Path("lauf-" + std::to_string(++n) + ".xml");
        std::vector<std::string> args{"zahllauf", "--heute", c.today, "--format", "json"};
        if (*c.execution)
            args.insert(args.end(), {"--ausfuehrung", c.execution});
        if (c.sepa)
            args.insert(args.end(), {"--sepa", sepa, "--konto", "DE02120300000000202051", "--name", "K"});
        args.push_back(Folder());
        const Outcome r = Skonto(args);
        ASSERT_EQ(r.exit, c.exit) << r.err;
        // The past date with a file is the one case that ends this way, so its date can stand in
        // the message as it is. There is no JSON to read after a refusal, hence the continue.
        if (c.exit == 2) {
            EXPECT_EQ(r.err, "skonto: Das Ausführungsdatum 26.03.2026 liegt in der Vergangenheit.\n");
            EXPECT_EQ(r.out, "");
            EXPECT_FALSE(std::filesystem::exists(sepa));
            EXPECT_FALSE(std::filesystem::exists(Journal()));
            continue;
        }
        const QJsonObject o = Json(r.out);
        EXPECT_EQ(Str(o["execution_date"]), c.executed);
        EXPECT_EQ(Str(o["next_run"]), c.nextRun);
        const QJsonArray notes = o["notes"].toArray();
        // A note is due when a date the user gave was moved. The default date moves from a
        // Saturday too, but nobody asked for that Saturday, so nothing is reported.
        EXPECT_EQ(notes.size(), *c.note ? 1 : 0);
        if (*c.note && !notes.isEmpty()) {
            EXPECT_EQ(Str(notes[0]), c.note);
        }
        // Checks both directions: the file exists when it was asked for, and a mere plan leaves
        // none behind.
        EXPECT_EQ(std::filesystem::exists(sepa), c.sepa);
        if (c.sepa) {
            EXPECT_EQ(payfix::SchemaErrors(sepa, "09"), "");
            EXPECT_NE(ReadText(sepa).find(std::string("<ReqdExctnDt><Dt>") + c.executed + "</Dt>"), std::string::npos);
            // Its execution date in the journal's `Ausführung`.
            const std::string executed = einvoice::Date::ParseIso(c.executed)->German();
            // The journal holds several dates. The slash after the semicolon is the start of the
            // absolute file name in the next column, so this matches `Ausführung` and not the date
            // of the event.
            EXPECT_TRUE(ReadText(Journal()).find(";" + executed + ";/") != std::string::npos) << ReadText(Journal());
        }
    }

    // The note in the text and the CSV too.
    for (const char* format : {"text", "csv"}) {
        const Outcome r =
            Skonto({"zahllauf", "--heute", "2026-03-26", "--ausfuehrung", "28.03.2026", "--format", format, Folder()});
        EXPECT_NE(r.out.find("Der 28.03.2026 ist ein Samstag, kein Bankarbeitstag: ausgeführt wird am 30.03.2026."),
                  std::string::npos)
            << format << "\n"
            << r.out;
    }
}

// A file that cannot be read is named in every output, and the run ends with
// status 1 though its file is written.
TEST_F(Zahllauf, UnreadableFilesInEveryOutput)
{
    WriteText(Folder() + "/kaputt.xml", "<Invoice");
    const std::string broken = Folder() + "/kaputt.xml";
    // The broken file does not keep the others from being paid. The exit code 1 tells a script
    // that something was left out.
    const Outcome json = Run({}, Path("lauf.xml"));
    EXPECT_EQ(json.exit, 1);
    EXPECT_EQ(payfix::SchemaErrors(Path("lauf.xml"), "09"), "");
    const QJsonArray unreadable = Json(json.out)["unreadable"].toArray();
    ASSERT_EQ(unreadable.size(), 1);
    EXPECT_EQ(Str(unreadable[0].toObject()["file"]), broken);
    // The message from the JSON is used again below, so text and CSV have to carry the same words.
    const std::string message = Str(unreadable[0].toObject()["message"]);
    EXPECT_NE(message.find("kaputt.xml"), std::string::npos);

    const Outcome text = Skonto({"zahllauf", "--ausfuehrung", "2026-03-26", Folder()});
    EXPECT_EQ(text.exit, 1);
    const auto block = text.out.find("\nNicht gelesen\n  " + broken + ": " + message + "\n");
    EXPECT_NE(block, std::string::npos) << text.out;
    // The unread files come last, after the block of invoices that are not paid.
    EXPECT_GT(block, text.out.find("Nicht überweisen"));

    const Outcome csv = Skonto({"zahllauf", "--ausfuehrung", "2026-03-26", "--format", "csv", Folder()});
    EXPECT_EQ(csv.exit, 1);
    EXPECT_NE(csv.out.find("\r\nnicht gelesen;;;;;;" + broken + ";;;;;;;;;;;;;;" + message + "\r\n"), std::string::npos)
        << csv.out;
}

// A payee outside the EEA is paid with its BIC and the payer's address from
// the settings (an option wins over its setting), in pain.001.001.09 only.
TEST_F(Zahllauf, PayeeOutsideTheEeaNeedsThePayersAddress)
{
    WriteText(Folder() + "/liste.csv", std::string(kHeader) +
                                           "CH-1;Zürcher Uhren AG;;20.03.2026;500,00;;;;CH93 0076 2011 6238 5295 7;"
                                           "UBSWCHZH80A\n"
                                           "BR-1;Rio Café Ltda;;20.03.2026;70,00;;;;BR1800360305000010009795493C1;\n");
    // Puts reason and detail into one string for each excluded invoice, so that code, wording and
    // order are compared at once.
    const auto reasons = [](const QJsonObject& o) {
        std::vector<std::string> out;
        for (const QJsonValue& v : o["excluded"].toArray())
            out.push_back(Str(v.toObject()["reason"]) + ": " + Str(v.toObject()["detail"]));
        return out;
    };
    // No address is set yet. The Swiss invoice could be paid once there is one, while the
    // Brazilian IBAN is outside SEPA and stays excluded in all three runs.
    QJsonObject o = Json(Run({}).out);
    EXPECT_EQ(reasons(o),
              (std::vector<std::string>{"non_eea: IBAN aus CH, außerhalb des EWR: Anschrift des Auftraggebers fehlt",
                                        "not_sepa: IBAN aus BR: keine SEPA-Überweisung"}));

    std::filesystem::create_directories(Path("einstellungen"));
    WriteText(Path("einstellungen") + "/Zalvimo.INI",
              "[ZAHLLAUF]\nSTRASSE=Hauptstraße 5\nPLZ=80331\nORT=München\nLAND=de\n");
    // The town is given as an option and has to win over ORT=München; street, postcode and country
    // still come from the settings.
    const Outcome paid = Run({"--ort", "Muenchen-Au"}, Path("lauf.xml"));
    ASSERT_EQ(paid.exit, 0) << paid.err;
    o = Json(paid.out);
    EXPECT_EQ(Field(o["payments"].toArray(), "number"), std::vector<std::string>{"CH-1"});
    EXPECT_EQ(payfix::SchemaErrors(Path("lauf.xml"), "09"), "");
    const std::string xml = ReadText(Path("lauf.xml"));
    // ß is written as ss and the country in capitals: Hauptstraße becomes Hauptstrasse, and de
    // becomes DE.
    EXPECT_NE(xml.find("<PstlAdr><StrtNm>Hauptstrasse 5</StrtNm><PstCd>80331</PstCd><TwnNm>Muenchen-Au</TwnNm>"
                       "<Ctry>DE</Ctry></PstlAdr>"),
              std::string::npos)
        << xml;
    EXPECT_NE(xml.find("<BICFI>UBSWCHZH80A</BICFI>"), std::string::npos);

    // CH-1 was paid just now. With its row still there the reason would be already_paid, and the
    // one about the file version would not show.
    std::filesystem::remove(Journal());
    const Outcome old = Run({}, Path("lauf-03.xml"), "03");
    EXPECT_EQ(old.exit, 0) << old.err;
    EXPECT_EQ(reasons(Json(old.out)),
              (std::vector<std::string>{"non_eea: IBAN aus CH, außerhalb des EWR: nur mit pain.001.001.09",
                                        "not_sepa: IBAN aus BR: keine SEPA-Überweisung"}));
    EXPECT_FALSE(std::filesystem::exists(Path("lauf-03.xml"))); // nothing left to pay
}

TEST_F(Zahllauf, RechnungenWritesTheDeadlinesAsCalendar)
{
    // The lead time and the federal state decide on which day an event falls, as they do for a
    // payment run.
    const Outcome r = Skonto(
        {"rechnungen", "--heute", "2026-03-26", "--vorlauf", "2", "--bundesland", "BY", "--format", "ics", Folder()});
    ASSERT_EQ(r.exit, 0) << r.err;
    const std::string& ics = r.out;
    EXPECT_TRUE(ics.starts_with("BEGIN:VCALENDAR\r\n"));
    EXPECT_EQ(ics.find("\n\n"), std::string::npos);
    // 30.03.2026 less two bank days: Thursday 26 March.
    EXPECT_NE(ics.find("DTSTART;VALUE=DATE:20260326\r\n"), std::string::npos) << ics;
    // The comma is escaped because iCalendar separates values with it. With its two-byte ü the
    // line is 75 octets long, the length beyond which iCalendar lines should be folded, so a
    // longer name in the fixture might no longer be found in one piece.
    EXPECT_NE(ics.find("SUMMARY:Skonto 51\\,88 EUR: Rechnung RE-2026-0815 (Müller Bürobedarf GmbH)"),
              std::string::npos);
    // No Skonto, due on 15.03.2026: an event on that day's latest execution.
    EXPECT_NE(ics.find("SUMMARY:Fällig 500\\,00 EUR: Rechnung A-99 (Neumann AG)"), std::string::npos);
    EXPECT_EQ(ics.find("GS-17"), std::string::npos); // a credit note gets none
    std::size_t events = 0;
    for (std::size_t at = ics.find("BEGIN:VEVENT"); at != std::string::npos; at = ics.find("BEGIN:VEVENT", at + 1))
        ++events;
    // The folder has five invoices; without the credit note four remain: RE-2026-0815, 4711, A-99
    // and L-1.
    EXPECT_EQ(events, 4u);
    // The same events again get the same UIDs.
    const Outcome again = Skonto(
        {"rechnungen", "--heute", "2026-03-26", "--vorlauf", "2", "--bundesland", "BY", "--format", "ics", Folder()});
    // Joins the UID lines in the order of the events, so the comparison below also fails when the
    // order changes.
    const auto uids = [](const std::string& s) {
        std::string out;
        for (std::size_t at = s.find("UID:"); at != std::string::npos; at = s.find("UID:", at + 1))
            out += s.substr(at, s.find("\r\n", at) - at);
        return out;
    };
    // A calendar recognises an event by its UID. If it changed from run to run, a second import
    // would add the deadlines again and not update them.
    EXPECT_EQ(uids(again.out), uids(ics));
}

// An invoice paid before that now asks for more: held back in a block of
// its own, paid only when let in again, and then its row says so.
TEST_F(Zahllauf, AChangedInvoiceIsHeldBackInItsOwnBlock)
{
    ASSERT_EQ(Run({}, Path("eins.xml")).exit, 0);
    // The number in small letters with a blank at its end, the name without umlauts, and the VAT
    // ID and IBAN with blanks: it must still be recognised as the invoice that eins.xml paid. Only
    // the amount has really changed, from 2.594,20 to 2.700,00.
    WriteText(Folder() + "/liste.csv",
              std::string(kHeader) +
                  "re-2026-0815 ;MUELLER BUEROBEDARF GMBH;DE 123 456 789;16.03.2026;2.700,00;2;14;30;"
                  "DE89 3704 0044 0532 0130 00;COBADEFFXXX\n");
    const Outcome text = Skonto({"zahllauf", "--ausfuehrung", "2026-03-26", Folder()});
    ASSERT_EQ(text.exit, 0) << text.err;
    const std::size_t block = text.out.find("\nGeänderte Rechnungen\n");
    ASSERT_NE(block, std::string::npos) << text.out;
    EXPECT_LT(block, text.out.find("\nNicht überweisen\n"));
    // The search begins at the title of the block, so the same words further up would not do.
    EXPECT_NE(
        text.out.find("Rechnung geändert: im Zahllauf vom 26.03.2026 (eins.xml) 2.542,32 EUR überwiesen; die Rechnung "
                      "nennt jetzt 2.700,00 EUR",
                      block),
        std::string::npos)
        << text.out;
    const QJsonObject again = Json(Run({"--erneut"}).out);
    const QJsonArray payments = again["payments"].toArray();
    ASSERT_EQ(Field(payments, "number"), std::vector<std::string>{"re-2026-0815"}); // the CSV reader trims
    // 2 % of 2700.00 is 54.00, which leaves 2646.00. The new amount is paid in full, and the
    // earlier transfer of 2542.32 is not taken off.
    EXPECT_EQ(Str(payments[0].toObject()["amount"]), "2646.00");
    const Outcome noted = Skonto({"zahllauf", "--ausfuehrung", "2026-03-26", "--erneut", Folder()});
    EXPECT_NE(noted.out.find("Skonto, erneut, schon im Zahllauf vom 26.03.2026 (eins.xml)"), std::string::npos)
        << noted.out;
}

// What stops a run before anything is written: each names the file, exit 1.
TEST_F(Zahllauf, BadJournalStopsTheRunWithItsName)
{
    // A folder stands under the name of the lock file, so the lock file cannot be made there.
    std::filesystem::create_directories(Path("ablage/zahllaeufe.lock"));
    std::filesystem::create_symlink(Path("nicht-verbunden/zahllaeufe.csv"), Path("link.csv"));
    std::filesystem::create_directories(Path("kaputt"));
    WriteText(Path("kaputt/zahllaeufe.csv"), "2026-03-19;Alt;;1;1.00;DE89\n2026-03-19;Alt;;2;1,00;DE89\n");
    const struct {
        const char* name;
        std::string journal;
        std::string err;
    } cases[] = {
        {"a folder that is not there", Path("fehlt/zahllaeufe.csv"),
         "Das Journal '" + Path("fehlt/zahllaeufe.csv") + "' ist nicht erreichbar (ist das Netzlaufwerk verbunden?)"},
        {"a link that points nowhere", Path("link.csv"),
         "Das Journal '" + Path("link.csv") + "' ist nicht erreichbar (ist das Netzlaufwerk verbunden?)"},
        {"a row that cannot be read", Path("kaputt/zahllaeufe.csv"),
         "Das Journal '" + Path("kaputt/zahllaeufe.csv") +
             "' ist in Zeile 2 beschädigt; es wird nichts überwiesen, bis die Zeile berichtigt ist."},
        {"a lock file that cannot be made", Path("ablage/zahllaeufe.csv"),
         "Die Sperrdatei '" + pay::AbsoluteName(Path("ablage")) +
             "/zahllaeufe.lock' des Journals lässt sich nicht anlegen. Es wurde keine SEPA-Datei geschrieben."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Outcome r = Run({"--journal", c.journal}, Path("lauf.xml"));
        EXPECT_EQ(r.exit, 1);
        // The whole error output is compared, so a second message or a different wording fails
        // too.
        EXPECT_EQ(r.err, "skonto: " + c.err + "\n");
        EXPECT_FALSE(std::filesystem::exists(Path("lauf.xml")));
        // A missing folder must not be made on the way. An empty journal in a new folder would
        // forget what was paid while the network drive was away.
        EXPECT_FALSE(std::filesystem::exists(Path("fehlt")));
    }
    // Only a missing file in a folder that is there is an empty journal.
    const Outcome first = Run({"--journal", Path("ablage/neu.csv")}, Path("lauf.xml"));
    // This works in the same folder in which the lock failed before, because the blocked name
    // zahllaeufe.lock belongs to zahllaeufe.csv and not to neu.csv.
    EXPECT_EQ(first.exit, 0) << first.err;
    EXPECT_NE(ReadText(Path("ablage/neu.csv")).find("gespeichert;"), std::string::npos);
}

// The window's [ZAHLLAUF] settings are the command's defaults; an option
// given wins for that run.
TEST_F(Zahllauf, TheWindowsSettingsAreTheDefaults)
{
    std::filesystem::create_directories(Path("einstellungen"));
    std::filesystem::create_directories(Path("gemeinsam"));
    // VORLAUF=3 is the setting whose effect shows in the plan: with three bank days of lead time
    // the Skonto on 30 March is out of reach and the three payable invoices wait.
    WriteText(Path("einstellungen/Zalvimo.INI"), "[ZAHLLAUF]\nNAME=Aus Einstellungen GmbH\n"
                                                 "IBAN=DE44 5001 0517 5407 3249 31\nBIC=cobadeffxxx\nJOURNAL=" +
                                                     Path("gemeinsam/zahllaeufe.csv") + "\nBUNDESLAND=BY\nVORLAUF=3\n");
    const Outcome planned =
        Skonto({"zahllauf", "--heute", "26.03.2026", "--ausfuehrung", "26.03.2026", "--format", "json", Folder()});
    ASSERT_EQ(planned.exit, 0) << planned.err;
    EXPECT_EQ(Field(Json(planned.out)["later"].toArray(), "number"),
              (std::vector<std::string>{"RE-2026-0815", "4711", "L-1"}));

    // --vorlauf 1 brings the transfers back into this run, and --name replaces the name from the
    // settings. IBAN, BIC and journal are not given and still come from there.
    const Outcome saved = Skonto({"zahllauf", "--heute", "26.03.2026", "--ausfuehrung", "26.03.2026", "--vorlauf", "1",
                                  "--name", "Option GmbH", "--sepa", Path("lauf.xml"), "--format", "json", Folder()});
    ASSERT_EQ(saved.exit, 0) << saved.err;
    const std::string xml = ReadText(Path("lauf.xml"));
    EXPECT_NE(xml.find("<Nm>Option GmbH</Nm>"), std::string::npos) << xml;
    EXPECT_NE(xml.find("<IBAN>DE44500105175407324931</IBAN>"), std::string::npos);
    // The BIC stands in small letters in the settings and in capitals in the file.
    EXPECT_NE(xml.find("<BICFI>COBADEFFXXX</BICFI>"), std::string::npos);
    EXPECT_EQ(payfix::SchemaErrors(Path("lauf.xml"), "09"), "");
    EXPECT_NE(ReadText(Path("gemeinsam/zahllaeufe.csv")).find("gespeichert;"), std::string::npos);
    // The rows went to the journal named in the settings. If the usual one appeared as well,
    // payments would be spread over two files and a later run could miss some.
    EXPECT_FALSE(std::filesystem::exists(Journal()));
}

TEST_F(Zahllauf, TakenBackByFileAndById)
{
    const Outcome first = Run({}, Path("eins.xml"));
    ASSERT_EQ(first.exit, 0) << first.err;
    const Outcome back = Skonto({"zahllauf", "--zuruecknehmen", Path("eins.xml")});
    EXPECT_EQ(back.exit, 0) << back.err;
    // The report names the run by its date and file, counts what is open again, and says how the
    // file is called now. The new ending keeps it from being handed to the bank by mistake.
    EXPECT_EQ(back.out, "Zahllauf vom 26.03.2026 (" + pay::AbsoluteName(Path("eins.xml")) +
                            ") zurückgenommen: 2 Überweisungen über 3.696,62 EUR sind wieder offen. Die Datei heißt "
                            "jetzt 'eins.xml.zurueckgenommen'.\n");
    EXPECT_TRUE(std::filesystem::exists(Path("eins.xml.zurueckgenommen")));
    const std::string journal = ReadText(Journal());
    // Three names that fit no run which could be taken back: one already taken back, an unknown id
    // and a file that no run wrote. Each ends with exit 2 and, as checked below, without a new
    // row.
    for (const std::string& which : {Path("eins.xml"), std::string("ZALVIMO-0"), Path("nie.xml")}) {
        const Outcome again = Skonto({"zahllauf", "--zuruecknehmen", which});
        EXPECT_EQ(again.exit, 2) << which;
        EXPECT_FALSE(again.err.empty());
    }
    EXPECT_EQ(ReadText(Journal()), journal);

    // Open again: the next run pays them; taken back by its id.
    const Outcome second = Run({}, Path("zwei.xml"));
    ASSERT_EQ(second.exit, 0) << second.err;
    const QJsonObject o = Json(second.out);
    EXPECT_EQ(Field(o["payments"].toArray(), "number"), (std::vector<std::string>{"RE-2026-0815", "4711"}));
    EXPECT_EQ(payfix::SchemaErrors(Path("zwei.xml"), "09"), "");
    // The id in the report is enough to take the run back, even for someone who no longer knows
    // where the file was saved.
    const std::string id = Str(o["sepa"].toObject()["message_id"]);
    const Outcome byId = Skonto({"zahllauf", "--zuruecknehmen", id});
    EXPECT_EQ(byId.exit, 0) << byId.err;
    EXPECT_TRUE(std::filesystem::exists(Path("zwei.xml.zurueckgenommen")));
    EXPECT_EQ(Skonto({"zahllauf", "--zuruecknehmen", id, Folder()}).exit, 2);
}

// Another run holds the journal for longer than the 30 s a run waits: it
// stops without writing anything, exit 3.
TEST_F(Zahllauf, ABusyJournalStopsAfterThirtySeconds)
{
    // The lock file lies beside the journal, so its folder must exist before the test can take the
    // lock.
    std::filesystem::create_directories(std::filesystem::path(Journal()).parent_path());
    platform::FileLock other;
    // A waiting time of zero: nobody else uses this folder, so the lock is had at once or the test
    // stops here. It is held by the test's own process until `other` goes out of scope.
    ASSERT_EQ(other.Lock(m_dir.Path("daten") + "/zalvimo/zahllaeufe.lock", std::chrono::milliseconds(0)),
              platform::LockResult::Locked);
    // This call takes as long as the command waits for the lock, so the test needs about half a
    // minute.
    const Outcome r = Run({}, Path("lauf.xml"));
    EXPECT_EQ(r.exit, 3);
    EXPECT_EQ(r.err, "skonto: Das Journal '" + Journal() +
                         "' wird gerade von einem anderen Zahllauf benutzt. Bitte versuchen Sie es gleich noch "
                         "einmal.\n");
    EXPECT_FALSE(std::filesystem::exists(Path("lauf.xml")));
    // The journal was never written, not even with its header, because writing needs the lock.
    EXPECT_FALSE(std::filesystem::exists(Journal()));
}

// The end-to-end ids of a transfer file and its message id.
std::vector<std::string> Tags(const std::string& xml, const std::string& tag)
{
    // A plain text search that suits these files: the opening tag has no attributes here, and an
    // element does not contain another of its name.
    std::vector<std::string> out;
    const std::string open = "<" + tag + ">", close = "</" + tag + ">";
    for (std::size_t at = xml.find(open); at != std::string::npos; at = xml.find(open, at + 1)) {
        const std::size_t start = at + open.size();
        out.push_back(xml.substr(start, xml.find(close, start) - start));
    }
    return out;
}

// Every named transfer file of `dir` has each of its transfers in the
// journal exactly once, live; with `once`, no invoice is in two files. The
// invoices paid, by end-to-end id; the files, by count.
std::set<std::string> CheckFilesAgainstJournal(const std::string& dir, const std::string& journalPath, bool once,
                                               std::size_t* files = nullptr)
{
    // The journal is read with the program's own parser, so this also shows that it is still
    // readable. The check goes from the files to the journal; a row without a file does not fail
    // it.
    pay::Journal journal;
    std::string error;
    EXPECT_TRUE(journal.Parse(ReadText(journalPath), journalPath, error)) << error;
    std::map<std::pair<std::string, std::string>, int> rows; // run, reference → live `überwiesen`
    // Counts per run and reference. Payments that are no longer live are left out, so a transfer
    // whose row was undone would be found as missing.
    for (const pay::Journal::Payment& p : journal.Payments())
        if (p.live)
            ++rows[{journal.RowOf(p).run, journal.RowOf(p).reference}];
    std::set<std::string> paid;
    for (const auto& e : std::filesystem::directory_iterator(dir)) {
        // Files with another ending are passed over, such as a .tmp left by a killed run or a run
        // that was taken back.
        if (e.path().extension() != ".xml")
            continue;
        const std::string xml = ReadText(e.path().string());
        if (files)
            ++*files;
        const std::vector<std::string> ids = Tags(xml, "MsgId");
        EXPECT_EQ(ids.size(), 1u) << e.path();
        for (const std::string& ref : Tags(xml, "EndToEndId")) {
            // A reference without a row is created here with the count 0 and fails the comparison.
            // The extra parentheses are needed because the preprocessor would split the argument
            // at the comma inside the braces.
            EXPECT_EQ((rows[{ids.at(0), ref}]), 1) << e.path() << " " << ref;
            // The insertion stands first so that it takes place whatever `once` says; the other
            // way round, paid invoices would be missing from the result when repeats are allowed.
            EXPECT_TRUE(paid.insert(ref).second || !once) << ref << " twice";
        }
        EXPECT_EQ(payfix::SchemaErrors(e.path().string(), "09"), "") << e.path();
    }
    return paid;
}

// Eight runs at once, 25 rounds each, on folders that overlap, all on one
// journal: every invoice is paid, in one file only, and every transfer of
// every file is in the journal once.
TEST_F(Zahllauf, EightRunsAtOnceOnOneJournal)
{
    // 8 folders with 15 invoices each are 120 places for 40 invoices, so each invoice lies in
    // three folders and the runs really compete for it.
    constexpr int kInvoices = 40, kFolders = 8, kProcesses = 8, kRounds = 25;
    for (int f = 0; f < kFolders; ++f) {
        const std::string folder = Path("stapel-" + std::to_string(f));
        std::filesystem::create_directories(folder);
        std::string csv = kHeader;
        // Folder f holds the numbers from 5f to 5f + 14, and folder 7 goes on from S-39 to S-0.
        // Ten days from 20 March make the invoices due on 30 March, before the next run on 2
        // April, so they are paid now and not planned for later.
        for (int k = 0; k < 15; ++k)
            csv += "S-" + std::to_string((f * 5 + k) % kInvoices) +
                   ";Stress GmbH;;20.03.2026;100,00;;;10;DE89370400440532013000;\n";
        WriteText(folder + "/liste.csv", csv);
    }
    std::filesystem::create_directories(Path("sepa"));
    std::vector<std::thread> runs;
    std::atomic<int> failures{0};
    for (int p = 0; p < kProcesses; ++p)
        runs.emplace_back([&, p] {
            for (int r = 0; r < kRounds; ++r) {
                // In one round the eight threads take eight different folders, and over the rounds
                // each thread visits all of them. The file name is made of thread and round, so no
                // run is refused because of a file that exists.
                const Outcome o =
                    Skonto({"zahllauf", "--heute", "26.03.2026", "--ausfuehrung", "26.03.2026", "--journal",
                            Path("zahllaeufe.csv"), "--konto", "DE02120300000000202051", "--name", "K", "--sepa",
                            Path("sepa/" + std::to_string(p) + "-" + std::to_string(r) + ".xml"),
                            Path("stapel-" + std::to_string((p + r) % kFolders))});
                // Atomic, as eight threads add to it. A run that finds its invoices already paid
                // writes no file and still exits with 0, so it does not count as a failure.
                failures += o.exit != 0;
            }
        });
    for (std::thread& t : runs)
        t.join();
    EXPECT_EQ(failures, 0);
    const std::set<std::string> paid = CheckFilesAgainstJournal(Path("sepa"), Path("zahllaeufe.csv"), true);
    // With the check for repeats above, 40 different references mean that no invoice was left out
    // and none was paid twice.
    EXPECT_EQ(paid.size(), std::size_t(kInvoices));
    pay::Journal journal;
    std::string error;
    ASSERT_TRUE(journal.Parse(ReadText(Path("zahllaeufe.csv")), "j", error)) << error;
    // The journal is counted as well, which would show a payment row that belongs to no file.
    EXPECT_EQ(journal.Payments().size(), std::size_t(kInvoices));
}

// A run killed at random moments, 200 times: no transfer file lacks its
// rows, the journal stays readable, and the next run cleans up.
TEST_F(Zahllauf, KilledRunsNeverLeaveAFileWithoutItsRows)
{
    std::string csv = kHeader;
    for (int k = 0; k < 60; ++k)
        csv += "K-" + std::to_string(k) + ";Kill GmbH;;20.03.2026;10,00;;;10;DE89370400440532013000;\n";
    std::filesystem::create_directories(Path("stapel"));
    std::filesystem::create_directories(Path("sepa"));
    WriteText(Path("stapel/liste.csv"), csv);
    // The command's words (after the program's name) for a run into `file`.
    const auto words = [&](const std::string& file) {
        // --erneut makes each run pay the 60 invoices again. Without it the first whole run would
        // leave nothing to do, and the kills would hit runs that write nothing.
        return std::vector<std::string>{"zahllauf",    "--heute",
                                        "26.03.2026",  "--ausfuehrung",
                                        "26.03.2026",  "--erneut",
                                        "--journal",   Path("zahllaeufe.csv"),
                                        "--konto",     "DE02120300000000202051",
                                        "--name",      "K",
                                        "--sepa",      file,
                                        Path("stapel")};
    };
    // How long a whole run takes here: the kills fall within it.
    const auto start = std::chrono::steady_clock::now();
    // This run is timed and also leaves one complete file, so the check after the kills has
    // something to look at even if no killed run got that far.
    ASSERT_EQ(Skonto(words(Path("sepa/voll.xml"))).exit, 0);
    const auto whole = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start);
    // The seed is fixed, so the random numbers repeat, but the moments still depend on how long
    // the whole run took on this machine.
    std::mt19937 random(20260326);
    for (int i = 0; i < 200; ++i) {
        // The delay lies between 0 and the time of a whole run, both included. Adding 1 also keeps
        // the divisor from being zero.
        KillAfter(words(Path("sepa/k-" + std::to_string(i) + ".xml")),
                  std::chrono::microseconds(random() % (whole.count() + 1)));
    }
    std::size_t files = 0;
    // Repeats are allowed here, because --erneut puts the same invoices into many files. What
    // counts is that each transfer has a live row under its own run.
    CheckFilesAgainstJournal(Path("sepa"), Path("zahllaeufe.csv"), false, &files);
    EXPECT_GE(files, 1u); // the run done whole before the kills
    // The next run takes what the killed ones left and saves as ever.
    const Outcome next = Skonto(words(Path("sepa/danach.xml")));
    EXPECT_EQ(next.exit, 0) << next.err;
    EXPECT_EQ(payfix::SchemaErrors(Path("sepa/danach.xml"), "09"), "");
    CheckFilesAgainstJournal(Path("sepa"), Path("zahllaeufe.csv"), false);
    // The files under a temporary name are what a killed run may leave behind; after the next
    // complete run none may be there.
    for (const auto& e : std::filesystem::directory_iterator(Path("sepa")))
        EXPECT_NE(e.path().extension(), ".tmp") << e.path();
}

} // namespace

// The window's reading of a folder: the same invoices and errors as the
// command's, and not a line on the console.
TEST_F(Zahllauf, QuietReadingReturnsTheErrorsAndWritesNothing)
{
    WriteText(Folder() + "/kaputt.xml", "<Invoice");
    std::vector<std::string> numbers;
    // The function is called in this process and not as a command, so its output has to be caught
    // here.
    testing::internal::CaptureStderr();
    testing::internal::CaptureStdout();
    const std::vector<skonto::FileError> errors =
        skonto::ReadInvoiceFiles({Folder()}, false, [&](const std::string&, const einvoice::Invoice& invoice) {
            numbers.push_back(invoice.number);
            return true;
        });
    // Fetching the text also ends the capture. It comes before the fatal check below, so a failure
    // there does not leave the console redirected.
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].file.find("kaputt.xml"), std::string::npos);
    // The callback gets all five invoices in reading order, the credit note and the one without an
    // IBAN too. The broken file is reported without ending the reading.
    EXPECT_EQ(numbers, (std::vector<std::string>{"RE-2026-0815", "GS-17", "4711", "A-99", "L-1"}));
}

namespace
{

// The cells of the CSV row of invoice `number`, by column title.
std::map<std::string, std::string> CsvRow(const std::string& csv, const std::string& number)
{
    // Starts with one cell, so a line with n semicolons gives n + 1 cells and empty ones are kept.
    // Quotes are not interpreted.
    const auto split = [](const std::string& line) {
        std::vector<std::string> cells(1);
        for (char c : line) {
            if (c == ';')
                cells.emplace_back();
            else
                cells.back().push_back(c);
        }
        return cells;
    };
    std::vector<std::string> lines;
    // Starts at 3 to skip the byte order mark, which would otherwise stick to the first column
    // title. A line counts when it ends in CR LF, and the next search begins two characters later.
    for (std::size_t pos = 3, end; (end = csv.find("\r\n", pos)) != std::string::npos; pos = end + 2)
        lines.push_back(csv.substr(pos, end - pos));
    const std::vector<std::string> header = split(lines.at(0));
    std::map<std::string, std::string> row;
    for (const std::string& line : lines) {
        const std::vector<std::string> cells = split(line);
        // The sixth column is the invoice number. Comparing the number of cells first passes over
        // lines that do not fit the header, for instance those with a semicolon inside a quoted
        // cell.
        if (cells.size() == header.size() && cells[5] == number)
            for (std::size_t k = 0; k < cells.size(); ++k)
                row[header[k]] = cells[k];
    }
    EXPECT_FALSE(row.empty()) << "no row " << number << " in " << csv;
    return row;
}

// The text line of invoice `number` in the block that starts with `block`.
std::string TextLine(const std::string& text, const std::string& block, const std::string& number)
{
    // Looks for the block title on a line of its own and then for the first mention of the number
    // after it. If the title is missing, the inner search gives npos, the outer one then finds
    // nothing either, and the failure below reports it.
    const std::size_t at = text.find(number, text.find("\n" + block + "\n"));
    if (at == std::string::npos)
        return ADD_FAILURE() << "no line " << number << " under " << block << " in " << text, "";
    // From the line feed before the match to the one after it. On the first line there is none
    // before it, and npos + 1 is 0, the start of the text.
    const std::size_t start = text.rfind('\n', at) + 1;
    return text.substr(start, text.find('\n', at) - start);
}

// Schmidt's e-invoice with parts of its text replaced.
std::string SchmidtWith(const std::vector<std::pair<std::string, std::string>>& changes)
{
    std::string xml = ReadText(ZALVIMO_FIXTURES "/zahllauf/schmidt.xml");
    for (const auto& [from, to] : changes) {
        // Replaces the first occurrence only, in the order of the list. If the fixture no longer
        // has the text, the test says so and does not quietly go on with an unchanged invoice.
        const std::size_t at = xml.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        if (at != std::string::npos)
            xml.replace(at, from.size(), to);
    }
    return xml;
}

} // namespace

// Each figure as it is: a missing amount is "–", an empty cell and null,
// never 0,00; an incomplete invoice that states an amount shows it; a
// credit note has no deadline and no transfer and a negative amount (a
// positive one under the seller's payments); a paid row shows what its run
// paid, not today's Skonto.
TEST_F(Zahllauf, FiguresSayWhatTheyMean)
{
    // Credit note under the payment it is set off against: positive there.
    const Outcome first = Skonto({"zahllauf", "--heute", "26.03.2026", Folder()});
    const std::string offset = TextLine(first.out, "Jetzt überweisen", "Gutschrift GS-17");
    // The blanks around the number make sure that it is the whole amount, without a sign or
    // further digits.
    EXPECT_NE(offset.find(" 119,00 "), std::string::npos) << offset;
    EXPECT_EQ(offset.find("-119"), std::string::npos) << offset;

    // Paid on 26 March with 2 % Skonto (51,88, transfer 2.542,32).
    ASSERT_EQ(Run({}, Path("eins.xml")).exit, 0);
    // A copy of Schmidt's invoice under a new number, so that it stands beside the rest of the
    // folder as an invoice of its own, here without its amount due.
    WriteText(Folder() + "/ohne-betrag.xml",
              SchmidtWith({{"<ram:ID>2026-133</ram:ID>", "<ram:ID>2026-200</ram:ID>"},
                           {"<ram:DuePayableAmount>1190.00</ram:DuePayableAmount>", ""}}));
    WriteText(Folder() + "/ohne-datum.xml",
              SchmidtWith({{"<ram:ID>2026-133</ram:ID>", "<ram:ID>2026-300</ram:ID>"},
                           {"<ram:IssueDateTime><udt:DateTimeString format=\"102\">20260320</udt:DateTimeString>"
                            "</ram:IssueDateTime>",
                            ""}}));
    // On 30 March the Skonto of RE-2026-0815 is out of reach: today's row would take none.
    const std::vector<std::string> args{"zahllauf", "--heute", "30.03.2026", Folder()};
    std::vector<std::string> csvArgs = args, jsonArgs = args;
    // Inserted before the last argument, so the folder stays at the end and the options come
    // before it.
    csvArgs.insert(csvArgs.end() - 1, {"--format", "csv"});
    jsonArgs.insert(jsonArgs.end() - 1, {"--format", "json"});
    // Three outputs of the same plan. None of the calls asks for a file, so the journal stays the
    // same between them and the figures can be compared.
    const Outcome text = Skonto(args), csv = Skonto(csvArgs), json = Skonto(jsonArgs);
    ASSERT_EQ(csv.exit, 1) << csv.err; // incomplete invoices

    // An invoice with the cells expected in its CSV row, and with what its line in the text must
    // and must not contain.
    struct Case {
        const char* number;
        const char* block; // of the text output
        std::vector<std::pair<std::string, std::string>> cells;
        std::vector<std::string> inLine, notInLine;
    };
    // The paid invoice shows 51,88 and 2.542,32 from its run. Planned anew on 30 March it would
    // show 2.594,20 and no Skonto, since the transfer would have had to leave on 27 March; that is
    // the text its line must not contain.
    const Case cases[] = {
        {"2026-200",
         "Nicht überweisen",
         {{"Betrag", ""}, {"Skonto", ""}, {"Überweisung", ""}, {"Grund", "unvollständig"}, {"Code", "incomplete"}},
         {"  –  ", "unvollständig: es fehlt der Zahlbetrag"},
         {"0,00"}},
        {"2026-300",
         "Nicht überweisen",
         {{"Betrag", "1190,00"}, {"Überweisung", ""}},
         {"1.190,00", "es fehlt das Rechnungsdatum"},
         {}},
        {"GS-17",
         "Nicht überweisen",
         {{"Betrag", "-119,00"},
          {"Skontofrist", ""},
          {"Fällig am", ""},
          {"Ausführung spätestens", ""},
          {"Überweisung", ""},
          {"Grund", "Gutschrift"}},
         {"-119,00"},
         {"sofort", "Gutschrift: Gutschrift"}},
        {"RE-2026-0815",
         "Nicht überweisen",
         {{"Skonto", "51,88"}, {"Überweisung", "2542,32"}, {"Grund", "bereits überwiesen"}, {"Code", "already_paid"}},
         {"51,88", "2.542,32"},
         {"2.594,20  –"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number);
        const std::map<std::string, std::string> row = CsvRow(csv.out, c.number);
        // A column that is missing gives "(none)", so it cannot pass for an empty cell, which
        // several cases expect.
        for (const auto& [column, value] : c.cells)
            EXPECT_EQ(row.count(column) ? row.at(column) : "(none)", value) << column;
        const std::string line = TextLine(text.out, c.block, c.number);
        for (const std::string& s : c.inLine)
            EXPECT_NE(line.find(s), std::string::npos) << s << " in " << line;
        for (const std::string& s : c.notInLine)
            EXPECT_EQ(line.find(s), std::string::npos) << s << " in " << line;
    }
    for (const QJsonValue& v : Json(json.out)["excluded"].toArray()) {
        if (Str(v.toObject()["number"]) == "2026-200") {
            // Null and not "0.00": a program that reads the JSON could not tell a zero from an
            // amount that is really owed as zero.
            EXPECT_TRUE(v.toObject()["amount_due"].isNull());
        }
    }
    // The warning names its file once.
    EXPECT_NE(csv.err.find("skonto: Die Datei '" + Folder() +
                           "/ohne-betrag.xml' ist unvollständig: es fehlt der "
                           "Zahlbetrag\n"),
              std::string::npos)
        << csv.err;
}

// Names and file names from outside are shown, never obeyed: escaped in
// text, CSV and messages; in JSON the parsed string is the name.
TEST_F(Zahllauf, NamesAndFileNamesAreShownNeverObeyed)
{
    // An escape sequence that would colour a terminal, the mark U+202E that turns the writing
    // direction round, and U+009B, which some terminals take for the start of a control sequence.
    const std::string name = "Evil\x1b[31m \xE2\x80\xAEHbmG\xC2\x9B";
    const std::string shown = "Evil\\x1b[31m <U+202E>HbmG<U+009B>";
    WriteText(Folder() + "/liste.csv", std::string(kHeader) + "A-77;" + name + ";;20.03.2026;100,00;;;14;;\n");
    // A file name may contain line feeds on Linux. Printed as it is, the middle part would look
    // like a message from the command saying that everything was read.
    const std::string fake = Folder() + "/x.xml\nskonto: Alle Rechnungen gelesen.\n.xml";
    WriteText(fake, "kein XML");

    const Outcome text = Skonto({"zahllauf", "--heute", "26.03.2026", Folder()});
    const Outcome csv = Skonto({"zahllauf", "--heute", "26.03.2026", "--format", "csv", Folder()});
    const Outcome json = Skonto({"zahllauf", "--heute", "26.03.2026", "--format", "json", Folder()});
    // The JSON is left out because it has escapes of its own; its content is checked at the end,
    // after parsing.
    for (const Outcome* o : {&text, &csv}) {
        EXPECT_NE(o->out.find(shown), std::string::npos) << o->out;
        EXPECT_NE(o->out.find("x.xml\\nskonto: Alle Rechnungen gelesen.\\n.xml"), std::string::npos) << o->out;
    }
    for (const Outcome* o : {&text, &csv, &json}) {
        // None of these may reach either output in any format, JSON included. The last one stands
        // for a forged line of its own.
        for (const char* raw : {"\x1b", "\xE2\x80\xAE", "\xC2\x9B", "\nskonto: Alle"}) {
            EXPECT_EQ(o->out.find(raw), std::string::npos) << o->out;
            EXPECT_EQ(o->err.find(raw), std::string::npos) << o->err;
        }
        EXPECT_NE(o->err.find("x.xml\\nskonto: Alle Rechnungen gelesen.\\n.xml"), std::string::npos) << o->err;
    }
    const QJsonArray excluded = Json(json.out)["excluded"].toArray();
    ASSERT_EQ(excluded.size(), 1);
    // Parsing gives back the exact name, so the escaping in the JSON loses nothing and a program
    // can still find the seller and the file.
    EXPECT_EQ(Str(excluded[0].toObject()["seller"]), name);
    EXPECT_EQ(Str(Json(json.out)["unreadable"].toArray()[0].toObject()["file"]), fake);
}

// --heute stands for today everywhere: the execution date it defaults to,
// the past dates it refuses and the journal's events.
TEST_F(Zahllauf, HeuteStandsForToday)
{
    // --ausfuehrung is left out on purpose, so that the execution date has to come from --heute.
    const Outcome run = Skonto({"zahllauf", "--heute", "26.03.2026", "--sepa", Path("lauf.xml"), "--konto",
                                "DE02120300000000202051", "--name", "K", "--format", "json", Folder()});
    ASSERT_EQ(run.exit, 0) << run.err;
    EXPECT_EQ(Str(Json(run.out)["execution_date"]), "2026-03-26");
    pay::Journal journal;
    std::string error;
    ASSERT_TRUE(journal.Parse(ReadText(Journal()), Journal(), error)) << error;
    // Fatal, because an empty journal would let the loop below pass without checking a row.
    ASSERT_FALSE(journal.Rows().empty());
    for (const pay::JournalRow& r : journal.Rows())
        EXPECT_EQ(r.date.German(), "26.03.2026");

    const Outcome past = Skonto({"zahllauf", "--heute", "27.03.2026", "--ausfuehrung", "26.03.2026", "--sepa",
                                 Path("alt.xml"), "--konto", "DE02120300000000202051", "--name", "K", Folder()});
    EXPECT_EQ(past.exit, 2) << past.err;
    EXPECT_NE(past.err.find("26.03.2026 liegt in der Vergangenheit"), std::string::npos) << past.err;
    // The same execution date seen from the day before is in the future and must not be refused as
    // a usage error.
    const Outcome future = Skonto({"zahllauf", "--heute", "25.03.2026", "--ausfuehrung", "26.03.2026", "--sepa",
                                   Path("neu.xml"), "--konto", "DE02120300000000202051", "--name", "K", Folder()});
    EXPECT_NE(future.exit, 2) << future.err;
}

// `rechnungen` by the same rules: a missing amount is "–" in the text and the
// calendar and an empty cell in the CSV; money owed to the buyer carries a
// minus sign and gets no calendar event; names are shown escaped.
TEST_F(Zahllauf, RechnungenShowsFiguresAsTheyAre)
{
    // A negative amount on an ordinary invoice is money owed to the buyer, although the document
    // is no credit note. The name carries an escape sequence and a bell character.
    WriteText(Folder() + "/liste.csv",
              std::string(kHeader) + "N-1;Neg\x1b[2J\x07 GmbH;;20.03.2026;-135,05;;;14;DE89370400440532013000;\n");
    // The Skonto term is removed as well, so that the due date is the one deadline left and the
    // calendar has to show the missing amount in that event.
    WriteText(Folder() + "/ohne-betrag.xml",
              SchmidtWith({{"<ram:DuePayableAmount>1190.00</ram:DuePayableAmount>", ""},
                           {"<ram:Description>#SKONTO#TAGE=10#PROZENT=3.00#\n</ram:Description>", ""}}));
    const std::vector<std::string> base{"rechnungen", "--heute", "2026-03-26"};
    const auto run = [&](const char* format) {
        std::vector<std::string> args = base;
        args.insert(args.end(), {"--format", format, Folder()});
        return Skonto(args);
    };
    const Outcome text = Skonto({"rechnungen", "--heute", "2026-03-26", Folder()}), csv = run("csv"), ics = run("ics");

    // The list of `rechnungen` is searched as one block. TextLine needs a title line to start
    // from, so an artificial one, x, is put in front.
    const std::string neg = TextLine("\nx\n" + text.out, "x", "N-1");
    EXPECT_NE(neg.find("Neg\\x1b[2J\\x07 GmbH"), std::string::npos) << neg;
    EXPECT_NE(neg.find("-135,05"), std::string::npos) << neg;
    const std::string missing = TextLine("\nx\n" + text.out, "x", "2026-133");
    EXPECT_NE(missing.find(" –  EUR "), std::string::npos) << text.out;
    EXPECT_EQ(missing.find("0,00"), std::string::npos) << missing;
    EXPECT_NE(csv.out.find("\r\n2026-133;Schmidt & Söhne KG;"), std::string::npos) << csv.out;
    // Invoice date, due date 30 days later and currency, followed by an empty cell where the
    // amount would be.
    EXPECT_NE(csv.out.find(";20.03.2026;19.04.2026;EUR;;"), std::string::npos) << csv.out;

    EXPECT_EQ(ics.out.find("N-1"), std::string::npos) << ics.out;
    // The invoice still gets its event: the deadline is known even though the amount is not, and
    // the dash says so.
    EXPECT_NE(ics.out.find("SUMMARY:Fällig – EUR: Rechnung 2026-133"), std::string::npos) << ics.out;
    EXPECT_EQ(ics.out.find("0\\,00"), std::string::npos) << ics.out;
}
