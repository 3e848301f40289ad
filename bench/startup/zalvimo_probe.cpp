// Zalvimo's own start, ended right after the dialog's first paint. Prints
// the CLOCK_MONOTONIC time of that paint in nanoseconds. Usage:
// zalvimo_startup_probe PROGRAM-PATH (the program directory with its files).
#include <QApplication>
#include <QEvent>
#include <QWidget>

#include <cstdio>
#include <ctime>

#include "app/quorvel_app.h"
#include "app/quorvel_dlg.h"
#include "platform/environment.h"
#include "platform/resources.h"
#include "res/resources.h"
#include "tests/support/layer_test.h"

namespace
{

long long MonotonicNs()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return ts.tv_sec * 1000000000LL + ts.tv_nsec;
}

class FirstPaint : public QObject
{
public:
    bool eventFilter(QObject* obj, QEvent* ev) override
    {
        if (ev->type() == QEvent::Paint && !done_) {
            auto* w = qobject_cast<QWidget*>(obj);
            if (w && w->isWindow() && w->windowTitle() == QLatin1String("Skonto-Berechnung")) {
                done_ = true;
                const bool r = QObject::eventFilter(obj, ev);
                std::printf("%lld\n", MonotonicNs());
                std::fflush(stdout);
                QMetaObject::invokeMethod(
                    qApp,
                    [] {
                        if (auto* dlg = static_cast<CQuorvelDlg*>(AfxGetMainWnd()))
                            dlg->EndDialog(IDCANCEL);
                    },
                    Qt::QueuedConnection);
                return r;
            }
        }
        return false;
    }

private:
    bool done_ = false;
};

class ProbeApp : public CQuorvelApp
{
public:
    BOOL InitInstance() override
    {
        qApp->installEventFilter(&filter_);
        return CQuorvelApp::InitInstance();
    }

private:
    FirstPaint filter_;
};

} // namespace

ProbeApp theProbeApp;

int main(int argc, char** argv)
{
    if (argc > 1)
        platform::test::SetExecutablePathOverride(argv[1]);
    platform::RegisterResources(&ProgramResources());
    // The program path is the probe's own argument, not a file for the
    // program to open: the program starts with no arguments.
    return platform::RunApplication(1, argv);
}
