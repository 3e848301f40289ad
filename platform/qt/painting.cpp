// Painting: the sunken client edge, the client area inside it, and
// invalidating and updating windows.
#include <QPainter>
#include <QWidget>

#include "platform/qt/backend.h"

namespace platform::qt
{

// Draws two one-pixel rings, the outer one first. In each ring the bottom and right lines come
// after the top and left ones, so the corner pixels they share, bottom left and top right, take
// the lighter colour.
void DrawClientEdge(QWidget* w, QPainter& p)
{
    const QRect r = w->rect();
    const QPalette& pal = w->palette();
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

QPoint ClientOrigin(const QWidget* w)
{
    if (!w)
        return {};
    HWND h = HandleOf(w);
    if (h && (Rec(h)->exStyle & WS_EX_CLIENTEDGE))
        return {platform::kClientEdgeWidth, platform::kClientEdgeWidth};
    return {};
}

QRect ClientRect(const QWidget* w)
{
    if (!w)
        return {};
    QPoint o = ClientOrigin(w);
    // The edge is taken off both sides, so its width counts twice. The rectangle starts at 0,0
    // because it is in client coordinates; ClientOrigin gives the shift to widget coordinates.
    return QRect(QPoint(0, 0), w->size() - QSize(2 * o.x(), 2 * o.y()));
}

QColor ToQColor(COLORREF c)
{
    return QColor(GetRValue(c), GetGValue(c), GetBValue(c));
}

} // namespace platform::qt

using namespace platform::qt;

BOOL InvalidateRect(HWND hwnd, const RECT* rc, BOOL)
{
    QWidget* w = WidgetOf(hwnd);
    if (!w)
        return FALSE;
    if (rc) {
        QPoint o = ClientOrigin(w);
        // Client coordinates are shifted into widget coordinates. The right and bottom of a RECT
        // are exclusive, so plain differences give the size: left 10 and right 30 are 20 pixels.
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
    // repaint() paints before it returns, whereas the update() in InvalidateRect only queues a
    // paint.
    if (w->isVisible())
        w->repaint();
    return TRUE;
}

BOOL ValidateRect(HWND, const RECT*)
{
    return TRUE;
}
