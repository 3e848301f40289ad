// Controls on Windows: buttons the program creates itself, the common
// controls' tooltip, and menus (the system menu with the program's items).
#include "platform/controls.h"

#include <map>
#include <memory>
#include <string>

#include "platform/win32/attach.h"
#include "platform/win32/wide.h"

using platform::win32::Narrow;
using platform::win32::Widen;

BOOL CButton::Create(const char* caption, DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    // An object that already has a window is refused, so one button never stands for two windows.
    if (m_hWnd || !parent || !::IsWindow(parent->m_hWnd))
        return FALSE;
    // The rectangle holds edges while the system wants a size, hence the subtractions. For a child
    // window the menu argument carries the control id.
    HWND h = ::CreateWindowExW(0, L"BUTTON", Widen(caption).c_str(), style | WS_CHILD, rect.left, rect.top,
                               rect.right - rect.left, rect.bottom - rect.top, parent->m_hWnd,
                               reinterpret_cast<HMENU>(UINT_PTR(id)), platform::win32::Instance(), nullptr);
    if (!h)
        return FALSE;
    // A new control starts with the system font, so it is given the parent's; no redraw is
    // requested.
    if (HFONT font = parent->GetFont())
        ::SendMessageW(h, WM_SETFONT, WPARAM(font), FALSE);
    return SubclassWindow(h);
}

// The sort arrow is the header's format (HDF_SORTUP, HDF_SORTDOWN).
void CListCtrl::SetSortIndicator(int column, bool ascending)
{
    // Each column is visited, not just the requested one, so the arrow leaves the column that had
    // it before. A column number that matches none, such as -1, clears the arrow everywhere.
    // Without a header the count is 0 and nothing happens.
    const HWND header = reinterpret_cast<HWND>(::SendMessageW(m_hWnd, LVM_GETHEADER, 0, 0));
    const int count = header ? int(::SendMessageW(header, HDM_GETITEMCOUNT, 0, 0)) : 0;
    for (int i = 0; i < count; ++i) {
        HDITEMW item{};
        item.mask = HDI_FORMAT;
        if (!::SendMessageW(header, HDM_GETITEMW, WPARAM(i), LPARAM(&item)))
            continue;
        const int before = item.fmt;
        // Both arrow bits go before one is set, so a column never carries two; the other format
        // bits, such as the alignment, are kept.
        item.fmt &= ~(HDF_SORTUP | HDF_SORTDOWN);
        if (i == column)
            item.fmt |= ascending ? HDF_SORTUP : HDF_SORTDOWN;
        if (item.fmt != before)
            ::SendMessageW(header, HDM_SETITEMW, WPARAM(i), LPARAM(&item));
    }
}

// Reads the state back from the header itself, so there is no copy to keep in step. The first
// column with an arrow wins; without one the result is -1 and `ascending`, which may be null, is
// left untouched.
int CListCtrl::GetSortIndicator(bool* ascending) const
{
    const HWND header = reinterpret_cast<HWND>(::SendMessageW(m_hWnd, LVM_GETHEADER, 0, 0));
    const int count = header ? int(::SendMessageW(header, HDM_GETITEMCOUNT, 0, 0)) : 0;
    for (int i = 0; i < count; ++i) {
        HDITEMW item{};
        item.mask = HDI_FORMAT;
        if (::SendMessageW(header, HDM_GETITEMW, WPARAM(i), LPARAM(&item)) &&
            (item.fmt & (HDF_SORTUP | HDF_SORTDOWN))) {
            if (ascending)
                *ascending = (item.fmt & HDF_SORTUP) != 0;
            return i;
        }
    }
    return -1;
}

// The tooltip is the common controls' own; what the layer keeps is whether
// it is active (the program asks).
struct CToolTipCtrl::Impl {
    // Starts true because a new tooltip control is active; DefWindowProc changes it on
    // TTM_ACTIVATE.
    bool active = true;
};

