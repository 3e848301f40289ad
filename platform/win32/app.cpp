// The program's start on Windows and the system's message boxes.
#include <cstdio>

#include "platform/app.h"
#include "platform/system.h"
#include "platform/win32/wide.h"

namespace platform::system
{

int ShowMessageBox(HWND owner, const CString& text, const CString& caption, UINT type)
{
    const std::wstring t = platform::win32::Widen(text.GetString());
    const std::wstring c = platform::win32::Widen(caption.GetString());
    // Without an owner the box still belongs to the program's task.
    if (!owner)
        type |= MB_TASKMODAL;
    return ::MessageBoxW(owner, t.c_str(), c.c_str(), type);
}

} // namespace platform::system

namespace platform
{

bool HaveDisplay()
{
    return true; // a Windows session always has its desktop
}

int RunApplication(int, char**)
{
    CWinApp* theApp = AfxGetApp();
    if (!theApp)
        return 1;
    INITCOMMONCONTROLSEX icc{};
    icc.dwSize = sizeof(icc);
    icc.dwICC = ICC_WIN95_CLASSES | ICC_STANDARD_CLASSES;
    ::InitCommonControlsEx(&icc);
    theApp->InitNames();
    int code = 0;
    if (theApp->InitInstance()) {
        MSG msg;
        while (::GetMessageW(&msg, nullptr, 0, 0) > 0) {
            ::TranslateMessage(&msg);
            ::DispatchMessageW(&msg);
        }
        code = int(msg.wParam);
    }
    const int exitCode = theApp->ExitInstance();
    return exitCode ? exitCode : code;
}

} // namespace platform
