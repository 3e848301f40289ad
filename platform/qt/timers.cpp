// Window timers and hover tracking on the toolkit's timers.
#include <QCursor>
#include <QTimer>
#include <QWidget>

#include <algorithm>

#include "platform/qt/backend.h"

using namespace platform::qt;

namespace
{

// HOVER_DEFAULT: the system's hover time.
constexpr DWORD kDefaultHoverTimeMs = 400;
// The longest wait a toolkit timer takes.
constexpr DWORD kLongestTimerMs = 0x7FFFFFFF;

} // namespace

namespace platform::toolkit
{

void StartTimer(HWND hwnd, UINT_PTR id, UINT elapse)
{
    platform::NativeWindow* native = Nat(hwnd);
    if (!native)
        return;
    // Looking up a new id creates an empty entry, filled just below. A known id keeps its timer
    // and its one connection, so starting it again only sets a new interval and restarts the wait,
    // without a second TimerElapsed for each timeout.
    auto& timer = native->timers[id];
    if (!timer) {
        timer = std::make_unique<QTimer>();
        QObject::connect(timer.get(), &QTimer::timeout, [hwnd, id] { TimerElapsed(hwnd, id); });
    }
    timer->start(int(elapse));
}

void StopTimer(HWND hwnd, UINT_PTR id)
{
    if (platform::NativeWindow* native = Nat(hwnd))
        native->timers.erase(id);
}

} // namespace platform::toolkit

BOOL _TrackMouseEvent(TRACKMOUSEEVENT* tme)
{
    if (!tme || !IsWindow(tme->hwndTrack))
        return FALSE;
    HWND h = tme->hwndTrack;
    if (tme->dwFlags & TME_CANCEL) {
        // Only the kinds named in the request are cancelled: cancelling TME_LEAVE alone leaves a
        // pending hover running.
        Rec(h)->trackFlags &= ~(tme->dwFlags & (TME_HOVER | TME_LEAVE));
        if ((tme->dwFlags & TME_HOVER) && Nat(h)->hoverTimer)
            Nat(h)->hoverTimer->stop();
        return TRUE;
    }
    Rec(h)->trackFlags |= tme->dwFlags & (TME_HOVER | TME_LEAVE);
    if (tme->dwFlags & TME_HOVER) {
        if (!Nat(h)->hoverTimer) {
            Nat(h)->hoverTimer = std::make_unique<QTimer>();
            Nat(h)->hoverTimer->setSingleShot(true);
            QObject::connect(Nat(h)->hoverTimer.get(), &QTimer::timeout, [h] {
                // The window may have been destroyed, or the hover request withdrawn, since the
                // timer was started.
                if (!IsWindow(h) || !(Rec(h)->trackFlags & TME_HOVER))
                    return;
                // Cleared before posting, so one request gives at most one WM_MOUSEHOVER; the next
                // needs a new call.
                Rec(h)->trackFlags &= ~TME_HOVER;
                ::PostMessage(h, WM_MOUSEHOVER, 0, MAKELPARAM(Nat(h)->hoverOrigin.x(), Nat(h)->hoverOrigin.y()));
            });
        }
        DWORD ms = tme->dwHoverTime == HOVER_DEFAULT ? kDefaultHoverTimeMs : tme->dwHoverTime;
        // setInterval takes an int, so a longer wait is capped rather than turned negative.
        Nat(h)->hoverTimer->setInterval(int(std::min<DWORD>(ms, kLongestTimerMs)));
        // Kept in client coordinates, as the timeout handler packs it into the message unchanged.
        if (QWidget* w = Nat(h)->widget)
            Nat(h)->hoverOrigin = w->mapFromGlobal(QCursor::pos()) - ClientOrigin(w);
        // Starting a running timer begins its wait again, so a repeated request postpones the
        // hover.
        Nat(h)->hoverTimer->start();
    }
    return TRUE;
}
