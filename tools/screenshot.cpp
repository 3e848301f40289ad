// Takes a picture of the main dialog on whatever platform Qt runs on (the
// offscreen one needs no display): starts the dialog with example inputs,
// grabs the window and ends. Usage: zalvimo_screenshot OUT.png [delay-ms]
#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <cstdlib>

#include "app/quorvel_app.h"
#include "app/quorvel_dlg.h"
#include "tests/support/qt_test.h"
#include "platform/resources.h"
#include "res/resources.h"

namespace
{
const char* g_out = "zalvimo.png";
int g_delay = 400;

class ScreenshotApp : public CQuorvelApp
{
public:
    BOOL InitInstance() override
    {
        QTimer::singleShot(g_delay, [this] {
            auto* dlg = static_cast<CQuorvelDlg*>(m_pMainWnd);
            if (!dlg || !dlg->m_hWnd) {
                std::fprintf(stderr, "the dialog did not start\n");
                std::exit(1);
            }
            dlg->m_editBrutto.SetWindowText("1.190,00");
            dlg->m_editSkonto.SetWindowText("2");
            QWidget* w = platform::test::WidgetOfHandle(dlg->m_hWnd);
            QApplication::processEvents();
            if (!w->grab().save(QString::fromLocal8Bit(g_out))) {
                std::fprintf(stderr, "cannot write %s\n", g_out);
                std::exit(1);
            }
            dlg->EndDialog(IDCANCEL);
        });
        return CQuorvelApp::InitInstance();
    }
};
} // namespace

ScreenshotApp theScreenshotApp;

int main(int argc, char** argv)
{
    if (argc > 1)
        g_out = argv[1];
    if (argc > 2)
        g_delay = std::atoi(argv[2]);
    platform::RegisterResources(&ProgramResources());
    // The arguments are the tool's own: the program sees none (no file to open).
    return platform::RunApplication(1, argv);
}
