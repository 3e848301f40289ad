// CDialog on the layer's own window tree (Linux) and the dialog manager's
// decisions: modal and modeless runs, the end code, Tab order over the
// visible enabled tab stops, Enter and Escape. Building the window from its
// template, the modal loop and moving the focus are the backend's.
#include "platform/dialog.h"

#include <algorithm>
#include <vector>

#include "platform/app.h"
#include "platform/linux/toolkit.h"
#include "platform/resources.h"
#include "platform/linux/window_tree.h"

namespace
{

using platform::kShowDialogMessage;

// The style bit alone is not enough: the toolkit must also say that the control can take the focus
// now. A handle without a record is no stop.
bool IsTabStop(HWND h)
{
    const platform::WindowRecord* rec = platform::WindowOf(h);
    return rec && (rec->style & WS_TABSTOP) && platform::toolkit::CanTakeTabFocus(h);
}

// Returns a copy, so a caller's walk holds even when the window tree changes meanwhile. A dead
// dialog gives an empty list.
std::vector<HWND> ChildrenOf(HWND dialog)
{
    const platform::WindowRecord* rec = platform::WindowOf(dialog);
    return rec ? rec->children : std::vector<HWND>();
}

// The walk goes on after a match, so of several children with the same id the last one wins; null
// when none has it.
HWND ChildWithId(HWND dialog, int id)
{
    HWND found = nullptr;
    for (HWND c : ChildrenOf(dialog))
        if (platform::WindowOf(c)->id == id)
            found = c;
    return found;
}

} // namespace

intptr_t CDialog::DoModal()
{
    const platform::DialogTemplate* tpl = platform::FindDialogTemplate(int(m_templateId));
    if (!tpl)
        return -1;
    const HWND owner = ModalOwner();
    // Reset before the window exists, because OnInitDialog may already call EndDialog.
    m_ended = false;
    m_result = 0;
    platform::toolkit::CreateDialogWindow(this, *tpl, owner, true);
    if (!IsWindow(m_hWnd))
        return -1;
    // The base initialisation binds the controls; the derived one goes on.
    BOOL setFocus = OnInitDialog();
    // Posted, so showing waits until the queue is served, whereas Create sends the same message
    // and shows the dialog before it returns.
    if (!m_ended && IsWindow(m_hWnd))
        PostMessage(kShowDialogMessage, WPARAM(setFocus), 0);
    // An EndDialog from within OnInitDialog finds m_inModalLoop still false and ends no loop, so
    // the loop must not be started afterwards.
    if (!m_ended) {
        m_inModalLoop = true;
        platform::toolkit::RunModalLoop(m_hWnd);
        m_inModalLoop = false;
    }
    // EndDialog only hides the window; a modal dialog is destroyed here, once the loop has
    // returned.
    if (IsWindow(m_hWnd))
        DestroyWindow();
    return m_result;
}

BOOL CDialog::Create(CWnd* parent)
{
    const platform::DialogTemplate* tpl = platform::FindDialogTemplate(int(m_templateId));
    // One object holds one window at a time, so Create fails while m_hWnd is set.
    if (!tpl || m_hWnd)
        return FALSE;
    m_ended = false;
    platform::toolkit::CreateDialogWindow(this, *tpl, parent ? parent->m_hWnd : nullptr, false);
    if (!IsWindow(m_hWnd))
        return FALSE;
    BOOL setFocus = OnInitDialog();
    if (!m_ended && IsWindow(m_hWnd))
        SendMessage(kShowDialogMessage, WPARAM(setFocus), 0);
    return TRUE;
}

// Stores the result and the ended flag before touching the window, so a show request still queued
// is ignored by DefWindowProc. A modeless dialog is only hidden by this, not destroyed.
void CDialog::EndDialog(int result)
{
    m_result = result;
    m_ended = true;
    if (IsWindow(m_hWnd))
        ShowWindow(SW_HIDE);
    if (m_inModalLoop)
        platform::toolkit::EndModalLoop(m_hWnd);
}

