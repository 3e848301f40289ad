// Keyboard focus and mouse capture.
#include <QApplication>
#include <QWidget>

#include "platform/qt/backend.h"

using namespace platform::qt;

// Maps focus and mouse capture onto the toolkit's application-wide focus widget and mouse grabber,
// so no state is kept here; both setters read the old owner before they change it.
HWND GetFocus()
{
    return HandleOf(QApplication::focusWidget());
}

HWND SetFocus(HWND hwnd)
{
    HWND old = GetFocus();
    if (QWidget* w = WidgetOf(hwnd)) {
        if (QWidget* top = w->window(); top && !top->isActiveWindow() && top->isVisible())
            top->activateWindow();
        w->setFocus(Qt::OtherFocusReason);
    }
    return old;
}

HWND SetCapture(HWND hwnd)
{
    HWND old = GetCapture();
    // A hidden widget gets no grab, because Qt grabs the mouse only for visible ones.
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

HWND GetCapture()
{
    return HandleOf(QWidget::mouseGrabber());
}
