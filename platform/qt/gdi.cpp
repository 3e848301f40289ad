// Device contexts on Qt: drawing text, focus rectangles and icons through a
// painter, the states saved and restored, and the paint of a window.
#include <QApplication>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QPalette>
#include <QPixmap>
#include <QStyleHints>

#include <cstring>
#include <map>
#include <vector>

#include "platform/gdi.h"
#include "platform/qt/backend.h"
#include "platform/qt/gdi_handles.h"

using namespace platform::qt;

// Gives a device context its own colours and font and draws through a QPainter, which CPaintDC
// attaches while its window is being painted. The handle points back to its CDC, so the functions
// that take an HDC resolve it and forward to the methods. Without a painter, colours, fonts and
// text measuring still work, while text and icons return FALSE.
struct HDC__ {
    CDC* dc;
};

struct CDC::Impl {
    // Holds the painter a CPaintDC made; drawing goes through the plain pointer below, where null
    // means there is nothing to draw on.
    std::unique_ptr<QPainter> owned;
    QPainter* painter = nullptr;
    HDC__ handle{nullptr};
    COLORREF text = RGB(0, 0, 0);
    COLORREF bk = RGB(255, 255, 255);
    CFont* font = nullptr;
    struct Saved {
        COLORREF text, bk;
        CFont* font;
    };
    std::vector<Saved> saved;
    // With no font selected, or a CFont that holds no handle, text is measured and drawn in the
    // dialog font.
    QFont CurrentFont() const { return font && font->m_hObject ? font->m_hObject->font : DialogFont(); }
};

CDC::CDC() : m_impl(std::make_unique<Impl>())
{
    m_impl->handle.dc = this;
    m_hDC = &m_impl->handle;
}

CDC::~CDC() = default;

static CDC* DcOf(HDC h)
{
    return h ? h->dc : nullptr;
}

int CDC::SaveDC()
{
    if (m_impl->painter)
        m_impl->painter->save();
    m_impl->saved.push_back({m_impl->text, m_impl->bk, m_impl->font});
    // Levels count from 1: the first save returns 1, which is what RestoreDC expects back.
    return int(m_impl->saved.size());
}

BOOL CDC::RestoreDC(int saved)
{
    // Only absolute levels are taken, so zero, negative and unknown ones change nothing.
    if (saved <= 0 || std::size_t(saved) > m_impl->saved.size())
        return FALSE;
    // Drops the requested level and those above it: with three states saved, RestoreDC(2) pops the
    // third and the second and leaves one.
    while (m_impl->saved.size() >= std::size_t(saved)) {
        auto s = m_impl->saved.back();
        m_impl->saved.pop_back();
        m_impl->text = s.text;
        m_impl->bk = s.bk;
        m_impl->font = s.font;
        // One painter restore for each popped entry keeps the painter's own stack level with this
        // one.
        if (m_impl->painter)
            m_impl->painter->restore();
    }
    return TRUE;
}

COLORREF CDC::SetTextColor(COLORREF c)
{
    COLORREF old = m_impl->text;
    m_impl->text = c;
    return old;
}

COLORREF CDC::SetBkColor(COLORREF c)
{
    COLORREF old = m_impl->bk;
    m_impl->bk = c;
    return old;
}

CFont* CDC::SelectObject(CFont* font)
{
    CFont* old = m_impl->font;
    m_impl->font = font;
    return old;
}

CSize CDC::GetTextExtent(const CString& text) const
{
    QFontMetrics fm(m_impl->CurrentFont());
    // The height comes from the font alone, so empty text has width 0 but full line height.
    return CSize(fm.horizontalAdvance(QString::fromUtf8(text.GetString())), fm.height());
}

BOOL CDC::ExtTextOut(int x, int y, UINT options, const RECT* rc, const CString& text)
{
    QPainter* p = m_impl->painter;
    if (!p)
        return FALSE;
    if ((options & ETO_OPAQUE) && rc)
        p->fillRect(QRect(rc->left, rc->top, rc->right - rc->left, rc->bottom - rc->top), ToQColor(m_impl->bk));
    QFont f = m_impl->CurrentFont();
    p->setFont(f);
    p->setPen(ToQColor(m_impl->text));
    // Qt places text by its baseline while y is the top of the line: y 10 with an ascent of 12
    // draws at 22.
    p->drawText(QPoint(x, y + QFontMetrics(f).ascent()), QString::fromUtf8(text.GetString()));
    return TRUE;
}

void CDC::DrawFocusRect(const RECT* rc)
{
    QPainter* p = m_impl->painter;
    if (!p || !rc)
        return;
    p->save();
    QPen pen(ToQColor(m_impl->text));
    pen.setStyle(Qt::DotLine);
    p->setPen(pen);
    p->setBrush(Qt::NoBrush);
    // A one-pixel outline covers one pixel more than the rectangle's size, so a RECT from 0 to 10
    // gets width 9 and stays within pixels 0 to 9.
    p->drawRect(QRect(rc->left, rc->top, rc->right - rc->left - 1, rc->bottom - rc->top - 1));
    p->restore();
}

BOOL CDC::DrawIcon(int x, int y, HICON icon)
{
    if (!m_impl->painter || !icon)
        return FALSE;
    m_impl->painter->drawPixmap(x, y, icon->icon.pixmap(32, 32));
    return TRUE;
}

CPaintDC::CPaintDC(CWnd* wnd) : m_wnd(wnd)
{
    HWND h = wnd ? wnd->m_hWnd : nullptr;
    QWidget* w = WidgetOf(h);
    // Qt lets a widget be painted only during its paint event; at other times the context stays
    // without a painter.
    if (w && InPaintEvent(h)) {
        m_impl->owned = std::make_unique<QPainter>(w);
        m_impl->painter = m_impl->owned.get();
        QPoint o = ClientOrigin(w);
        // Moved before the clip is set, so the clip rectangle is read in the shifted coordinates.
        m_impl->painter->translate(o);
        m_impl->painter->setClipRect(ClientRect(w));
    }
    m_impl->font = nullptr;
}

CPaintDC::~CPaintDC()
{
    if (m_impl->painter)
        m_impl->painter->end();
}

BOOL GetTextExtentPoint32A(HDC dc, const char* text, int length, SIZE* size)
{
    CDC* d = DcOf(dc);
    if (!d || !size)
        return FALSE;
    CSize s = d->GetTextExtent(CString(text, length));
    *size = s;
    return TRUE;
}

BOOL ExtTextOutA(HDC dc, int x, int y, UINT options, const RECT* rc, const char* text, UINT length, const int*)
{
    CDC* d = DcOf(dc);
    return d ? d->ExtTextOut(x, y, options, rc, CString(text, int(length))) : FALSE;
}

BOOL DrawFocusRect(HDC dc, const RECT* rc)
{
    CDC* d = DcOf(dc);
    if (!d)
        return FALSE;
    d->DrawFocusRect(rc);
    return TRUE;
}

BOOL DrawIcon(HDC dc, int x, int y, HICON icon)
{
    CDC* d = DcOf(dc);
    return d ? d->DrawIcon(x, y, icon) : FALSE;
}

namespace platform::qt
{
QPainter* PainterOf(HDC dc)
{
    CDC* d = DcOf(dc);
    return d && d->impl() ? d->impl()->painter : nullptr;
}
} // namespace platform::qt
