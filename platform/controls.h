#pragma once
// Standard controls. Each member function sends the control message, so a
// subclass can see it; the toolkit widget behind the handle answers in its
// default processing.

#include <string>
#include <utility>

#include "platform/wnd.h"

class CEdit : public CWnd
{
public:
    void SetSel(int start, int end) { SendMessage(EM_SETSEL, WPARAM(start), LPARAM(end)); }
    BOOL SetReadOnly(BOOL readOnly = TRUE) { return BOOL(SendMessage(EM_SETREADONLY, WPARAM(readOnly))); }
};

class CComboBox : public CWnd
{
public:
    int AddString(const char* text) { return int(SendMessage(CB_ADDSTRING, 0, LPARAM(text))); }
    int GetCount() { return int(SendMessage(CB_GETCOUNT)); }
    int GetCurSel() { return int(SendMessage(CB_GETCURSEL)); }
    int SetCurSel(int index) { return int(SendMessage(CB_SETCURSEL, WPARAM(index))); }
    void ResetContent() { SendMessage(CB_RESETCONTENT); }
};

class CButton : public CWnd
{
public:
    // Creates a push button child window of `parent` at `rect` (client
    // coordinates of the parent) and attaches this object to it. The window
    // is new, so PreSubclassWindow does not run.
    virtual BOOL Create(const char* caption, DWORD style, const RECT& rect, CWnd* parent, UINT id);
    int GetCheck() { return int(SendMessage(BM_GETCHECK)); }
    void SetCheck(int check) { SendMessage(BM_SETCHECK, WPARAM(check)); }
    void Click() { SendMessage(BM_CLICK); }
};

class CStatic : public CWnd
{
};

// The list control in report view: columns, items with sub-item texts and
// data, item states (selection, focus, the check box as state image 1 or 2,
// none with 0). Every member sends the list's own message, so the same code
// drives the system's SysListView32 on Windows and the layer's list on Linux.
// Texts are UTF-8.
class CListCtrl : public CWnd
{
public:
    DWORD SetExtendedStyle(DWORD style) { return DWORD(Send(LVM_SETEXTENDEDLISTVIEWSTYLE, 0, LPARAM(style))); }
    DWORD GetExtendedStyle() const { return DWORD(Send(LVM_GETEXTENDEDLISTVIEWSTYLE)); }

    // A width of -1 leaves the column its default width.
    int InsertColumn(int col, const char* heading, int format = LVCFMT_LEFT, int width = -1)
    {
        LVCOLUMNA c{};
        c.mask = LVCF_TEXT | LVCF_FMT;
        c.fmt = format;
        c.pszText = const_cast<char*>(heading ? heading : "");
        if (width != -1) {
            c.mask |= LVCF_WIDTH;
            c.cx = width;
        }
        return int(Send(LVM_INSERTCOLUMNA, WPARAM(col), LPARAM(&c)));
    }
    // `cx` may be LVSCW_AUTOSIZE (the texts) or LVSCW_AUTOSIZE_USEHEADER
    // (the texts and the heading).
    BOOL SetColumnWidth(int col, int cx) { return BOOL(Send(LVM_SETCOLUMNWIDTH, WPARAM(col), MAKELPARAM(cx, 0))); }
    int GetColumnWidth(int col) const { return int(Send(LVM_GETCOLUMNWIDTH, WPARAM(col))); }

    int InsertItem(int item, const char* text)
    {
        LVITEMA it{};
        it.mask = LVIF_TEXT;
        it.iItem = item;
        it.pszText = const_cast<char*>(text ? text : "");
        return int(Send(LVM_INSERTITEMA, 0, LPARAM(&it)));
    }
    // An item with the members `item.mask` names; its index, -1 when it
    // failed.
    int InsertItem(const LVITEMA& item) { return int(Send(LVM_INSERTITEMA, 0, LPARAM(&item))); }
    BOOL DeleteItem(int item) { return BOOL(Send(LVM_DELETEITEM, WPARAM(item))); }
    BOOL DeleteAllItems() { return BOOL(Send(LVM_DELETEALLITEMS)); }
    int GetItemCount() const { return int(Send(LVM_GETITEMCOUNT)); }
    int GetSelectedCount() const { return int(Send(LVM_GETSELECTEDCOUNT)); }

    BOOL SetItemText(int item, int subItem, const char* text)
    {
        LVITEMA it{};
        it.iSubItem = subItem;
        it.pszText = const_cast<char*>(text ? text : "");
        return BOOL(Send(LVM_SETITEMTEXTA, WPARAM(item), LPARAM(&it)));
    }
    CString GetItemText(int item, int subItem) const
    {
        // Asked again with a larger buffer while the text fills it.
        std::string buffer(256, '\0');
        for (;;) {
            LVITEMA it{};
            it.iSubItem = subItem;
            it.pszText = buffer.data();
            it.cchTextMax = int(buffer.size());
            const int n = int(Send(LVM_GETITEMTEXTA, WPARAM(item), LPARAM(&it)));
            if (n < 0 || std::size_t(n) + 4 < buffer.size()) {
                buffer.resize(n < 0 ? 0 : std::size_t(n));
                return CString(std::move(buffer));
            }
            buffer.assign(buffer.size() * 2, '\0');
        }
    }

