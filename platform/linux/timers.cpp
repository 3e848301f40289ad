// Window timers of the Linux window system: arming and killing them within
// Windows' bounds, and the WM_TIMER a toolkit timer queues when its wait is
// over, at most one at a time, recognised as stale once the timer is killed
// or armed again.
#include "platform/linux/toolkit.h"
#include "platform/linux/window_tree.h"
#include "platform/wnd.h"

UINT_PTR SetTimer(HWND hwnd, UINT_PTR id, UINT elapse, void*)
{
    platform::WindowRecord* rec = platform::WindowOf(hwnd);
    if (!rec || !rec->native)
        return 0;
    // Windows' bounds on the wait.
    if (elapse < 10)
        elapse = 10;
    if (elapse > 0x7FFFFFFFu)
        elapse = 0x7FFFFFFFu;
    auto& t = rec->timers[id];
    t.elapse = elapse;
    t.pending = false;
    t.serial = platform::NextTimerSerial(); // a tick queued before is stale now
    platform::toolkit::StartTimer(hwnd, id, elapse);
    return id;
}

BOOL KillTimer(HWND hwnd, UINT_PTR id)
{
    platform::WindowRecord* rec = platform::WindowOf(hwnd);
    if (!rec)
        return FALSE;
    platform::toolkit::StopTimer(hwnd, id);
    return rec->timers.erase(id) ? TRUE : FALSE;
}

namespace platform
{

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

} // namespace platform