LRESULT CDialog::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == kShowDialogMessage) {
        // A posted request can arrive after EndDialog; showing the window then would bring back a
        // dialog that was already hidden.
        if (!IsWindow(m_hWnd) || m_ended)
            return 0;
        HWND first = nullptr;
        // wParam is OnInitDialog's answer: non-zero picks the first tab stop for the focus, zero
        // leaves `first` null.
        if (wParam)
            for (HWND c : ChildrenOf(m_hWnd))
                if (IsTabStop(c)) {
                    first = c;
                    break;
                }
        if (GetStyle() & WS_THICKFRAME) {
            // A resizable dialog may name its smallest size (frame included).
            MINMAXINFO info{};
            // The record starts zeroed, so a dialog that names no minimum passes 0 by 0.
            SendMessage(WM_GETMINMAXINFO, 0, LPARAM(&info));
            platform::toolkit::SetMinimumTrackSize(m_hWnd, info.ptMinTrackSize.x, info.ptMinTrackSize.y);
        }
        platform::toolkit::ShowDialog(m_hWnd, first);
        return 0;
    }
    return CWnd::DefWindowProc(message, wParam, lParam);
}

BOOL CDialog::IsDialogMessage(MSG* msg)
{
    if (!msg || msg->message != WM_KEYDOWN || !IsWindow(m_hWnd))
        return FALSE;
    // Only messages for this dialog or its own controls.
    HWND target = msg->hwnd;
    if (target != m_hWnd && (!IsWindow(target) || ::GetParent(target) != m_hWnd))
        return FALSE;
    const bool ctrl = GetAsyncKeyState(VK_CONTROL) < 0;
    const bool alt = GetAsyncKeyState(VK_MENU) < 0;
    switch (UINT(msg->wParam)) {
    case VK_TAB: {
        if (ctrl || alt)
            return FALSE;
        const bool back = GetAsyncKeyState(VK_SHIFT) < 0;
        std::vector<HWND> stops;
        for (HWND c : ChildrenOf(m_hWnd))
            if (IsTabStop(c))
                stops.push_back(c);
        // Tab counts as handled even when there is nowhere to go.
        if (stops.empty())
            return TRUE;
        HWND focus = ::GetFocus();
        auto it = std::find(stops.begin(), stops.end(), focus);
        std::size_t i;
        // With the focus outside the stops, Tab enters at the first one and Shift+Tab at the last.
        if (it == stops.end())
            i = back ? stops.size() - 1 : 0;
        else {
            std::size_t cur = std::size_t(it - stops.begin());
            // Wraps at both ends; adding the size first keeps the unsigned index from going below
            // zero. With 3 stops, back from 0 gives (0 + 3 - 1) % 3 = 2, and forward from 2 gives
            // 0.
            i = back ? (cur + stops.size() - 1) % stops.size() : (cur + 1) % stops.size();
        }
        platform::toolkit::FocusByTab(stops[i], back);
        return TRUE;
    }
    case VK_RETURN: {
        if (alt)
            return FALSE;
        HWND focus = ::GetFocus();
        const platform::WindowRecord* f = platform::WindowOf(focus);
        // Enter presses only a push button that is a direct child; with the focus elsewhere the
        // dialog gets IDOK.
        if (f && f->parent == m_hWnd && f->kind == platform::WindowKind::PushButton) {
            // A control that asks for the key keeps it; a push button is pressed.
            LRESULT code = ::SendMessage(focus, WM_GETDLGCODE, msg->wParam, LPARAM(msg));
            if (code & DLGC_WANTMESSAGE)
                return FALSE;
            platform::toolkit::ClickButton(focus);
            return TRUE;
        }
        ::SendMessage(m_hWnd, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), LPARAM(ChildWithId(m_hWnd, IDOK)));
        return TRUE;
    }
    // Sent whatever modifier keys are down, and also when no child has the id IDCANCEL; lParam is
    // then null.
    case VK_ESCAPE:
        ::SendMessage(m_hWnd, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), LPARAM(ChildWithId(m_hWnd, IDCANCEL)));
        return TRUE;
    default:
        return FALSE;
    }
}
