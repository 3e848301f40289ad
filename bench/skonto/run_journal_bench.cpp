// The journal's cost to a payment run. (1) `skonto zahllauf` over 10 000
// generated XRechnung files with a journal of 100 000 rows of earlier runs
// (the same sellers and IBANs, other invoices) against the same run with an
// empty journal (goal: at most 1.2 times its processor time, median of the
// rounds). (2) Saving a run of one invoice, whose syncs dominate, against
// the same save less the time its lock takes, the lock taken and given up
// alone as often on the same lock file (goal: at most 1.05 times).
// Exits with 1 when a goal is missed.
//
//   run_journal_bench PATH/TO/skonto [FILES] [ROUNDS]
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "bench_common.h"
#include "pay/journal.h"
#include "pay/journal_file.h"
#include "pay/save_run.h"
#include "platform/file_lock.h"

namespace fs = std::filesystem;
using namespace bench;

namespace
{

constexpr double kJournalGoal = 1.2;
constexpr double kLockGoal = 1.05;
constexpr int kJournalRows = 100000;

// Earlier runs: 1 000 of 99 payments each and their `gespeichert`.
void WriteJournal(const fs::path& file)
{
    std::vector<pay::JournalRow> rows;
    rows.reserve(kJournalRows);
    for (int run = 0; static_cast<int>(rows.size()) < kJournalRows; ++run) {
        const std::string id = "ZALVIMO-2025" + std::to_string(100000000 + run);
        const einvoice::Date day{2025, 1 + run % 12, 1 + run % 28};
        for (int k = 0; k < 99 && static_cast<int>(rows.size()) < kJournalRows - 1; ++k) {
            const int n = run * 99 + k;
            pay::JournalRow r;
            r.date = day;
            r.run = id;
            r.execution = day;
            r.file = "/ablage/zahllauf-" + std::to_string(run) + ".xml";
            r.computer = "buero-pc";
            r.reference = "ALT-" + std::to_string(n);
            r.seller = "Lieferant " + std::to_string(n % 97) + " GmbH";
            r.number = r.reference;
            r.invoiceDate = day;
            r.amountDue = einvoice::Decimal{100000 + n % 5000, 2};
            r.amount = r.amountDue;
            r.iban = SellerIban(n % 97);
            r.payerIban = "DE44500105175407324931";
            rows.push_back(std::move(r));
        }
        pay::JournalRow saved;
        saved.event = pay::Event::Saved;
        saved.date = day;
        saved.run = id;
        saved.execution = day;
        saved.file = "/ablage/zahllauf-" + std::to_string(run) + ".xml";
        rows.push_back(std::move(saved));
    }
    std::ofstream(file, std::ios::binary) << pay::JournalHeading() << pay::JournalText(rows);
}

// Seconds per save of a one-invoice run, and per lock taken and let go.
std::pair<double, double> LockSeconds(const fs::path& dir, int times)
{
    pay::JournalPlace place;
    std::string error;
    if (!pay::LocateJournal((dir / "zahllaeufe.csv").string(), true, place, error))
        return {-1, -1};
    pay::RunSettings s;
    s.execution = {2026, 11, 16};
    s.nextRun = {2026, 11, 23};
    s.again = true; // the same invoice each time
    einvoice::Invoice inv;
    inv.number = "RE-1";
    inv.seller = "Lieferant 1 GmbH";
    inv.currency = "EUR";
    inv.issueDate = einvoice::Date{2026, 11, 1};
    inv.amountDue = einvoice::Decimal{100000, 2};
    inv.accounts.push_back({SellerIban(1), "", "", true});
    const auto start = std::chrono::steady_clock::now();
    for (int t = 0; t < times; ++t) {
        pay::SaveRequest r;
        r.file = (dir / ("lauf-" + std::to_string(t) + ".xml")).string();
        r.payer = {"Muster Handel GmbH", "DE44500105175407324931", ""};
        r.execution = s.execution;
        r.createdAt = "2026-11-16T09:00:00";
        r.journal = place;
        const pay::SaveOutcome out = pay::SaveRun(r, [&](const pay::Journal& j, std::string&) {
            return pay::PlanRun({{"re.xml", inv}}, s, j);
        });
        if (out.status != pay::SaveStatus::Saved)
            return {-1, -1};
    }
    const double save = Seconds(std::chrono::steady_clock::now() - start) / times;
    const auto lockStart = std::chrono::steady_clock::now();
    for (int t = 0; t < times; ++t) {
        platform::FileLock lock;
        if (lock.Lock(place.lock, std::chrono::milliseconds(0)) != platform::LockResult::Locked)
            return {-1, -1};
    }
    return {save, Seconds(std::chrono::steady_clock::now() - lockStart) / times};
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s PATH/TO/skonto [FILES] [ROUNDS]\n", argv[0]);
        return 2;
    }
    const std::string exe = argv[1];
    const int count = argc > 2 ? std::atoi(argv[2]) : 10000;
    const int rounds = argc > 3 ? std::max(1, std::atoi(argv[3])) : 5;

