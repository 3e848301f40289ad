// CWnd over the Qt backend, and the layer's generic default processing.
#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QScreen>
#include <QWindow>

#include <cstring>
#include <vector>

#include "platform/app.h"
#include "platform/controls.h"
#include "platform/gdi.h"
#include "platform/qt/backend.h"

using namespace platform::qt;

namespace {

QString FromUtf8(const char* s) { return QString::fromUtf8(s ? s : ""); }

QByteArray TextOf(HWND hwnd)
{
    QWidget* w = WidgetOf(hwnd);
    if (!w)
        return {};
    switch (Rec(hwnd)->kind) {
    case WidgetKind::Window: return w->windowTitle().toUtf8();
    case WidgetKind::Edit: return static_cast<QLineEdit*>(w)->text().toUtf8();
    case WidgetKind::ComboBox: return static_cast<QComboBox*>(w)->currentText().toUtf8();
    case WidgetKind::PushButton:
    case WidgetKind::CheckBox: return w->property("zalvimoText").toString().toUtf8();
    case WidgetKind::GroupBox: return static_cast<QGroupBox*>(w)->title().toUtf8();
    case WidgetKind::StaticText: return w->property("zalvimoText").toString().toUtf8();
    default: return w->property("zalvimoText").toString().toUtf8();
    }
}

// Statics show "&" as a mnemonic marker unless SS_NOPREFIX; buttons too.
QString DisplayText(const QString& s) { return s; }

void SetTextOf(HWND hwnd, const char* utf8)
{
    QWidget* w = WidgetOf(hwnd);
    if (!w)
        return;
    QString text = FromUtf8(utf8);
    w->setProperty("zalvimoText", text);
    switch (Rec(hwnd)->kind) {
    case WidgetKind::Window:
        // Screen readers announce the name the window was created with
        // unless it follows the title.
        w->setWindowTitle(text);
        w->setAccessibleName(text);
        break;
    case WidgetKind::Edit: {
        auto* e = static_cast<QLineEdit*>(w);
        e->setText(text);
        e->setCursorPosition(0);
        break;
    }
    case WidgetKind::PushButton:
    case WidgetKind::CheckBox: {
        auto* b = static_cast<QAbstractButton*>(w);
        b->setText(text);
        b->setAccessibleName(QString(text).remove(QLatin1Char('&')));
        break;
    }
    case WidgetKind::GroupBox: static_cast<QGroupBox*>(w)->setTitle(text); break;
    case WidgetKind::StaticText: {
        auto* l = static_cast<QLabel*>(w);
        l->setText(DisplayText(text));
        break;
    }
    default: break;
    }
}

} // namespace

namespace platform::backend {

std::string GetText(HWND hwnd) { return TextOf(hwnd).toStdString(); }

void SetText(HWND hwnd, const char* text) { SetTextOf(hwnd, text); }

void SetFont(HWND hwnd, HFONT font)
{
    if (QWidget* w = WidgetOf(hwnd))
        w->setFont(FontFromHandle(font));
}

void SetIcons(HWND hwnd, HICON big, HICON small_)
{
    QWidget* w = WidgetOf(hwnd);
    if (!w)
        return;
    QIcon qi;
    for (HICON h : {big, small_})
        if (h)
            for (const QSize& sz : IconFromHandle(h).availableSizes())
                qi.addPixmap(IconFromHandle(h).pixmap(sz));
    w->setWindowIcon(qi);
}

void SetDefaultCursor(HWND target)
{
    if (QWidget* tw = WidgetOf(target))
        tw->setCursor(Rec(target)->kind == WidgetKind::Edit ? Qt::IBeamCursor : Qt::ArrowCursor);
}

void SystemCommand(HWND hwnd, UINT command)
{
    QWidget* w = WidgetOf(hwnd);
    if (!w)
        return;
    switch (command) {
    case SC_MINIMIZE: w->showMinimized(); break;
    case SC_RESTORE: w->showNormal(); break;
    case SC_MOVE:
        if (QWindow* win = w->windowHandle())
            win->startSystemMove();
        break;
    default: break;
    }
}

LRESULT ControlMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    QWidget* w = WidgetOf(hwnd);
    if (!w)
        return 0;
    switch (message) {
    case EM_SETSEL:
        if (Rec(hwnd)->kind == WidgetKind::Edit) {
            auto* e = static_cast<QLineEdit*>(w);
            int start = int(wParam), end = int(lParam);
            if (start == 0 && end == -1)
                e->selectAll();
            else if (start == -1)
                e->deselect();
            else
                e->setSelection(start, end - start);
        }
        return 0;
    case EM_SETREADONLY:
        if (Rec(hwnd)->kind == WidgetKind::Edit)
            static_cast<QLineEdit*>(w)->setReadOnly(wParam != 0);
        return TRUE;
    case CB_ADDSTRING:
        if (Rec(hwnd)->kind == WidgetKind::ComboBox) {
            auto* c = static_cast<QComboBox*>(w);
            int cur = c->currentIndex();
            c->addItem(FromUtf8(reinterpret_cast<const char*>(lParam)));
            c->setCurrentIndex(cur);
            return c->count() - 1;
        }
        return CB_ERR;
    case CB_GETCOUNT:
        return Rec(hwnd)->kind == WidgetKind::ComboBox ? static_cast<QComboBox*>(w)->count() : 0;
    case CB_GETCURSEL:
        return Rec(hwnd)->kind == WidgetKind::ComboBox ? static_cast<QComboBox*>(w)->currentIndex() : CB_ERR;
    case CB_SETCURSEL:
        if (Rec(hwnd)->kind == WidgetKind::ComboBox) {
            auto* c = static_cast<QComboBox*>(w);
            int i = int(wParam);
            bool valid = i >= 0 && i < c->count();
            c->setCurrentIndex(valid ? i : -1);
            return valid ? i : CB_ERR;
        }
        return CB_ERR;
    case CB_RESETCONTENT:
        if (Rec(hwnd)->kind == WidgetKind::ComboBox)
            static_cast<QComboBox*>(w)->clear();
        return 0;
    case BM_GETCHECK:
        if (Rec(hwnd)->kind == WidgetKind::CheckBox)
            return static_cast<QCheckBox*>(w)->isChecked() ? BST_CHECKED : BST_UNCHECKED;
        return BST_UNCHECKED;
    case BM_SETCHECK:
        if (Rec(hwnd)->kind == WidgetKind::CheckBox)
            static_cast<QCheckBox*>(w)->setChecked(wParam == BST_CHECKED);
        return 0;
    case BM_CLICK:
        if (auto* b = qobject_cast<QAbstractButton*>(w))
            b->click();
        return 0;
    default:
        return 0;
    }
}

} // namespace platform::backend

void CWnd::GetClientRect(RECT* rc) const
{
    if (!rc)
        return;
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
    if (!(flags & SWP_NOSIZE))
        w->setFixedSize(cx, cy);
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
    QSize frame = w->frameGeometry().size().expandedTo(w->size());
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
    BOOL was = w->isVisible();
    w->setVisible(cmd != SW_HIDE);
    return was;
}

BOOL CWnd::IsWindowVisible() const
{
    QWidget* w = WidgetOf(m_hWnd);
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
    BOOL wasDisabled = !w->isEnabled();
    w->setEnabled(enable != 0);
    return wasDisabled;
}

BOOL CWnd::IsIconic() const
{
    QWidget* w = WidgetOf(m_hWnd);
    return w && w->isMinimized();
}
