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

bool CToolTipCtrl::IsActive() const
{
    return m_impl->active;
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
    case TTM_RELAYEVENT: {
        const MSG* msg = reinterpret_cast<const MSG*>(lParam);
        if (!msg || !m_impl->active)
            return 0;
        switch (msg->message) {
        case WM_MOUSEMOVE: {
            POINT pt{GET_X_LPARAM(msg->lParam), GET_Y_LPARAM(msg->lParam)};
            int hit = -1;
            for (std::size_t i = 0; i < m_impl->tools.size(); ++i)
                if (m_impl->tools[i].wnd == msg->hwnd && PtInRect(&m_impl->tools[i].rect, pt))
                    hit = int(i);
            if (hit < 0) {
                m_impl->Hide();
                return 0;
            }
            m_impl->screenPos = msg->pt;
            if (hit != m_impl->current) {
                m_impl->Hide();
                m_impl->current = hit;
                m_impl->StartDelay();
            } else if (!m_impl->shown && !m_impl->delayArmed) {
                m_impl->StartDelay();
            }
            return 0;
        }
        case WM_LBUTTONDOWN:
        case WM_RBUTTONDOWN:
        case WM_MBUTTONDOWN:
        case WM_MOUSELEAVE:
            m_impl->Hide();
            return 0;
        default:
            return 0;
        }
    }
    default:
        return CWnd::DefWindowProc(message, wParam, lParam);
    }
}
