// The application object, its settings file and the message boxes: the
// toolkit-free part. The toolkit's box and the program's start are the
// backend's.
#include "platform/app.h"

#include <string>

#include "platform/system.h"
#include "platform/environment.h"
#include "platform/profile.h"

namespace
{
CWinApp* g_app = nullptr;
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

namespace
{
CString ProfileBaseName(const CString& profileName)
{
    CString name = profileName;
    if (name.GetLength() > 4 && name.Right(4) == ".INI")
        name = name.Left(name.GetLength() - 4);
    return name;
}
} // namespace

CString CWinApp::ProfilePath() const
{
    return SettingsFilePath(ProfileBaseName(m_pszProfileName));
}

// Reads may come from an earlier installation's file until the first write
// creates the new one (SettingsReadPath).
UINT CWinApp::GetProfileInt(const char* section, const char* key, int deflt)
{
    CString path = SettingsReadPath(ProfileBaseName(m_pszProfileName));
    return LayerGetProfileInt(section, key, deflt, path);
}

CString CWinApp::GetProfileString(const char* section, const char* key, const char* deflt)
{
    CString path = SettingsReadPath(ProfileBaseName(m_pszProfileName));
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

CWinApp* AfxGetApp()
{
    return g_app;
}
CWnd* AfxGetMainWnd()
{
    return g_app ? g_app->m_pMainWnd : nullptr;
}

int platform::ShowMessage(HWND owner, const char* text, const char* caption, UINT type)
{
    return platform::system::ShowMessageBox(owner, CString(text), CString(caption), type);
}

int AfxMessageBox(const char* text, UINT type)
{
    // Without an icon of its own, the box shows the exclamation mark.
    if ((type & MB_ICONMASK) == 0)
        type |= MB_ICONEXCLAMATION;
    CWnd* main = AfxGetMainWnd();
    CString caption = g_app ? g_app->m_pszAppName : CString();
    return platform::ShowMessage(platform::MessageBoxOwner(main ? main->m_hWnd : nullptr), text, caption, type);
}
