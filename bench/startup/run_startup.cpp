// Start-up side by side: runs Zalvimo's probe and the minimal Qt dialog in
// turns on the offscreen platform and reports, for each, the median time
// from exec to the first paint and the median peak memory (max RSS).
// Usage: run_startup ZALVIMO_PROBE PROGRAM_PATH MINIMAL [RUNS]
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

namespace
{

long long MonotonicNs()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return ts.tv_sec * 1000000000LL + ts.tv_nsec;
}

// One run's result: milliseconds from just before the fork to the first paint, and the child's
// peak resident memory, which Linux reports in KiB.
struct Sample {
    double ms;
    long rssKb;
};

// Fills `out` only when the child exits with status 0 and has printed something; otherwise returns
// false and leaves it untouched.
bool RunOnce(const std::vector<std::string>& argv, Sample& out)
{
    int fds[2];
    if (pipe(fds) != 0)
        return false;
    // Taken before the fork, so process creation and exec count too. The child's printed time
    // comes from the same system-wide monotonic clock, so the two can be subtracted.
    const long long start = MonotonicNs();
    pid_t pid = fork();
    if (pid == 0) {
        dup2(fds[1], 1);
        close(fds[0]);
        std::vector<char*> args;
        for (const auto& a : argv)
            args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        execv(args[0], args.data());
        // Reached only when execv fails. _exit skips the parent's inherited exit handlers and
        // stdio buffers, and 127 fails the status check below.
        _exit(127);
    }
    // While the parent holds this write end, the read loop would never see end of file.
    close(fds[1]);
    std::string text;
    char buf[256];
    ssize_t n;
    while ((n = read(fds[0], buf, sizeof buf)) > 0)
        text.append(buf, std::size_t(n));
    close(fds[0]);
    int status = 0;
    rusage ru{};
    wait4(pid, &status, 0, &ru);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || text.empty())
        return false;
    // atoll stops at the newline. A start of 5000000000 and a printed 5120000000 give 120 ms.
    out.ms = double(std::atoll(text.c_str()) - start) / 1e6;
    out.rssKb = ru.ru_maxrss;
    return true;
}

// Sorts its own copy, so the caller's order stays. An even count yields the upper middle: of four
// values, the third.
template <class T> T Median(std::vector<T> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 4) {
        std::fprintf(stderr, "usage: %s ZALVIMO_PROBE PROGRAM_PATH MINIMAL [RUNS]\n", argv[0]);
        return 2;
    }
    // Set before any fork, so both programs inherit it and the configuration directory below.
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    char tmpl[] = "/tmp/zalvimo-startup-XXXXXX";
    if (char* dir = mkdtemp(tmpl))
        setenv("XDG_CONFIG_HOME", dir, 1);
    const int runs = argc > 4 ? std::atoi(argv[4]) : 15;
    std::vector<double> zt, mt;
    std::vector<long> zm, mm;
    // Alternating the programs spreads drift in machine load over both; one failed run ends the
    // benchmark without a report.
    for (int i = 0; i < runs; ++i) {
        Sample s{};
        if (!RunOnce({argv[1], argv[2]}, s)) {
            std::fprintf(stderr, "the Zalvimo probe failed\n");
            return 1;
        }
        zt.push_back(s.ms);
        zm.push_back(s.rssKb);
        if (!RunOnce({argv[3]}, s)) {
            std::fprintf(stderr, "the minimal dialog failed\n");
            return 1;
        }
        mt.push_back(s.ms);
        mm.push_back(s.rssKb);
    }
    const double zT = Median(zt), mT = Median(mt);
    const long zM = Median(zm), mM = Median(mm);
    std::printf("runs: %d each, offscreen platform\n", runs);
    std::printf("%-16s %12s %14s\n", "", "first paint", "peak memory");
    std::printf("%-16s %9.1f ms %11ld KiB\n", "Zalvimo", zT, zM);
    std::printf("%-16s %9.1f ms %11ld KiB\n", "minimal dialog", mT, mM);
    std::printf("%-16s %12.2f %14.2f\n", "ratio", zT / mT, double(zM) / double(mM));
    return 0;
}
