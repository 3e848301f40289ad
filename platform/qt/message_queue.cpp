// The message queue and default processing: posted messages travel through
// the toolkit's event queue; a message dispatched for a toolkit event
// carries that event, so default processing can hand it back to the widget.
#include <QCoreApplication>
#include <QDateTime>
#include <QEvent>
#include <QWidget>

#include <vector>

#include "platform/app.h"
#include "platform/qt/backend.h"

namespace platform::qt
{
namespace
{

// The toolkit event being dispatched as a message.
struct EventContext {
    HWND hwnd;
    UINT message;
    QEvent* event;
    bool defaulted;
};
std::vector<EventContext>& EventStack()
{
    static std::vector<EventContext> stack;
    return stack;
}

// Where and when the input message being handled happened (GetMessagePos).
struct InputMessageStamp {
    QPoint pos;
    DWORD time = 0;
};
InputMessageStamp g_lastInput;

// Carries a posted message through the toolkit's event queue.
class PostedMessage final : public QEvent
{
public:
    static QEvent::Type TypeId()
    {
        static const int t = QEvent::registerEventType();
        return QEvent::Type(t);
    }
    PostedMessage(const MSG& m, unsigned long long timerSerial) : QEvent(TypeId()), msg(m), serial(timerSerial) {}
    MSG msg;
    unsigned long long serial; // the arming a WM_TIMER belongs to
};

class Dispatcher final : public QObject
{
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
    static Dispatcher* d = new Dispatcher; // lives as long as the process
    return *d;
}

} // namespace

LRESULT DispatchWithEvent(HWND hwnd, UINT message, WPARAM wp, LPARAM lp, QEvent* ev)
{
    EventStack().push_back({hwnd, message, ev, false});
    LRESULT r = 0;
    if (CWnd* w = CWnd::FromHandle(hwnd))
        r = w->WindowProc(message, wp, lp);
    EventStack().pop_back();
    return r;
}

bool DispatchInput(HWND hwnd, UINT message, WPARAM wp, LPARAM lp, QEvent* ev)
{
    MSG msg{hwnd, message, wp, lp, g_lastInput.time, {g_lastInput.pos.x(), g_lastInput.pos.y()}};
    if (platform::PreTranslate(&msg)) {
        ev->accept();
        return true;
    }
    if (!IsWindow(hwnd))
        return true;
    DispatchWithEvent(hwnd, message, wp, lp, ev);
    return true;
}

void RecordMessagePos(const QPoint& globalPos)
{
    g_lastInput.pos = globalPos;
    g_lastInput.time = DWORD(QDateTime::currentMSecsSinceEpoch());
}

bool InPaintEvent(HWND hwnd)
{
    auto& stack = EventStack();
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
        if (top.hwnd == hwnd && top.message == message && top.event && !top.defaulted) {
            top.defaulted = true;
            QWidget* w = Nat(hwnd)->widget;
            if (!w)
                return 0;
            if (message == WM_CLOSE)
                return ::DefWindowProc(hwnd, message, wParam, lParam); // the layer's close rule
            static_cast<QObject*>(w)->event(top.event);
            return 0;
        }
    }
    return ::DefWindowProc(hwnd, message, wParam, lParam);
}

} // namespace platform::qt

namespace platform::toolkit
{

void QueueMessage(const MSG& msg, unsigned long long timerSerial)
{
    QCoreApplication::postEvent(&platform::qt::TheDispatcher(), new platform::qt::PostedMessage(msg, timerSerial));
}

LRESULT DefaultProcessing(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    return platform::qt::DefaultProc(hwnd, message, wParam, lParam);
}

} // namespace platform::toolkit

DWORD GetMessagePos()
{
    const QPoint& pos = platform::qt::g_lastInput.pos;
    return DWORD(MAKELPARAM(pos.x(), pos.y()));
}
