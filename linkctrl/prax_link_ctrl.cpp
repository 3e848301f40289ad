/*
 * Turns a button into a hyperlink that paints its own text, tracks the pointer and can be clicked
 * or dragged as an address. The mouse and key handlers record their state as bits in m_dwFlags,
 * which painting, following and dragging read back. Events go to the parent through NotifyParent,
 * and for following a link or starting a drag the parent's answer decides whether the action goes
 * on. Texts and address may be set before the window exists; they are stored and picked up when
 * the window and its tooltip are made.
 */
#include "linkctrl/prax_link_ctrl.h"

#include <cstdlib>
#include <cstring>

#include "platform/memory.h"
#include "platform/misc.h"
#include "platform/ole.h"
#include "platform/textcodec.h"

namespace
{

// The shell's clipboard format for addresses, registered once when the
// program starts, before any window exists.
const UINT s_cfURL = RegisterClipboardFormatA("UniformResourceLocator");

// Names the one tool in the tooltip; AddTool and UpdateTipText must use the same number to reach
// the same text.
constexpr UINT_PTR kToolId = 1;

} // namespace

// One handle for all link controls, null until the first of them creates its tooltip; OnSetCursor
// tests for that.
HCURSOR CPraxLinkCtrl::s_hCursorHand = nullptr;

// The system colours are read once, at construction. Visited links have no such system colour here
// and get a fixed purple.
CPraxLinkCtrl::CPraxLinkCtrl()
    : m_crBackground(GetSysColor(COLOR_BTNFACE)), m_crLink(GetSysColor(COLOR_HIGHLIGHT)),
      m_crDisabled(GetSysColor(COLOR_GRAYTEXT)), m_crVisited(RGB(128, 0, 128)), m_crHover(GetSysColor(COLOR_HOTLIGHT))
{
}

CPraxLinkCtrl::~CPraxLinkCtrl()
{
    // A window that outlives this object must not reach handlers whose
    // members are being destroyed.
    m_ToolTip.DestroyWindow();
    if (m_hWnd)
        UnsubclassWindow();
}

const MessageMap* CPraxLinkCtrl::GetMessageMap() const
{
    using T = CPraxLinkCtrl;
    // Built on the first call and shared by all instances. Messages not listed go on to the
    // button's map. OCM_COMMAND is the button's own WM_COMMAND, sent back to it by the parent.
    static const MessageMap map(CButton::GetMessageMap(), {
                                                              msgmap::OnPaint(&T::OnPaint),
                                                              msgmap::OnEraseBkgnd(&T::OnEraseBkgnd),
                                                              msgmap::OnSetCursor(&T::OnSetCursor),
                                                              msgmap::Mouse(WM_MOUSEMOVE, &T::OnMouseMove),
                                                              msgmap::Raw(WM_MOUSEHOVER, &T::OnMouseHover),
                                                              msgmap::Raw(WM_MOUSELEAVE, &T::OnMouseLeave),
                                                              msgmap::Focus(WM_SETFOCUS, &T::OnSetFocus),
                                                              msgmap::Focus(WM_KILLFOCUS, &T::OnKillFocus),
                                                              msgmap::OnEnable(&T::OnEnable),
                                                              msgmap::Raw(WM_GETDLGCODE, &T::OnGetDlgCode),
                                                              msgmap::Raw(OCM_COMMAND, &T::OnReflectedCommand),
                                                              msgmap::Mouse(WM_LBUTTONDOWN, &T::OnLButtonDown),
                                                              msgmap::Mouse(WM_LBUTTONUP, &T::OnLButtonUp),
                                                              msgmap::Mouse(WM_LBUTTONDBLCLK, &T::OnLButtonDblClk),
                                                              msgmap::OnKeyDown(&T::OnKeyDown),
                                                              msgmap::Mouse(WM_RBUTTONDOWN, &T::OnRButtonDown),
                                                              msgmap::Mouse(WM_RBUTTONUP, &T::OnRButtonUp),
                                                              msgmap::Mouse(WM_RBUTTONDBLCLK, &T::OnRButtonDblClk),
                                                              msgmap::Mouse(WM_MBUTTONDOWN, &T::OnMButtonDown),
                                                              msgmap::Mouse(WM_MBUTTONUP, &T::OnMButtonUp),
                                                              msgmap::Mouse(WM_MBUTTONDBLCLK, &T::OnMButtonDblClk),
                                                          });
    return &map;
}

