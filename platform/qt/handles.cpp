// Handle lifetime on the Qt side: which widget belongs to which handle, a
// window's Qt part from registration to release.
#include <QWidget>

#include <unordered_map>

#include "platform/qt/backend.h"

namespace platform::qt
{
namespace
{

// Links widgets and window handles both ways: this map leads from a widget to its handle, and the
// window record's native part leads back. RegisterWindow makes both links, and ReleaseWindow
// undoes both before the widget is deleted.
std::unordered_map<const QObject*, HWND>& Registry()
{
    static std::unordered_map<const QObject*, HWND> map;
    return map;
}

} // namespace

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
    EnsureAccessibility();
    auto* native = new platform::NativeWindow;
    native->widget = widget;
    HWND h = platform::RegisterWindow(parent, id, style, exStyle, kind, native);
    Registry()[widget] = h;
    // Without tracking, Qt sends mouse moves only while a button is held.
    widget->setMouseTracking(true);
    return h;
}

void ForgetWidget(const QObject* widget)
{
    Registry().erase(widget);
}

} // namespace platform::qt

using namespace platform::qt;

namespace platform::toolkit
{

bool IsHidden(HWND hwnd)
{
    QWidget* w = WidgetOf(hwnd);
    // A handle without a widget counts as hidden here, and as disabled in IsEnabled.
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
    // Takes ownership and clears the record's pointer, so a second release finds nothing to free.
    std::unique_ptr<platform::NativeWindow> native(rec->native);
    rec->native = nullptr;
    if (!native)
        return;
    QWidget* w = native->widget;
    ForgetWidget(w);
    if (w) {
        w->hide();
        // Deletion waits for the event loop, since the release may come from one of the widget's
        // own event handlers.
        w->deleteLater();
    }
}

} // namespace platform::toolkit
