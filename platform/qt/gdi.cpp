// Device contexts, fonts, colours, metrics, icons and cursors on Qt.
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

using namespace platform::qt;

struct HFONT__ {
    QFont font;
    LOGFONT lf;
};

struct HICON__ {
    QIcon icon;
    QCursor cursor;
    bool isCursor = false;
};

namespace platform::qt
{

QFont FontFromHandle(HFONT font)
{
    return font ? font->font : DialogFont();
}

static LOGFONT LogFontOf(const QFont& f)
{
    LOGFONT lf;
    lf.lfHeight = -(f.pixelSize() > 0 ? f.pixelSize() : QFontMetrics(f).ascent());
    lf.lfWeight = f.weight() >= QFont::Bold ? 700 : 400;
    lf.lfItalic = f.italic() ? 1 : 0;
    lf.lfUnderline = f.underline() ? 1 : 0;
    lf.lfStrikeOut = f.strikeOut() ? 1 : 0;
    QByteArray face = f.family().toUtf8().left(31);
    std::memcpy(lf.lfFaceName, face.constData(), std::size_t(face.size()));
    return lf;
}

HFONT DialogFontHandle()
{
    static HFONT__ font{DialogFont(), LogFontOf(DialogFont())};
    return &font;
}

QIcon IconFromHandle(HICON icon)
{
    return icon ? icon->icon : QIcon();
}
QCursor CursorFromHandle(HCURSOR cursor)
{
    return cursor ? cursor->cursor : QCursor(Qt::BlankCursor);
}

} // namespace platform::qt

HFONT CreateFontIndirectA(const LOGFONT* lf)
{
    if (!lf)
        return nullptr;
    QFont f(QString::fromUtf8(lf->lfFaceName));
    if (lf->lfHeight != 0)
        f.setPixelSize(std::abs(lf->lfHeight));
    f.setWeight(lf->lfWeight >= 600 ? QFont::Bold : QFont::Normal);
    f.setItalic(lf->lfItalic);
    f.setUnderline(lf->lfUnderline);
    f.setStrikeOut(lf->lfStrikeOut);
    return new HFONT__{f, *lf};
}

int GetObjectA(HFONT font, int size, void* out)
{
    if (!font || !out || size < int(sizeof(LOGFONT)))
        return 0;
    std::memcpy(out, &font->lf, sizeof(LOGFONT));
    return int(sizeof(LOGFONT));
}

BOOL DeleteObject(HFONT font)
{
    if (!font || font == DialogFontHandle())
        return FALSE;
    delete font;
    return TRUE;
}

BOOL CFont::CreateFontIndirect(const LOGFONTA* lf)
{
    DeleteObject();
    m_hObject = CreateFontIndirectA(lf);
    return m_hObject != nullptr;
}

BOOL CFont::DeleteObject()
{
    if (!m_hObject)
        return FALSE;
    ::DeleteObject(m_hObject);
    m_hObject = nullptr;
    return TRUE;
}

int CFont::GetLogFont(LOGFONTA* lf) const
{
    return GetObjectA(m_hObject, sizeof(LOGFONT), lf);
}

COLORREF GetSysColor(int index)
{
    QPalette pal = QApplication::palette();
    QColor c;
    switch (index) {
    case COLOR_BTNFACE:
        c = pal.color(QPalette::Active, QPalette::Button);
        break;
    case COLOR_HIGHLIGHT:
        c = pal.color(QPalette::Active, QPalette::Highlight);
        break;
    case COLOR_HOTLIGHT:
        c = pal.color(QPalette::Active, QPalette::Link);
        break;
    case COLOR_GRAYTEXT:
        c = pal.color(QPalette::Disabled, QPalette::Text);
        break;
    case COLOR_WINDOWTEXT:
        c = pal.color(QPalette::Active, QPalette::WindowText);
        break;
    default:
        c = pal.color(QPalette::Active, QPalette::Window);
        break;
    }
    return RGB(BYTE(c.red()), BYTE(c.green()), BYTE(c.blue()));
}

int GetSystemMetrics(int index)
{
    switch (index) {
    case SM_CXICON:
    case SM_CYICON:
        return 32;
    case SM_CXDRAG:
    case SM_CYDRAG:
        return QGuiApplication::styleHints() ? QGuiApplication::styleHints()->startDragDistance() : 4;
    case SM_CXEDGE:
    case SM_CYEDGE:
        return platform::kClientEdgeWidth;
    default:
        return 0;
    }
}

HICON LoadIconA(int resourceId)
{
    static std::map<int, HICON__> cache;
    auto it = cache.find(resourceId);
    if (it != cache.end())
        return &it->second;
    const platform::IconResource* res = platform::FindIconResource(resourceId);
    if (!res)
        return nullptr;
    HICON__ h;
    for (const auto& img : res->images) {
        QImage q(img.size, img.size, QImage::Format_ARGB32);
        for (int y = 0; y < img.size; ++y)
            for (int x = 0; x < img.size; ++x)
                q.setPixel(x, y, img.argb[std::size_t(y * img.size + x)]);
        h.icon.addPixmap(QPixmap::fromImage(q));
    }
    return &cache.emplace(resourceId, std::move(h)).first->second;
}

HCURSOR LoadCursorA(int systemCursorId)
{
    static HICON__ arrow{QIcon(), QCursor(Qt::ArrowCursor), true};
    static HICON__ hand{QIcon(), QCursor(Qt::PointingHandCursor), true};
    switch (systemCursorId) {
    case IDC_ARROW:
        return &arrow;
    case IDC_HAND:
        return &hand;
    default:
        return nullptr;
    }
}

HCURSOR LoadImageA(void*, int systemCursorId, UINT type, int, int, UINT)
{
    return type == IMAGE_CURSOR ? LoadCursorA(systemCursorId) : nullptr;
}

namespace
{
HCURSOR g_currentCursor = nullptr;
}

HCURSOR SetCursor(HCURSOR cursor)
{
    HCURSOR old = g_currentCursor;
    g_currentCursor = cursor;
    QWidget* target = WidgetOf(CursorTarget());
    if (!target)
        target = QApplication::widgetAt(QCursor::pos());
    if (target)
        target->setCursor(CursorFromHandle(cursor));
    return old;
}

// ---------------------------------------------------------------------------

struct HDC__ {
    CDC* dc;
};

struct CDC::Impl {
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
    return int(m_impl->saved.size());
}

BOOL CDC::RestoreDC(int saved)
{
    if (saved <= 0 || std::size_t(saved) > m_impl->saved.size())
        return FALSE;
    while (m_impl->saved.size() >= std::size_t(saved)) {
        auto s = m_impl->saved.back();
        m_impl->saved.pop_back();
        m_impl->text = s.text;
        m_impl->bk = s.bk;
        m_impl->font = s.font;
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
    if (w && InPaintEvent(h)) {
        m_impl->owned = std::make_unique<QPainter>(w);
        m_impl->painter = m_impl->owned.get();
        QPoint o = ClientOrigin(w);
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