// ---------------------------------------------------------------------------
// Set-up

void CPraxLinkCtrl::PreSubclassWindow()
{
    CButton::PreSubclassWindow();
    CreateToolTip();
}

BOOL CPraxLinkCtrl::Create(const char* caption, DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    const BOOL created = CButton::Create(caption, style, rect, parent, id);
    CreateToolTip();
    return created;
}

void CPraxLinkCtrl::CreateToolTip()
{
    // LR_SHARED makes this the system's copy of the cursor, so repeated loads are harmless and
    // nothing here destroys it.
    s_hCursorHand = LoadImageA(nullptr, IDC_HAND, IMAGE_CURSOR, 0, 0, LR_DEFAULTSIZE | LR_SHARED);
    CRect rc;
    GetClientRect(&rc);
    m_ToolTip.Create(this);
    // The tip falls back from its own text to the address and then to the visible link text, so a
    // link with no tip text set still shows where it leads.
    const CString& text = !m_strToolTipText.IsEmpty() ? m_strToolTipText
                          : !m_strURL.IsEmpty()       ? m_strURL
                                                      : m_strLinkText;
    m_ToolTip.AddTool(this, text, &rc, kToolId);
    m_ToolTip.SendMessage(TTM_ACTIVATE, TRUE);
    if (!m_strLinkText.IsEmpty())
        platform::SetAccessibleName(m_hWnd, m_strLinkText);
}

void CPraxLinkCtrl::SetURL(const char* url)
{
    // Null is stored as an empty string. The flag is set even then, and it matters: with kUrlSet
    // and an empty address FollowLink opens the link text, while without the flag it opens
    // nothing.
    m_strURL = url ? url : "";
    m_dwFlags |= kUrlSet;
    if (::IsWindow(m_hWnd))
        RepaintNow(TRUE);
}

void CPraxLinkCtrl::SetLinkText(const char* text)
{
    m_strLinkText = text ? text : "";
    if (::IsWindow(m_hWnd)) {
        // The widget is a button to assistive technology, named by its link.
        platform::SetAccessibleName(m_hWnd, m_strLinkText);
        RepaintNow(TRUE);
    }
}

void CPraxLinkCtrl::SetToolTipText(const char* text)
{
    m_strToolTipText = text ? text : "";
    if (::IsWindow(m_hWnd))
        m_ToolTip.UpdateTipText(m_strToolTipText, this, kToolId);
}

BOOL CPraxLinkCtrl::PreTranslateMessage(MSG* msg)
{
    // The tooltip sees the control's mouse messages just through this relay. A disabled link
    // relays none, so it raises no new tip.
    if (!IsDisabled()) {
        m_ToolTip.SendMessage(TTM_ACTIVATE, TRUE);
        m_ToolTip.RelayEvent(msg);
    }
    return CButton::PreTranslateMessage(msg);
}

// ---------------------------------------------------------------------------
// Notifications

int CPraxLinkCtrl::NotifyParent(int code, int value)
{
    // The return value is the parent's answer, read from nm.value after the call. SendMessage is
    // synchronous, so the record can live on the stack and the parent can overwrite it. Callers
    // that ask permission pass 1: a parent that leaves it alone agrees, one that writes 0 refuses.
    // Without a parent the result is 0, which those callers take as a refusal.
    CWnd* parent = GetParent();
    if (!parent)
        return 0;
    NMPRAXLINK nm{};
    nm.hdr.hwndFrom = m_hWnd;
    nm.hdr.idFrom = UINT_PTR(GetDlgCtrlID());
    nm.hdr.code = code;
    nm.value = value;
    nm.keyState = GetModifierKeys();
    const DWORD pos = GetMessagePos();
    // The position is in screen coordinates, and the macros sign-extend each half, so a monitor to
    // the left of the primary one works: a low word of 0xFFF6 becomes -10, not 65526.
    nm.pt = {GET_X_LPARAM(LPARAM(pos)), GET_Y_LPARAM(LPARAM(pos))};
    parent->SendMessage(WM_NOTIFY, nm.hdr.idFrom, LPARAM(&nm));
    return nm.value;
}

