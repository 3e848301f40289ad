// CWnd's geometry and visibility over the Qt backend.
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <algorithm>

#include "platform/qt/backend.h"

using namespace platform::qt;

void CWnd::GetClientRect(RECT* rc) const
{
    if (!rc)
        return;
    // With no widget ClientRect is empty, and the result is all zeros.
    QRect r = ClientRect(WidgetOf(m_hWnd));
    *rc = {0, 0, r.width(), r.height()};
}

void CWnd::GetWindowRect(RECT* rc) const
{
    if (!rc)
        return;
    QWidget* w = WidgetOf(m_hWnd);
    if (!w) {
        *rc = {};
        return;
    }
    // A top-level window is measured with its frame, a child by its own area on the screen. Right
    // and bottom are built from the width and height because QRect::right() is one less: left 100
    // and width 50 give 149 there, but a RECT needs 150.
    QRect g = w->isWindow() ? w->frameGeometry() : QRect(w->mapToGlobal(QPoint(0, 0)), w->size());
    *rc = {g.left(), g.top(), g.left() + g.width(), g.top() + g.height()};
}

void CWnd::ScreenToClient(POINT* pt) const
{
    QWidget* w = WidgetOf(m_hWnd);
    if (!w || !pt)
        return;
    QPoint p = w->mapFromGlobal(QPoint(pt->x, pt->y)) - ClientOrigin(w);
    pt->x = p.x();
    pt->y = p.y();
}

void CWnd::ScreenToClient(RECT* rc) const
{
    if (!rc)
        return;
    // Both corners go through the point version, so they shift alike and the size is kept.
    POINT a{rc->left, rc->top}, b{rc->right, rc->bottom};
    ScreenToClient(&a);
    ScreenToClient(&b);
    *rc = {a.x, a.y, b.x, b.y};
}

BOOL CWnd::SetWindowPos(const CWnd*, int x, int y, int cx, int cy, UINT flags)
{
    QWidget* w = WidgetOf(m_hWnd);
    if (!w)
        return FALSE;
    if (!(flags & SWP_NOSIZE)) {
        if (w->isWindow() && (GetStyle() & WS_THICKFRAME)) {
            // A resizable window: the size asked for is its frame's.
            const QSize frame = w->frameGeometry().size() - w->size();
            // With a frame 10 pixels wider than the widget, a request for 300 resizes the widget
            // to 290. The lower bound of 1 holds when the frame alone uses up the size asked for.
            w->resize(std::max(1, cx - frame.width()), std::max(1, cy - frame.height()));
        } else {
            // Sets minimum and maximum size as well, so neither the user nor a layout can change
            // it afterwards.
            w->setFixedSize(cx, cy);
        }
    }
    if (!(flags & SWP_NOMOVE))
        w->move(x, y);
    return TRUE;
}

void CWnd::CenterWindow(CWnd*)
{
    QWidget* w = WidgetOf(m_hWnd);
    if (!w)
        return;
    QScreen* screen = w->screen() ? w->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    QRect work = screen->availableGeometry();
    // The larger of both sizes is used, so the frame never counts as smaller than the widget
    // itself.
    QSize frame = w->frameGeometry().size().expandedTo(w->size());
    // A frame 400 wide in a work area 1920 wide starting at 0 lands at 760.
    int x = work.left() + (work.width() - frame.width()) / 2;
    int y = work.top() + (work.height() - frame.height()) / 2;
    // A dialog larger than the work area keeps to its left and top edges.
    x = std::max(x, work.left());
    y = std::max(y, work.top());
    w->move(x, y);
    // The frame is known only once the window is shown: centre again then.
    if (!w->isVisible())
        w->setProperty("zalvimoCentreOnShow", true);
}

BOOL CWnd::ShowWindow(int cmd)
{
    QWidget* w = WidgetOf(m_hWnd);
    if (!w)
        return FALSE;
    // Read before the change, because the result is the earlier visibility.
    BOOL was = w->isVisible();
    w->setVisible(cmd != SW_HIDE);
    return was;
}

BOOL CWnd::IsWindowVisible() const
{
    QWidget* w = WidgetOf(m_hWnd);
    // Qt counts a widget inside a hidden parent as not visible.
    return w && w->isVisible();
}

BOOL CWnd::IsWindowEnabled() const
{
    QWidget* w = WidgetOf(m_hWnd);
    return w && w->isEnabled();
}

BOOL CWnd::EnableWindow(BOOL enable)
{
    QWidget* w = WidgetOf(m_hWnd);
    if (!w)
        return FALSE;
    // The result tells whether the window was disabled before the call, so it must be read before
    // setEnabled.
    BOOL wasDisabled = !w->isEnabled();
    w->setEnabled(enable != 0);
    return wasDisabled;
}

BOOL CWnd::IsIconic() const
{
    QWidget* w = WidgetOf(m_hWnd);
    return w && w->isMinimized();
}
