// The list control on Linux with 1,000 rows of eight columns, as a payment
// run fills it: filling it anew (texts, data, check boxes, the view laid out
// again), toggling one row's check box the way the program does and the way
// a click does, and sorting it. The list sits in a shown dialog on the
// offscreen platform.
#include <QApplication>

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "platform/controls.h"
#include "platform/dialog.h"
#include "platform/qt/list_view.h"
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
        const char* headings[kColumns] = {"Lieferant", "Rechnung", "Frist",       "Ausführung spätestens",
                                          "Betrag",    "Skonto",   "Überweisung", "Hinweis"};
        // Columns 4 to 6 hold amounts and are right-aligned.
        for (int c = 0; c < kColumns; ++c)
            list.InsertColumn(c, headings[c], c >= 4 && c <= 6 ? LVCFMT_RIGHT : LVCFMT_LEFT, 90);
        return TRUE;
    }
};

// Points to the dialog that lives in main, and is set before any benchmark runs.
BenchDialog* g_dlg = nullptr;

// Empties the list first, so repeated calls end with the same rows and not with more of them.
void Fill(CListCtrl& list)
{
    list.DeleteAllItems();
    for (int i = 0; i < kRows; ++i) {
        const std::string n = std::to_string(i);
        list.InsertItem(i, ("Lieferant " + n).c_str());
        list.SetItemText(i, 1, ("RE-2026-" + n).c_str());
        list.SetItemText(i, 2, "17.12.2026");
        list.SetItemText(i, 3, "sofort");
        list.SetItemText(i, 4, "1.190,00");
        list.SetItemText(i, 5, "23,80");
        list.SetItemText(i, 6, "1.166,20");
        list.SetItemText(i, 7, "Skonto 2,00 %");
        // Data runs against the row order: row 0 gets 1000 and row 999 gets 1, so an ascending
        // sort has to reverse the list.
        list.SetItemData(i, DWORD_PTR(kRows - i));
        list.SetCheck(i, i % 3 == 0);
    }
}

// Delivers what the list has queued, so that deferred work falls inside the timed pass that caused
// it.
void Pump()
{
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

void BM_Fill1000Rows(benchmark::State& state)
{
    for (auto _ : state) {
        Fill(g_dlg->list);
        Pump();
    }
}
BENCHMARK(BM_Fill1000Rows)->Unit(benchmark::kMillisecond);

void BM_ToggleOneRowByTheProgram(benchmark::State& state)
{
    Fill(g_dlg->list);
    Pump();
    int i = 0;
    for (auto _ : state) {
        // 37 shares no factor with 1000, so the steps 0, 37, 74 and so on reach every row before
        // one repeats.
        const int row = (i++ * 37) % kRows;
        g_dlg->list.SetCheck(row, !g_dlg->list.GetCheck(row));
        Pump();
    }
}
BENCHMARK(BM_ToggleOneRowByTheProgram)->Unit(benchmark::kMicrosecond);

// Writes the check state through the view's model, bypassing the control's own SetCheck.
void BM_ToggleOneRowByTheModel(benchmark::State& state)
{
    Fill(g_dlg->list);
    Pump();
    auto* view = qobject_cast<platform::ListViewWidget*>(platform::test::WidgetOfHandle(g_dlg->list.m_hWnd));
    int i = 0;
    for (auto _ : state) {
        // Fetched anew in each pass, since a model index should not be kept across model changes.
        const QModelIndex index = view->Model()->index((i++ * 37) % kRows, 0);
        const bool checked = index.data(Qt::CheckStateRole).toInt() == Qt::Checked;
        view->Model()->setData(index, checked ? Qt::Unchecked : Qt::Checked, Qt::CheckStateRole);
        Pump();
    }
}
BENCHMARK(BM_ToggleOneRowByTheModel)->Unit(benchmark::kMicrosecond);

int CALLBACK ByData(LPARAM a, LPARAM b, LPARAM descending)
{
    // Comparing avoids a subtraction whose result might not fit an int. For 3 and 5 this gives -1,
    // or 1 when descending.
    const int order = a < b ? -1 : a > b ? 1 : 0;
    return descending ? -order : order;
}

void BM_Sort1000Rows(benchmark::State& state)
{
    Fill(g_dlg->list);
    Pump();
    int i = 0;
    for (auto _ : state) {
        // The direction alternates, so each pass reverses the rows and never meets a list already
        // in the wanted order.
        g_dlg->list.SortItems(ByData, LPARAM(i++ & 1));
        Pump();
    }
}
BENCHMARK(BM_Sort1000Rows)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // Must precede QApplication, which picks its platform plugin when constructed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication qapp(argc, argv);
    // Registered before Create, so the dialog's resources are available when it is built.
    platform::RegisterResources(&ListBenchResources());
    BenchDialog dlg;
    dlg.Create();
    g_dlg = &dlg;
    // Settles the events of creation, so they do not fall into the first measurement.
    Pump();
    ::benchmark::Initialize(&argc, argv);
    ::benchmark::RunSpecifiedBenchmarks();
    ::benchmark::Shutdown();
    // Closes the window while the dialog object and QApplication still exist.
    dlg.DestroyWindow();
    return 0;
}