UINT CPraxLinkCtrl::GetModifierKeys()
{
    // Side-specific and general keys have separate bits, so holding the left Ctrl key sets both
    // PLK_LCONTROL and PLK_CONTROL.
    static constexpr struct {
        int vk;
        UINT bit;
    } keys[] = {
        {int(VK_RCONTROL), PLK_RCONTROL}, {int(VK_LCONTROL), PLK_LCONTROL}, {int(VK_RSHIFT), PLK_RSHIFT},
        {int(VK_LSHIFT), PLK_LSHIFT},     {int(VK_RMENU), PLK_RMENU},       {int(VK_LMENU), PLK_LMENU},
        {int(VK_CONTROL), PLK_CONTROL},   {int(VK_SHIFT), PLK_SHIFT},       {int(VK_MENU), PLK_MENU},
    };
    UINT state = 0;
    // The top bit of the 16-bit result means the key is down now, which makes the value negative;
    // the low bit is ignored.
    for (const auto& k : keys)
        if (GetAsyncKeyState(k.vk) < 0)
            state |= k.bit;
    return state;
}

// ---------------------------------------------------------------------------
// Painting, cursor, hover, focus, enabling

void CPraxLinkCtrl::RepaintNow(BOOL erase)
{
    // UpdateWindow paints before this returns, so OnPaint still sees the message position of the
    // event that caused the repaint.
    Invalidate(erase);
    UpdateWindow();
}

void CPraxLinkCtrl::MakeFonts()
{
    // The fonts are made on the first paint and kept, so later paints leave here at once.
    if (m_fontPlain.m_hObject && m_fontUnderline.m_hObject)
        return;
    // A window without a font of its own draws in its parent's.
    HFONT source = GetFont();
    if (!source)
        if (CWnd* parent = GetParent())
            source = parent->GetFont();
    // If neither window has a font, the record stays zeroed and the system chooses a default face.
    LOGFONTA lf{};
    if (source)
        GetObjectA(source, int(sizeof(lf)), &lf);
    if (!m_fontPlain.m_hObject)
        m_fontPlain.CreateFontIndirect(&lf);
    if (!m_fontUnderline.m_hObject) {
        // Must follow the creation of the plain font, because both are made from the same record.
        lf.lfUnderline = 1;
        m_fontUnderline.CreateFontIndirect(&lf);
    }
}

void CPraxLinkCtrl::OnPaint()
{
    CPaintDC dc(this);
    // Restoring this state at the end takes the member font out of the device context before the
    // context goes away.
    const int saved = dc.SaveDC();
    const int ex = GetSystemMetrics(SM_CXEDGE);
    const int ey = GetSystemMetrics(SM_CYEDGE);
    MakeFonts();

    CRect rcClient;
    GetClientRect(&rcClient);
    const bool disabled = IsDisabled();
    // Disabled wins over visited, and visited over the normal colour. Hovering, tested below,
    // overrides the last two but not disabled.
    COLORREF color = disabled ? m_crDisabled : (m_dwFlags & kVisited) ? m_crVisited : m_crLink;
    CFont* font = &m_fontUnderline;
    // The flag alone does not prove the pointer is inside: a captured mouse keeps sending moves
    // from outside the control. The position of the current message settles it.
    if (m_dwFlags & kMouseOver) {
        const DWORD pos = GetMessagePos();
        CPoint pt(GET_X_LPARAM(LPARAM(pos)), GET_Y_LPARAM(LPARAM(pos)));
        ScreenToClient(&pt);
        if (!rcClient.PtInRect(pt))
            font = &m_fontPlain; // pressed and dragged off the control
        else if (!disabled)
            color = m_crHover;
    }
    dc.SelectObject(font);
    dc.SetTextColor(color);

    const CSize extent = dc.GetTextExtent(m_strLinkText);
    // This rectangle is both the focus frame and the area where a press can start a drag. With
    // 2-pixel edges and text of 100 by 16 it starts as (2, 2, 104, 20), and half an edge on each
    // side makes it (1, 1, 105, 21). It is computed while painting, so PressButton relies on an
    // earlier paint.
    m_rcText = CRect(ex, ey, extent.cx + 2 * ex, extent.cy + 2 * ey);
    m_rcText.left -= ex / 2;
    m_rcText.right += ex / 2;
    m_rcText.top -= ey / 2;
    m_rcText.bottom += ey / 2;

    dc.SetBkColor(m_crBackground);
    // ETO_OPAQUE fills the client rectangle with the background colour in the same call that draws
    // the text, which is why no separate erase is needed.
    dc.ExtTextOut(ex, ey, ETO_OPAQUE, &rcClient, m_strLinkText);
    if (::GetFocus() == m_hWnd)
        dc.DrawFocusRect(&m_rcText);

    dc.RestoreDC(saved);
    ValidateRect(&rcClient);
}