    BOOL SetItemData(int item, DWORD_PTR data)
    {
        LVITEMA it{};
        it.mask = LVIF_PARAM;
        it.iItem = item;
        it.lParam = LPARAM(data);
        return BOOL(Send(LVM_SETITEMA, 0, LPARAM(&it)));
    }
    DWORD_PTR GetItemData(int item) const
    {
        LVITEMA it{};
        it.mask = LVIF_PARAM;
        it.iItem = item;
        return Send(LVM_GETITEMA, 0, LPARAM(&it)) ? DWORD_PTR(it.lParam) : 0;
    }

    BOOL SetItemState(int item, UINT state, UINT mask)
    {
        LVITEMA it{};
        it.state = state;
        it.stateMask = mask;
        return BOOL(Send(LVM_SETITEMSTATE, WPARAM(item), LPARAM(&it)));
    }
    UINT GetItemState(int item, UINT mask) const { return UINT(Send(LVM_GETITEMSTATE, WPARAM(item), LPARAM(mask))); }

    // The check box: state image 2 checked, 1 unchecked. A row without a
    // check box (state image 0) reads as unchecked.
    BOOL SetCheck(int item, BOOL check = TRUE)
    {
        return SetItemState(item, INDEXTOSTATEIMAGEMASK(check ? 2 : 1), LVIS_STATEIMAGEMASK);
    }
    BOOL GetCheck(int item) const { return (GetItemState(item, LVIS_STATEIMAGEMASK) >> 12) == 2 ? TRUE : FALSE; }

    // The next item after `start` (-1: from the first) with the states the
    // LVNI_* flags ask for; -1 when there is none.
    int GetNextItem(int start, int flags) const
    {
        return int(Send(LVM_GETNEXTITEM, WPARAM(start), MAKELPARAM(flags, 0)));
    }

    // Orders the items by `compare`, which gets two items' data and `data`.
    BOOL SortItems(PFNLVCOMPARE compare, DWORD_PTR data)
    {
        return BOOL(Send(LVM_SORTITEMS, WPARAM(data), reinterpret_cast<LPARAM>(compare)));
    }
    BOOL EnsureVisible(int item, BOOL partialOK)
    {
        return BOOL(Send(LVM_ENSUREVISIBLE, WPARAM(item), LPARAM(partialOK)));
    }
    // The header's sort arrow on `column` (-1: none), pointing up for an
    // ascending order; the other columns lose theirs.
    void SetSortIndicator(int column, bool ascending);
    // The column the header shows sorted (-1: none) and its direction.
    int GetSortIndicator(bool* ascending) const;

private:
    LRESULT Send(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const
    {
        return const_cast<CListCtrl*>(this)->SendMessage(message, wParam, lParam);
    }
};

// A toolbar-less tooltip window. Tools are rectangles of a window; the tip
// sees the mouse only through the messages relayed to it (TTM_RELAYEVENT), shows
// after the usual delay while relayed moves stay in a tool's rectangle and
// hides when they leave it or a button goes down.
#ifndef _WIN32
inline constexpr UINT TTM_ACTIVATE = WM_USER + 1;
inline constexpr UINT TTM_RELAYEVENT = WM_USER + 7;
#endif

class CToolTipCtrl : public CWnd
{
public:
    CToolTipCtrl();
    ~CToolTipCtrl() override;
    BOOL Create(CWnd* parent, DWORD style = 0);
    BOOL AddTool(CWnd* wnd, const char* text, const RECT* rect, UINT_PTR toolId);
    void SetToolRect(CWnd* wnd, UINT_PTR toolId, const RECT* rect);
    void UpdateTipText(const char* text, CWnd* wnd, UINT_PTR toolId);
    void Activate(BOOL activate) { SendMessage(TTM_ACTIVATE, WPARAM(activate)); }
    void RelayEvent(MSG* msg) { SendMessage(TTM_RELAYEVENT, 0, LPARAM(msg)); }
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    // A tool's text, and the tip on screen. Kept for the tests alone: they
    // prove through these which text each tool carries and when the tip
    // shows, which no product path reads back.
    CString GetToolText(CWnd* wnd, UINT_PTR toolId) const;
    bool IsTipShown() const;
    CString ShownText() const;

private:
    struct Impl;
    Impl* m_impl;
};

// A menu handle wrapper: the system menu of a dialog.
class CMenu
{
public:
    explicit CMenu(HMENU h) : m_hMenu(h) {}
    BOOL AppendMenu(UINT flags, UINT_PTR id = 0, const char* text = nullptr);
    // The items. Kept for the tests alone: they prove through these what the
    // program appended to the system menu, which no product path reads back.
    int GetMenuItemCount() const;
    UINT GetMenuItemID(int pos) const;
    CString GetMenuString(int pos) const;
    HMENU m_hMenu;
};
#ifndef _WIN32
BOOL AppendMenuA(HMENU menu, UINT flags, UINT_PTR id, const char* text);
#endif
