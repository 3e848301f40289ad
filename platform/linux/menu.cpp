// System menus: the items of each window's menu, by handles that are never
// reused (platform/linux/handle_table.h), so the menu handle of a window that
// is gone finds nothing. The popup itself is the toolkit's.
#include <map>
#include <memory>
#include <vector>

#include "platform/controls.h"
#include "platform/linux/handle_table.h"
#include "platform/linux/toolkit.h"
#include "platform/linux/window_tree.h"
#include "platform/resources.h"

namespace
{

struct MenuItem {
    UINT flags;
    UINT_PTR id;
    CString text;
};

// The wrapper sits behind a pointer, so the CMenu handed to callers keeps its address even if this
// struct is moved.
struct Menu {
    std::vector<MenuItem> items;
    std::unique_ptr<CMenu> wrapper; // made on first use
};

// Both maps change together: SystemMenuOf adds to each, ForgetSystemMenu removes from each.
struct MenuTable {
    platform::HandleTable<HMENU, Menu> menus;
    std::map<HWND, HMENU> ofWindow;
};

MenuTable& Menus()
{
    static MenuTable t;
    return t;
}

std::vector<MenuItem>* ItemsOf(HMENU menu)
{
    Menu* m = Menus().menus.Find(menu);
    return m ? &m->items : nullptr;
}

} // namespace

namespace platform
{

// The style is checked before the lookup, so a window without WS_SYSMENU gets null even if a menu
// was made for it earlier. With create false an existing menu is found but none is made.
HMENU SystemMenuOf(HWND hwnd, bool create)
{
    const WindowRecord* rec = WindowOf(hwnd);
    if (!rec || !(rec->style & WS_SYSMENU))
        return nullptr;
    MenuTable& t = Menus();
    auto it = t.ofWindow.find(hwnd);
    if (it != t.ofWindow.end())
        return it->second;
    if (!create)
        return nullptr;
    Menu menu;
    menu.items = {{MF_STRING, SC_RESTORE, ProgramText(IDS_SYSMENU_RESTORE)},
                  {MF_STRING, SC_MOVE, ProgramText(IDS_SYSMENU_MOVE)},
                  {MF_STRING, SC_MINIMIZE, ProgramText(IDS_SYSMENU_MINIMIZE)},
                  {MF_SEPARATOR, 0, ""},
                  {MF_STRING, SC_CLOSE, ProgramText(IDS_SYSMENU_CLOSE)}};
    const HMENU h = t.menus.Add(std::move(menu));
    t.ofWindow[hwnd] = h;
    return h;
}

// Erasing the entry also destroys its CMenu, so pointers from GetSystemMenu are dead after this
// call.
void ForgetSystemMenu(HWND hwnd)
{
    MenuTable& t = Menus();
    auto it = t.ofWindow.find(hwnd);
    if (it == t.ofWindow.end())
        return;
    t.menus.Erase(it->second);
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
        // For a minimized window Restore is enabled and Minimize greyed, otherwise the reverse.
        // Other items depend on MF_GRAYED alone.
        const bool enabled =
            !((cmd == SC_RESTORE && !minimized) || (cmd == SC_MINIMIZE && minimized) || (item.flags & MF_GRAYED));
        popup.push_back({(item.flags & MF_SEPARATOR) != 0, item.id, item.text, enabled});
    }
    const UINT_PTR chosen = toolkit::TrackPopupMenu(hwnd, popup, screenPos);
    // The window may be destroyed while the popup is open, hence the second check. A choice of 0
    // posts nothing. Appended items arrive as WM_SYSCOMMAND too, with their own id.
    if (chosen && IsWindow(hwnd))
        ::PostMessage(hwnd, WM_SYSCOMMAND, WPARAM(chosen), 0);
}

} // namespace platform

// The argument has no effect: the menu is never reset. The table owns the returned object, so
// callers must not delete it, and repeated calls give the same pointer.
CMenu* CWnd::GetSystemMenu(BOOL) const
{
    HMENU h = platform::SystemMenuOf(m_hWnd, true);
    Menu* menu = Menus().menus.Find(h);
    if (!menu)
        return nullptr;
    if (!menu->wrapper)
        menu->wrapper = std::make_unique<CMenu>(h);
    return menu->wrapper.get();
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

// Separators count, so a new system menu has 5 items; -1 marks an unknown handle, as distinct from
// an empty menu's 0.
int CMenu::GetMenuItemCount() const
{
    const std::vector<MenuItem>* items = ItemsOf(m_hMenu);
    return items ? int(items->size()) : -1;
}

// Positions start at 0: in a new system menu 4 gives SC_CLOSE and 3, the separator, gives 0.
// UINT(-1) means no such item or menu.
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
