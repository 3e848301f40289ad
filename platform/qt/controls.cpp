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

struct CToolTipCtrl::Impl {
    struct Tool {
        HWND wnd;
        UINT_PTR id;
        RECT rect;
        CString text;
    };
    std::vector<Tool> tools;
    bool active = false;
    QTimer delay;
    int current = -1;      // tool under the last relayed move
    bool shown = false;
    QPoint globalPos;

    Tool* Find(HWND wnd, UINT_PTR id)
    {
        for (auto& t : tools)
            if (t.wnd == wnd && t.id == id)
                return &t;
        return nullptr;
    }
    void Hide()
    {
        delay.stop();
        if (shown)
            QToolTip::hideText();
        shown = false;
        current = -1;
    }
    void Show()
    {
        if (current < 0 || std::size_t(current) >= tools.size())
            return;
        const Tool& t = tools[std::size_t(current)];
        QWidget* w = WidgetOf(t.wnd);
        if (!w || t.text.IsEmpty())
            return;
        QPoint o = ClientOrigin(w);
        QRect area(t.rect.left + o.x(), t.rect.top + o.y(), t.rect.right - t.rect.left, t.rect.bottom - t.rect.top);
        QToolTip::showText(globalPos + QPoint(0, 20), QString::fromUtf8(t.text.GetString()), w, area);
        shown = true;
    }
};

CToolTipCtrl::CToolTipCtrl() : m_impl(new Impl)
{
    m_impl->delay.setSingleShot(true);
    m_impl->delay.setInterval(500);
    QObject::connect(&m_impl->delay, &QTimer::timeout, [impl = m_impl] { impl->Show(); });
}

CToolTipCtrl::~CToolTipCtrl()
{
    m_impl->Hide();
    DestroyWindow();
    delete m_impl;
}

BOOL CToolTipCtrl::Create(CWnd* parent, DWORD)
{
    if (m_hWnd || !parent || !IsWindow(parent->m_hWnd))
        return FALSE;
    // The tip window itself is the toolkit's; this handle carries the
    // control's state and goes with its owner.
    auto* holder = new QWidget(WidgetOf(parent->m_hWnd));
    holder->hide();
    holder->setAttribute(Qt::WA_TransparentForMouseEvents);
    HWND h = RegisterWindow(holder, parent->m_hWnd, 0, WS_POPUP, 0, WidgetKind::ToolTip);
    return SubclassWindow(h);
}

BOOL CToolTipCtrl::AddTool(CWnd* wnd, const char* text, const RECT* rect, UINT_PTR toolId)
{
    if (!wnd)
        return FALSE;
    RECT r = rect ? *rect : RECT{};
    if (Impl::Tool* t = m_impl->Find(wnd->m_hWnd, toolId)) {
        t->rect = r;
        t->text = text;
        return TRUE;
    }
    m_impl->tools.push_back({wnd->m_hWnd, toolId, r, CString(text)});
    return TRUE;
}

void CToolTipCtrl::SetToolRect(CWnd* wnd, UINT_PTR toolId, const RECT* rect)
{
    if (Impl::Tool* t = m_impl->Find(wnd ? wnd->m_hWnd : nullptr, toolId); t && rect)
        t->rect = *rect;
}

void CToolTipCtrl::UpdateTipText(const char* text, CWnd* wnd, UINT_PTR toolId)
{
    Impl::Tool* t = m_impl->Find(wnd ? wnd->m_hWnd : nullptr, toolId);
    if (!t)
        return;
    t->text = text;
    if (m_impl->shown && m_impl->current >= 0 && &m_impl->tools[std::size_t(m_impl->current)] == t) {
        if (t->text.IsEmpty())
            m_impl->Hide();
        else
            m_impl->Show();
    }
}

CString CToolTipCtrl::GetToolText(CWnd* wnd, UINT_PTR toolId) const
{
    Impl::Tool* t = m_impl->Find(wnd ? wnd->m_hWnd : nullptr, toolId);
    return t ? t->text : CString();
}

bool CToolTipCtrl::IsTipShown() const { return m_impl->shown; }

CString CToolTipCtrl::ShownText() const
{
    if (!m_impl->shown || m_impl->current < 0)
        return {};
    return m_impl->tools[std::size_t(m_impl->current)].text;
}

bool CToolTipCtrl::IsActive() const { return m_impl->active; }

LRESULT CToolTipCtrl::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case TTM_ACTIVATE:
        m_impl->active = wParam != 0;
        if (!m_impl->active)
            m_impl->Hide();
        return 0;
    case TTM_RELAYEVENT: {
        const MSG* msg = reinterpret_cast<const MSG*>(lParam);
        if (!msg || !m_impl->active)
            return 0;
        switch (msg->message) {
        case WM_MOUSEMOVE: {
            POINT pt{GET_X_LPARAM(msg->lParam), GET_Y_LPARAM(msg->lParam)};
            int hit = -1;
            for (std::size_t i = 0; i < m_impl->tools.size(); ++i)
                if (m_impl->tools[i].wnd == msg->hwnd && PtInRect(&m_impl->tools[i].rect, pt))
                    hit = int(i);
            if (hit < 0) {
                m_impl->Hide();
                return 0;
            }
            m_impl->globalPos = QPoint(msg->pt.x, msg->pt.y);
            if (hit != m_impl->current) {
                m_impl->Hide();
                m_impl->current = hit;
                m_impl->delay.start();
            } else if (!m_impl->shown && !m_impl->delay.isActive()) {
                m_impl->delay.start();
            }
            return 0;
        }
        case WM_LBUTTONDOWN:
        case WM_RBUTTONDOWN:
        case WM_MBUTTONDOWN:
        case WM_MOUSELEAVE:
            m_impl->Hide();
            return 0;
        default:
            return 0;
        }
    }
    default:
        return CWnd::DefWindowProc(message, wParam, lParam);
    }
}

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
