// CWnd on Windows: a CWnd is attached to a real window by subclassing it.
// The system's messages reach the CWnd's message map through
// LayerWindowProc; what the map leaves goes to the procedure the window had
// before (the system's control, or the dialog manager). A control's
// WM_COMMAND notification is first offered to the control itself as
// OCM_COMMAND, so a control class can handle its own clicks.
#include "platform/wnd.h"

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/app.h"
#include "platform/resources.h"
#include "platform/win32/attach.h"
#include "platform/win32/text_fit.h"
#include "platform/win32/wide.h"

using platform::win32::Narrow;
using platform::win32::Widen;

namespace
{

// A window whose procedure is LayerWindowProc. When a CWnd lets go of it
// while another procedure was put above the layer's, the layer's procedure
// stays in the chain and the entry stays with no CWnd: the messages pass on
// to the previous procedure until the window is gone or a CWnd takes it again.
struct Attachment {
    CWnd* wnd = nullptr; // null once let go while another subclass sits above
    WNDPROC previous = nullptr;
};

std::map<HWND, Attachment>& Attached()
{
    static std::map<HWND, Attachment> table;
    return table;
}

// Temporary CWnds for windows nobody attached to (FromHandle on a plain
// control). They are dropped once their window is gone.
std::map<HWND, std::unique_ptr<CWnd>>& Temporary()
{
    static std::map<HWND, std::unique_ptr<CWnd>> table;
    return table;
}

// A list asks its parent for an item's tip in UTF-16 (LVN_GETINFOTIPW); the
// program answers the UTF-8 form (LVN_GETINFOTIPA), as on Linux. The tip is
// cut to the list's buffer before a character, never inside one.
LRESULT InfoTipInUtf8(CWnd* wnd, WPARAM wParam, NMLVGETINFOTIPW* wide)
{
    std::string text = wide->pszText ? Narrow(wide->pszText) : std::string();
    // Room for every UTF-16 unit the list takes as up to three UTF-8 bytes.
    text.resize(std::max<std::size_t>(text.size(), std::size_t(std::max(wide->cchTextMax, 1)) * 3 + 1), '\0');
    NMLVGETINFOTIPA narrow{};
    narrow.hdr = wide->hdr;
    narrow.hdr.code = UINT(LVN_GETINFOTIPA);
    narrow.dwFlags = wide->dwFlags;
    narrow.pszText = text.data();
    narrow.cchTextMax = int(text.size());
    narrow.iItem = wide->iItem;
    narrow.iSubItem = wide->iSubItem;
    narrow.lParam = wide->lParam;
    const LRESULT result = wnd->WindowProc(WM_NOTIFY, wParam, reinterpret_cast<LPARAM>(&narrow));
    if (wide->pszText && wide->cchTextMax > 0) {
        std::wstring answer = Widen(narrow.pszText);
        std::size_t n = std::min(answer.size(), std::size_t(wide->cchTextMax - 1));
        if (n > 0 && n < answer.size() && answer[n - 1] >= 0xD800 && answer[n - 1] <= 0xDBFF)
            --n; // not half a surrogate pair
        answer.copy(wide->pszText, n);
        wide->pszText[n] = L'\0';
    }
    return result;
}

LRESULT CALLBACK LayerWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto it = Attached().find(hwnd);
    if (it == Attached().end())
        return ::DefWindowProcW(hwnd, message, wParam, lParam);
    CWnd* wnd = it->second.wnd;
    if (!wnd) {
        const WNDPROC previous = it->second.previous;
        if (message == WM_NCDESTROY)
            Attached().erase(it);
        return ::CallWindowProcW(previous, hwnd, message, wParam, lParam);
    }
    if (message == WM_COMMAND && lParam) {
        // A control's notification: the control's own class hears it first.
        HWND control = reinterpret_cast<HWND>(lParam);
        if (control != hwnd && platform::win32::AttachedTo(control) && ::IsChild(hwnd, control) &&
            ::SendMessageW(control, OCM_COMMAND, wParam, lParam))
            return 0;
        if (!::IsWindow(hwnd) || !platform::win32::AttachedTo(hwnd))
            return 0;
    }
    if (message == WM_NOTIFY && lParam && reinterpret_cast<const NMHDR*>(lParam)->code == UINT(LVN_GETINFOTIPW))
        return InfoTipInUtf8(wnd, wParam, reinterpret_cast<NMLVGETINFOTIPW*>(lParam));
    if (message == WM_NCDESTROY) {
        const LRESULT result = wnd->WindowProc(message, wParam, lParam);
        // The window is gone: its entry goes whatever sits above the layer.
        Attached().erase(hwnd);
        wnd->m_hWnd = nullptr;
        wnd->PostNcDestroy();
        return result;
    }
    return wnd->WindowProc(message, wParam, lParam);
}

