/*
 * Binds the window-message API to Qt Widgets. An application-wide event filter looks up the handle
 * of the object receiving an event, turns the event into a message and runs it through the window
 * procedure. While that runs, the Qt event sits on a stack, so DefaultProc can give it back to the
 * widget if the procedure asks for default handling. Messages queued with QueueMessage instead
 * travel through Qt's own event queue to a single dispatcher object. A widget takes part only
 * between RegisterWindow and ReleaseWindow. The rest maps timers, focus, capture, hover tracking,
 * key state, repainting and dialog units onto Qt, sharing the last mouse position and the key
 * table.
 */
#include "platform/qt/backend.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QDateTime>
#include <QComboBox>
#include <QFontDatabase>
#include <QFrame>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QWindow>

#include <algorithm>
#include <cstring>
#include <unordered_map>
#include <unordered_set>

#include "platform/app.h"
#include "platform/controls.h"
#include "platform/gdi.h"
#include "tests/support/layer_test.h"
#include "tests/support/qt_test.h"

namespace platform::qt {
namespace {

// Lookups only compare addresses and never dereference the key, so HandleOf can be asked about any
// QObject, including ones that have no window handle.
std::unordered_map<const QObject*, HWND>& Registry()
{
    static std::unordered_map<const QObject*, HWND> map;
    return map;
}

// The toolkit event being dispatched as a message, so that default
// processing can hand exactly that event back to the widget.
struct EventContext {
    HWND hwnd;
    UINT message;
    QEvent* event;
    // Set once the event has gone back to the widget, so a second default call for the same
    // message falls through to DefWindowProc instead of handling the event twice.
    bool defaulted;
};
std::vector<EventContext>& EventStack()
{
    static std::vector<EventContext> stack;
    return stack;
}

struct CurrentMessage {
    QPoint pos;
    DWORD time = 0;
};
// Screen position and time that DispatchInput copies into each MSG. The filter updates them only
// for mouse events, so a key message carries the values of the latest recorded position.
CurrentMessage g_lastMessage;
// Non-null only while the filter is sending WM_SETCURSOR for a mouse move.
HWND g_cursorTarget = nullptr;
// Indexed by virtual-key code. Shift, Control and Alt have three entries each: the general key,
// the left one and the right one.
bool g_keyDown[256] = {};

UINT VirtualKeyOf(const QKeyEvent* e)
{
    int k = e->key();
    // Letters, digits and function keys are consecutive in both numberings, so an offset is
    // enough: Key_C is Key_A + 2 and gives 'A' + 2, which is 'C'.
    if (k >= Qt::Key_A && k <= Qt::Key_Z)
        return UINT('A' + (k - Qt::Key_A));
    if (k >= Qt::Key_0 && k <= Qt::Key_9)
        return UINT('0' + (k - Qt::Key_0));
    if (k >= Qt::Key_F1 && k <= Qt::Key_F24)
        return UINT(VK_F1 + (k - Qt::Key_F1));
    switch (k) {
    case Qt::Key_Tab:
    // Qt reports Shift+Tab as a key of its own. Both give VK_TAB, and the receiver tells them
    // apart by asking for the Shift state.
    case Qt::Key_Backtab: return VK_TAB;
    case Qt::Key_Return:
    case Qt::Key_Enter: return VK_RETURN;
    case Qt::Key_Escape: return VK_ESCAPE;
    case Qt::Key_Space: return VK_SPACE;
    case Qt::Key_Left: return VK_LEFT;
    case Qt::Key_Right: return VK_RIGHT;
    case Qt::Key_Up: return VK_UP;
    case Qt::Key_Down: return VK_DOWN;
    case Qt::Key_Shift: return VK_SHIFT;
    case Qt::Key_Control: return VK_CONTROL;
    case Qt::Key_Alt:
    case Qt::Key_AltGr: return VK_MENU;
    default: return 0;
    }
}

// Left and right modifier keys told apart by the X11 key codes where the
// event carries them.
void TrackKey(const QKeyEvent* e, bool down)
{
    UINT vk = VirtualKeyOf(e);
    // The general entry follows the latest event from either side. With both Shift keys held,
    // releasing one clears VK_SHIFT, but the other side's entry stays set, which is why
    // GetAsyncKeyState combines all three.
    if (vk)
        g_keyDown[vk] = down;
    switch (e->nativeScanCode()) {
    case 50: g_keyDown[VK_LSHIFT] = down; break;
    case 62: g_keyDown[VK_RSHIFT] = down; break;
    case 37: g_keyDown[VK_LCONTROL] = down; break;
    case 105: g_keyDown[VK_RCONTROL] = down; break;
    case 64: g_keyDown[VK_LMENU] = down; break;
    case 108: g_keyDown[VK_RMENU] = down; break;
    default:
        // Without a known key code the side is a guess: the event counts for the left key unless
        // the right one is already down. The same rule follows for Control and Alt.
        if (vk == VK_SHIFT && !g_keyDown[VK_RSHIFT])
            g_keyDown[VK_LSHIFT] = down;
        if (vk == VK_CONTROL && !g_keyDown[VK_RCONTROL])
            g_keyDown[VK_LCONTROL] = down;
        if (vk == VK_MENU && !g_keyDown[VK_RMENU])
            g_keyDown[VK_LMENU] = down;
        break;
    }
}

WPARAM MouseKeyFlags(const QMouseEvent* e)
{
    WPARAM f = 0;
    // buttons() is the state after the event, so a press includes its own button and a release no
    // longer does.
    if (e->buttons() & Qt::LeftButton) f |= MK_LBUTTON;
    if (e->buttons() & Qt::RightButton) f |= MK_RBUTTON;
    if (e->buttons() & Qt::MiddleButton) f |= MK_MBUTTON;
    if (e->modifiers() & Qt::ShiftModifier) f |= MK_SHIFT;
    if (e->modifiers() & Qt::ControlModifier) f |= MK_CONTROL;
    return f;
}

UINT MouseMessageOf(const QMouseEvent* e)
{
    const bool dbl = e->type() == QEvent::MouseButtonDblClick;
    const bool up = e->type() == QEvent::MouseButtonRelease;
    switch (e->button()) {
    case Qt::LeftButton: return up ? WM_LBUTTONUP : dbl ? WM_LBUTTONDBLCLK : WM_LBUTTONDOWN;
    case Qt::RightButton: return up ? WM_RBUTTONUP : dbl ? WM_RBUTTONDBLCLK : WM_RBUTTONDOWN;
    case Qt::MiddleButton: return up ? WM_MBUTTONUP : dbl ? WM_MBUTTONDBLCLK : WM_MBUTTONDOWN;
    // Other buttons have no message here; on 0 the filter leaves the event to Qt.
    default: return 0;
    }
}

LRESULT DispatchWithEvent(HWND hwnd, UINT message, WPARAM wp, LPARAM lp, QEvent* ev)
{
    // Pushes and pops are paired around the call, so when a handler causes another event to be
    // dispatched, the top entry always belongs to the innermost one. The entry is pushed even if
    // no CWnd is attached; the result is then 0.
    EventStack().push_back({hwnd, message, ev, false});
    LRESULT r = 0;
    if (CWnd* w = CWnd::FromHandle(hwnd))
        r = w->WindowProc(message, wp, lp);
    EventStack().pop_back();
    return r;
}

// Posted input: pretranslation first, then the window procedure.
bool DispatchInput(HWND hwnd, UINT message, WPARAM wp, LPARAM lp, QEvent* ev)
{
    MSG msg{hwnd, message, wp, lp, g_lastMessage.time, {g_lastMessage.pos.x(), g_lastMessage.pos.y()}};
    // A pretranslated message never reaches the window procedure. Accepting the event marks it as
    // handled for Qt as well.
    if (platform::PreTranslate(&msg)) {
        ev->accept();
        return true;
    }
    // Pretranslation can run code that destroys the window, so the handle is checked again before
    // it is used. The event still counts as consumed.
    if (!IsWindow(hwnd))
        return true;
    DispatchWithEvent(hwnd, message, wp, lp, ev);
    return true;
}

void DrawClientEdge(QWidget* w, QPainter& p)
{
    const QRect r = w->rect();
    const QPalette& pal = w->palette();
    // Two nested one-pixel frames, dark at the top left and light at the bottom right, make the
    // sunken look. Together they are the two pixels that ClientOrigin and ClientRect leave out on
    // each side. The light lines come later and so own the shared corner pixels.
    p.setPen(pal.color(QPalette::Mid));
    p.drawLine(r.topLeft(), r.topRight());
    p.drawLine(r.topLeft(), r.bottomLeft());
    p.setPen(pal.color(QPalette::Dark));
    p.drawLine(r.left() + 1, r.top() + 1, r.right() - 1, r.top() + 1);
    p.drawLine(r.left() + 1, r.top() + 1, r.left() + 1, r.bottom() - 1);
    p.setPen(pal.color(QPalette::Light));
    p.drawLine(r.bottomLeft(), r.bottomRight());
    p.drawLine(r.topRight(), r.bottomRight());
    p.setPen(pal.color(QPalette::Midlight));
    p.drawLine(r.left() + 1, r.bottom() - 1, r.right() - 1, r.bottom() - 1);
    p.drawLine(r.right() - 1, r.top() + 1, r.right() - 1, r.bottom() - 1);
}

class EventFilter final : public QObject {
public:
    bool eventFilter(QObject* obj, QEvent* ev) override
    {
        // The filter sits on the application and sees the events of every object, so uninteresting
        // types are turned away before the handle lookup. Returning false lets Qt go on as usual;
        // returning true keeps the event from the widget.
        switch (ev->type()) {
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
            break;
        default:
            return false;
        }
        HWND hwnd = HandleOf(obj);
        // Objects without a handle, and windows already being torn down, keep plain Qt behaviour.
        if (!hwnd || Rec(hwnd)->destroying)
            return false;
        if (Nat(hwnd)->widget && !Nat(hwnd)->widget->isEnabled() &&
            (ev->type() == QEvent::MouseMove || ev->type() == QEvent::MouseButtonPress ||
             ev->type() == QEvent::MouseButtonRelease || ev->type() == QEvent::MouseButtonDblClick))
            return false;   // a disabled window gets no mouse input
        switch (ev->type()) {
        case QEvent::MouseMove: {
            auto* me = static_cast<QMouseEvent*>(ev);
            RecordMessagePos(me->globalPosition().toPoint());
            // Qt counts from the widget's corner, messages from the client area. With a client
            // edge, (10, 7) becomes (8, 5).
            QPoint c = me->position().toPoint() - ClientOrigin(Nat(hwnd)->widget);
            if (Nat(hwnd)->hoverTimer && Nat(hwnd)->hoverTimer->isActive()) {
                QPoint d = c - Nat(hwnd)->hoverOrigin;
                // Movement of up to two pixels still counts as resting. From origin (50, 50), a
                // move to (52, 49) lets the hover timer run on, while (53, 50) sets a new origin
                // and starts the wait again.
                if (std::abs(d.x()) > 2 || std::abs(d.y()) > 2) {
                    Nat(hwnd)->hoverOrigin = c;
                    Nat(hwnd)->hoverTimer->start();
                }
            }
            // While another widget holds the mouse grab, this window is not asked for a cursor.
            if (!QWidget::mouseGrabber() || QWidget::mouseGrabber() == Nat(hwnd)->widget) {
                g_cursorTarget = hwnd;
                ::SendMessage(hwnd, WM_SETCURSOR, WPARAM(hwnd), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
                g_cursorTarget = nullptr;
                // The WM_SETCURSOR handler may have destroyed the window.
                if (!IsWindow(hwnd))
                    return true;
            }
            return DispatchInput(hwnd, WM_MOUSEMOVE, MouseKeyFlags(me), MAKELPARAM(c.x(), c.y()), ev);
        }
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick: {
            auto* me = static_cast<QMouseEvent*>(ev);
            UINT msg = MouseMessageOf(me);
            if (!msg)
                return false;
            RecordMessagePos(me->globalPosition().toPoint());
            QPoint c = me->position().toPoint() - ClientOrigin(Nat(hwnd)->widget);
            // A click ends a pending hover; the timer starts again only through another
            // _TrackMouseEvent call.
            if (Nat(hwnd)->hoverTimer)
                Nat(hwnd)->hoverTimer->stop();
            if (msg == WM_LBUTTONDOWN && Rec(hwnd)->kind == WidgetKind::Window && (Rec(hwnd)->style & WS_SYSMENU)) {
                // The program icon at the top left opens the system menu.
                for (HWND child : Rec(hwnd)->children)
                    if (Rec(child)->kind == WidgetKind::Icon && Nat(child)->widget && Nat(child)->widget->isVisible() &&
                        Nat(child)->widget->geometry().contains(me->position().toPoint())) {
                        // The menu opens at the icon's lower left corner. The hit test above uses
                        // the raw event position rather than c, because a child's geometry() is
                        // relative to the parent widget, edge included.
                        const QPoint at = Nat(child)->widget->mapToGlobal(QPoint(0, Nat(child)->widget->height()));
                        platform::ShowSystemMenu(hwnd, POINT{at.x(), at.y()});
                        return true;
                    }
            }
            return DispatchInput(hwnd, msg, MouseKeyFlags(me), MAKELPARAM(c.x(), c.y()), ev);
        }
        case QEvent::KeyPress: {
            auto* ke = static_cast<QKeyEvent*>(ev);
            TrackKey(ke, true);
            UINT vk = VirtualKeyOf(ke);
            // Repeat count 1, the scan code in the high word.
            LPARAM lp = MAKELPARAM(1, int(ke->nativeScanCode() & 0xFF));
            if (ke->key() == Qt::Key_Backtab)
                g_keyDown[VK_SHIFT] = true;
            if (ke->key() == Qt::Key_Space && (ke->modifiers() & Qt::AltModifier)) {
                HWND top = hwnd;
                // Alt+Space belongs to the enclosing top window: the climb passes through WS_CHILD
                // windows and stops at the first one without that style or without a parent.
                while (Rec(top)->parent && (Rec(top)->style & WS_CHILD))
                    top = Rec(top)->parent;
                if (QWidget* tw = Nat(top)->widget) {
                    const QPoint at = tw->mapToGlobal(QPoint(0, 0));
                    platform::ShowSystemMenu(top, POINT{at.x(), at.y()});
                    return true;
                }
            }
            return DispatchInput(hwnd, WM_KEYDOWN, vk, lp, ev);
        }
        case QEvent::KeyRelease:
            // A release only updates the key table. No message is sent, and the widget gets the
            // event from Qt directly.
            TrackKey(static_cast<QKeyEvent*>(ev), false);
            return false;
        case QEvent::FocusIn: {
            // Because the filter returns true, the widget sees its own focus event only if the
            // window procedure asks for default processing, which hands it back. WM_KILLFOCUS and
            // WM_PAINT work the same way.
            DispatchWithEvent(hwnd, WM_SETFOCUS, 0, 0, ev);
            return true;
        }
        case QEvent::FocusOut: {
            // Null when the focus goes to no widget of this application or to one without a
            // handle.
            HWND next = HandleOf(QApplication::focusWidget());
            DispatchWithEvent(hwnd, WM_KILLFOCUS, WPARAM(next), 0, ev);
            return true;
        }
        case QEvent::Paint: {
            QWidget* w = Nat(hwnd)->widget;
            if (Rec(hwnd)->exStyle & WS_EX_CLIENTEDGE) {
                // The inner scope matters: Qt allows one active painter per widget, so this one
                // must be gone before WM_PAINT is handled and others are opened.
                QPainter edge(w);
                DrawClientEdge(w, edge);
            }
            DispatchWithEvent(hwnd, WM_PAINT, 0, 0, ev);
            return true;
        }
        case QEvent::Close: {
            // An accepted close event would make Qt hide the window. It is ignored first, so what
            // happens is decided by the WM_CLOSE handler alone.
            ev->ignore();
            DispatchWithEvent(hwnd, WM_CLOSE, 0, 0, ev);
            return true;
        }
        case QEvent::Leave:
            if (Rec(hwnd)->trackFlags & TME_LEAVE) {
                // Leave tracking works once per request. Clearing all flags also drops a pending
                // hover, hence the timer stop below.
                Rec(hwnd)->trackFlags = 0;
                if (Nat(hwnd)->hoverTimer)
                    Nat(hwnd)->hoverTimer->stop();
                ::PostMessage(hwnd, WM_MOUSELEAVE, 0, 0);
            }
            return false;
        case QEvent::EnabledChange:
            // Qt sends this event after the state has changed, so isEnabled() already gives the
            // new value.
            DispatchWithEvent(hwnd, WM_ENABLE, WPARAM(Nat(hwnd)->widget->isEnabled()), 0, ev);
            return false;
        default:
            return false;
        }
    }
};

// Carries a posted message through the toolkit's event queue.
class PostedMessage final : public QEvent {
public:
    static QEvent::Type TypeId()
    {
        // Qt hands out a free event number at run time; the static keeps it the same for every
        // message in the process.
        static const int t = QEvent::registerEventType();
        return QEvent::Type(t);
    }
    PostedMessage(const MSG& m, unsigned long long timerSerial) : QEvent(TypeId()), msg(m), serial(timerSerial) {}
    MSG msg;
    unsigned long long serial;   // the arming a WM_TIMER belongs to
};

class Dispatcher final : public QObject {
public:
    void customEvent(QEvent* ev) override
    {
        if (ev->type() != PostedMessage::TypeId())
            return;
        const auto* posted = static_cast<PostedMessage*>(ev);
        platform::DeliverPosted(posted->msg, posted->serial);
    }
};

Dispatcher& TheDispatcher()
{
    static Dispatcher* d = new Dispatcher;   // lives as long as the process
    return *d;
}

} // namespace

HWND CursorTarget() { return g_cursorTarget; }


void RecordMessagePos(const QPoint& globalPos)
{
    g_lastMessage.pos = globalPos;
    // The cast keeps the low 32 bits of the millisecond clock, so the value wraps after about 49.7
    // days. Compare times by unsigned difference, not by size.
    g_lastMessage.time = DWORD(QDateTime::currentMSecsSinceEpoch());
}

void EnsureEventFilter()
{
    // Owned by the application object, so it goes with it.
    static QPointer<EventFilter> filter;
    // The pointer clears itself when the application object deletes the filter, so a later
    // application object gets a new one. Without an application nothing is installed, and the next
    // call tries again.
    if (!filter && qApp) {
        filter = new EventFilter;
        filter->setParent(qApp);
        qApp->installEventFilter(filter);
    }
}

QWidget* WidgetOf(HWND hwnd)
{
    platform::NativeWindow* n = Nat(hwnd);
    return n ? n->widget.data() : nullptr;
}

HWND HandleOf(const QObject* widget)
{
    if (!widget)
        return nullptr;
    auto it = Registry().find(widget);
    return it == Registry().end() ? nullptr : it->second;
}

HWND RegisterWindow(QWidget* widget, HWND parent, int id, DWORD style, DWORD exStyle, WidgetKind kind)
{
    EnsureEventFilter();
    auto* native = new platform::NativeWindow;
    native->widget = widget;
    HWND h = platform::RegisterWindow(parent, id, style, exStyle, kind, native);
    // From here on the filter translates this widget's events; anything that happened to it
    // earlier was handled by Qt alone.
    Registry()[widget] = h;
    // Without tracking, Qt reports mouse moves only while a button is down, and WM_SETCURSOR and
    // hover depend on every move.
    widget->setMouseTracking(true);
    return h;
}

QPoint ClientOrigin(const QWidget* w)
{
    if (!w)
        return {};
    HWND h = HandleOf(w);
    if (h && (Rec(h)->exStyle & WS_EX_CLIENTEDGE))
        return {2, 2};
    return {};
}

QRect ClientRect(const QWidget* w)
{
    if (!w)
        return {};
    QPoint o = ClientOrigin(w);
    // The edge is taken off on both sides: a 100 by 50 widget with a client edge has a client area
    // of 96 by 46.
    return QRect(QPoint(0, 0), w->size() - QSize(2 * o.x(), 2 * o.y()));
}

bool InPaintEvent(HWND hwnd)
{
    auto& stack = EventStack();
    // The whole stack is searched, because a paint handler may be in the middle of another message
    // when this is asked.
    for (auto it = stack.rbegin(); it != stack.rend(); ++it)
        if (it->hwnd == hwnd && it->message == WM_PAINT && it->event)
            return true;
    return false;
}

LRESULT DefaultProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (!IsWindow(hwnd))
        return 0;
    auto& stack = EventStack();
    if (!stack.empty()) {
        EventContext& top = stack.back();
        // Only the innermost event qualifies, and only for its own window and message. Anything
        // else, such as a message the program sent itself, gets the generic handling at the end.
        if (top.hwnd == hwnd && top.message == message && top.event && !top.defaulted) {
            top.defaulted = true;
            QWidget* w = Nat(hwnd)->widget;
            if (!w)
                return 0;
            if (message == WM_CLOSE)
                return ::DefWindowProc(hwnd, message, wParam, lParam);   // the layer's close rule
            // Calling event() directly skips the application's event filter, which would otherwise
            // turn the event into the same message again. The cast is needed because event() is
            // public in QObject but protected in QWidget. The call may dispatch further events and
            // grow the stack, so `top` must not be used after it.
            static_cast<QObject*>(w)->event(top.event);
            return 0;
        }
    }
    return ::DefWindowProc(hwnd, message, wParam, lParam);
}

QFont DialogFont()
{
    static QFont font = [] {
        QFont f = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
        const qreal dpi = QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->logicalDotsPerInchY() : 96.0;
        // The target is a line height of 13 pixels at 96 dpi, rounded: 16 at 120 dpi and 20 at 144
        // dpi. Sizes from 6 to 40 pixels are tried, and on a tie the smaller one stays. The result
        // is worked out once and then kept.
        const int wanted = int(13.0 * dpi / 96.0 + 0.5);
        int best = 11;
        int bestDiff = 1000;
        for (int px = 6; px <= 40; ++px) {
            f.setPixelSize(px);
            int d = std::abs(QFontMetrics(f).height() - wanted);
            if (d < bestDiff) {
                bestDiff = d;
                best = px;
            }
        }
        f.setPixelSize(best);
        return f;
    }();
    return font;
}

QRect DialogUnitsToPixels(int x, int y, int cx, int cy)
{
    static const QSize base = [] {
        QFontMetrics fm(DialogFont());
        // Average letter width, rounded to the nearest pixel: 52 letters 312 pixels wide give (312
        // / 26 + 1) / 2 = 6.
        int avg = (fm.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz")) / 26 + 1) / 2;
        return QSize(avg, fm.height());
    }();
    // Scales with halves rounded away from zero, using 64 bits for the product. With a 6 by 13
    // base, x = 7 gives (42 + 2) / 4 = 11, x = -7 gives -11, and y = 14 gives (182 + 4) / 8 = 23.
    auto mulDiv = [](int a, int b, int c) { return int((qint64(a) * b + (a >= 0 ? c / 2 : -c / 2)) / c); };
    return QRect(mulDiv(x, base.width(), 4), mulDiv(y, base.height(), 8), mulDiv(cx, base.width(), 4),
                 mulDiv(cy, base.height(), 8));
}

QColor ToQColor(COLORREF c) { return QColor(GetRValue(c), GetGValue(c), GetBValue(c)); }

} // namespace platform::qt

using namespace platform::qt;


namespace platform::backend {

void QueueMessage(const MSG& msg, unsigned long long timerSerial)
{
    // Returns without waiting for delivery. Qt takes ownership of the event and deletes it after
    // the dispatcher has passed it on.
    QCoreApplication::postEvent(&TheDispatcher(), new PostedMessage(msg, timerSerial));
}

LRESULT DefaultProcessing(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    return platform::qt::DefaultProc(hwnd, message, wParam, lParam);
}

void StartTimer(HWND hwnd, UINT_PTR id, UINT elapse)
{
    platform::NativeWindow* native = Nat(hwnd);
    if (!native)
        return;
    // One timer per id: starting an id that is already running restarts it with the new interval
    // instead of adding a second timer.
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

bool IsHidden(HWND hwnd)
{
    QWidget* w = WidgetOf(hwnd);
    // A window without a widget counts as hidden, and in IsEnabled as disabled.
    return !w || w->isHidden();
}

bool IsEnabled(HWND hwnd)
{
    QWidget* w = WidgetOf(hwnd);
    return w && w->isEnabled();
}

void ReleaseWindow(HWND hwnd)
{
    platform::WindowRecord* rec = Rec(hwnd);
    if (!rec)
        return;
    // Takes over the Qt part that RegisterWindow allocated, so its window and hover timers end
    // with this function. The record is cleared first, so Nat() gives null from here on.
    std::unique_ptr<platform::NativeWindow> native(rec->native);
    rec->native = nullptr;
    if (!native)
        return;
    QWidget* w = native->widget;
    Registry().erase(w);
    if (w) {
        // The registry entry is already gone, so events caused by hiding reach no window
        // procedure. Deletion waits for the event loop, since this may run inside one of the
        // widget's own event handlers.
        w->hide();
        w->deleteLater();
    }
}

} // namespace platform::backend

DWORD GetMessagePos()
{
    // Each coordinate is cut to 16 bits. On a screen left of the primary one, x = -5 is stored as
    // 0xFFFB, so readers must sign-extend both halves.
    return DWORD(MAKELPARAM(g_lastMessage.pos.x(), g_lastMessage.pos.y()));
}

short GetAsyncKeyState(int vk)
{
    if (vk < 0 || vk > 255)
        return 0;
    bool down = g_keyDown[vk];
    // Qt's modifier state covers keys whose press was never tracked, for example because it went
    // to an object without a handle.
    Qt::KeyboardModifiers mods = QGuiApplication::keyboardModifiers();
    switch (vk) {
    case VK_SHIFT: down = down || g_keyDown[VK_LSHIFT] || g_keyDown[VK_RSHIFT] || (mods & Qt::ShiftModifier); break;
    case VK_CONTROL: down = down || g_keyDown[VK_LCONTROL] || g_keyDown[VK_RCONTROL] || (mods & Qt::ControlModifier); break;
    case VK_MENU: down = down || g_keyDown[VK_LMENU] || g_keyDown[VK_RMENU] || (mods & Qt::AltModifier); break;
    default: break;
    }
    return down ? short(0x8000) : 0;
}

HWND GetFocus() { return HandleOf(QApplication::focusWidget()); }

HWND SetFocus(HWND hwnd)
{
    HWND old = GetFocus();
    if (QWidget* w = WidgetOf(hwnd)) {
        // Qt gives a widget real keyboard focus only in the active window; in an inactive one it
        // is just remembered for later.
        if (QWidget* top = w->window(); top && !top->isActiveWindow() && top->isVisible())
            top->activateWindow();
        w->setFocus(Qt::OtherFocusReason);
    }
    return old;
}

HWND SetCapture(HWND hwnd)
{
    HWND old = GetCapture();
    if (QWidget* w = WidgetOf(hwnd))
        if (w->isVisible())
            w->grabMouse();
    return old;
}

BOOL ReleaseCapture()
{
    if (QWidget* g = QWidget::mouseGrabber())
        g->releaseMouse();
    return TRUE;
}

HWND GetCapture() { return HandleOf(QWidget::mouseGrabber()); }



BOOL _TrackMouseEvent(TRACKMOUSEEVENT* tme)
{
    if (!tme || !IsWindow(tme->hwndTrack))
        return FALSE;
    HWND h = tme->hwndTrack;
    if (tme->dwFlags & TME_CANCEL) {
        // Cancelling removes just the kinds named in the request: cancelling hover leaves a
        // pending leave request in place.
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
                // The timer knows only the handle, so both the window and the request are checked
                // again when it fires. The message reports the resting point, not the current
                // mouse position.
                if (!IsWindow(h) || !(Rec(h)->trackFlags & TME_HOVER))
                    return;
                Rec(h)->trackFlags &= ~TME_HOVER;
                ::PostMessage(h, WM_MOUSEHOVER, 0, MAKELPARAM(Nat(h)->hoverOrigin.x(), Nat(h)->hoverOrigin.y()));
            });
        }
        DWORD ms = tme->dwHoverTime == HOVER_DEFAULT ? 400u : tme->dwHoverTime;
        // QTimer takes a signed int, so longer times are capped at its maximum.
        Nat(h)->hoverTimer->setInterval(int(std::min<DWORD>(ms, 0x7FFFFFFF)));
        if (QWidget* w = Nat(h)->widget)
            Nat(h)->hoverOrigin = w->mapFromGlobal(QCursor::pos()) - ClientOrigin(w);
        Nat(h)->hoverTimer->start();
    }
    return TRUE;
}



BOOL InvalidateRect(HWND hwnd, const RECT* rc, BOOL)
{
    QWidget* w = WidgetOf(hwnd);
    if (!w)
        return FALSE;
    if (rc) {
        QPoint o = ClientOrigin(w);
        // The rectangle is in client coordinates: with a client edge, one at (0, 0) is repainted
        // from (2, 2) with its size unchanged. A null rectangle means the whole widget.
        w->update(QRect(rc->left + o.x(), rc->top + o.y(), rc->right - rc->left, rc->bottom - rc->top));
    } else {
        w->update();
    }
    return TRUE;
}

BOOL UpdateWindow(HWND hwnd)
{
    QWidget* w = WidgetOf(hwnd);
    if (!w)
        return FALSE;
    // repaint() paints before it returns, whereas the update() in InvalidateRect only schedules a
    // paint that may be merged with others.
    if (w->isVisible())
        w->repaint();
    return TRUE;
}

BOOL ValidateRect(HWND, const RECT*) { return TRUE; }

namespace platform::test {

HWND HandleOfWidget(QWidget* widget) { return HandleOf(widget); }
QWidget* WidgetOfHandle(HWND hwnd) { return WidgetOf(hwnd); }

} // namespace platform::test
