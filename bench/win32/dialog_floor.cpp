// The floor of the Windows start-up benchmark: the least a Win32 program can
// do to show a dialog like Zalvimo's. A modal dialog from the program's own
// in-memory template (the same 44 controls, turned into a DLGTEMPLATE by the
// same code), built and linked the same way as the program (mingw-w64,
// static), without the program's work: no settings, banners, tooltips or
// fonts of its own. It ends itself with EndDialog
// from its timer once the dialog is visible and has been painted, so the run
// time of the process is start-up, first paint and shutdown. Exit status 0
// means the dialog was painted. With --wait it stays until it is closed, like
// the program, for bench_start_paint (start_paint.cpp), which measures both
// the same way from outside.
#include <cwchar>
#include <vector>

#include "platform/resources.h"
#include "platform/types.h"
#include "platform/win32/dialog_template.h"
#include "res/resources.h"

namespace
{

constexpr UINT_PTR kTimerId = 1;
constexpr UINT kTimerMs = 10;
bool g_painted = false;
bool g_wait = false;

INT_PTR CALLBACK DialogProc(HWND dlg, UINT msg, WPARAM wp, LPARAM)
{
    switch (msg) {
    case WM_INITDIALOG:
        if (!g_wait)
            SetTimer(dlg, kTimerId, kTimerMs, nullptr);
        return TRUE;
    case WM_PAINT:
        g_painted = true;
        return FALSE;
    case WM_TIMER:
        // The first timer can come before the dialog is shown.
        if (wp == kTimerId && g_painted && IsWindowVisible(dlg)) {
            KillTimer(dlg, kTimerId);
            EndDialog(dlg, IDOK);
        }
        return TRUE;
    case WM_COMMAND:
        if (LOWORD(wp) == IDOK || LOWORD(wp) == IDCANCEL) {
            EndDialog(dlg, LOWORD(wp));
            return TRUE;
        }
        return FALSE;
    default:
        return FALSE;
    }
}

} // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR commandLine, int)
{
    g_wait = commandLine && std::wcsstr(commandLine, L"--wait");
    platform::RegisterResources(&ProgramResources());
    const std::vector<BYTE> bytes =
        platform::win32::BuildDialogTemplate(*platform::FindDialogTemplate(IDD_QUORVEL_DIALOG));
    const auto* tpl = reinterpret_cast<const DLGTEMPLATE*>(bytes.data());
    const INT_PTR r = DialogBoxIndirectParamW(instance, tpl, nullptr, DialogProc, 0);
    return ((r == IDOK || (g_wait && r == IDCANCEL)) && g_painted) ? 0 : 1;
}