// Whether the message carries a text in lParam (sent) or fills one (read).
bool SendsText(UINT message)
{
    switch (message) {
    case WM_SETTEXT:
    case CB_ADDSTRING:
    case CB_INSERTSTRING:
    case CB_FINDSTRING:
    case CB_FINDSTRINGEXACT:
    case CB_SELECTSTRING:
    case EM_REPLACESEL:
        return true;
    default:
        return false;
    }
}

// The wide text of a combo box's item; false for no such item.
bool ComboItemText(HWND hwnd, WPARAM index, std::wstring* wide)
{
    const LRESULT n = ::SendMessageW(hwnd, CB_GETLBTEXTLEN, index, 0);
    if (n == CB_ERR)
        return false;
    wide->assign(std::size_t(n) + 1, L'\0');
    const LRESULT got = ::SendMessageW(hwnd, CB_GETLBTEXT, index, reinterpret_cast<LPARAM>(wide->data()));
    wide->resize(got == CB_ERR ? 0 : std::size_t(got));
    return got != CB_ERR;
}

// The list's messages that carry an LVITEMA or LVCOLUMNA with UTF-8 text:
// the system's list gets their wide form, and texts it hands back come back
// as UTF-8 cut to the caller's buffer (never inside a character).
UINT WideListMessage(UINT message)
{
    switch (message) {
    case LVM_INSERTITEMA:
        return LVM_INSERTITEMW;
    case LVM_SETITEMA:
        return LVM_SETITEMW;
    case LVM_GETITEMA:
        return LVM_GETITEMW;
    case LVM_SETITEMTEXTA:
        return LVM_SETITEMTEXTW;
    case LVM_GETITEMTEXTA:
        return LVM_GETITEMTEXTW;
    case LVM_INSERTCOLUMNA:
        return LVM_INSERTCOLUMNW;
    case LVM_SETCOLUMNA:
        return LVM_SETCOLUMNW;
    case LVM_GETCOLUMNA:
        return LVM_GETCOLUMNW;
    default:
        return 0;
    }
}

int CopyUtf8Out(const std::string& text, char* out, int max)
{
    if (!out || max <= 0)
        return 0;
    std::size_t n = std::min(text.size(), std::size_t(max - 1));
    if (n < text.size())
        while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80)
            --n;
    text.copy(out, n);
    out[n] = '\0';
    return int(n);
}

// A wide text the list writes into a buffer, read with a buffer that grows
// until the text fits. `send` fills the buffer it is given and returns where
// the text ended up (the list may point to a text of its own instead).
template <class Send> std::string ReadListText(Send send)
{
    std::vector<wchar_t> buffer(256);
    for (;;) {
        buffer.assign(buffer.size(), L'\0');
        const wchar_t* text = send(buffer.data(), int(buffer.size()));
        const std::wstring_view wide = text ? std::wstring_view(text) : std::wstring_view();
        if (text != buffer.data() || wide.size() + 1 < buffer.size())
            return Narrow(wide);
        buffer.resize(buffer.size() * 2);
    }
}

LRESULT SendListItem(HWND hwnd, UINT message, WPARAM wParam, LVITEMA* a)
{
    const UINT wideMessage = WideListMessage(message);
    LVITEMW w{};
    w.mask = a->mask;
    w.iItem = a->iItem;
    w.iSubItem = a->iSubItem;
    w.state = a->state;
    w.stateMask = a->stateMask;
    w.iImage = a->iImage;
    w.lParam = a->lParam;
    w.iIndent = a->iIndent;
    const bool textOnly = message == LVM_SETITEMTEXTA || message == LVM_GETITEMTEXTA;
    const bool withText = textOnly || (a->mask & LVIF_TEXT);
    LRESULT result = 0;
    if (message == LVM_GETITEMA || message == LVM_GETITEMTEXTA) {
        std::string text;
        if (withText) {
            text = ReadListText([&](wchar_t* buffer, int size) -> const wchar_t* {
                w.pszText = buffer;
                w.cchTextMax = size;
                result = ::SendMessageW(hwnd, wideMessage, wParam, reinterpret_cast<LPARAM>(&w));
                return w.pszText;
            });
        } else {
            result = ::SendMessageW(hwnd, wideMessage, wParam, reinterpret_cast<LPARAM>(&w));
        }
        if (message == LVM_GETITEMA) {
            a->state = w.state;
            a->lParam = w.lParam;
            a->iImage = w.iImage;
            a->iIndent = w.iIndent;
        }
        if (withText) {
            const int n = CopyUtf8Out(text, a->pszText, a->cchTextMax);
            if (message == LVM_GETITEMTEXTA)
                result = n;
        }
        return result;
    }
    std::wstring wide;
    if (withText) {
        wide = Widen(a->pszText);
        w.pszText = wide.data();
    }
    return ::SendMessageW(hwnd, wideMessage, wParam, reinterpret_cast<LPARAM>(&w));
}