BOOL CPraxLinkCtrl::OnEraseBkgnd(CDC*)
{
    return FALSE; // the paint fills the whole client area
}

BOOL CPraxLinkCtrl::OnSetCursor(CWnd*, UINT hitTest, UINT)
{
    if (hitTest == HTCLIENT && s_hCursorHand) {
        ::SetCursor(s_hCursorHand);
        return TRUE;
    }
    return FALSE;
}

void CPraxLinkCtrl::OnMouseMove(UINT, CPoint point)
{
    if (IsDisabled())
        return;
    // Tracking is requested once per entry, since each leave message ends it. The flag marks that
    // a request is running and that the parent has been told of the entry.
    if (!(m_dwFlags & kMouseOver)) {
        TRACKMOUSEEVENT tme;
        tme.dwFlags = TME_HOVER | TME_LEAVE;
        tme.hwndTrack = m_hWnd;
        tme.dwHoverTime = HOVER_DEFAULT;
        _TrackMouseEvent(&tme);
        m_dwFlags |= kMouseOver;
        NotifyParent(PLN_MOUSEENTER, 0);
    }
    // Tested again because the parent's handler ran in between: if it moved the focus away,
    // OnKillFocus has cleared the flag. The repaint is needed on each move, as colour and font
    // depend on where the pointer is.
    if (m_dwFlags & kMouseOver)
        RepaintNow(FALSE);
    DragIfMoved(point);
}

LRESULT CPraxLinkCtrl::OnMouseHover(WPARAM, LPARAM)
{
    NotifyParent(PLN_MOUSEHOVER, 0);
    return 0;
}

LRESULT CPraxLinkCtrl::OnMouseLeave(WPARAM, LPARAM)
{
    // Cleared before the repaint so that the link is drawn in its resting colour.
    m_dwFlags &= ~kMouseOver;
    NotifyParent(PLN_MOUSELEAVE, 0);
    RepaintNow(TRUE);
    return 0;
}

void CPraxLinkCtrl::OnSetFocus(CWnd*)
{
    Default();
    NotifyParent(NM_SETFOCUS, 0);
}

void CPraxLinkCtrl::OnKillFocus(CWnd*)
{
    // Losing the focus with the pointer over the link abandons a press in progress: with kPressed
    // cleared, a later button release does not follow the link.
    if (m_dwFlags & kMouseOver) {
        ReleaseCapture();
        TRACKMOUSEEVENT tme;
        tme.dwFlags = TME_CANCEL | TME_HOVER | TME_LEAVE;
        tme.hwndTrack = m_hWnd;
        tme.dwHoverTime = HOVER_DEFAULT;
        _TrackMouseEvent(&tme);
        m_dwFlags &= ~(kMouseOver | kDragArmed | kPressed);
        RepaintNow(TRUE);
    } else {
        Invalidate(FALSE); // the focus rectangle goes with the focus
    }
    NotifyParent(NM_KILLFOCUS, 0);
}

void CPraxLinkCtrl::OnEnable(BOOL enable)
{
    if (enable)
        ModifyStyle(WS_DISABLED, 0);
    else
        ModifyStyle(0, WS_DISABLED);
    RepaintNow(TRUE);
}

