// Sending and posting messages, pretranslation and the reflection of a
// control's notification: the toolkit-free half of the message loop. The
// toolkit queues posted messages.
#include "platform/linux/toolkit.h"
#include "platform/linux/window_tree.h"
#include "platform/wnd.h"

namespace platform
{

bool PreTranslate(MSG* msg)
{
    for (HWND h = msg->hwnd; IsWindow(h);) {
        CWnd* w = WindowOf(h)->wnd;
        if (w && w->PreTranslateMessage(msg))
            return true;
        const WindowRecord* rec = WindowOf(h); // gone when the handler destroyed it
        if (!rec || !rec->parent || (rec->style & WS_CHILD) == 0)
            break;
        h = rec->parent;
    }
    return false;
}

void DeliverPosted(const MSG& posted, unsigned long long timerSerial)
{
    MSG msg = posted;
    // A handle is never reused: a message for a window that is gone finds no
    // record and is dropped.
    WindowRecord* rec = WindowOf(msg.hwnd);
    if (!rec)
        return;
    if (msg.message == WM_TIMER && timerSerial) {
        // Dropped when the timer was killed, or killed and armed again,
        // after this message was queued.
        auto it = rec->timers.find(UINT_PTR(msg.wParam));
        if (it == rec->timers.end() || !it->second.pending || it->second.serial != timerSerial)
            return;
        it->second.pending = false;
    }
    if (PreTranslate(&msg) || !IsWindow(msg.hwnd))
        return;
    ::SendMessage(msg.hwnd, msg.message, msg.wParam, msg.lParam);
}

void SendNotification(HWND h, UINT code)
{
    const WindowRecord* rec = WindowOf(h);
    if (!rec || rec->suppressNotify || !rec->parent)
        return;
    const WPARAM wp = MAKEWPARAM(WORD(rec->id), WORD(code));
    if (rec->wnd && ::SendMessage(h, OCM_COMMAND, wp, LPARAM(h)))
        return;
    rec = WindowOf(h); // the control's own handler may have destroyed it
    if (rec && IsWindow(rec->parent))
        ::SendMessage(rec->parent, WM_COMMAND, wp, LPARAM(h));
}

} // namespace platform

LRESULT SendMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (!IsWindow(hwnd))
        return 0;
    CWnd* w = CWnd::FromHandle(hwnd);
    return w ? w->WindowProc(message, wParam, lParam) : 0;
}

BOOL PostMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (!IsWindow(hwnd))
        return FALSE;
    platform::toolkit::QueueMessage(MSG{hwnd, message, wParam, lParam, 0, {}}, 0);
    return TRUE;
}