LRESULT SendListColumn(HWND hwnd, UINT message, WPARAM wParam, LVCOLUMNA* a)
{
    const UINT wideMessage = WideListMessage(message);
    LVCOLUMNW w{};
    w.mask = a->mask;
    w.fmt = a->fmt;
    w.cx = a->cx;
    w.iSubItem = a->iSubItem;
    w.iImage = a->iImage;
    w.iOrder = a->iOrder;
    if (message == LVM_GETCOLUMNA) {
        LRESULT result = 0;
        std::string text;
        if (a->mask & LVCF_TEXT)
            text = ReadListText([&](wchar_t* buffer, int size) -> const wchar_t* {
                w.pszText = buffer;
                w.cchTextMax = size;
                result = ::SendMessageW(hwnd, wideMessage, wParam, reinterpret_cast<LPARAM>(&w));
                return w.pszText;
            });
        else
            result = ::SendMessageW(hwnd, wideMessage, wParam, reinterpret_cast<LPARAM>(&w));
        a->fmt = w.fmt;
        a->cx = w.cx;
        a->iSubItem = w.iSubItem;
        a->iImage = w.iImage;
        a->iOrder = w.iOrder;
        if (a->mask & LVCF_TEXT)
            CopyUtf8Out(text, a->pszText, a->cchTextMax);
        return result;
    }
    std::wstring wide;
    if (a->mask & LVCF_TEXT) {
        wide = Widen(a->pszText);
        w.pszText = wide.data();
        // A heading is never cut: its column is at least as wide as its text.
        if ((a->mask & LVCF_WIDTH) && w.cx >= 0)
            w.cx = std::max(w.cx, platform::win32::HeadingWidth(hwnd, wide));
    }
    return ::SendMessageW(hwnd, wideMessage, wParam, reinterpret_cast<LPARAM>(&w));
}

} // namespace

namespace platform::win32
{

HINSTANCE Instance()
{
    return ::GetModuleHandleW(nullptr);
}

bool Attach(HWND hwnd, CWnd* wnd)
{
    if (!::IsWindow(hwnd))
        return false;
    auto it = Attached().find(hwnd);
    if (it != Attached().end()) {
        if (it->second.wnd)
            return it->second.wnd == wnd;
        it->second.wnd = wnd; // the layer's procedure is still in the chain
        Temporary().erase(hwnd);
        return true;
    }
    Attachment a;
    a.wnd = wnd;
    a.previous = reinterpret_cast<WNDPROC>(::GetWindowLongPtrW(hwnd, GWLP_WNDPROC));
    Attached()[hwnd] = a;
    ::SetWindowLongPtrW(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&LayerWindowProc));
    Temporary().erase(hwnd);
    return true;
}

void Detach(HWND hwnd)
{
    auto it = Attached().find(hwnd);
    if (it == Attached().end())
        return;
    if (!::IsWindow(hwnd)) {
        Attached().erase(it);
        return;
    }
    if (reinterpret_cast<WNDPROC>(::GetWindowLongPtrW(hwnd, GWLP_WNDPROC)) != &LayerWindowProc) {
        // Another procedure sits above the layer's and calls it: the layer's
        // stays, and hands every message to the one it replaced.
        it->second.wnd = nullptr;
        return;
    }
    ::SetWindowLongPtrW(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(it->second.previous));
    Attached().erase(it);
}

CWnd* AttachedTo(HWND hwnd)
{
    auto it = Attached().find(hwnd);
    return it == Attached().end() ? nullptr : it->second.wnd;
}

bool PreTranslateInput(MSG* msg)
{
    for (HWND h = msg->hwnd; h && ::IsWindow(h);) {
        if (CWnd* w = AttachedTo(h); w && w->PreTranslateMessage(msg))
            return true;
        if (!::IsWindow(h) || (::GetWindowLongW(h, GWL_STYLE) & WS_CHILD) == 0)
            break;
        h = ::GetParent(h);
    }
    return false;
}

