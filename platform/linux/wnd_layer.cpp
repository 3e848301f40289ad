// CWnd on the layer's own window tree (Linux): binding a CWnd to its handle,
// subclassing, sending and posting, default processing through the backend,
// texts and the window's identity. Nothing here knows a toolkit; the backend
// answers through platform/linux/toolkit.h.
#include "platform/wnd.h"

#include <memory>
#include <string>

#include "platform/app.h"
#include "platform/linux/toolkit.h"
#include "platform/linux/window_tree.h"

CWnd::CWnd() = default;

// The window outlives its object; only the link back is cut. A temporary object is not the
// record's `wnd`, so its end leaves an attached object in place.
CWnd::~CWnd()
{
    if (m_hWnd && IsWindow(m_hWnd)) {
        if (platform::WindowOf(m_hWnd)->wnd == this)
            platform::WindowOf(m_hWnd)->wnd = nullptr;
    }
}

CWnd* CWnd::FromHandle(HWND hwnd)
{
    if (!IsWindow(hwnd))
        return nullptr;
    if (platform::WindowOf(hwnd)->wnd)
        return platform::WindowOf(hwnd)->wnd;
    if (!platform::WindowOf(hwnd)->temp) {
        platform::WindowOf(hwnd)->temp = std::make_unique<CWnd>();
        platform::WindowOf(hwnd)->temp->m_hWnd = hwnd;
    }
    return platform::WindowOf(hwnd)->temp.get();
}

LRESULT CWnd::SendMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    return ::SendMessage(m_hWnd, message, wParam, lParam);
}

BOOL CWnd::PostMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    return ::PostMessage(m_hWnd, message, wParam, lParam);
}

LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    return platform::toolkit::DefaultProcessing(m_hWnd, message, wParam, lParam);
}

// Refuses when this object already has a handle, even the same one, or when another object is
// attached to the window.
BOOL CWnd::SubclassWindow(HWND hwnd)
{
    if (!IsWindow(hwnd) || m_hWnd)
        return FALSE;
    if (platform::WindowOf(hwnd)->wnd && platform::WindowOf(hwnd)->wnd != this)
        return FALSE;
    m_hWnd = hwnd;
    platform::WindowOf(hwnd)->wnd = this;
    // Called once both directions of the link are set, so an override can already use the window.
    PreSubclassWindow();
    return TRUE;
}

// Searches direct children only; with duplicate ids the one created first is taken, and its
// refusal is final.
BOOL CWnd::SubclassDlgItem(UINT id, CWnd* parent)
{
    if (!parent || !IsWindow(parent->m_hWnd))
        return FALSE;
    for (HWND child : platform::WindowOf(parent->m_hWnd)->children)
        if (platform::WindowOf(child)->id == int(id))
            return SubclassWindow(child);
    return FALSE;
}

HWND CWnd::UnsubclassWindow()
{
    HWND h = m_hWnd;
    if (IsWindow(h) && platform::WindowOf(h)->wnd == this)
        platform::WindowOf(h)->wnd = nullptr;
    m_hWnd = nullptr;
    return h;
}

void CWnd::SetWindowText(const char* text)
{
    SendMessage(WM_SETTEXT, 0, LPARAM(text ? text : ""));
}

int CWnd::GetWindowText(char* buffer, int maxCount) const
{
    return int(::SendMessage(m_hWnd, WM_GETTEXT, WPARAM(maxCount), LPARAM(buffer)));
}

int CWnd::GetWindowTextLength() const
{
    return int(::SendMessage(m_hWnd, WM_GETTEXTLENGTH, 0, 0));
}

BOOL CWnd::ModifyStyle(DWORD remove, DWORD add, UINT)
{
    if (!IsWindow(m_hWnd))
        return FALSE;
    DWORD s = GetStyle();
    // A bit in both masks ends up set, as `add` comes last. Removing WS_TABSTOP and adding
    // WS_GROUP turns 0x50010000 into 0x50020000.
    DWORD n = (s & ~remove) | add;
    if (n == s)
        return FALSE;
    SetWindowLong(m_hWnd, GWL_STYLE, LONG(n));
    return TRUE;
}

int CWnd::GetDlgCtrlID() const
{
    return IsWindow(m_hWnd) ? platform::WindowOf(m_hWnd)->id : 0;
}

CWnd* CWnd::GetDlgItem(int id) const
{
    if (!IsWindow(m_hWnd))
        return nullptr;
    for (HWND child : platform::WindowOf(m_hWnd)->children)
        if (platform::WindowOf(child)->id == id)
            return FromHandle(child);
    return nullptr;
}

UINT_PTR CWnd::SetTimer(UINT_PTR id, UINT elapse, void* proc)
{
    return ::SetTimer(m_hWnd, id, elapse, proc);
}

BOOL CWnd::DestroyWindow()
{
    if (!IsWindow(m_hWnd))
        return FALSE;
    // PostNcDestroy runs inside this call and may delete the object, so no member may be touched
    // afterwards.
    platform::DestroyWindowTree(m_hWnd);
    return TRUE;
}
