// The program's start on Windows.
#include <cstdio>

#include "platform/app.h"
#include "platform/win32/wide.h"

namespace platform
{

HWND MessageBoxOwner(HWND mainWindow)
{
    // As the system's class library: the top-level window of the main
    // window, or the popup it owns that was active last (the modal dialog
    // running over it); the window active now when it is one of these.
    HWND top = mainWindow && ::IsWindow(mainWindow) ? ::GetAncestor(mainWindow, GA_ROOT) : nullptr;
    HWND active = ::GetActiveWindow();
    for (HWND h = active; h; h = ::GetWindow(h, GW_OWNER))
        if (!top || h == top)
            return active;
    if (!top)
        return nullptr;
    HWND popup = ::GetLastActivePopup(top);
    return popup ? popup : top;
}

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
    icc.dwICC = ICC_WIN95_CLASSES | ICC_STANDARD_CLASSES | ICC_LISTVIEW_CLASSES;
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
