// Tooltip control, system menu and the small control helpers.
#include <QApplication>
#include <QMenu>
#include <QPushButton>
#include <QTimer>
#include <QToolTip>
#include <QWidget>

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "platform/controls.h"
#include "platform/qt/backend.h"

using namespace platform::qt;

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
    b->setGeometry(QRect(QPoint(rect.left, rect.top) + ClientOrigin(pw),
                         QSize(rect.right - rect.left, rect.bottom - rect.top)));
    b->setFocusPolicy((style & WS_TABSTOP) ? Qt::StrongFocus : Qt::ClickFocus);
    b->setEnabled(!(style & WS_DISABLED));
    b->setVisible(style & WS_VISIBLE);
    HWND h = RegisterWindow(b, parent->m_hWnd, int(id), style | WS_CHILD, 0, WidgetKind::PushButton);
    QObject::connect(b, &QAbstractButton::clicked, [h] { SendNotification(h, BN_CLICKED); });
    m_hWnd = h;
    Rec(h)->wnd = this;
    return TRUE;
}

// ---------------------------------------------------------------------------

namespace platform::backend {

void ShowToolTip(HWND tool, const RECT& area, POINT screenPos, const CString& text)
{
    QWidget* w = WidgetOf(tool);
    if (!w)
        return;
    const QPoint o = ClientOrigin(w);
    const QRect rect(area.left + o.x(), area.top + o.y(), area.right - area.left, area.bottom - area.top);
    QToolTip::showText(QPoint(screenPos.x, screenPos.y) + QPoint(0, 20), QString::fromUtf8(text.GetString()), w, rect);
}

void HideToolTip() { QToolTip::hideText(); }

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

} // namespace platform::backend

// ---------------------------------------------------------------------------

namespace {

struct MenuItem {
    UINT flags;
    UINT_PTR id;
    CString text;
};

// System menus by handle. Like windows, menus get handles counted up from 1
// and never reused, so a menu handle of a window that is gone finds nothing.
struct MenuTable {
    std::map<std::uintptr_t, std::vector<MenuItem>> menus;
    std::map<HWND, std::uintptr_t> ofWindow;
    std::map<std::uintptr_t, std::unique_ptr<CMenu>> wrappers;
    std::uintptr_t nextKey = 1;
};

MenuTable& Menus()
{
    static MenuTable t;
    return t;
}

std::vector<MenuItem>* ItemsOf(HMENU menu)
{
    auto& menus = Menus().menus;
    auto it = menus.find(reinterpret_cast<std::uintptr_t>(menu));
    return it == menus.end() ? nullptr : &it->second;
}

} // namespace

namespace platform::qt {

HMENU SystemMenuOf(HWND hwnd, bool create)
{
    if (!IsWindow(hwnd) || !(Rec(hwnd)->style & WS_SYSMENU))
        return nullptr;
    MenuTable& t = Menus();
    auto it = t.ofWindow.find(hwnd);
    if (it != t.ofWindow.end())
        return reinterpret_cast<HMENU>(it->second);
    if (!create)
        return nullptr;
    const std::uintptr_t key = t.nextKey++;
    t.menus[key] = {{MF_STRING, SC_RESTORE, "Wiederherstellen"},
                    {MF_STRING, SC_MOVE, "Verschieben"},
                    {MF_STRING, SC_MINIMIZE, "Minimieren"},
                    {MF_SEPARATOR, 0, ""},
                    {MF_STRING, SC_CLOSE, "Schließen\tAlt+F4"}};
    t.ofWindow[hwnd] = key;
    return reinterpret_cast<HMENU>(key);
}

void ForgetSystemMenu(HWND hwnd)
{
    MenuTable& t = Menus();
    auto it = t.ofWindow.find(hwnd);
    if (it == t.ofWindow.end())
        return;
    t.menus.erase(it->second);
    t.wrappers.erase(it->second);
    t.ofWindow.erase(it);
}

void ShowSystemMenu(HWND hwnd, const QPoint& globalPos)
{
    HMENU menu = SystemMenuOf(hwnd, true);
    QWidget* w = WidgetOf(hwnd);
    const std::vector<MenuItem>* items = ItemsOf(menu);
    if (!items || !w)
        return;
    QMenu popup(w);
    for (const auto& item : *items) {
        if (item.flags & MF_SEPARATOR) {
            popup.addSeparator();
            continue;
        }
        QString text = QString::fromUtf8(item.text.GetString());
        QString shortcut;
        if (int tab = text.indexOf(QLatin1Char('\t')); tab >= 0) {
            shortcut = text.mid(tab + 1);
            text = text.left(tab);
        }
        QAction* a = popup.addAction(text);
        if (!shortcut.isEmpty())
            a->setShortcut(QKeySequence(shortcut));
        a->setData(QVariant::fromValue<qulonglong>(item.id));
        const UINT cmd = UINT(item.id);
        const bool minimized = w->isMinimized();
        if ((cmd == SC_RESTORE && !minimized) || (cmd == SC_MINIMIZE && minimized) || (item.flags & MF_GRAYED))
            a->setEnabled(false);
    }
    QAction* chosen = popup.exec(globalPos);
    if (chosen && IsWindow(hwnd))
        ::PostMessage(hwnd, WM_SYSCOMMAND, WPARAM(chosen->data().toULongLong()), 0);
}

} // namespace platform::qt

CMenu* CWnd::GetSystemMenu(BOOL) const
{
    HMENU h = SystemMenuOf(m_hWnd, true);
    if (!h)
        return nullptr;
    auto& slot = Menus().wrappers[reinterpret_cast<std::uintptr_t>(h)];
    if (!slot)
        slot = std::make_unique<CMenu>(h);
    return slot.get();
}

BOOL AppendMenuA(HMENU menu, UINT flags, UINT_PTR id, const char* text)
{
    std::vector<MenuItem>* items = ItemsOf(menu);
    if (!items)
        return FALSE;
    items->push_back({flags, id, CString(text)});
    return TRUE;
}

BOOL CMenu::AppendMenu(UINT flags, UINT_PTR id, const char* text) { return AppendMenuA(m_hMenu, flags, id, text); }
int CMenu::GetMenuItemCount() const
{
    const std::vector<MenuItem>* items = ItemsOf(m_hMenu);
    return items ? int(items->size()) : -1;
}
UINT CMenu::GetMenuItemID(int pos) const
{
    const std::vector<MenuItem>* items = ItemsOf(m_hMenu);
    if (!items || pos < 0 || std::size_t(pos) >= items->size())
        return UINT(-1);
    return UINT((*items)[std::size_t(pos)].id);
}
CString CMenu::GetMenuString(int pos) const
{
    const std::vector<MenuItem>* items = ItemsOf(m_hMenu);
    if (!items || pos < 0 || std::size_t(pos) >= items->size())
        return {};
    return (*items)[std::size_t(pos)].text;
}
