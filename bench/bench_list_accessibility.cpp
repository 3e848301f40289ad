// The list control's accessible table with 1,000 rows of eight columns, as a
// screen reader meets it: walking every header and cell once (each gets its
// interface), then toggling one row while all of them are known, by the
// table's toggle action and by the program. Compare the toggles with
// bench_list_view's, which run without an accessibility client. On the
// offscreen platform no client listens, so the state-change events are made
// but not sent.
#include <QAccessible>
#include <QApplication>
#include <QWidget>

#include <benchmark/benchmark.h>

#include <string>

#include "platform/controls.h"
#include "platform/dialog.h"
#include "platform/resources.h"
#include "bench/list_bench_dialog.h"
#include "tests/support/qt_test.h"

namespace
{

constexpr int kRows = 1000;
constexpr int kColumns = 8;

class BenchDialog : public ListBenchDialog
{
public:
    BOOL OnInitDialog() override
    {
        ListBenchDialog::OnInitDialog();
        for (int c = 0; c < kColumns; ++c)
            list.InsertColumn(c, ("Spalte " + std::to_string(c)).c_str(), LVCFMT_LEFT, 60);
        for (int i = 0; i < kRows; ++i) {
            list.InsertItem(i, ("Lieferant " + std::to_string(i)).c_str());
            for (int c = 1; c < kColumns; ++c)
                list.SetItemText(i, c, "1.190,00");
            list.SetCheck(i, i % 3 == 0);
        }
        return TRUE;
    }
};

BenchDialog* g_dlg = nullptr;

void Pump()
{
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

QAccessibleInterface* Table()
{
    return QAccessible::queryAccessibleInterface(platform::test::WidgetOfHandle(g_dlg->list.m_hWnd));
}

// Every child's name and state, as a client reading the whole table.
void WalkAll(QAccessibleInterface* table)
{
    const int n = table->childCount();
    for (int i = 0; i < n; ++i) {
        QAccessibleInterface* child = table->child(i);
        benchmark::DoNotOptimize(child->text(QAccessible::Name));
        benchmark::DoNotOptimize(child->state());
    }
}

void BM_WalkTheWholeTable(benchmark::State& state)
{
    QAccessibleInterface* table = Table();
    for (auto _ : state)
        WalkAll(table);
}
BENCHMARK(BM_WalkTheWholeTable)->Unit(benchmark::kMillisecond);

void BM_ToggleByTheActionWithEveryCellKnown(benchmark::State& state)
{
    QAccessibleInterface* table = Table();
    WalkAll(table);
    int i = 0;
    for (auto _ : state) {
        const int row = (i++ * 37) % kRows;
        table->tableInterface()->cellAt(row, 0)->actionInterface()->doAction(
            QAccessibleActionInterface::toggleAction());
        Pump();
    }
}
BENCHMARK(BM_ToggleByTheActionWithEveryCellKnown)->Unit(benchmark::kMicrosecond);

void BM_ToggleByTheProgramWithEveryCellKnown(benchmark::State& state)
{
    WalkAll(Table());
    int i = 0;
    for (auto _ : state) {
        const int row = (i++ * 37) % kRows;
        g_dlg->list.SetCheck(row, !g_dlg->list.GetCheck(row));
        Pump();
    }
}
BENCHMARK(BM_ToggleByTheProgramWithEveryCellKnown)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication qapp(argc, argv);
    platform::RegisterResources(&ListBenchResources());
    BenchDialog dlg;
    dlg.Create();
    g_dlg = &dlg;
    Pump();
    ::benchmark::Initialize(&argc, argv);
    ::benchmark::RunSpecifiedBenchmarks();
    ::benchmark::Shutdown();
    dlg.DestroyWindow();
    return 0;
}
