// `skonto rechnungen -r` over 10 000 generated XRechnung files in 1 000
// nested folders, ten in each (each folder inside the one before), against
// the same files in one folder (goal: at most 1.1 times its processor time):
// the walk's cost must not grow with the depth. Both run once to warm the
// page cache, then take turns over several rounds; the minimum and the
// median of the rounds' ratios are reported, the goal is judged on the
// median. Exits with 1 when the goal is missed.
//
//   run_walk_bench PATH/TO/skonto [FOLDERS] [ROUNDS]
#include <cstdlib>
#include <filesystem>

#include "bench_common.h"

namespace fs = std::filesystem;
using namespace bench;

namespace
{

constexpr double kRatioGoal = 1.1;
constexpr int kPerFolder = 10;

CommandRun RunSkonto(const std::string& exe, const fs::path& dir)
{
    return Run({exe, "rechnungen", "-r", "--format", "json", "--heute", "2026-11-15", dir.string()});
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s PATH/TO/skonto [FOLDERS] [ROUNDS]\n", argv[0]);
        return 2;
    }
    const std::string exe = argv[1];
    const int folders = argc > 2 ? std::max(1, std::atoi(argv[2])) : 1000;
    const int rounds = argc > 3 ? std::max(1, std::atoi(argv[3])) : 5;
    const int count = folders * kPerFolder;

    char pattern[] = "/tmp/walk-bench-XXXXXX";
    if (!::mkdtemp(pattern))
        return 2;
    const fs::path root = pattern;
    const fs::path flat = root / "flat", deep = root / "deep";
    fs::create_directories(flat);
    WriteInvoices(flat, count);
    // The same files, linked: "d" per level keeps the deepest path short
    // enough for the system.
    fs::path at = deep;
    for (int level = 0; level < folders; ++level) {
        fs::create_directories(at);
        for (int i = 0; i < kPerFolder; ++i) {
            char name[32];
            std::snprintf(name, sizeof name, "re-%05d.xml", level * kPerFolder + i);
            fs::create_hard_link(flat / name, at / name);
        }
        at /= "d";
    }
    std::printf("%d files in one folder and in %d nested folders (%zu characters deep), in %s; %d rounds after a "
                "warm-up\n",
                count, folders, at.string().size(), root.c_str(), rounds);

    CommandRun one = RunSkonto(exe, flat), nested = RunSkonto(exe, deep);
    std::vector<double> ratios, wallRatios;
    double oneSeconds = 0, oneCpu = 0, nestedSeconds = 0, nestedCpu = 0;
    for (int r = 0; r < rounds && one.exit == 0 && nested.exit == 0; ++r) {
        one = RunSkonto(exe, flat);
        nested = RunSkonto(exe, deep);
        ratios.push_back(nested.cpuSeconds / one.cpuSeconds);
        wallRatios.push_back(nested.seconds / one.seconds);
        oneSeconds += one.seconds / rounds;
        oneCpu += one.cpuSeconds / rounds;
        nestedSeconds += nested.seconds / rounds;
        nestedCpu += nested.cpuSeconds / rounds;
    }
    fs::remove_all(root);
    if (one.exit != 0 || nested.exit != 0) {
        std::fprintf(stderr, "failed: skonto ended with %d (one folder) and %d (nested)\n", one.exit, nested.exit);
        return 1;
    }

    const double ratio = Median(ratios);
    std::printf("                           wall s  files/s  processor s   (means of the rounds)\n");
    std::printf("one folder:                %6.2f  %7.0f  %6.2f\n", oneSeconds, count / oneSeconds, oneCpu);
    std::printf("%4d nested folders:       %6.2f  %7.0f  %6.2f\n", folders, nestedSeconds, count / nestedSeconds,
                nestedCpu);
    std::printf("ratio (processor time):    min %.2f, median %.2f  (goal: median <= %.2f; wall clock median %.2f)\n",
                Min(ratios), ratio, kRatioGoal, Median(wallRatios));
    const bool ok = ratio <= kRatioGoal;
    std::printf("%s\n", ok ? "goal met" : "GOAL MISSED");
    return ok ? 0 : 1;
}
