// The application object, message boxes and the program's start.
#include <QApplication>
#include <QMessageBox>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/app.h"
#include "platform/environment.h"
#include "platform/profile.h"
#include "platform/qt/backend.h"

using namespace platform::qt;

namespace {
CWinApp* g_app = nullptr;
MessageBoxService g_messageBoxService;

int ShowToolkitMessageBox(HWND owner, const CString& text, const CString& caption, UINT type)
{
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    switch (type & MB_ICONMASK) {
    case MB_ICONERROR: icon = QMessageBox::Critical; break;
    case MB_ICONQUESTION: icon = QMessageBox::Question; break;
    case MB_ICONEXCLAMATION: icon = QMessageBox::Warning; break;
    case MB_ICONINFORMATION: icon = QMessageBox::Information; break;
    default: break;
    }
    QWidget* parent = WidgetOf(owner);
    QMessageBox box(icon, QString::fromUtf8(caption.GetString()), QString::fromUtf8(text.GetString()),
                    QMessageBox::Ok, parent);
    box.setWindowModality(Qt::ApplicationModal);
    box.exec();
    return IDOK;
}
} // namespace

CWinApp::CWinApp(const char* appName)
{
    if (appName)
        m_pszAppName = appName;
    g_app = this;
}

CWinApp::~CWinApp()
{
    if (g_app == this)
        g_app = nullptr;
}

const MessageMap* CWinApp::GetMessageMap() const
{
    static const MessageMap map(nullptr, {});
    return &map;
}

void CWinApp::InitNames()
{
    CString base = ExecutableBaseName();
    if (m_pszAppName.IsEmpty())
        m_pszAppName = base;
    m_pszProfileName = base + ".INI";
    EnvironmentInfo env;
    m_pszHelpFilePath = env.m_strProgramDir + base + ".HLP";
}

CString CWinApp::ProfilePath() const
{
    CString name = m_pszProfileName;
    if (name.GetLength() > 4 && name.Right(4) == ".INI")
        name = name.Left(name.GetLength() - 4);
    return SettingsFilePath(name);
}

UINT CWinApp::GetProfileInt(const char* section, const char* key, int deflt)
{
    CString path = ProfilePath();
    return LayerGetProfileInt(section, key, deflt, path);
}

CString CWinApp::GetProfileString(const char* section, const char* key, const char* deflt)
{
    CString path = ProfilePath();
    std::string buf(4096, '\0');
    DWORD n = LayerGetProfileString(section, key, deflt ? deflt : "", buf.data(), DWORD(buf.size()), path);
    buf.resize(n);
    return CString(std::move(buf));
}

BOOL CWinApp::WriteProfileInt(const char* section, const char* key, int value)
{
    CString text;
    text.Format("%d", value);
    return WriteProfileString(section, key, text);
}

BOOL CWinApp::WriteProfileString(const char* section, const char* key, const char* value)
{
    CString path = ProfilePath();
    return LayerWriteProfileString(section, key, value, path);
}

CWinApp* AfxGetApp() { return g_app; }
CWnd* AfxGetMainWnd() { return g_app ? g_app->m_pMainWnd : nullptr; }

MessageBoxService SetMessageBoxService(MessageBoxService service)
{
    MessageBoxService old = std::move(g_messageBoxService);
    g_messageBoxService = std::move(service);
    return old;
}

int MessageBoxA(HWND owner, const char* text, const char* caption, UINT type)
{
    CString t(text), c(caption);
    if (g_messageBoxService)
        return g_messageBoxService(owner, t, c, type);
    return ShowToolkitMessageBox(owner, t, c, type);
}

int AfxMessageBox(const char* text, UINT type)
{
    // Without an icon of its own, the box shows the exclamation mark.
    if ((type & MB_ICONMASK) == 0)
        type |= MB_ICONEXCLAMATION;
    CWnd* main = AfxGetMainWnd();
    CString caption = g_app ? g_app->m_pszAppName : CString();
    return MessageBoxA(main ? main->m_hWnd : nullptr, text, caption, type);
}

namespace platform {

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