    char pattern[] = "/tmp/journal-bench-XXXXXX";
    if (!::mkdtemp(pattern))
        return 2;
    const fs::path root = pattern;
    const fs::path invoices = root / "rechnungen", empty = root / "leer.csv", full = root / "voll.csv";
    fs::create_directories(invoices);
    WriteInvoices(invoices, count);
    WriteJournal(full);
    std::ofstream(empty, std::ios::binary) << pay::JournalHeading();
    ::setenv("XDG_CONFIG_HOME", root.c_str(), 1); // no settings of the user's
    std::printf("%d files, a journal of %d rows (%.1f MB) in %s; %d rounds after a warm-up\n", count, kJournalRows,
                double(fs::file_size(full)) / 1e6, root.c_str(), rounds);

    const auto args = [&](const fs::path& journal) {
        return std::vector<std::string>{exe,          "zahllauf",  "--format",       "json",           "--ausfuehrung",
                                        "2026-11-16", "--journal", journal.string(), invoices.string()};
    };
    CommandRun a = Run(args(empty)), b = Run(args(full)); // warm-up
    std::vector<double> ratios;
    double aCpu = 0, bCpu = 0;
    for (int r = 0; r < rounds && a.exit == 0 && b.exit == 0; ++r) {
        if (r % 2) {
            b = Run(args(full));
            a = Run(args(empty));
        } else {
            a = Run(args(empty));
            b = Run(args(full));
        }
        ratios.push_back(b.cpuSeconds / a.cpuSeconds);
        aCpu += a.cpuSeconds / rounds, bCpu += b.cpuSeconds / rounds;
    }
    const auto [save, lock] = LockSeconds(root / "sperre", 200);
    fs::remove_all(root);
    if (a.exit != 0 || b.exit != 0 || save < 0) {
        std::fprintf(stderr, "failed: empty journal %d, full journal %d, save %.3f\n", a.exit, b.exit, save);
        return 1;
    }
    const double ratio = Median(ratios);
    const double lockRatio = save / (save - lock);
    std::printf("zahllauf, empty journal:          %6.2f processor s\n", aCpu);
    std::printf("zahllauf, 100 000 rows:           %6.2f processor s\n", bCpu);
    std::printf("ratio full/empty:                 min %.2f, median %.2f  (goal: median <= %.2f)\n", Min(ratios), ratio,
                kJournalGoal);
    std::printf("save of one invoice:              %.3f ms; its lock alone %.4f ms\n", save * 1e3, lock * 1e3);
    std::printf("with the lock / without:          %.3f  (goal <= %.2f)\n", lockRatio, kLockGoal);
    const bool ok = ratio <= kJournalGoal && lockRatio <= kLockGoal;
    std::printf("%s\n", ok ? "goals met" : "GOAL MISSED");
    return ok ? 0 : 1;
}