LRESULT CallPrevious(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto it = Attached().find(hwnd);
    if (it == Attached().end() || !it->second.previous)
        return ::DefWindowProcW(hwnd, message, wParam, lParam);
    return ::CallWindowProcW(it->second.previous, hwnd, message, wParam, lParam);
}

LRESULT SendTextAware(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (WideListMessage(message) && lParam) {
        if (message == LVM_INSERTCOLUMNA || message == LVM_SETCOLUMNA || message == LVM_GETCOLUMNA)
            return SendListColumn(hwnd, message, wParam, reinterpret_cast<LVCOLUMNA*>(lParam));
        return SendListItem(hwnd, message, wParam, reinterpret_cast<LVITEMA*>(lParam));
    }
    if (SendsText(message)) {
        const std::wstring wide = Widen(reinterpret_cast<const char*>(lParam));
        return ::SendMessageW(hwnd, message, wParam, reinterpret_cast<LPARAM>(wide.c_str()));
    }
    if (message == WM_GETTEXT || message == CB_GETLBTEXT) {
        // The wide text, handed back as UTF-8 cut to the caller's buffer
        // (WM_GETTEXT: wParam characters with the terminator).
        std::wstring wide;
        if (message == WM_GETTEXT) {
            const int n = ::GetWindowTextLengthW(hwnd);
            wide.assign(std::size_t(n) + 1, L'\0');
            wide.resize(std::size_t(::GetWindowTextW(hwnd, wide.data(), n + 1)));
        } else if (!ComboItemText(hwnd, wParam, &wide)) {
            return CB_ERR;
        }
        std::string text = Narrow(wide);
        char* out = reinterpret_cast<char*>(lParam);
        if (!out)
            return 0;
        if (message == WM_GETTEXT) {
            if (wParam == 0)
                return 0;
            if (text.size() > wParam - 1) {
                // Cut before a character, never inside one.
                std::size_t n = wParam - 1;
                while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80)
                    --n;
                text.resize(n);
            }
        }
        text.copy(out, text.size());
        out[text.size()] = '\0';
        return LRESULT(text.size());
    }
    if (message == CB_GETLBTEXTLEN) {
        // In UTF-8 bytes: the caller sizes the buffer of CB_GETLBTEXT by it.
        std::wstring wide;
        return ComboItemText(hwnd, wParam, &wide) ? LRESULT(Narrow(wide).size()) : CB_ERR;
    }
    if (message == WM_GETTEXTLENGTH) {
        const int n = ::GetWindowTextLengthW(hwnd);
        std::wstring wide(std::size_t(n) + 1, L'\0');
        wide.resize(std::size_t(::GetWindowTextW(hwnd, wide.data(), n + 1)));
        return LRESULT(Narrow(wide).size());
    }
    return ::SendMessageW(hwnd, message, wParam, lParam);
}

} // namespace platform::win32

CWnd::CWnd() = default;

CWnd::~CWnd()
{
    if (m_hWnd && platform::win32::AttachedTo(m_hWnd) == this)
        platform::win32::Detach(m_hWnd);
}

CWnd* CWnd::FromHandle(HWND hwnd)
{
    if (!hwnd || !::IsWindow(hwnd))
        return nullptr;
    if (CWnd* w = platform::win32::AttachedTo(hwnd))
        return w;
    auto& temp = Temporary();
    for (auto it = temp.begin(); it != temp.end();)
        it = ::IsWindow(it->first) ? std::next(it) : temp.erase(it);
    auto& slot = temp[hwnd];
    if (!slot) {
        slot = std::make_unique<CWnd>();
        slot->m_hWnd = hwnd;
    }
    return slot.get();
}

LRESULT CWnd::SendMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    return platform::win32::SendTextAware(m_hWnd, message, wParam, lParam);
}

BOOL CWnd::PostMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    return ::PostMessageW(m_hWnd, message, wParam, lParam);
}

LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // Messages the layer made up itself (OCM_COMMAND) mean nothing to the
    // system's procedures: not handled.
    if (message == OCM_COMMAND)
        return 0;
    return platform::win32::CallPrevious(m_hWnd, message, wParam, lParam);
}

BOOL CWnd::SubclassWindow(HWND hwnd)
{
    if (!::IsWindow(hwnd) || m_hWnd)
        return FALSE;
    if (!platform::win32::Attach(hwnd, this))
        return FALSE;
    m_hWnd = hwnd;
    PreSubclassWindow();
    return TRUE;
}

