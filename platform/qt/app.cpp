// The application object, message boxes, the backend's start and the
// program's start.
#include <QApplication>
#include <QLibraryInfo>
#include <QMessageBox>
#include <QPointer>
#include <QTranslator>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/app.h"
#include "platform/environment.h"
#include "platform/qt/backend.h"

using namespace platform::qt;

namespace
{

// The buttons of each box type, in the system's order, with what pressing
// each returns.
struct BoxButton {
    QMessageBox::StandardButton button;
    int result;
};

std::vector<BoxButton> ButtonsOf(UINT type)
{
    switch (type & MB_TYPEMASK) {
    case MB_OKCANCEL:
        return {{QMessageBox::Ok, IDOK}, {QMessageBox::Cancel, IDCANCEL}};
    case MB_ABORTRETRYIGNORE:
        return {{QMessageBox::Abort, IDABORT}, {QMessageBox::Retry, IDRETRY}, {QMessageBox::Ignore, IDIGNORE}};
    case MB_YESNOCANCEL:
        return {{QMessageBox::Yes, IDYES}, {QMessageBox::No, IDNO}, {QMessageBox::Cancel, IDCANCEL}};
    case MB_YESNO:
        return {{QMessageBox::Yes, IDYES}, {QMessageBox::No, IDNO}};
    case MB_RETRYCANCEL:
        return {{QMessageBox::Retry, IDRETRY}, {QMessageBox::Cancel, IDCANCEL}};
    default:
        return {{QMessageBox::Ok, IDOK}};
    }
}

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
    const std::vector<BoxButton> buttons = ButtonsOf(type);
    QMessageBox::StandardButtons set;
    for (const BoxButton& b : buttons)
        set |= b.button;
    QWidget* parent = WidgetOf(owner);
    QMessageBox box(icon, QString::fromUtf8(caption.GetString()), QString::fromUtf8(text.GetString()), set, parent);
    // MB_DEFBUTTON2 and 3 name the second and third button; without one the
    // first is the default.
    const std::size_t def = std::size_t((type & MB_DEFMASK) >> 8);
    box.setDefaultButton(buttons[def < buttons.size() ? def : 0].button);
    box.setWindowModality(Qt::ApplicationModal);
    box.exec();
    // Closed without a button (Escape, the close box): the box's escape
    // button counts, as on the system.
    const QMessageBox::StandardButton pressed = box.standardButton(box.clickedButton());
    for (const BoxButton& b : buttons)
        if (b.button == pressed)
            return b.result;
    return buttons.size() == 1 ? buttons.front().result : IDCANCEL;
}
// The program speaks German only, so the toolkit's own texts (file
// dialogs and their questions, standard buttons) are German too, whatever the
// user's locale. Without Qt's translation files they stay English.
void EnsureGermanToolkitTexts()
{
    static QPointer<QTranslator> translator;
    QCoreApplication* app = QCoreApplication::instance();
    if (translator || !app)
        return;
    // Kept by the application object even when the file is missing, so the
    // search happens once.
    translator = new QTranslator(app);
    if (translator->load(QStringLiteral("qtbase_de"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(translator);
}
} // namespace

namespace platform::qt
{

void EnsureStarted()
{
    EnsureEventFilter();
    EnsureAccessibility();
    EnsureWindowAccessibility();
    EnsureGermanToolkitTexts();
}

} // namespace platform::qt

namespace platform::toolkit
{

int ShowMessageBox(HWND owner, const CString& text, const CString& caption, UINT type)
{
    return ShowToolkitMessageBox(owner, text, caption, type);
}

} // namespace platform::toolkit

namespace platform
{

HWND MessageBoxOwner(HWND mainWindow)
{
    // The modal window on top (a dialog run over the main window), else the
    // window that has the activation; the toolkit's own boxes and file
    // dialogs are no windows of the layer and are passed over.
    for (QWidget* w : {QApplication::activeModalWidget(), QApplication::activeWindow()})
        if (HWND h = w ? HandleOf(w->window()) : nullptr)
            return h;
    return mainWindow;
}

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
    EnsureStarted();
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
