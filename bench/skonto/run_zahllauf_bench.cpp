// `skonto zahllauf` over 10 000 generated XRechnung files against `skonto
// rechnungen` over the same files (goal: at most 1.2 times its processor
// time). Both run once to warm the page cache, then take turns over several
// rounds; the minimum and the median of the rounds' ratios are reported, the
// goal is judged on the median. Also: the run with --sepa and its journal,
// and writing the SEPA file alone for 1 000 and 10 000 transfers in files per
// second (goal: linear, 10 times the transfers at most 12 times the time).
// Exits with 1 when a goal is missed.
//
//   run_zahllauf_bench PATH/TO/skonto [FILES] [ROUNDS]
#include <cstdlib>
#include <filesystem>

#include "bench_common.h"
#include "pay/plan.h"
#include "pay/sepa.h"
#include "platform/safe_file.h"

namespace fs = std::filesystem;
using namespace bench;

namespace
{

constexpr double kRatioGoal = 1.2;
constexpr double kLinearGoal = 12.0;

// The transfer file for `n` payments, written `times` times; seconds per file.
double SepaSeconds(int n, int times, const fs::path& dir)
{
    std::vector<std::pair<std::string, einvoice::Invoice>> invoices;
    for (int i = 0; i < n; ++i) {
        einvoice::Invoice inv;
        inv.number = "RE-" + std::to_string(100000 + i);
        inv.seller = "Lieferant " + std::to_string(i % 97) + " Müller & Söhne GmbH";
        inv.currency = "EUR";
        inv.issueDate = einvoice::Date{2026, 11, 1 + i % 28};
        inv.amountDue = einvoice::Decimal{100000 + i * 7, 2};
        inv.accounts.push_back({SellerIban(i % 97), "", "", true});
        invoices.emplace_back("re.xml", inv);
    }
    pay::RunSettings s;
    s.execution = {2026, 11, 16};
    s.nextRun = {2026, 11, 23};
    const auto plan = pay::PlanRun(std::move(invoices), s, {});
    const pay::Payer payer{"Muster Handel GmbH", "DE44500105175407324931", ""};
    const auto start = std::chrono::steady_clock::now();
    for (int t = 0; t < times; ++t) {
        const std::vector<pay::Transfer> transfers = pay::TransfersOf(plan);
        const std::string xml = pay::SepaDocument(pay::PainVersion::V09, pay::NewMessageId(),
                                                  pay::CreationTime(std::tm{}), payer, s.execution, transfers);
        const std::string file = (dir / ("sepa-" + std::to_string(n) + "-" + std::to_string(t) + ".xml")).string();
        if (platform::SafeWrite(file, xml, false) != platform::SafeWriteResult::Ok)
            return -1;
    }
    return Seconds(std::chrono::steady_clock::now() - start) / times;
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

    char pattern[] = "/tmp/zahllauf-bench-XXXXXX";
    if (!::mkdtemp(pattern))
        return 2;
    const fs::path root = pattern;
    const fs::path invoices = root / "rechnungen", data = root / "daten", out = root / "sepa";
    fs::create_directories(invoices);
    fs::create_directories(out);
    WriteInvoices(invoices, count);
    ::setenv("XDG_DATA_HOME", data.c_str(), 1);
    std::printf("%d files in %s; %d rounds after a warm-up\n", count, root.c_str(), rounds);

    const std::vector<std::string> rechnungen{exe,       "rechnungen", "--format",       "json",
                                              "--heute", "2026-11-16", invoices.string()};
    const std::vector<std::string> zahllauf{exe,          "zahllauf",      "--format",   "json",           "--heute",
                                            "2026-11-16", "--ausfuehrung", "2026-11-16", invoices.string()};
    CommandRun a = Run(rechnungen), b = Run(zahllauf); // warm-up
    std::vector<double> ratios;
    double aCpu = 0, bCpu = 0, aWall = 0, bWall = 0;
    for (int r = 0; r < rounds && a.exit == 0 && b.exit == 0; ++r) {
        // Alternate which side goes first.
        if (r % 2) {
            b = Run(zahllauf);
            a = Run(rechnungen);
        } else {
            a = Run(rechnungen);
            b = Run(zahllauf);
        }
        ratios.push_back(b.cpuSeconds / a.cpuSeconds);
        aCpu += a.cpuSeconds / rounds, bCpu += b.cpuSeconds / rounds;
        aWall += a.seconds / rounds, bWall += b.seconds / rounds;
    }
    std::vector<std::string> withSepa = zahllauf;
    withSepa.insert(withSepa.end() - 1, {"--sepa", (out / "lauf.xml").string(), "--konto", "DE44500105175407324931",
                                         "--name", "Muster Handel GmbH"});
    const CommandRun sepa = Run(withSepa);

    const double small = SepaSeconds(1000, 20, out);
    const double large = SepaSeconds(10000, 5, out);
    fs::remove_all(root);
    if (a.exit != 0 || b.exit != 0 || sepa.exit != 0 || small < 0 || large < 0) {
        std::fprintf(stderr, "failed: rechnungen %d, zahllauf %d, with --sepa %d\n", a.exit, b.exit, sepa.exit);
        return 1;
    }
    const double ratio = Median(ratios);
    const double linear = large / small;
    std::printf("                                 wall s  files/s  processor s   (means of the rounds)\n");
    std::printf("skonto rechnungen (json):        %6.2f  %7.0f  %6.2f\n", aWall, count / aWall, aCpu);
    std::printf("skonto zahllauf (json):          %6.2f  %7.0f  %6.2f\n", bWall, count / bWall, bCpu);
    std::printf("skonto zahllauf --sepa, once:    %6.2f  %7.0f  %6.2f\n", sepa.seconds, count / sepa.seconds,
                sepa.cpuSeconds);
    std::printf("ratio zahllauf/rechnungen:       min %.2f, median %.2f  (goal: median <= %.2f)\n", Min(ratios), ratio,
                kRatioGoal);
    std::printf("SEPA file, 1 000 transfers:      %.4f s, %.0f files/s\n", small, 1 / small);
    std::printf("SEPA file, 10 000 transfers:     %.4f s, %.1f files/s, %.0f transfers/s\n", large, 1 / large,
                10000 / large);
    std::printf("10× the transfers:               %.2f× the time (goal <= %.0f, linear)\n", linear, kLinearGoal);
    const bool ok = ratio <= kRatioGoal && linear <= kLinearGoal;
    std::printf("%s\n", ok ? "goals met" : "GOAL MISSED");
    return ok ? 0 : 1;
}
