#pragma once
// Standard controls. Each member function sends the control message, so a
// subclass can see it; the toolkit widget behind the handle answers in its
// default processing.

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
