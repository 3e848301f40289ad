// Event translation: toolkit events of registered widgets become messages.
// The filter only routes; each kind of event has its own translator.
#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QResizeEvent>

#include <cstdlib>

#include "platform/app.h"
#include "platform/controls.h"
#include "platform/qt/backend.h"

namespace platform::qt
{
namespace
{

// Set only while TranslateMouseMove sends WM_SETCURSOR and null otherwise, so CursorTarget() tells
// code running inside that message which window's cursor is in question.
HWND g_cursorTarget = nullptr;

// How far the mouse may move, in pixels either way, before hovering starts
// over (the system's hover rectangle is twice this wide).
constexpr int kHoverSlack = 2;

// buttons() is the state after the event: a press includes its own button, while the release of
// the only button held gives no button flag.
WPARAM MouseKeyFlags(const QMouseEvent* e)
{
    WPARAM f = 0;
    if (e->buttons() & Qt::LeftButton)
        f |= MK_LBUTTON;
    if (e->buttons() & Qt::RightButton)
        f |= MK_RBUTTON;
    if (e->buttons() & Qt::MiddleButton)
        f |= MK_MBUTTON;
    if (e->modifiers() & Qt::ShiftModifier)
        f |= MK_SHIFT;
    if (e->modifiers() & Qt::ControlModifier)
        f |= MK_CONTROL;
    return f;
}

// A double click replaces the second press, so the sequence is down, up, double click, up. Buttons
// other than these three give 0, which TranslateMouseButton leaves to the toolkit.
UINT MouseMessageOf(const QMouseEvent* e)
{
    const bool dbl = e->type() == QEvent::MouseButtonDblClick;
    const bool up = e->type() == QEvent::MouseButtonRelease;
    switch (e->button()) {
    case Qt::LeftButton:
        return up ? WM_LBUTTONUP : dbl ? WM_LBUTTONDBLCLK : WM_LBUTTONDOWN;
    case Qt::RightButton:
        return up ? WM_RBUTTONUP : dbl ? WM_RBUTTONDBLCLK : WM_RBUTTONDOWN;
    case Qt::MiddleButton:
        return up ? WM_MBUTTONUP : dbl ? WM_MBUTTONDBLCLK : WM_MBUTTONDOWN;
    default:
        return 0;
    }
}

// The filter sits on the application and sees every object's events, so this test comes before any
// handle lookup. It must list each type the switch in eventFilter handles; one missing here would
// never reach its translator.
bool IsTranslated(QEvent::Type type)
{
    switch (type) {
    case QEvent::MouseMove:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::FocusIn:
    case QEvent::FocusOut:
    case QEvent::Paint:
    case QEvent::Close:
    case QEvent::Leave:
    case QEvent::EnabledChange:
    case QEvent::Resize:
        return true;
    default:
        return false;
    }
}

bool IsMouseEvent(QEvent::Type type)
{
    return type == QEvent::MouseMove || type == QEvent::MouseButtonPress || type == QEvent::MouseButtonRelease ||
           type == QEvent::MouseButtonDblClick;
}

QPoint ClientPosition(HWND hwnd, const QMouseEvent* me)
{
    return me->position().toPoint() - ClientOrigin(Nat(hwnd)->widget);
}

// A move beyond the hover slack starts the hover time over from there.
void RestartHoverOnMove(HWND hwnd, QPoint client)
{
    platform::NativeWindow* nat = Nat(hwnd);
    if (!nat->hoverTimer || !nat->hoverTimer->isActive())
        return;
    const QPoint d = client - nat->hoverOrigin;
    // Each axis is judged by itself: with the origin at x = 50, moving to 52 keeps the timer
    // running, while 53 makes 53 the new origin. Calling start() on a running timer begins its
    // interval again.
    if (std::abs(d.x()) > kHoverSlack || std::abs(d.y()) > kHoverSlack) {
        nat->hoverOrigin = client;
        nat->hoverTimer->start();
    }
}

// WM_SETCURSOR before WM_MOUSEMOVE.
bool TranslateMouseMove(HWND hwnd, QMouseEvent* me)
{
    RecordMessagePos(me->globalPosition().toPoint());
    const QPoint c = ClientPosition(hwnd, me);
    RestartHoverOnMove(hwnd, c);
    // While another widget has grabbed the mouse, this window is not asked for a cursor, though it
    // still gets the move.
    if (!QWidget::mouseGrabber() || QWidget::mouseGrabber() == Nat(hwnd)->widget) {
        g_cursorTarget = hwnd;
        ::SendMessage(hwnd, WM_SETCURSOR, WPARAM(hwnd), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
        g_cursorTarget = nullptr;
        // The WM_SETCURSOR handler may have destroyed the window, so the handle is checked before
        // its use below. Returning true keeps the event from going on to the widget.
        if (!IsWindow(hwnd))
            return true;
    }
    return DispatchInput(hwnd, WM_MOUSEMOVE, MouseKeyFlags(me), MAKELPARAM(c.x(), c.y()), me);
}

// A left click on a dialog's program icon (top left) opens the system menu.
bool OpenSystemMenuFromIcon(HWND hwnd, const QMouseEvent* me)
{
    if (Rec(hwnd)->kind != WidgetKind::Window || !(Rec(hwnd)->style & WS_SYSMENU))
        return false;
    // Icons without the notify style let the mouse through, so the click arrives at the dialog and
    // the icon is found by its geometry, which is in the dialog's coordinates just as the event's
    // position is. The menu opens at the icon's lower left corner.
    for (HWND child : Rec(hwnd)->children) {
        if (Rec(child)->kind != WidgetKind::Icon)
            continue;
        QWidget* icon = Nat(child)->widget;
        if (icon && icon->isVisible() && icon->geometry().contains(me->position().toPoint())) {
            const QPoint at = icon->mapToGlobal(QPoint(0, icon->height()));
            platform::ShowSystemMenu(hwnd, POINT{at.x(), at.y()});
            return true;
        }
    }
    return false;
}

bool TranslateMouseButton(HWND hwnd, QMouseEvent* me)
{
    const UINT msg = MouseMessageOf(me);
    if (!msg)
        return false;
    RecordMessagePos(me->globalPosition().toPoint());
    const QPoint c = ClientPosition(hwnd, me);
    // Any of the three buttons, pressed or released, ends a running hover wait, even if the click
    // then opens the system menu.
    if (Nat(hwnd)->hoverTimer)
        Nat(hwnd)->hoverTimer->stop();
    if (msg == WM_LBUTTONDOWN && OpenSystemMenuFromIcon(hwnd, me))
        return true;
    return DispatchInput(hwnd, msg, MouseKeyFlags(me), MAKELPARAM(c.x(), c.y()), me);
}

// Alt+Space opens the system menu of the top-level window.
bool OpenSystemMenuFromKey(HWND hwnd)
{
    HWND top = hwnd;
    // The climb stops at the first window without WS_CHILD, so Alt+Space in a control of an owned
    // dialog opens that dialog's menu and not its owner's.
    while (Rec(top)->parent && (Rec(top)->style & WS_CHILD))
        top = Rec(top)->parent;
    QWidget* tw = Nat(top)->widget;
    if (!tw)
        return false;
    const QPoint at = tw->mapToGlobal(QPoint(0, 0));
    platform::ShowSystemMenu(top, POINT{at.x(), at.y()});
    return true;
}

bool TranslateKeyPress(HWND hwnd, QKeyEvent* ke)
{
    // The key state is updated before the message goes out, so a handler that asks for it finds
    // this key already down.
    TrackKey(ke, true);
    const UINT vk = VirtualKeyOf(ke);
    // Repeat count 1, the scan code in the high word.
    const LPARAM lp = MAKELPARAM(1, int(ke->nativeScanCode() & 0xFF));
    // The toolkit reports Shift+Tab as a key of its own, so Shift is marked as held for handlers
    // that look for Tab together with Shift.
    if (ke->key() == Qt::Key_Backtab)
        MarkKeyDown(VK_SHIFT);
    if (ke->key() == Qt::Key_Space && (ke->modifiers() & Qt::AltModifier) && OpenSystemMenuFromKey(hwnd))
        return true;
    return DispatchInput(hwnd, WM_KEYDOWN, vk, lp, ke);
}

bool TranslateFocusOut(HWND hwnd, QEvent* ev)
{
    // The toolkit switches its focus widget before it sends this event, so this is the window
    // gaining the focus, not the one losing it.
    HWND next = HandleOf(QApplication::focusWidget());
    DispatchWithEvent(hwnd, WM_KILLFOCUS, WPARAM(next), 0, ev);
    return true;
}

// The client edge is the frame's; the window paints inside it.
bool TranslatePaint(HWND hwnd, QEvent* ev)
{
    QWidget* w = Nat(hwnd)->widget;
    // The block ends the edge's painter before WM_PAINT is dispatched, since a widget can have
    // only one active painter at a time and the handler may open its own.
    if (Rec(hwnd)->exStyle & WS_EX_CLIENTEDGE) {
        QPainter edge(w);
        DrawClientEdge(w, edge);
    }
    DispatchWithEvent(hwnd, WM_PAINT, 0, 0, ev);
    return true;
}

bool TranslateClose(HWND hwnd, QEvent* ev)
{
    // Ignored first, so that the toolkit does not hide the window by itself; whether it closes is
    // left to the handling of WM_CLOSE.
    ev->ignore();
    DispatchWithEvent(hwnd, WM_CLOSE, 0, 0, ev);
    return true;
}

bool TranslateLeave(HWND hwnd)
{
    // Tracking works once per request: the flags are cleared here, so a second leave posts nothing
    // until tracking is asked for again. The message is posted, not sent, so it is handled after
    // this event.
    if (Rec(hwnd)->trackFlags & TME_LEAVE) {
        Rec(hwnd)->trackFlags = 0;
        if (Nat(hwnd)->hoverTimer)
            Nat(hwnd)->hoverTimer->stop();
        ::PostMessage(hwnd, WM_MOUSELEAVE, 0, 0);
    }
    return false;
}

bool TranslateEnabledChange(HWND hwnd, QEvent* ev)
{
    // The event comes after the change, so isEnabled() gives the new state. Returning false lets
    // the widget react too, for instance by repainting itself greyed.
    DispatchWithEvent(hwnd, WM_ENABLE, WPARAM(Nat(hwnd)->widget->isEnabled()), 0, ev);
    return false;
}

// A resizable top-level window hears of each new size of its client area;
// the toolkit goes on with the event (its layout of the frame).
bool TranslateResize(HWND hwnd, QEvent* ev)
{
    if (Rec(hwnd)->kind != WidgetKind::Window || !(Rec(hwnd)->style & WS_THICKFRAME))
        return false;
    const QSize size = static_cast<QResizeEvent*>(ev)->size();
    DispatchWithEvent(hwnd, WM_SIZE, SIZE_RESTORED, MAKELPARAM(size.width(), size.height()), ev);
    return false;
}

// Returning true from the filter ends the event there; returning false passes it on to the
// widget's own handling.
class EventFilter final : public QObject
{
public:
    bool eventFilter(QObject* obj, QEvent* ev) override
    {
        if (!IsTranslated(ev->type()))
            return false;
        HWND hwnd = HandleOf(obj);
        // Widgets never registered as windows pass through untouched, and a window being destroyed
        // gets no more messages from here.
        if (!hwnd || Rec(hwnd)->destroying)
            return false;
        if (Nat(hwnd)->widget && !Nat(hwnd)->widget->isEnabled() && IsMouseEvent(ev->type()))
            return false; // a disabled window gets no mouse input
        switch (ev->type()) {
        case QEvent::MouseMove:
            return TranslateMouseMove(hwnd, static_cast<QMouseEvent*>(ev));
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
            return TranslateMouseButton(hwnd, static_cast<QMouseEvent*>(ev));
        case QEvent::KeyPress:
            return TranslateKeyPress(hwnd, static_cast<QKeyEvent*>(ev));
        case QEvent::KeyRelease:
            // A release only updates the key state; no message is sent for it.
            TrackKey(static_cast<QKeyEvent*>(ev), false);
            return false;
        case QEvent::FocusIn:
            DispatchWithEvent(hwnd, WM_SETFOCUS, 0, 0, ev);
            return true;
        case QEvent::FocusOut:
            return TranslateFocusOut(hwnd, ev);
        case QEvent::Paint:
            return TranslatePaint(hwnd, ev);
        case QEvent::Close:
            return TranslateClose(hwnd, ev);
        case QEvent::Leave:
            return TranslateLeave(hwnd);
        case QEvent::EnabledChange:
            return TranslateEnabledChange(hwnd, ev);
        case QEvent::Resize:
            return TranslateResize(hwnd, ev);
        default:
            return false;
        }
    }
};

} // namespace

HWND CursorTarget()
{
    return g_cursorTarget;
}

void EnsureEventFilter()
{
    // Owned by the application object, so it goes with it.
    static QPointer<EventFilter> filter;
    // Repeated calls install one filter, and a call before the application object exists does
    // nothing. The pointer turns null when that object deletes the filter, so a later application
    // would get a new one.
    if (!filter && qApp) {
        filter = new EventFilter;
        filter->setParent(qApp);
        qApp->installEventFilter(filter);
    }
}

} // namespace platform::qt
