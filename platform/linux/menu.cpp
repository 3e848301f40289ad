// System menus: the items of each window's menu, by handles that are counted
// up from 1 and never reused, so the menu handle of a window that is gone
// finds nothing. The popup itself is the backend's.
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "platform/linux/toolkit.h"
#include "platform/controls.h"
#include "platform/resources.h"
#include "platform/linux/window_tree.h"

namespace
{

struct MenuItem {
    UINT flags;
    UINT_PTR id;
    CString text;
};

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

namespace platform
{

HMENU SystemMenuOf(HWND hwnd, bool create)
{
    const WindowRecord* rec = WindowOf(hwnd);
    if (!rec || !(rec->style & WS_SYSMENU))
        return nullptr;
    MenuTable& t = Menus();
    auto it = t.ofWindow.find(hwnd);
    if (it != t.ofWindow.end())
        return reinterpret_cast<HMENU>(it->second);
    if (!create)
        return nullptr;
    const std::uintptr_t key = t.nextKey++;
    t.menus[key] = {{MF_STRING, SC_RESTORE, ProgramText(IDS_SYSMENU_RESTORE)},
                    {MF_STRING, SC_MOVE, ProgramText(IDS_SYSMENU_MOVE)},
                    {MF_STRING, SC_MINIMIZE, ProgramText(IDS_SYSMENU_MINIMIZE)},
                    {MF_SEPARATOR, 0, ""},
                    {MF_STRING, SC_CLOSE, ProgramText(IDS_SYSMENU_CLOSE)}};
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

void ShowSystemMenu(HWND hwnd, POINT screenPos)
{
    const std::vector<MenuItem>* items = ItemsOf(SystemMenuOf(hwnd, true));
    CWnd* wnd = CWnd::FromHandle(hwnd);
    if (!items || !wnd)
        return;
    // Restore only for a minimized window, minimize only for one that is not.
    const bool minimized = wnd->IsIconic() != FALSE;
    std::vector<toolkit::PopupItem> popup;
    for (const MenuItem& item : *items) {
        const UINT cmd = UINT(item.id);
        const bool enabled =
            !((cmd == SC_RESTORE && !minimized) || (cmd == SC_MINIMIZE && minimized) || (item.flags & MF_GRAYED));
        popup.push_back({(item.flags & MF_SEPARATOR) != 0, item.id, item.text, enabled});
    }
    const UINT_PTR chosen = toolkit::TrackPopupMenu(hwnd, popup, screenPos);
    if (chosen && IsWindow(hwnd))
        ::PostMessage(hwnd, WM_SYSCOMMAND, WPARAM(chosen), 0);
}

} // namespace platform

CMenu* CWnd::GetSystemMenu(BOOL) const
{
    HMENU h = platform::SystemMenuOf(m_hWnd, true);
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

BOOL CMenu::AppendMenu(UINT flags, UINT_PTR id, const char* text)
{
    return AppendMenuA(m_hMenu, flags, id, text);
}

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
