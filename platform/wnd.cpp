// CWnd: message maps and their dispatch, default processing, subclassing and
// the members that only send messages or call the free window functions.
// Nothing here knows a toolkit; the backend answers through platform/backend.h.
#include "platform/wnd.h"

#include <memory>
#include <string>
#include <vector>

#include "platform/app.h"
#include "platform/backend.h"
#include "platform/resources.h"
#include "platform/window_tree.h"

namespace
{

struct DispatchedMessage {
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};
std::vector<DispatchedMessage>& MessageStack()
{
    static std::vector<DispatchedMessage> stack;
    return stack;
}

} // namespace

CWnd::CWnd() = default;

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

const MessageMap* CWnd::GetMessageMap() const
{
    static const MessageMap map(nullptr, {});
    return &map;
}

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    MessageStack().push_back({m_hWnd, message, wParam, lParam});
    struct Pop {
        ~Pop() { MessageStack().pop_back(); }
    } pop;
    const NMHDR* hdr = message == WM_NOTIFY ? reinterpret_cast<const NMHDR*>(lParam) : nullptr;
    for (const MessageMap* map = GetMessageMap(); map; map = map->base) {
        for (const MessageMapEntry& e : map->entries) {
            if (e.message != message)
                continue;
            if (message == WM_COMMAND && (e.id != LOWORD(wParam) || e.code != int(HIWORD(wParam))))
                continue;
            if (message == WM_NOTIFY && (!hdr || e.id != UINT(hdr->idFrom) || e.code != hdr->code))
                continue;
            return e.call(this, wParam, lParam);
        }
    }
    return DefWindowProc(message, wParam, lParam);
}

BOOL CWnd::PreTranslateMessage(MSG*)
{
    return FALSE;
}

LRESULT CWnd::SendMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    return ::SendMessage(m_hWnd, message, wParam, lParam);
}

BOOL CWnd::PostMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    return ::PostMessage(m_hWnd, message, wParam, lParam);
}

LRESULT CWnd::Default()
{
    const auto& stack = MessageStack();
    if (stack.empty())
        return 0;
    const DispatchedMessage& m = stack.back();
    return DefWindowProc(m.message, m.wParam, m.lParam);
}

LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    return platform::backend::DefaultProcessing(m_hWnd, message, wParam, lParam);
}

BOOL CWnd::SubclassWindow(HWND hwnd)
{
    if (!IsWindow(hwnd) || m_hWnd)
        return FALSE;
    if (platform::WindowOf(hwnd)->wnd && platform::WindowOf(hwnd)->wnd != this)
        return FALSE;
    m_hWnd = hwnd;
    platform::WindowOf(hwnd)->wnd = this;
    PreSubclassWindow();
    return TRUE;
}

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

void CWnd::GetWindowText(CString& text) const
{
    int n = GetWindowTextLength();
    std::string s(std::size_t(n) + 1, '\0');
    int got = GetWindowText(s.data(), n + 1);
    s.resize(std::size_t(got));
    text = CString(std::move(s));
}

int CWnd::GetWindowTextLength() const
{
    return int(::SendMessage(m_hWnd, WM_GETTEXTLENGTH, 0, 0));
}

DWORD CWnd::GetStyle() const
{
    return DWORD(GetWindowLong(m_hWnd, GWL_STYLE));
}
DWORD CWnd::GetExStyle() const
{
    return DWORD(GetWindowLong(m_hWnd, GWL_EXSTYLE));
}

BOOL CWnd::ModifyStyle(DWORD remove, DWORD add, UINT)
{
    if (!IsWindow(m_hWnd))
        return FALSE;
    DWORD s = GetStyle();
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

CWnd* CWnd::GetParent() const
{
    return FromHandle(::GetParent(m_hWnd));
}

void CWnd::Invalidate(BOOL erase)
{
    ::InvalidateRect(m_hWnd, nullptr, erase);
}
void CWnd::InvalidateRect(const RECT* rc, BOOL erase)
{
    ::InvalidateRect(m_hWnd, rc, erase);
}
void CWnd::UpdateWindow()
{
    ::UpdateWindow(m_hWnd);
}
void CWnd::ValidateRect(const RECT* rc)
{
    ::ValidateRect(m_hWnd, rc);
}

CWnd* CWnd::SetFocus()
{
    return FromHandle(::SetFocus(m_hWnd));
}
CWnd* CWnd::GetFocus()
{
    return FromHandle(::GetFocus());
}
CWnd* CWnd::SetCapture()
{
    return FromHandle(::SetCapture(m_hWnd));
}

UINT_PTR CWnd::SetTimer(UINT_PTR id, UINT elapse, void* proc)
{
    return ::SetTimer(m_hWnd, id, elapse, proc);
}
BOOL CWnd::KillTimer(UINT_PTR id)
{
    return ::KillTimer(m_hWnd, id);
}

HFONT CWnd::GetFont() const
{
    return reinterpret_cast<HFONT>(::SendMessage(m_hWnd, WM_GETFONT, 0, 0));
}
void CWnd::SetFont(HFONT font, BOOL redraw)
{
    SendMessage(WM_SETFONT, WPARAM(font), redraw);
}
HICON CWnd::SetIcon(HICON icon, BOOL big)
{
    return reinterpret_cast<HICON>(SendMessage(WM_SETICON, big ? ICON_BIG : ICON_SMALL, LPARAM(icon)));
}

int CWnd::MessageBox(const char* text, const char* caption, UINT type)
{
    return MessageBoxA(m_hWnd, text, caption ? caption : platform::ProgramText(platform::IDS_MESSAGE_CAPTION), type);
}

BOOL CWnd::DestroyWindow()
{
    if (!IsWindow(m_hWnd))
        return FALSE;
    platform::DestroyWindowTree(m_hWnd);
    return TRUE;
}
