// The window "Zahlungsvorschlag" over a folder of generated e-invoices
// (default 1 000), on the backend it is built for (Qt offscreen on Linux, the
// system's windows under Windows/Wine):
//  - opening: the window created until its list is filled, against
//    `skonto zahllauf` on the same folder (goal: at most 1.5 times its time);
//  - toggling a row's check box and the sum line that follows it (goal: at
//    most 5 ms), over many toggles.
// Each side runs once to warm the file cache, then they take turns over
// several rounds; the medians are reported. Exits with 1 when a goal is missed.
//
//   run_payment_bench PATH/TO/skonto [FILES] [ROUNDS]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#ifndef _WIN32
#include <QApplication>
#endif

#include "../skonto/bench_common.h"
#include "app/payment_dlg.h"
#include "app/quorvel_app.h"
#include "platform/app.h"
#include "platform/resources.h"
#include "res/resources.h"
#include "support/dialog_driver.h"
#include "support/layer_test.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace
{

constexpr double kOpenGoal = 1.5;
constexpr double kToggleGoalMs = 5.0;

double Ms(Clock::duration d)
{
    return std::chrono::duration<double, std::milli>(d).count();
}

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// The command, its output thrown away; milliseconds of wall time.
double RunCommand(const std::string& exe, const std::vector<std::string>& args)
{
    std::vector<std::string> all{exe};
    all.insert(all.end(), args.begin(), args.end());
    const bench::CommandRun run = bench::Run(all);
    if (run.exit != 0) {
        std::fprintf(stderr, "%s failed (%d)\n", exe.c_str(), run.exit);
        std::exit(2);
    }
    return run.seconds * 1000;
}

struct Window {
    double openMs = 0;
    std::size_t rows = 0;
    std::vector<double> toggleMs;
};

// Opens the window on `folder` until its list is there; with `toggles`, then
// toggles random checkable rows that many times, each with its sum line.
Window OpenWindow(DialogDriver& driver, const std::string& folder, const std::string& journal, int toggles)
{
    Window w;
    const auto start = Clock::now();
    CPaymentDlg dlg;
    dlg.m_sources = {folder};
    dlg.m_execution = einvoice::Date{2026, 11, 16};
    dlg.m_journalPath = journal;
    dlg.Create();
    w.rows = std::size_t(dlg.m_list.GetItemCount());
    w.openMs = Ms(Clock::now() - start);
    std::mt19937 random(7);
    std::vector<int> checkable;
    for (int i = 0; i < dlg.m_list.GetItemCount(); ++i)
        if (dlg.m_list.GetItemState(i, LVIS_STATEIMAGEMASK) != 0)
            checkable.push_back(i);
    for (int t = 0; t < toggles && !checkable.empty(); ++t) {
        const int item = checkable[random() % checkable.size()];
        const CString before = [&] {
            CString s;
            dlg.m_staticSum.GetWindowText(s);
            return s;
        }();
        const auto t0 = Clock::now();
        // As a click does: the list changes the state image and tells the window.
        dlg.m_list.SetCheck(item, !dlg.m_list.GetCheck(item));
        w.toggleMs.push_back(Ms(Clock::now() - t0));
        CString after;
        dlg.m_staticSum.GetWindowText(after);
        if (after.str() == before.str()) {
            std::fprintf(stderr, "the sum did not follow the toggle\n");
            std::exit(2);
        }
    }
    dlg.DestroyWindow();
    driver.Pump();
    return w;
}

} // namespace

CQuorvelApp theApp;

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s PATH/TO/skonto [FILES] [ROUNDS]\n", argv[0]);
        return 2;
    }
#ifndef _WIN32
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication qtApp(argc, argv);
#endif
    const std::string exe = argv[1];
    const int count = argc > 2 ? std::atoi(argv[2]) : 1000;
    const int rounds = argc > 3 ? std::max(1, std::atoi(argv[3])) : 5;

    const fs::path root = fs::temp_directory_path() / ("payment-bench-" + std::to_string(std::random_device()()));
    const fs::path invoices = root / "rechnungen", settings = root / "einstellungen";
    fs::create_directories(invoices);
    fs::create_directories(settings);
    bench::WriteInvoices(invoices, count);
    const std::string folder = invoices.string();
    const std::string journal = (root / "zahllaeufe.csv").string();

    std::unique_ptr<DialogDriver> driver = MakeDialogDriver();
    platform::RegisterResources(&ProgramResources());
    const std::string program = (root / "Zalvimo").string();
    std::ofstream(program, std::ios::binary) << "";
    driver->UseFolders(settings.string(), program);
    theApp.InitNames();
    SetMessageBoxService([](HWND, const CString& text, const CString&, UINT) {
        std::fprintf(stderr, "message: %s\n", text.GetString());
        return IDOK;
    });

    const std::vector<std::string> command{"zahllauf", "--ausfuehrung", "16.11.2026", folder};
    RunCommand(exe, command); // warm-up
    OpenWindow(*driver, folder, journal, 0);
    std::vector<double> commandMs, windowMs, toggleMs;
    std::size_t rows = 0;
    for (int r = 0; r < rounds; ++r) {
        commandMs.push_back(RunCommand(exe, command));
        const Window w = OpenWindow(*driver, folder, journal, 200);
        windowMs.push_back(w.openMs);
        rows = w.rows;
        toggleMs.insert(toggleMs.end(), w.toggleMs.begin(), w.toggleMs.end());
    }
    std::error_code ec;
    fs::remove_all(root, ec);

    const double command50 = Median(commandMs), window50 = Median(windowMs);
    const double ratio = window50 / command50;
    const double toggle50 = Median(toggleMs);
    const double toggleMax = toggleMs.empty() ? 0 : *std::max_element(toggleMs.begin(), toggleMs.end());
    std::printf("%zu invoices, %zu rows, %d rounds (%s)\n", std::size_t(count), rows, rounds, driver->Name());
    std::printf("skonto zahllauf:        %8.1f ms (median)\n", command50);
    std::printf("window with its list:   %8.1f ms (median), %.2f x the command (goal <= %.1f)\n", window50, ratio,
                kOpenGoal);
    std::printf("toggle + sum line:      %8.3f ms (median), %.3f ms at most over %zu toggles (goal <= %.1f)\n",
                toggle50, toggleMax, toggleMs.size(), kToggleGoalMs);
    const bool ok = rows == std::size_t(count) && ratio <= kOpenGoal && toggle50 <= kToggleGoalMs;
    std::printf("%s\n", ok ? "goals met" : "GOAL MISSED");
    return ok ? 0 : 1;
}