LRESULT CPraxLinkCtrl::OnGetDlgCode(WPARAM wParam, LPARAM)
{
    // Enter goes on to the control instead of pressing it as a dialog button.
    LRESULT code = Default();
    if (UINT(wParam) == VK_RETURN)
        code |= DLGC_WANTMESSAGE;
    return code;
}

LRESULT CPraxLinkCtrl::OnReflectedCommand(WPARAM wParam, LPARAM)
{
    // A click the button itself reports ends in FollowLink, like a left release or Enter; other
    // notification codes are left unhandled.
    if (HIWORD(wParam) != BN_CLICKED)
        return FALSE;
    if (IsWindowEnabled())
        FollowLink();
    return TRUE;
}

// ---------------------------------------------------------------------------
// Mouse buttons and keys

void CPraxLinkCtrl::PressButton(CPoint point, DWORD armBits)
{
    // Just a press on the text arms a drag, but a press anywhere in the client area sets kPressed
    // and can end as a click. With a text rectangle of (1, 1, 105, 21), a press at (150, 10) can
    // follow the link but not drag it.
    if (m_rcText.PtInRect(point)) {
        m_dwFlags |= armBits;
        m_ptDragStart = point;
    } else {
        m_dwFlags &= ~armBits;
    }
    m_dwFlags |= kPressed;
    // Focus comes before capture: if another link control loses the focus here, its OnKillFocus
    // may call ReleaseCapture, which would undo a capture already taken.
    SetFocus();
    SetCapture();
}

void CPraxLinkCtrl::OnLButtonDown(UINT, CPoint point)
{
    if (IsDisabled())
        return;
    PressButton(point, kDragArmed);
}

void CPraxLinkCtrl::OnLButtonUp(UINT, CPoint point)
{
    if (IsDisabled())
        return;
    CRect rc;
    GetClientRect(&rc);
    // The release is tested against the whole client area, not just the text, and counts only
    // after a press seen here.
    if ((m_dwFlags & kPressed) && rc.PtInRect(point))
        FollowLink();
    // Clearing kMouseOver makes the next move count as a new entry, with fresh tracking and
    // another PLN_MOUSEENTER.
    m_dwFlags &= ~(kPressed | kDragArmed | kMouseOver);
    ReleaseCapture();
}

void CPraxLinkCtrl::OnLButtonDblClk(UINT, CPoint)
{
    if (IsDisabled())
        return;
    // The first click of the pair has already followed the link. kPressed is not set here, so the
    // second release does not follow it again.
    NotifyParent(NM_DBLCLK, 0);
}

void CPraxLinkCtrl::OnKeyDown(UINT key, UINT, UINT)
{
    if (IsDisabled())
        return;
    if (::GetFocus() == m_hWnd && key == VK_RETURN)
        FollowLink();
}

void CPraxLinkCtrl::OnRButtonDown(UINT, CPoint point)
{
    if (IsDisabled())
        return;
    PressButton(point, kDragArmed | kRightDrag);
}

void CPraxLinkCtrl::OnRButtonUp(UINT, CPoint)
{
    if (IsDisabled())
        return;
    // A double click arrives as down, up, double click, up. The first release reports NM_RCLICK;
    // the flag set by the double click keeps the last one from reporting it again.
    if (m_dwFlags & kDoubleClick)
        m_dwFlags &= ~kDoubleClick;
    else
        NotifyParent(NM_RCLICK, 0);
    m_dwFlags &= ~(kPressed | kDragArmed | kRightDrag);
    ReleaseCapture();
}

void CPraxLinkCtrl::OnRButtonDblClk(UINT, CPoint)
{
    if (IsDisabled())
        return;
    NotifyParent(NM_RDBLCLK, 0);
    m_dwFlags |= kDoubleClick;
    ReleaseCapture();
}

void CPraxLinkCtrl::OnMButtonDown(UINT, CPoint)
{
    // No press or drag bits are set, so the middle button neither follows nor drags; its release
    // is just reported to the parent.
    SetFocus();
    SetCapture();
}

void CPraxLinkCtrl::OnMButtonUp(UINT, CPoint)
{
    if (IsDisabled())
        return;
    if (m_dwFlags & kDoubleClick)
        m_dwFlags &= ~kDoubleClick;
    else
        NotifyParent(PLN_MCLICK, 0);
    ReleaseCapture();
}

