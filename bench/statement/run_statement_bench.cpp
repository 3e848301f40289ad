// Reading a generated camt.053.001.08 of 10 000 entries in the German banks'
// style (single bookings, collective bookings resolved into three transfers,
// customers' payments), against the floor: the same file read and parsed by
// expat, namespace-aware as the reader uses it, with no handlers. Then ten
// times the entries, against ten times the time. Both sides take turns over
// several rounds after a warm-up; the medians count.
//
//   run_statement_bench [ENTRIES] [ROUNDS]
//
// Then the import: the statement read and matched against a journal of
// 100 000 rows (a tenth of its entries are payments of that journal), with
// the goals 1.3 × (bare parse + reading the journal) and 10 × the entries at
// most 11 × the time. Exits with 2 when a file is not read whole.
#include <expat.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "../skonto/bench_common.h"
#include "pay/journal.h"
#include "pay/journal_file.h"
#include "pay/statement_match.h"
#include "statement/statement.h"

namespace fs = std::filesystem;

namespace
{

// The import's goals, printed for comparison.
constexpr double kRatioGoal = 1.3;
// A missed goal shows only in the printed lines: main returns 0 all the same.
constexpr double kScaleGoal = 11.0;

// Writes whole cents as an XML amount: 10000 becomes "100.00" and 5 becomes "0.05". Expects c >=
// 0, since a negative remainder would put a second minus sign after the point.
std::string Cents(long c)
{
    char b[32];
    std::snprintf(b, sizeof b, "%ld.%02ld", c / 100, c % 100);
    return b;
}

// The reference, the supplier's name and the IBAN all follow from n in the same way as in
// MakeJournal, so transfer n describes journal row n. Changing one of these formulas means
// changing the other.
std::string Transfer(int n, long cents)
{
    const std::string id = std::to_string(n);
    return "<TxDtls><Refs><MsgId>ZALVIMO-20260326-01</MsgId><PmtInfId>ZALVIMO-20260326-01</PmtInfId>"
           "<EndToEndId>RE-2026-" +
           id + "</EndToEndId></Refs><Amt Ccy=\"EUR\">" + Cents(cents) +
           "</Amt><CdtDbtInd>DBIT</CdtDbtInd>"
           "<BkTxCd><Domn><Cd>PMNT</Cd><Fmly><Cd>ICDT</Cd><SubFmlyCd>ESCT</SubFmlyCd></Fmly></Domn>"
           "<Prtry><Cd>NTRF+116+9310</Cd><Issr>DK</Issr></Prtry></BkTxCd>"
           "<RltdPties><Dbtr><Pty><Nm>Kunde AG</Nm></Pty></Dbtr><DbtrAcct><Id><IBAN>DE44500105175407324931</IBAN>"
           "</Id></DbtrAcct><Cdtr><Pty><Nm>Lieferant " +
           id + " GmbH</Nm></Pty></Cdtr><CdtrAcct><Id><IBAN>" + bench::SellerIban(n % 500) +
           "</IBAN></Id></CdtrAcct></RltdPties><RltdAgts><CdtrAgt><FinInstnId><BICFI>COBADEFFXXX</BICFI>"
           "</FinInstnId></CdtrAgt></RltdAgts><RmtInf><Ustrd>Rechnung RE-2026-" +
           id + " abzgl. 2 % Skonto</Ustrd></RmtInf></TxDtls>\n";
}

// The last digit of n picks the kind of entry: 0 and 1 are collective, 2 to 8 single debits, 9 a
// customer's payment. Ten entries thus hold 2 × 3 + 8 = 14 transfers. Nothing is random, so equal
// counts give equal files.
std::string MakeStatement(int entries)
{
    std::string x = R"(<?xml version="1.0" encoding="UTF-8"?>
<Document xmlns="urn:iso:std:iso:20022:tech:xsd:camt.053.001.08"><BkToCstmrStmt>
<GrpHdr><MsgId>C53BENCH</MsgId><CreDtTm>2026-03-27T23:59:59+01:00</CreDtTm></GrpHdr>
<Stmt><Id>BENCH</Id><FrToDt><FrDtTm>2026-03-01T00:00:00+01:00</FrDtTm><ToDtTm>2026-03-31T23:59:59+01:00</ToDtTm></FrToDt>
<Acct><Id><IBAN>DE44500105175407324931</IBAN></Id><Ccy>EUR</Ccy></Acct>
)";
    // An estimate of the bytes per entry that saves most of the regrowing. It limits nothing, and
    // the cast comes first so that the product is not computed in int.
    x.reserve(std::size_t(entries) * 1400);
    for (int n = 0; n < entries; ++n) {
        // Days run from 1 to 28 and start again (n = 27 gives 28, n = 28 gives 1), so each date
        // lies within the statement's March period.
        const int day = 1 + n % 28;
        const std::string date = std::string("2026-03-") + (day < 10 ? "0" : "") + std::to_string(day);
        const bool collective = n % 10 < 2, credit = n % 10 == 9;
        // Amounts from 100.00 to 5099.99; n = 1 gives 10000 + 7919 = 17919, or 179.19. As 7919 and
        // 500000 share no factor, an amount comes back only after 500000 entries. MakeJournal
        // repeats this formula.
        const long cents = 10000 + (n * 7919L) % 500000;
        // A collective entry's total must be the sum of its transfers: cents + (cents + 1) +
        // (cents + 2) = 3 * cents + 3. For n = 0 that is 100.00 + 100.01 + 100.02 = 300.03.
        x += "<Ntry><NtryRef>" + std::to_string(n) + "</NtryRef><Amt Ccy=\"EUR\">" +
             Cents(collective ? 3 * cents + 3 : cents) + "</Amt><CdtDbtInd>" + (credit ? "CRDT" : "DBIT") +
             "</CdtDbtInd><Sts><Cd>BOOK</Cd></Sts><BookgDt><Dt>" + date + "</Dt></BookgDt><ValDt><Dt>" + date +
             "</Dt></ValDt><AcctSvcrRef>2026" + std::to_string(1000000 + n) +
             "</AcctSvcrRef><BkTxCd><Domn><Cd>PMNT</Cd><Fmly><Cd>ICDT</Cd><SubFmlyCd>ESCT</SubFmlyCd></Fmly>"
             "</Domn><Prtry><Cd>" +
             (collective ? "NMSC+191+9310" : "NTRF+116+9310") + "</Cd><Issr>DK</Issr></Prtry></BkTxCd><NtryDtls>";
        if (collective) {
            x += "<Btch><PmtInfId>ZALVIMO-20260326-01</PmtInfId><NbOfTxs>3</NbOfTxs></Btch>";
            // The offsets keep the second and third transfer clear of the numbers of other entries
            // up to a million entries, and beyond the journal's 100 000 rows. The first transfer
            // still bears the reference, amount and IBAN of row n. The batch's NbOfTxs has to
            // agree with the three calls here.
            x += Transfer(n, cents) + Transfer(n + 1000000, cents + 1) + Transfer(n + 2000000, cents + 2);
        } else {
            x += Transfer(n, cents);
        }
        x += "</NtryDtls></Ntry>\n";
    }
    return x + "</Stmt></BkToCstmrStmt></Document>\n";
}

