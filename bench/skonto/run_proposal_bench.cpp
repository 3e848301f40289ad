// The payment window's model against `skonto zahllauf`: reading and planning
// a folder of 1 000 generated XRechnung files into the proposal (in this
// process, as the window does) against the command over the same folder
// (a child process, as a user runs it). The window's whole opening may take
// 1.5 times the command; this is the model's share, so its goal is lower
// (1.2), leaving room for filling the list. Both run once to warm the page
// cache, then take turns over several rounds; the median of the ratios of
// wall time is judged. Also: one toggle and the new totals with 1 000 rows
// (goal: far under 5 ms). Exits with 1 when a goal is missed. Built for
// Linux (bench_proposal) and for Windows, to run under Wine.
//
//   run_proposal_bench PATH/TO/skonto [FILES] [ROUNDS]
#include <cstdlib>
#include <filesystem>
#include <random>

#include "bench_common.h"
#include "inbox/read_invoices.h"
#include "pay/proposal.h"

namespace fs = std::filesystem;
using namespace bench;

namespace
{

constexpr double kRatioGoal = 1.2;
constexpr double kToggleGoalSeconds = 0.005;

// Keeps the totals from being optimised away.
volatile std::size_t g_sink = 0;

pay::RunSettings Settings()
{
    pay::RunSettings s;
    s.execution = {2026, 11, 16};
    s.nextRun = {2026, 11, 23};
    return s;
}

struct ModelRun {
    double seconds = 0;
    double cpuSeconds = 0;
    std::size_t rows = 0;
};

ModelRun ReadAndPlan(const fs::path& folder)
{
    const auto start = std::chrono::steady_clock::now();
    const double cpu = OwnCpuSeconds();
    std::vector<std::pair<std::string, einvoice::Invoice>> invoices;
    skonto::ReadInvoiceFiles({folder.string()}, false, [&](const std::string& file, const einvoice::Invoice& inv) {
        invoices.emplace_back(file, inv);
        return true;
    });
    pay::Proposal proposal;
    proposal.Plan(std::move(invoices), Settings(), {});
    g_sink = proposal.Totals().transfers; // the sum line the window shows
    ModelRun run;
    run.seconds = Seconds(std::chrono::steady_clock::now() - start);
    run.cpuSeconds = OwnCpuSeconds() - cpu;
    run.rows = proposal.Rows().size();
    return run;
}

// One toggle and the totals after it, averaged over `times` toggles of rows
// all over a proposal of `n` rows.
double ToggleSeconds(int n, int times)
{
    std::vector<std::pair<std::string, einvoice::Invoice>> invoices;
    for (int i = 0; i < n; ++i) {
        einvoice::Invoice inv;
        inv.number = "RE-" + std::to_string(100000 + i);
        inv.seller = "Lieferant " + std::to_string(i % 97) + " GmbH";
        inv.currency = "EUR";
        inv.issueDate = einvoice::Date{2026, 11, 1 + i % 28};
        inv.dueDate = einvoice::Date{2026, 12, 1 + i % 28};
        inv.amountDue = einvoice::Decimal{100000 + i * 7, 2};
        inv.accounts.push_back({SellerIban(i % 97), "", "", true});
        invoices.emplace_back("re-" + std::to_string(i) + ".xml", inv);
    }
    pay::Proposal proposal;
    proposal.Plan(std::move(invoices), Settings(), {});
    const auto start = std::chrono::steady_clock::now();
    for (int t = 0; t < times; ++t) {
        const std::size_t row = std::size_t(t * 7919) % proposal.Rows().size();
        proposal.SetChecked(row, !proposal.Rows()[row].checked);
        g_sink = proposal.Totals().transfers;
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
    const int count = argc > 2 ? std::atoi(argv[2]) : 1000;
    const int rounds = argc > 3 ? std::max(1, std::atoi(argv[3])) : 7;

    const fs::path root = fs::temp_directory_path() / ("proposal-bench-" + std::to_string(std::random_device{}()));
    const fs::path invoices = root / "rechnungen", data = root / "daten";
    if (!fs::create_directories(invoices))
        return 2;
    WriteInvoices(invoices, count);
#ifndef _WIN32
    ::setenv("XDG_DATA_HOME", data.c_str(), 1); // an empty journal, as the model's
#endif
    std::printf("%d files in %s; %d rounds after a warm-up\n", count, root.string().c_str(), rounds);

    const std::vector<std::string> zahllauf{exe, "zahllauf", "--ausfuehrung", "2026-11-16", invoices.string()};
    CommandRun command = Run(zahllauf); // warm-up
    ModelRun model = ReadAndPlan(invoices);
    std::vector<double> ratios;
    double cWall = 0, cCpu = 0, mWall = 0, mCpu = 0;
    for (int r = 0; r < rounds && command.exit == 0; ++r) {
        if (r % 2) {
            model = ReadAndPlan(invoices);
            command = Run(zahllauf);
        } else {
            command = Run(zahllauf);
            model = ReadAndPlan(invoices);
        }
        ratios.push_back(model.seconds / command.seconds);
        cWall += command.seconds / rounds, cCpu += command.cpuSeconds / rounds;
        mWall += model.seconds / rounds, mCpu += model.cpuSeconds / rounds;
    }
    const double toggle = ToggleSeconds(1000, 20000);
    fs::remove_all(root);
    if (command.exit != 0 || model.rows != std::size_t(count)) {
        std::fprintf(stderr, "failed: zahllauf %d, %zu rows for %d files\n", command.exit, model.rows, count);
        return 1;
    }
    const double ratio = Median(ratios);
    std::printf("                                   wall s  processor s   (means of the rounds)\n");
    std::printf("skonto zahllauf (text):            %6.3f  %6.3f\n", cWall, cCpu);
    std::printf("read + plan into the proposal:     %6.3f  %6.3f\n", mWall, mCpu);
    std::printf("ratio proposal/zahllauf (wall):    min %.2f, median %.2f  (goal: median <= %.2f)\n", Min(ratios),
                ratio, kRatioGoal);
    std::printf("toggle + totals, 1 000 rows:       %.2f µs  (goal <= %.0f ms)\n", toggle * 1e6,
                kToggleGoalSeconds * 1e3);
    const bool ok = ratio <= kRatioGoal && toggle <= kToggleGoalSeconds;
    std::printf("%s\n", ok ? "goals met" : "GOAL MISSED");
    return ok ? 0 : 1;
}