CToolTipCtrl::CToolTipCtrl() : m_impl(new Impl) {}

CToolTipCtrl::~CToolTipCtrl()
{
    // The window goes first, while m_impl is still there for DefWindowProc, which may be handed
    // messages during the destruction.
    DestroyWindow();
    delete m_impl;
}

namespace
{

// The control knows a tool by the pair of window and id, so the calls that change or read a tool
// must fill in the same pair it was added with.
TOOLINFOW ToolInfo(HWND owner, HWND tool, UINT_PTR id)
{
    TOOLINFOW ti{};
    ti.cbSize = sizeof(ti);
    ti.hwnd = tool;
    ti.uId = id;
    (void)owner;
    return ti;
}

} // namespace

BOOL CToolTipCtrl::Create(CWnd* parent, DWORD style)
{
    if (m_hWnd || !parent || !::IsWindow(parent->m_hWnd))
        return FALSE;
    HWND h = ::CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP | style, CW_USEDEFAULT,
                               CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, parent->m_hWnd, nullptr,
                               platform::win32::Instance(), nullptr);
    if (!h)
        return FALSE;
    // A tooltip window that could not be attached is destroyed again, so none is left behind
    // without its object.
    if (!SubclassWindow(h)) {
        ::DestroyWindow(h);
        return FALSE;
    }
    return TRUE;
}

BOOL CToolTipCtrl::AddTool(CWnd* wnd, const char* text, const RECT* rect, UINT_PTR toolId)
{
    if (!m_hWnd || !wnd)
        return FALSE;
    // Must outlive the messages below, since lpszText points into it.
    std::wstring wide = Widen(text);
    TOOLINFOW ti = ToolInfo(m_hWnd, wnd->m_hWnd, toolId);
    if (rect) {
        ti.rect = *rect;
    } else {
        // Without an area the whole window is the tool: the flag makes the control read uId as a
        // window handle, which therefore takes the place of toolId.
        ti.uFlags = TTF_IDISHWND;
        ti.uId = reinterpret_cast<UINT_PTR>(wnd->m_hWnd);
    }
    // Adding a tool that is there already replaces its text and area. The
    // question carries no text buffer: the control would copy the tool's
    // old text into it, whatever its length.
    TOOLINFOW existing = ti;
    existing.lpszText = nullptr;
    if (::SendMessageW(m_hWnd, TTM_GETTOOLINFOW, 0, LPARAM(&existing))) {
        existing.lpszText = wide.data();
        // The query has overwritten the area with the tool's old one, so the new one is put back
        // before the tool is set.
        if (rect)
            existing.rect = *rect;
        ::SendMessageW(m_hWnd, TTM_SETTOOLINFOW, 0, LPARAM(&existing));
        return TRUE;
    }
    ti.lpszText = wide.data();
    return BOOL(::SendMessageW(m_hWnd, TTM_ADDTOOLW, 0, LPARAM(&ti)));
}

void CToolTipCtrl::SetToolRect(CWnd* wnd, UINT_PTR toolId, const RECT* rect)
{
    if (!m_hWnd || !wnd || !rect)
        return;
    TOOLINFOW ti = ToolInfo(m_hWnd, wnd->m_hWnd, toolId);
    ti.rect = *rect;
    ::SendMessageW(m_hWnd, TTM_NEWTOOLRECTW, 0, LPARAM(&ti));
}

void CToolTipCtrl::UpdateTipText(const char* text, CWnd* wnd, UINT_PTR toolId)
{
    if (!m_hWnd || !wnd)
        return;
    std::wstring wide = Widen(text);
    TOOLINFOW ti = ToolInfo(m_hWnd, wnd->m_hWnd, toolId);
    ti.lpszText = wide.data();
    ::SendMessageW(m_hWnd, TTM_UPDATETIPTEXTW, 0, LPARAM(&ti));
}

