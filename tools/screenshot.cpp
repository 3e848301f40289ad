// Takes a picture of the program's windows on whatever platform Qt runs on
// (the offscreen one needs no display): starts the window with example
// inputs, grabs it and ends.
//   zalvimo_screenshot OUT.png [delay-ms]
//       the main dialog with a gross amount of 1.190,00 EUR and 2 %
//   zalvimo_screenshot --zahlungsvorschlag OUT.png FOLDER [delay-ms]
//       the window "Zahlungsvorschlag" on FOLDER for an execution on
//       26.03.2026, without a journal of earlier runs
#include <QApplication>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "app/payment_dlg.h"
#include "app/quorvel_app.h"
#include "app/quorvel_dlg.h"
#include "tests/support/qt_test.h"
#include "platform/resources.h"
#include "res/resources.h"

namespace
{
const char* g_out = "zalvimo.png";
const char* g_folder = nullptr; // the payment window's, when it is the one to take
int g_delay = 400;

void Grab(CWnd& window)
{
    QWidget* w = platform::test::WidgetOfHandle(window.m_hWnd);
    QApplication::processEvents();
    if (!w || !w->grab().save(QString::fromLocal8Bit(g_out))) {
        std::fprintf(stderr, "cannot write %s\n", g_out);
        std::exit(1);
    }
}

class ScreenshotApp : public CQuorvelApp
{
public:
    BOOL InitInstance() override
    {
        if (g_folder)
            return PaymentWindow();
        QTimer::singleShot(g_delay, [this] {
            auto* dlg = static_cast<CQuorvelDlg*>(m_pMainWnd);
            if (!dlg || !dlg->m_hWnd) {
                std::fprintf(stderr, "the dialog did not start\n");
                std::exit(1);
            }
            dlg->m_editBrutto.SetWindowText("1.190,00");
            dlg->m_editSkonto.SetWindowText("2");
            Grab(*dlg);
            dlg->EndDialog(IDCANCEL);
        });
        return CQuorvelApp::InitInstance();
    }

private:
    BOOL PaymentWindow()
    {
        QTemporaryDir journal;
        CPaymentDlg dlg;
        dlg.m_sources = {g_folder};
        dlg.m_execution = einvoice::Date{2026, 3, 26};
        dlg.m_journalPath = journal.filePath("zahllaeufe.csv").toStdString();
        m_pMainWnd = &dlg;
        QTimer::singleShot(g_delay, [&dlg] {
            if (!dlg.m_hWnd) {
                std::fprintf(stderr, "the window did not start\n");
                std::exit(1);
            }
            Grab(dlg);
            dlg.EndDialog(IDCANCEL);
        });
        dlg.DoModal();
        m_pMainWnd = nullptr;
        return FALSE;
    }
};
} // namespace

ScreenshotApp theScreenshotApp;

int main(int argc, char** argv)
{
    int next = 1;
    if (argc > 1 && std::strcmp(argv[1], "--zahlungsvorschlag") == 0) {
        if (argc < 4) {
            std::fprintf(stderr, "usage: zalvimo_screenshot --zahlungsvorschlag OUT.png FOLDER [delay-ms]\n");
            return 2;
        }
        g_out = argv[2];
        g_folder = argv[3];
        next = 4;
    } else if (argc > 1) {
        g_out = argv[1];
        next = 2;
    }
    if (argc > next)
        g_delay = std::atoi(argv[next]);
    platform::RegisterResources(&ProgramResources());
    // The arguments are the tool's own: the program sees none (no file to open).
    return platform::RunApplication(1, argv);
}
