// The application object, message boxes and the program's start.
#include <QApplication>
#include <QMessageBox>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/app.h"
#include "platform/environment.h"
#include "platform/qt/backend.h"

using namespace platform::qt;

namespace
{

int ShowToolkitMessageBox(HWND owner, const CString& text, const CString& caption, UINT type)
{
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    switch (type & MB_ICONMASK) {
    case MB_ICONERROR:
        icon = QMessageBox::Critical;
        break;
    case MB_ICONQUESTION:
        icon = QMessageBox::Question;
        break;
    case MB_ICONEXCLAMATION:
        icon = QMessageBox::Warning;
        break;
    case MB_ICONINFORMATION:
        icon = QMessageBox::Information;
        break;
    default:
        break;
    }
    QWidget* parent = WidgetOf(owner);
    QMessageBox box(icon, QString::fromUtf8(caption.GetString()), QString::fromUtf8(text.GetString()), QMessageBox::Ok,
                    parent);
    box.setWindowModality(Qt::ApplicationModal);
    box.exec();
    return IDOK;
}
} // namespace

namespace platform::toolkit
{

int ShowMessageBox(HWND owner, const CString& text, const CString& caption, UINT type)
{
    return ShowToolkitMessageBox(owner, text, caption, type);
}

} // namespace platform::toolkit

namespace platform
{

bool HaveDisplay()
{
    const char* qpa = std::getenv("QT_QPA_PLATFORM");
    if (qpa && *qpa)
        return true;
    const char* x = std::getenv("DISPLAY");
    const char* wl = std::getenv("WAYLAND_DISPLAY");
    return (x && *x) || (wl && *wl);
}

int RunApplication(int argc, char** argv)
{
    if (!HaveDisplay()) {
        std::fprintf(stderr,
                     "Zalvimo needs a graphical session, and none was found (neither DISPLAY nor "
                     "WAYLAND_DISPLAY is set).\n"
                     "To run it without a screen, start it under a virtual display:\n"
                     "    xvfb-run -a %s\n"
                     "or on Qt's offscreen platform (nothing is shown):\n"
                     "    QT_QPA_PLATFORM=offscreen %s\n",
                     argc > 0 ? argv[0] : "Zalvimo", argc > 0 ? argv[0] : "Zalvimo");
        return 2;
    }
    QApplication app(argc, argv);
    EnsureEventFilter();
    CWinApp* theApp = AfxGetApp();
    if (!theApp) {
        std::fprintf(stderr, "Zalvimo: no application object\n");
        return 1;
    }
    theApp->InitNames();
    QApplication::setApplicationName(QString::fromUtf8(theApp->m_pszAppName.GetString()));
    // Lets the desktop match the window to its menu entry and icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("example.tennvik.Zalvimo"));
    if (theApp->InitInstance())
        app.exec();
    return theApp->ExitInstance();
}

} // namespace platform
