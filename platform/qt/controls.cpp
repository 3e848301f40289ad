// Tooltip control, system menu and the small control helpers.
#include <QApplication>
#include <QMenu>
#include <QPushButton>
#include <QTimer>
#include <QToolTip>
#include <QWidget>

#include <vector>

#include "platform/controls.h"
#include "platform/qt/backend.h"
#include "platform/qt/list_view.h"

using namespace platform::qt;

// Changes nothing and returns FALSE when this object already has a window or the parent has none.
// The order matters: the widget is made and shaped first, registering it yields the handle, and
// the click handler and this object are then tied to that handle.
BOOL CButton::Create(const char* caption, DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    QWidget* pw = parent ? WidgetOf(parent->m_hWnd) : nullptr;
    if (m_hWnd || !pw)
        return FALSE;
    const QString text = QString::fromUtf8(caption ? caption : "");
    auto* b = new QPushButton(text, pw);
    b->setAutoDefault(false);
    b->setProperty("zalvimoText", text);
    b->setAccessibleName(QString(text).remove(QLatin1Char('&')));
    b->setFont(FontFromHandle(Rec(parent->m_hWnd)->font));
    // The rectangle is in the parent's client coordinates, while Qt places a child from the parent
    // widget's corner, so the client origin is added. Left 10 and right 90 give a width of 80.
    b->setGeometry(
        QRect(QPoint(rect.left, rect.top) + ClientOrigin(pw), QSize(rect.right - rect.left, rect.bottom - rect.top)));
    b->setFocusPolicy((style & WS_TABSTOP) ? Qt::StrongFocus : Qt::ClickFocus);
    b->setEnabled(!(style & WS_DISABLED));
    b->setVisible(style & WS_VISIBLE);
    HWND h = RegisterWindow(b, parent->m_hWnd, int(id), style | WS_CHILD, 0, WidgetKind::PushButton);
    // Captures the handle, not the object, so the connection itself holds no pointer to this
    // CButton.
    QObject::connect(b, &QAbstractButton::clicked, [h] { SendNotification(h, BN_CLICKED); });
    m_hWnd = h;
    Rec(h)->wnd = this;
    return TRUE;
}

// The sort arrow is the view's own header indicator (drawn by the list's
// style so that up means ascending).
void CListCtrl::SetSortIndicator(int column, bool ascending)
{
    if (auto* list = qobject_cast<platform::ListViewWidget*>(WidgetOf(m_hWnd)))
        list->SetSortIndicator(column, ascending);
}

// Gives -1 when no list view is behind the handle; `ascending` is then left unwritten.
int CListCtrl::GetSortIndicator(bool* ascending) const
{
    const auto* list = qobject_cast<const platform::ListViewWidget*>(WidgetOf(m_hWnd));
    return list ? list->SortIndicator(ascending) : -1;
}

// ---------------------------------------------------------------------------

namespace platform::toolkit
{

// A tip shows this far below the mouse, clear of the pointer's shape.
constexpr int kTipOffsetBelowCursor = 20;

void ShowToolTip(HWND tool, const RECT& area, POINT screenPos, const CString& text)
{
    QWidget* w = WidgetOf(tool);
    if (!w)
        return;
    const QPoint o = ClientOrigin(w);
    // Qt takes this area in widget coordinates and hides the tip once the mouse leaves it; the
    // tip's position stays in screen coordinates.
    const QRect rect(area.left + o.x(), area.top + o.y(), area.right - area.left, area.bottom - area.top);
    QToolTip::showText(QPoint(screenPos.x, screenPos.y) + QPoint(0, kTipOffsetBelowCursor),
                       QString::fromUtf8(text.GetString()), w, rect);
}

void HideToolTip()
{
    QToolTip::hideText();
}

HWND CreateToolTipWindow(HWND owner)
{
    QWidget* parent = WidgetOf(owner);
    if (!parent)
        return nullptr;
    // The tip window itself is the toolkit's; this handle carries the
    // control's state and goes with its owner.
    auto* holder = new QWidget(parent);
    holder->hide();
    holder->setAttribute(Qt::WA_TransparentForMouseEvents);
    return platform::qt::RegisterWindow(holder, owner, 0, WS_POPUP, 0, WidgetKind::ToolTip);
}

} // namespace platform::toolkit

// ---------------------------------------------------------------------------

namespace platform::toolkit
{

UINT_PTR TrackPopupMenu(HWND owner, const std::vector<PopupItem>& items, POINT screenPos)
{
    QWidget* w = WidgetOf(owner);
    if (!w)
        return 0;
    QMenu popup(w);
    for (const auto& item : items) {
        if (item.separator) {
            popup.addSeparator();
            continue;
        }
        QString text = QString::fromUtf8(item.text.GetString());
        QString shortcut;
        // "Copy\tCtrl+C" splits at the first tab into the label "Copy" and the shortcut "Ctrl+C";
        // without a tab the whole text is the label.
        if (int tab = text.indexOf(QLatin1Char('\t')); tab >= 0) {
            shortcut = text.mid(tab + 1);
            text = text.left(tab);
        }
        QAction* a = popup.addAction(text);
        if (!shortcut.isEmpty())
            a->setShortcut(QKeySequence(shortcut));
        a->setData(QVariant::fromValue<qulonglong>(item.id));
        a->setEnabled(item.enabled);
    }
    // Blocks until the menu closes. The chosen action belongs to `popup`, which is destroyed on
    // return, so its id is read out here. Dismissing the menu gives 0, so an item with id 0 would
    // look the same.
    QAction* chosen = popup.exec(QPoint(screenPos.x, screenPos.y));
    return chosen ? UINT_PTR(chosen->data().toULongLong()) : 0;
}

} // namespace platform::toolkit