void CPraxLinkCtrl::OnMButtonDblClk(UINT, CPoint)
{
    if (IsDisabled())
        return;
    NotifyParent(PLN_MDBLCLK, 0);
    m_dwFlags |= kDoubleClick;
}

// ---------------------------------------------------------------------------
// Following and dragging

void CPraxLinkCtrl::FollowLink()
{
    // A refusal leaves the link unvisited and unopened. Consent marks it visited before the
    // opening is tried, so the colour does not depend on the outcome.
    if (NotifyParent(PLN_NAVIGATE, 1) == 0)
        return;
    m_dwFlags |= kVisited;
    Invalidate(FALSE);
    // Without an address ever set there is nothing to open. Neither outcome
    // is shown: a refused or failed open stays silent.
    if (m_dwFlags & kUrlSet)
        OpenWebAddress(m_hWnd, m_strURL.IsEmpty() ? m_strLinkText.GetString() : m_strURL.GetString());
}

void CPraxLinkCtrl::DragIfMoved(CPoint point)
{
    if (!(m_dwFlags & kDragArmed))
        return;
    // Movement along one axis is enough. With thresholds of 4, a move of (4, 0) starts a drag and
    // (3, 3) does not.
    const int dx = std::abs(m_ptDragStart.x - point.x);
    const int dy = std::abs(m_ptDragStart.y - point.y);
    if (dx < GetSystemMetrics(SM_CXDRAG) && dy < GetSystemMetrics(SM_CYDRAG))
        return;
    const bool right = (m_dwFlags & kRightDrag) != 0;
    // Disarming after a refusal keeps the parent from being asked again on each further move.
    if (NotifyParent(right ? PLN_BEGINRDRAG : PLN_BEGINDRAG, 1) == 0) {
        m_dwFlags &= ~(kDragArmed | kRightDrag); // still pressed: a release inside opens the link
        return;
    }
    // kRightDrag must stay set until this returns, since RunDrag chooses its kind of drag by it.
    RunDrag();
    // The release that ended the drag opens nothing.
    m_dwFlags &= ~(kRightDrag | kMouseOver | kDragArmed | kPressed);
}

void CPraxLinkCtrl::RunDrag()
{
    COleDataSource source;
    AfxOleInit();
    if (m_dwFlags & kRightDrag) {
        // A right drag starts with no data placed in the source; the parent receives the resulting
        // effect with PLN_ENDRDRAG.
        const DROPEFFECT effect =
            source.DoDragDrop(DROPEFFECT_COPY | DROPEFFECT_MOVE | DROPEFFECT_LINK | DROPEFFECT_SCROLL);
        NotifyParent(PLN_ENDRDRAG, int(effect));
        return;
    }

    // The block has a fixed size whatever the text's length, and zero-filling it terminates a
    // shorter text.
    HGLOBAL block = GlobalAlloc(GMEM_DDESHARE | GMEM_ZEROINIT, kUrlBlockSize);
    auto* bytes = block ? static_cast<char*>(GlobalLock(block)) : nullptr;
    if (!bytes) {
        if (block)
            GlobalFree(block);
        MessageBeep(MB_ICONEXCLAMATION);
        return;
    }
    ReleaseCapture();
    const CString& text = m_strURL.IsEmpty() ? m_strLinkText : m_strURL;
    // The limit is one less than the block, which keeps the last byte for the terminator when a
    // long address is cut.
    const std::size_t length = Utf8SafePrefixLength(text.str(), kUrlBlockSize - 1);
    std::memcpy(bytes, text.GetString(), length);
    bytes[kUrlBlockSize - 1] = '\0';
    GlobalUnlock(block);
    // The block passes to the data source here, after unlocking, and this function does not free
    // it any more.
    source.CacheGlobalData(CLIPFORMAT(s_cfURL), block);

    // Link, as the address format asks for, and copy, the one effect most
    // drop targets on this platform take.
    const DROPEFFECT effect = source.DoDragDrop(DROPEFFECT_LINK | DROPEFFECT_COPY | DROPEFFECT_SCROLL);
    NotifyParent(PLN_ENDDRAG, int(effect));
}