// A journal of `rows` payments in runs of 100 from the statement's account;
// payment n is the single booking n of the statement, with its amount and IBAN.
std::string MakeJournal(int rows)
{
    std::vector<pay::JournalRow> out;
    out.reserve(std::size_t(rows));
    for (int n = 0; n < rows; ++n) {
        pay::JournalRow r;
        r.date = {2026, 3, 25};
        // Rows 0 to 99 belong to run 0, rows 100 to 199 to run 1. These names differ from the
        // payment id that Transfer writes.
        r.run = "ZALVIMO-BENCH-" + std::to_string(n / 100);
        r.execution = einvoice::Date{2026, 3, 26};
        r.file = "/daten/Zahllauf-" + std::to_string(n / 100) + ".xml";
        r.computer = "BUERO";
        r.reference = "RE-2026-" + std::to_string(n);
        r.seller = "Lieferant " + std::to_string(n) + " GmbH";
        r.number = r.reference;
        // The same amount as entry n in MakeStatement. The result is dereferenced unchecked
        // because Cents yields plain digits with two decimals for these positive values.
        r.amountDue = *einvoice::Decimal::Parse(Cents(10000 + (n * 7919L) % 500000));
        // Paid in full, so no row carries a discount.
        r.amount = r.amountDue;
        r.iban = bench::SellerIban(n % 500);
        r.payerIban = "DE44500105175407324931";
        out.push_back(std::move(r));
    }
    return pay::JournalHeading() + pay::JournalText(out);
}

