// `skonto rechnungen --format json` over 10 000 generated XRechnung files of
// about 15 KB, against reading and parsing the same files with expat and no
// handlers (the reader's own parser, namespace-aware as the reader uses it).
// Both sides run once to warm the page cache and then take turns over several
// rounds, so neither is measured cold while the other is warm. Reports files
// per second, the minimum and the median of the rounds' ratios of processor
// times (goal: median at most 1.5), and the command's peak memory over 1 000
// and over 10 000 files (goal: flat — it must not keep the files' XML). Exits
// with 1 when a goal is missed.
//
//   run_skonto_bench PATH/TO/skonto [FILES] [ROUNDS]
#include <expat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "bench_common.h"

namespace fs = std::filesystem;
using namespace bench;

namespace
{

constexpr double kRatioGoal = 1.5;
constexpr double kMemoryGrowthGoal = 1.25; // peak RSS at 10× the files, at most this factor

// Reads and parses every file; returns the number parsed without error.
std::size_t ParseAll(const std::vector<std::string>& files)
{
    std::size_t ok = 0;
    for (const std::string& f : files) {
        std::ifstream in(f, std::ios::binary);
        std::string xml(fs::file_size(f), '\0');
        in.read(xml.data(), std::streamsize(xml.size()));
        XML_Parser p = XML_ParserCreateNS(nullptr, '\x1F');
        ok += XML_Parse(p, xml.data(), int(xml.size()), XML_TRUE) == XML_STATUS_OK;
        XML_ParserFree(p);
    }
    return ok;
}

CommandRun RunSkonto(const std::string& exe, const std::string& dir)
{
    return Run({exe, "rechnungen", "--format", "json", "--heute", "2026-11-15", dir});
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
    const int smallCount = count / 10;

    char pattern[] = "/tmp/skonto-bench-XXXXXX";
    if (!::mkdtemp(pattern))
        return 2;
    const fs::path root = pattern;
    const fs::path all = root / "all", some = root / "some";
    fs::create_directories(all);
    fs::create_directories(some);
    std::vector<std::string> files;
    std::uintmax_t bytes = 0;
    for (int n = 0; n < count; ++n) {
        char name[32];
        std::snprintf(name, sizeof name, "re-%05d.xml", n);
        const std::string xml = MakeInvoice(n);
        std::ofstream(all / name, std::ios::binary) << xml;
        if (n < smallCount)
            fs::create_hard_link(all / name, some / name);
        files.push_back((all / name).string());
        bytes += xml.size();
    }
    std::printf("%d files, %.1f KB on average, in %s; %d rounds after a warm-up\n", count, double(bytes) / count / 1024,
                root.c_str(), rounds);

    // Warm-up: both sides once, into the page cache.
    ParseAll(files);
    const CommandRun small = RunSkonto(exe, some.string());
    CommandRun full = RunSkonto(exe, all.string());

    std::vector<double> ratios, wallRatios;
    double parseSeconds = 0, parseCpu = 0, skontoSeconds = 0, skontoCpu = 0;
    std::size_t parsed = std::size_t(count);
    for (int r = 0; r < rounds && full.exit == 0 && parsed == std::size_t(count); ++r) {
        const auto start = std::chrono::steady_clock::now();
        const double cpuStart = OwnCpuSeconds();
        parsed = ParseAll(files);
        const double cpu = OwnCpuSeconds() - cpuStart;
        const double wall = Seconds(std::chrono::steady_clock::now() - start);
        full = RunSkonto(exe, all.string());
        ratios.push_back(full.cpuSeconds / cpu);
        wallRatios.push_back(full.seconds / wall);
        parseSeconds += wall / rounds;
        parseCpu += cpu / rounds;
        skontoSeconds += full.seconds / rounds;
        skontoCpu += full.cpuSeconds / rounds;
    }
    fs::remove_all(root);
    if (parsed != std::size_t(count) || full.exit != 0 || small.exit != 0) {
        std::fprintf(stderr, "failed: expat parsed %zu of %d, skonto ended with %d and %d\n", parsed, count, small.exit,
                     full.exit);
        return 1;
    }

    // The ratio compares processor time, which other work on the machine disturbs less than the clock.
    const double ratio = Median(ratios);
    const double growth = double(full.peakKiB) / double(small.peakKiB);
    std::printf("                           wall s  files/s  processor s   (means of the rounds)\n");
    std::printf("expat, no handlers:        %6.2f  %7.0f  %6.2f\n", parseSeconds, count / parseSeconds, parseCpu);
    std::printf("skonto rechnungen (json):  %6.2f  %7.0f  %6.2f\n", skontoSeconds, count / skontoSeconds, skontoCpu);
    std::printf("ratio (processor time):    min %.2f, median %.2f  (goal: median <= %.2f; wall clock median %.2f)\n",
                Min(ratios), ratio, kRatioGoal, Median(wallRatios));
    std::printf("peak RSS: %d files %ld KiB, %d files %ld KiB, factor %.2f (goal <= %.2f)\n", smallCount, small.peakKiB,
                count, full.peakKiB, growth, kMemoryGrowthGoal);
    const bool ok = ratio <= kRatioGoal && growth <= kMemoryGrowthGoal;
    std::printf("%s\n", ok ? "goals met" : "GOAL MISSED");
    return ok ? 0 : 1;
}
