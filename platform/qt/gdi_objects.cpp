// Fonts, system colours and metrics, icons and cursors on Qt.
#include <QApplication>
#include <QFontMetrics>
#include <QPalette>
#include <QStyleHints>

#include <cstring>
#include <map>

#include "platform/gdi.h"
#include "platform/qt/backend.h"
#include "platform/qt/gdi_handles.h"

using namespace platform::qt;

namespace platform::qt
{

// Supplies fonts, colours, metrics, icons and cursors behind the handles and indexes the drawing
// code uses. Fonts from CreateFontIndirectA live on the heap until DeleteObject frees them, and a
// CFont holds one such handle. The dialog font, icons and cursors are static or cached, so their
// handles stay valid without being freed. A null font handle stands for the dialog font.
QFont FontFromHandle(HFONT font)
{
    return font ? font->font : DialogFont();
}

static LOGFONT LogFontOf(const QFont& f)
{
    LOGFONT lf;
    // A negative height means character height in a LOGFONT. Qt reports pixel size -1 for a font
    // sized in points, and the ascent then stands in; a 13-pixel font gives -13.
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
    // Built once, so the address stays the same and DeleteObject can recognise it.
    static HFONT__ font{DialogFont(), LogFontOf(DialogFont())};
    return &font;
}

QIcon IconFromHandle(HICON icon)
{
    return icon ? icon->icon : QIcon();
}
QCursor CursorFromHandle(HCURSOR cursor)
{
    // A null cursor hides the pointer, hence the blank shape.
    return cursor ? cursor->cursor : QCursor(Qt::BlankCursor);
}

} // namespace platform::qt

HFONT CreateFontIndirectA(const LOGFONT* lf)
{
    if (!lf)
        return nullptr;
    QFont f(QString::fromUtf8(lf->lfFaceName));
    // The sign is dropped, so -13 and 13 both give 13 pixels; zero keeps Qt's default size.
    if (lf->lfHeight != 0)
        f.setPixelSize(std::abs(lf->lfHeight));
    // Weights from 600 up become bold, which LogFontOf reports back as 700.
    f.setWeight(lf->lfWeight >= 600 ? QFont::Bold : QFont::Normal);
    f.setItalic(lf->lfItalic);
    f.setUnderline(lf->lfUnderline);
    f.setStrikeOut(lf->lfStrikeOut);
    // The request is kept unchanged beside the Qt font, so GetObjectA returns what the caller
    // asked for.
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
    // The dialog font is a static object, and deleting it would be undefined behaviour.
    if (!font || font == DialogFontHandle())
        return FALSE;
    delete font;
    return TRUE;
}

BOOL CFont::CreateFontIndirect(const LOGFONTA* lf)
{
    // The old font goes first; if creation then fails, the CFont is left empty.
    DeleteObject();
    m_hObject = CreateFontIndirectA(lf);
    return m_hObject != nullptr;
}

BOOL CFont::DeleteObject()
{
    if (!m_hObject)
        return FALSE;
    ::DeleteObject(m_hObject);
    // Cleared so that a second call returns FALSE instead of freeing the font twice.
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
        // The one colour from the disabled group; the others come from the active group whatever
        // window is in front.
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
    // Handles point into the map, whose nodes do not move when more icons are added.
    if (it != cache.end())
        return &it->second;
    const platform::IconResource* res = platform::FindIconResource(resourceId);
    if (!res)
        return nullptr;
    HICON__ h;
    for (const auto& img : res->images) {
        QImage q(img.size, img.size, QImage::Format_ARGB32);
        // Pixels are stored row by row: in a 16-pixel image, x 3 and y 2 read element 35.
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
    // The widget under the pointer is the fallback; if there is none either, the cursor is only
    // remembered.
    QWidget* target = WidgetOf(CursorTarget());
    if (!target)
        target = QApplication::widgetAt(QCursor::pos());
    if (target)
        target->setCursor(CursorFromHandle(cursor));
    return old;
}