// Takes the file in one read of its full size. BareParse calls it inside the timed part, so the
// floor includes reading from disk or cache, as the reader's side does.
std::string ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::string bytes(fs::file_size(path), '\0');
    in.read(bytes.data(), std::streamsize(bytes.size()));
    return bytes;
}

void XMLCALL NoStart(void*, const XML_Char*, const XML_Char**) {}
void XMLCALL NoEnd(void*, const XML_Char*) {}

// The floor; with `handlers` empty element handlers, which make expat build
// every element's name (the reader's part of the parser's work).
bool BareParse(const std::string& path, bool handlers = false)
{
    const std::string xml = ReadAll(path);
    // Expat joins namespace URI and local name with the given separator; a blank cannot occur in a
    // valid URI. The null encoding leaves the choice to the document's own declaration.
    XML_Parser p = XML_ParserCreateNS(nullptr, ' ');
    if (handlers)
        XML_SetElementHandler(p, NoStart, NoEnd);
    // The whole document goes in as one final piece, so a truncated file counts as an error. The
    // length is an int, which bounds the file below 2 GiB.
    const bool ok = XML_Parse(p, xml.data(), int(xml.size()), XML_TRUE) == XML_STATUS_OK;
    XML_ParserFree(p);
    return ok;
}

// Times are medians in seconds, which main multiplies by 1e3 for printing; `booked` is the count
// from the last import round.
struct Timing {
    double reader = 0, floor = 0, handlers = 0;
    double import = 0, importFloor = 0; // read and matched; bare parse and the journal read
    std::size_t booked = 0;
};

bool ReadTheJournal(const pay::JournalPlace& place, pay::Journal& journal)
{
    std::string error;
    return pay::ReadJournal(place, journal, error);
}

// Whatever f creates and destroys is timed too, so freeing the parsed statement or the journal
// counts towards its side. The steady clock is not moved by changes of the system time.
double TimeOf(const auto& f)
{
    const auto start = std::chrono::steady_clock::now();
    f();
    return bench::Seconds(std::chrono::steady_clock::now() - start);
}

// Medians of `rounds` turns of both sides on one file.
Timing Measure(const std::string& path, int entries, int rounds, const pay::JournalPlace& place)
{
    std::vector<double> reader, floor, handlers, import, importFloor;
    std::size_t booked = 0;
    // Gathers the outcome of all calls and stays false after the first failure. Later bare parses
    // are then skipped, but their meaningless times are not reported, because the check after the
    // rounds ends the program.
    bool ok = true;
    const auto readOnce = [&] {
        const statement::ReadResult r = statement::ReadStatementFile(path);
        // The result is tested before at(0), which would throw on an empty list. Comparing the
        // number of entries catches a reader that stops early without an error.
        ok = ok && r && r.statements.at(0).entries.size() == std::size_t(entries);
    };
    // One untimed turn of the reader and of the bare parse, so that first-use costs fall outside
    // the rounds.
    readOnce();
    ok = ok && BareParse(path);
    const auto importOnce = [&] {
        const statement::ReadResult r = statement::ReadStatementFile(path);
        pay::Journal journal;
        ok = ok && r && ReadTheJournal(place, journal);
        pay::MatchSettings settings;
        // A fixed day after the statement's period and the journal's dates keeps the result
        // independent of when the benchmark is run.
        settings.today = {2026, 4, 1};
        booked = pay::MatchStatements(r.statements, journal, {}, settings).booked.size();
    };
    const auto importFloorOnce = [&] {
        pay::Journal journal;
        ok = ok && BareParse(path) && ReadTheJournal(place, journal);
    };
    // Each round times all five sides once, so a slow spell of the machine spreads over them
    // instead of hitting a single one.
    for (int i = 0; i < rounds; ++i) {
        reader.push_back(TimeOf(readOnce));
        floor.push_back(TimeOf([&] { ok = ok && BareParse(path); }));
        handlers.push_back(TimeOf([&] { ok = ok && BareParse(path, true); }));
        import.push_back(TimeOf(importOnce));
        importFloor.push_back(TimeOf(importFloorOnce));
    }
    if (!ok) {
        std::fprintf(stderr, "the statement %s was not read whole\n", path.c_str());
        std::exit(2);
    }
    // The order has to follow the declaration in Timing: five doubles in a row would compile just
    // as well when swapped.
    return {bench::Median(reader), bench::Median(floor),       bench::Median(handlers),
            bench::Median(import), bench::Median(importFloor), booked};
}

} // namespace