CString CToolTipCtrl::GetToolText(CWnd* wnd, UINT_PTR toolId) const
{
    if (!m_hWnd || !wnd)
        return {};
    // The control copies at most 80 characters unless asked with a buffer;
    // TTM_GETTEXTW takes the buffer's size in wParam.
    std::wstring buffer(1024, L'\0');
    TOOLINFOW ti = ToolInfo(m_hWnd, wnd->m_hWnd, toolId);
    ti.lpszText = buffer.data();
    ::SendMessageW(m_hWnd, TTM_GETTEXTW, WPARAM(buffer.size()), LPARAM(&ti));
    if (!ti.lpszText)
        return {};
    // The view ends at the first terminator, so the zeros filling the rest of the buffer stay out
    // of the result.
    return CString(Narrow(std::wstring_view(ti.lpszText)));
}

bool CToolTipCtrl::IsTipShown() const
{
    // Tells whether the tip is on screen now, which differs from being active: an active tooltip
    // stays hidden until the pointer rests on a tool.
    return m_hWnd && ::IsWindowVisible(m_hWnd);
}

CString CToolTipCtrl::ShownText() const
{
    if (!IsTipShown())
        return {};
    std::wstring buffer(1024, L'\0');
    // No window or id is filled in, because the control itself answers with the tool it is
    // showing.
    TOOLINFOW ti{};
    ti.cbSize = sizeof(ti);
    ti.lpszText = buffer.data();
    if (!::SendMessageW(m_hWnd, TTM_GETCURRENTTOOLW, 0, LPARAM(&ti)))
        return {};
    return CString(Narrow(std::wstring_view(buffer.c_str())));
}

LRESULT CToolTipCtrl::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // Only notes the new state; the message still goes on below, so the control switches as well.
    if (message == TTM_ACTIVATE)
        m_impl->active = wParam != 0;
    return CWnd::DefWindowProc(message, wParam, lParam);
}

// Menus: the system's own. A CMenu for a system menu lives as long as the
// program (the class library hands out such temporary objects too).
BOOL CMenu::AppendMenu(UINT flags, UINT_PTR id, const char* text)
{
    // With these flags the argument is a bitmap handle or the program's own value, not text, and
    // must pass unconverted.
    if (flags & (MF_BITMAP | MF_OWNERDRAW))
        return ::AppendMenuW(m_hMenu, flags, id, reinterpret_cast<LPCWSTR>(text));
    const std::wstring wide = Widen(text);
    // A null text stays null, as for a separator, and does not become an empty string.
    return ::AppendMenuW(m_hMenu, flags, id, text ? wide.c_str() : nullptr);
}

int CMenu::GetMenuItemCount() const
{
    return ::GetMenuItemCount(m_hMenu);
}

UINT CMenu::GetMenuItemID(int pos) const
{
    return ::GetMenuItemID(m_hMenu, pos);
}

CString CMenu::GetMenuString(int pos) const
{
    // Without a buffer the call returns the length, not counting the terminator. For "Close" that
    // is 5: six characters are allocated, and the second call's count trims the string back to 5.
    const int n = ::GetMenuStringW(m_hMenu, UINT(pos), nullptr, 0, MF_BYPOSITION);
    if (n <= 0)
        return {};
    std::wstring wide(std::size_t(n) + 1, L'\0');
    wide.resize(std::size_t(::GetMenuStringW(m_hMenu, UINT(pos), wide.data(), n + 1, MF_BYPOSITION)));
    return CString(Narrow(wide));
}

CMenu* CWnd::GetSystemMenu(BOOL revert) const
{
    // Holds one CMenu for each menu handle and owns it, so callers must not delete the result, and
    // repeated calls for the same menu get the same object.
    static std::map<HMENU, std::unique_ptr<CMenu>> menus;
    HMENU h = ::GetSystemMenu(m_hWnd, revert);
    // Also the result of a revert: the system then resets the menu and returns no handle.
    if (!h)
        return nullptr;
    auto& slot = menus[h];
    if (!slot)
        slot = std::make_unique<CMenu>(h);
    return slot.get();
}
