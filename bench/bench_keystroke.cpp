// The cost of one keystroke in the gross-amount field: Recalculate on a live
// dialog (read two fields, compute, write four), against the floor of four
// bare text writes into the same line edits.
#include <QApplication>
#include <QLineEdit>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <fstream>

#include "app/quorvel_app.h"
#include "app/quorvel_dlg.h"
#include "platform/environment.h"
#include "tests/support/layer_test.h"
#include "tests/support/qt_test.h"
#include "platform/resources.h"
#include "res/resources.h"

namespace
{

CQuorvelDlg* g_dlg = nullptr;

QLineEdit* Edit(CWnd& w)
{
    return static_cast<QLineEdit*>(platform::test::WidgetOfHandle(w.m_hWnd));
}

void BM_Recalculate(benchmark::State& state)
{
    const char* inputs[] = {"1.234,56", "1000", "987654,32", "12,5"};
    int i = 0;
    for (auto _ : state) {
        // Set the text without the change notification, then run the
        // handler once, as one keystroke does.
        QLineEdit* brutto = Edit(g_dlg->m_editBrutto);
        brutto->blockSignals(true);
        brutto->setText(QString::fromUtf8(inputs[i++ & 3]));
        brutto->blockSignals(false);
        g_dlg->Recalculate();
    }
}
BENCHMARK(BM_Recalculate);

void BM_FloorFourTextWrites(benchmark::State& state)
{
    const char* inputs[] = {"1.234,56", "1000", "987654,32", "12,5"};
    QLineEdit* outs[] = {Edit(g_dlg->m_editBruttoEnd), Edit(g_dlg->m_editSkontoBetrag), Edit(g_dlg->m_editNettoEnd),
                         Edit(g_dlg->m_editMwstBetrag)};
    QLineEdit* brutto = Edit(g_dlg->m_editBrutto);
    int i = 0;
    for (auto _ : state) {
        brutto->blockSignals(true);
        brutto->setText(QString::fromUtf8(inputs[i & 3]));
        brutto->blockSignals(false);
        for (QLineEdit* e : outs)
            e->setText(QString::fromUtf8(inputs[(i + 1) & 3]));
        ++i;
    }
}
BENCHMARK(BM_FloorFourTextWrites);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication qapp(argc, argv);
    QTemporaryDir dir;
    std::ofstream(dir.filePath("berechnung1.dat").toStdString()) << "x";
    const std::string exe = dir.filePath("Zalvimo").toStdString();
    platform::test::SetExecutablePathOverride(exe.c_str());
    qputenv("XDG_CONFIG_HOME", dir.path().toUtf8());
    platform::RegisterResources(&ProgramResources());
    CQuorvelApp app;
    app.InitNames();
    CQuorvelDlg dlg;
    app.m_pMainWnd = &dlg;
    dlg.Create();
    g_dlg = &dlg;
    ::benchmark::Initialize(&argc, argv);
    ::benchmark::RunSpecifiedBenchmarks();
    ::benchmark::Shutdown();
    dlg.DestroyWindow();
    return 0;
}
