// Sending and posting messages, pretranslation, timers' messages and the
// reflection of a control's notification: the toolkit-free half of the
// message loop. The backend queues posted messages and reports timers.
#include <vector>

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

void TimerElapsed(HWND hwnd, UINT_PTR id)
{
    WindowRecord* rec = WindowOf(hwnd);
    if (!rec)
        return;
    auto it = rec->timers.find(id);
    // One WM_TIMER at a time in the queue, as on the original.
    if (it == rec->timers.end() || it->second.pending)
        return;
    it->second.pending = true;
    toolkit::QueueMessage(MSG{hwnd, WM_TIMER, WPARAM(id), 0, 0, {}}, it->second.serial);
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

void DestroyWindowTree(HWND hwnd)
{
    WindowRecord* rec = WindowOf(hwnd);
    if (!rec || rec->destroying)
        return;
    rec->destroying = true;
    // The window hears of its end before its children, as on the original;
    // its WM_NCDESTROY comes last, after they are gone.
    ::SendMessage(hwnd, WM_DESTROY, 0, 0);
    for (HWND child : std::vector<HWND>(rec->children))
        DestroyWindowTree(child);
    std::vector<UINT_PTR> timers;
    for (const auto& entry : rec->timers)
        timers.push_back(entry.first);
    for (UINT_PTR id : timers)
        ::KillTimer(hwnd, id);
    ::SendMessage(hwnd, WM_NCDESTROY, 0, 0);
    if (CWnd* attached = rec->wnd) {
        attached->m_hWnd = nullptr;
        attached->PostNcDestroy();
    }
    ForgetSystemMenu(hwnd);
    toolkit::ReleaseWindow(hwnd);
    ForgetWindow(hwnd);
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
