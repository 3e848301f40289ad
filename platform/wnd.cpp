// CWnd on every system: message maps and their dispatch, the message being
// handled for Default(), and the members that only call the free window
// functions (the layer's on Linux, the system's on Windows) or send messages
// that carry no text. What binds a CWnd to its window is the backend's:
// platform/linux/wnd_layer.cpp on the layer's own window tree, platform/win32/wnd.cpp
// on the system's windows.
#include "platform/wnd.h"

#include <string>
#include <vector>

#include "platform/app.h"
#include "platform/resources.h"

namespace
{

// Gives CWnd its message dispatch and thin wrappers that pass m_hWnd to the free window functions.
// WindowProc records each message on a shared stack, searches the message maps from the most
// derived class down to the root, and falls back to DefWindowProc when nothing matches. Default()
// reads the top of that stack, so a handler can ask for default processing without having the
// parameters, even when messages nest.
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

const MessageMap* CWnd::GetMessageMap() const
{
    // The root map has no entries and a null base, which ends the walk in WindowProc.
    static const MessageMap map(nullptr, {});
    return &map;
}

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    MessageStack().push_back({m_hWnd, message, wParam, lParam});
    // The destructor pops on every way out, exceptions included, and only after the handler has
    // returned, so an outer handler that calls Default() finds its own message again once a nested
    // one is done.
    struct Pop {
        ~Pop() { MessageStack().pop_back(); }
    } pop;
    const NMHDR* hdr = message == WM_NOTIFY ? reinterpret_cast<const NMHDR*>(lParam) : nullptr;
    for (const MessageMap* map = GetMessageMap(); map; map = map->base) {
        for (const MessageMapEntry& e : map->entries) {
            if (e.message != message)
                continue;
            // The id is in the low word and the code in the high word: wParam 0x00020001 matches
            // id 1 with code 2.
            if (message == WM_COMMAND && (e.id != LOWORD(wParam) || e.code != int(HIWORD(wParam))))
                continue;
            // Without a header no entry can match, and the message goes to DefWindowProc.
            if (message == WM_NOTIFY && (!hdr || e.id != UINT(hdr->idFrom) || e.code != int(hdr->code)))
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

LRESULT CWnd::Default()
{
    const auto& stack = MessageStack();
    if (stack.empty())
        return 0;
    // The fields are passed on by value, so a nested push that reallocates the vector can't
    // disturb this call.
    const DispatchedMessage& m = stack.back();
    return DefWindowProc(m.message, m.wParam, m.lParam);
}

void CWnd::GetWindowText(CString& text) const
{
    int n = GetWindowTextLength();
    // One byte more for the terminator, which the resize below cuts off again: a length of 5 needs
    // 6 bytes.
    std::string s(std::size_t(n) + 1, '\0');
    int got = GetWindowText(s.data(), n + 1);
    s.resize(std::size_t(got));
    text = CString(std::move(s));
}

DWORD CWnd::GetStyle() const
{
    return DWORD(GetWindowLong(m_hWnd, GWL_STYLE));
}

DWORD CWnd::GetExStyle() const
{
    return DWORD(GetWindowLong(m_hWnd, GWL_EXSTYLE));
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
    return platform::ShowMessage(m_hWnd, text, caption ? caption : platform::ProgramText(platform::IDS_MESSAGE_CAPTION),
                                 type);
}
