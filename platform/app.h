#pragma once
// CWinApp: the one application object. Its names come from the real
// executable file (never argv[0]): the title is the base name without
// extension, the profile name that base name with ".INI".

#include <functional>

#include "platform/wnd.h"

class CWinApp
{
public:
    explicit CWinApp(const char* appName = nullptr);
    virtual ~CWinApp();
    CWinApp(const CWinApp&) = delete;
    CWinApp& operator=(const CWinApp&) = delete;

    virtual BOOL InitInstance() { return FALSE; }
    virtual int ExitInstance() { return 0; }
    virtual const MessageMap* GetMessageMap() const;

    void AfxEnableControlContainer() {}
    void Enable3dControlsStatic() {}

    UINT GetProfileInt(const char* section, const char* key, int deflt);
    CString GetProfileString(const char* section, const char* key, const char* deflt = nullptr);
    BOOL WriteProfileInt(const char* section, const char* key, int value);
    BOOL WriteProfileString(const char* section, const char* key, const char* value);

    CString m_pszAppName;
    CString m_pszProfileName; // file name only; the layer places it
    CString m_pszHelpFilePath;
    CWnd* m_pMainWnd = nullptr;

    // Fills the names from the executable path; run by the application start.
    void InitNames();
    // Full path of the settings file.
    CString ProfilePath() const;
};

CWinApp* AfxGetApp();
CWnd* AfxGetMainWnd();
int AfxMessageBox(const char* text, UINT type = MB_OK);

#ifndef _WIN32
// On Windows MessageBoxA is the system's; the layer's boxes go through
// platform::ShowMessage there.
int MessageBoxA(HWND owner, const char* text, const char* caption, UINT type);
#endif

namespace platform
{
// The system's modal message box with UTF-8 texts.
int ShowMessage(HWND owner, const char* text, const char* caption, UINT type);
// The owner of a message box the program shows without naming one: the
// window of the program that is active (a modal dialog over the main window
// is, and the box must disable it), else the main window `mainWindow`.
HWND MessageBoxOwner(HWND mainWindow);
// The program's entry: checks for a display, creates the toolkit
// application, runs the application object's InitInstance.
int RunApplication(int argc, char** argv);
// True when the environment offers a display the toolkit can use.
bool HaveDisplay();
} // namespace platform