BOOL CWnd::SubclassDlgItem(UINT id, CWnd* parent)
{
    if (!parent || !::IsWindow(parent->m_hWnd))
        return FALSE;
    HWND child = ::GetDlgItem(parent->m_hWnd, int(id));
    return child ? SubclassWindow(child) : FALSE;
}

HWND CWnd::UnsubclassWindow()
{
    HWND h = m_hWnd;
    if (h && platform::win32::AttachedTo(h) == this)
        platform::win32::Detach(h);
    m_hWnd = nullptr;
    return h;
}

void CWnd::SetWindowText(const char* text)
{
    ::SetWindowTextW(m_hWnd, Widen(text ? text : "").c_str());
}

int CWnd::GetWindowText(char* buffer, int maxCount) const
{
    return int(platform::win32::SendTextAware(m_hWnd, WM_GETTEXT, WPARAM(maxCount > 0 ? maxCount : 0), LPARAM(buffer)));
}

int CWnd::GetWindowTextLength() const
{
    return int(platform::win32::SendTextAware(m_hWnd, WM_GETTEXTLENGTH, 0, 0));
}

void CWnd::GetClientRect(RECT* rc) const
{
    ::GetClientRect(m_hWnd, rc);
}

void CWnd::GetWindowRect(RECT* rc) const
{
    ::GetWindowRect(m_hWnd, rc);
}

void CWnd::ScreenToClient(POINT* pt) const
{
    ::ScreenToClient(m_hWnd, pt);
}

void CWnd::ScreenToClient(RECT* rc) const
{
    ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT*>(rc), 2);
}

BOOL CWnd::SetWindowPos(const CWnd* insertAfter, int x, int y, int cx, int cy, UINT flags)
{
    return ::SetWindowPos(m_hWnd, insertAfter ? insertAfter->m_hWnd : nullptr, x, y, cx, cy, flags);
}

void CWnd::CenterWindow(CWnd* alternateOwner)
{
    // Over the owner when it is shown, else over the work area of the
    // monitor the window is on.
    HWND owner = alternateOwner ? alternateOwner->m_hWnd : ::GetWindow(m_hWnd, GW_OWNER);
    RECT area{};
    if (owner && ::IsWindowVisible(owner) && !::IsIconic(owner)) {
        ::GetWindowRect(owner, &area);
    } else {
        MONITORINFO mi{};
        mi.cbSize = sizeof(mi);
        ::GetMonitorInfoW(::MonitorFromWindow(m_hWnd, MONITOR_DEFAULTTONEAREST), &mi);
        area = mi.rcWork;
    }
    RECT rc{};
    ::GetWindowRect(m_hWnd, &rc);
    const int w = rc.right - rc.left, h = rc.bottom - rc.top;
    int x = area.left + ((area.right - area.left) - w) / 2;
    int y = area.top + ((area.bottom - area.top) - h) / 2;
    ::SetWindowPos(m_hWnd, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

BOOL CWnd::ShowWindow(int cmd)
{
    return ::ShowWindow(m_hWnd, cmd);
}

BOOL CWnd::IsWindowVisible() const
{
    return ::IsWindowVisible(m_hWnd);
}

BOOL CWnd::IsWindowEnabled() const
{
    return ::IsWindowEnabled(m_hWnd);
}

BOOL CWnd::EnableWindow(BOOL enable)
{
    return ::EnableWindow(m_hWnd, enable);
}

BOOL CWnd::IsIconic() const
{
    return ::IsIconic(m_hWnd);
}

BOOL CWnd::ModifyStyle(DWORD remove, DWORD add, UINT flags)
{
    if (!::IsWindow(m_hWnd))
        return FALSE;
    const DWORD s = GetStyle();
    const DWORD n = (s & ~remove) | add;
    if (n == s)
        return FALSE;
    ::SetWindowLongW(m_hWnd, GWL_STYLE, LONG(n));
    if (flags)
        ::SetWindowPos(m_hWnd, nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | flags);
    return TRUE;
}

int CWnd::GetDlgCtrlID() const
{
    return ::GetDlgCtrlID(m_hWnd);
}

CWnd* CWnd::GetDlgItem(int id) const
{
    return FromHandle(::GetDlgItem(m_hWnd, id));
}

UINT_PTR CWnd::SetTimer(UINT_PTR id, UINT elapse, void*)
{
    return ::SetTimer(m_hWnd, id, elapse, nullptr);
}

BOOL CWnd::DestroyWindow()
{
    if (!m_hWnd || !::IsWindow(m_hWnd))
        return FALSE;
    return ::DestroyWindow(m_hWnd);
}
