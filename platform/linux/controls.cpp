// The tooltip control's bookkeeping: its tools, which one the relayed mouse
// is over, the delay before the tip shows and when it hides. The tip window
// itself is the backend's.
#include "platform/controls.h"

#include <vector>

#include "platform/linux/toolkit.h"

namespace
{
// The window timer that waits out the delay before a tip shows.
constexpr UINT_PTR kDelayTimer = 1;
// How long the mouse rests on a tool before its tip shows (the system's
// initial tooltip delay).
constexpr UINT kDelayMs = 500;
} // namespace

struct CToolTipCtrl::Impl {
    struct Tool {
        HWND wnd;
        UINT_PTR id;
        RECT rect;
        CString text;
    };
    std::vector<Tool> tools;
    HWND self = nullptr; // the control's window, for its delay timer
    bool active = false;
    bool delayArmed = false;
    int current = -1; // tool under the last relayed move
    bool shown = false;
    POINT screenPos{};

    Tool* Find(HWND wnd, UINT_PTR id)
    {
        for (auto& t : tools)
            if (t.wnd == wnd && t.id == id)
                return &t;
        return nullptr;
    }
    // A relayed mouse message of a tool window: a move over a tool waits
    // out the delay (again when it enters another tool), anything else hides.
    void Relay(const MSG& msg)
    {
        if (msg.message == WM_MOUSEMOVE)
            MouseMoved(msg);
        else if (msg.message == WM_LBUTTONDOWN || msg.message == WM_RBUTTONDOWN || msg.message == WM_MBUTTONDOWN ||
                 msg.message == WM_MOUSELEAVE)
            Hide();
    }
    void MouseMoved(const MSG& msg)
    {
        POINT pt{GET_X_LPARAM(msg.lParam), GET_Y_LPARAM(msg.lParam)};
        int hit = -1;
        for (std::size_t i = 0; i < tools.size(); ++i)
            if (tools[i].wnd == msg.hwnd && PtInRect(&tools[i].rect, pt))
                hit = int(i);
        if (hit < 0) {
            Hide();
            return;
        }
        screenPos = msg.pt;
        if (hit != current) {
            Hide();
            current = hit;
            StartDelay();
        } else if (!shown && !delayArmed) {
            StartDelay();
        }
    }
    void StartDelay() { delayArmed = ::SetTimer(self, kDelayTimer, kDelayMs, nullptr) != 0; }
    void StopDelay()
    {
        if (delayArmed)
            ::KillTimer(self, kDelayTimer);
        delayArmed = false;
    }
    void Hide()
    {
        StopDelay();
        if (shown)
            platform::toolkit::HideToolTip();
        shown = false;
        current = -1;
    }
    void Show()
    {
        if (current < 0 || std::size_t(current) >= tools.size())
            return;
        const Tool& t = tools[std::size_t(current)];
        if (!IsWindow(t.wnd) || t.text.IsEmpty())
            return;
        platform::toolkit::ShowToolTip(t.wnd, t.rect, screenPos, t.text);
        shown = true;
    }
};

CToolTipCtrl::CToolTipCtrl() : m_impl(new Impl) {}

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
    HWND h = platform::toolkit::CreateToolTipWindow(parent->m_hWnd);
    if (!h || !SubclassWindow(h))
        return FALSE;
    m_impl->self = h;
    return TRUE;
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

bool CToolTipCtrl::IsTipShown() const
{
    return m_impl->shown;
}

CString CToolTipCtrl::ShownText() const
{
    if (!m_impl->shown || m_impl->current < 0)
        return {};
    return m_impl->tools[std::size_t(m_impl->current)].text;
}

LRESULT CToolTipCtrl::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_TIMER:
        if (UINT_PTR(wParam) != kDelayTimer)
            return 0;
        m_impl->StopDelay();
        m_impl->Show();
        return 0;
    case TTM_ACTIVATE:
        m_impl->active = wParam != 0;
        if (!m_impl->active)
            m_impl->Hide();
        return 0;
    case TTM_RELAYEVENT:
        if (const MSG* msg = reinterpret_cast<const MSG*>(lParam); msg && m_impl->active)
            m_impl->Relay(*msg);
        return 0;
    default:
        return CWnd::DefWindowProc(message, wParam, lParam);
    }
}