int main(int argc, char** argv)
{
    const int entries = argc > 1 ? std::atoi(argv[1]) : 10000;
    // atoi gives 0 for text that is no number, and max turns that into one round, so each median
    // has at least one sample.
    const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
    // A writable array, as mkdtemp replaces the X characters in place; afterwards it holds the
    // directory's name.
    char pattern[] = "/tmp/statement-bench-XXXXXX";
    if (!::mkdtemp(pattern))
        return 2;
    const fs::path dir = pattern;
    const std::string small = (dir / "small.xml").string(), large = (dir / "large.xml").string();
    // The temporary stream is closed at the end of the statement, so the file is complete before
    // Measure opens it.
    std::ofstream(small, std::ios::binary) << MakeStatement(entries);
    std::ofstream(large, std::ios::binary) << MakeStatement(entries * 10);

    const std::string journalFile = (dir / "zahllaeufe.csv").string();
    // The printed line on the import states 100000 rows in its text, so the two must change
    // together.
    std::ofstream(journalFile, std::ios::binary) << MakeJournal(100000);
    pay::JournalPlace place;
    if (std::string error; !pay::LocateJournal(journalFile, false, place, error))
        return 2;

    const Timing a = Measure(small, entries, rounds, place);
    // Half the rounds for ten times the data, but at least one: 5 becomes 2, and 1 stays 1.
    const Timing b = Measure(large, entries * 10, std::max(1, rounds / 2), place);
    // A reader at 60 ms over a floor of 50 ms would give a ratio of 1.20. `scale` compares the
    // reader with itself across both files.
    const double ratio = a.reader / a.floor, ratioLarge = b.reader / b.floor, scale = b.reader / a.reader;
    std::printf(
        "camt.053 of %d entries (%.1f MB): reader %.1f ms, bare expat %.1f ms, ratio %.2f (import's goal <= %.1f); "
        "expat with empty element handlers %.1f ms\n",
        entries, double(fs::file_size(small)) / 1e6, a.reader * 1e3, a.floor * 1e3, ratio, kRatioGoal,
        a.handlers * 1e3);
    std::printf("camt.053 of %d entries (%.1f MB): reader %.1f ms, bare expat %.1f ms, ratio %.2f; "
                "expat with empty element handlers %.1f ms\n",
                entries * 10, double(fs::file_size(large)) / 1e6, b.reader * 1e3, b.floor * 1e3, ratioLarge,
                b.handlers * 1e3);
    std::printf("10x the entries: %.2f x the reader's time\n", scale);
    std::printf("import of %d entries against a journal of 100000 rows (%zu booked): %.1f ms, bare expat + journal "
                "%.1f ms, ratio %.2f (goal <= %.1f)\n",
                entries, a.booked, a.import * 1e3, a.importFloor * 1e3, a.import / a.importFloor, kRatioGoal);
    std::printf("import of %d entries (%zu booked): %.1f ms, bare expat + journal %.1f ms, ratio %.2f\n", entries * 10,
                b.booked, b.import * 1e3, b.importFloor * 1e3, b.import / b.importFloor);
    std::printf("10x the entries: %.2f x the import's time (goal <= %.0f)\n", b.import / a.import, kScaleGoal);
    // Comes after the output, because the lines above still ask for the sizes of both files.
    fs::remove_all(dir);
    return 0;
}
