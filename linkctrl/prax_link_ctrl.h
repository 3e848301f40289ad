#pragma once
// CPraxLinkCtrl: a push button that looks and acts like a web link. It paints
// its link text underlined on the button face, in the link colour, the hover
// colour under the pointer, the visited colour once followed and the grey
// text colour while disabled; it shows a hand cursor and a tooltip, opens its
// URL (or, with an empty URL, its link text) on a left click or Enter, and
// lets the address be dragged out. Everything that happens to it is reported
// to the parent as WM_NOTIFY with an NMPRAXLINK record; the parent may veto
// navigation and drags by setting `value` to 0.
//
// Invariants: the flag word holds the whole press/hover state; the pressed
// and drag-armed bits are set only between a button press on the control and
// its release or the end of a drag; visited never clears.

#include <cstddef>

#include "platform/controls.h"
#include "platform/gdi.h"
#include "platform/shell.h"

// Notification codes besides the common NM_DBLCLK, NM_RCLICK, NM_RDBLCLK,
// NM_SETFOCUS and NM_KILLFOCUS. Those marked "veto" are sent with value 1.
inline constexpr int PLN_MDBLCLK = -81;
inline constexpr int PLN_MCLICK = -82;
inline constexpr int PLN_ENDRDRAG = -83;   // value: the drop effect
inline constexpr int PLN_BEGINRDRAG = -84; // veto
inline constexpr int PLN_ENDDRAG = -85;    // value: the drop effect
inline constexpr int PLN_BEGINDRAG = -86;  // veto
inline constexpr int PLN_MOUSELEAVE = -87;
inline constexpr int PLN_MOUSEHOVER = -88;
inline constexpr int PLN_MOUSEENTER = -89;
inline constexpr int PLN_NAVIGATE = -90; // veto

// Bits of NMPRAXLINK::keyState: each set while that key is down.
inline constexpr UINT PLK_RCONTROL = 0x001;
inline constexpr UINT PLK_LCONTROL = 0x002;
inline constexpr UINT PLK_RSHIFT = 0x004;
inline constexpr UINT PLK_LSHIFT = 0x008;
inline constexpr UINT PLK_RMENU = 0x010;
inline constexpr UINT PLK_LMENU = 0x020;
inline constexpr UINT PLK_CONTROL = 0x040;
inline constexpr UINT PLK_SHIFT = 0x080;
inline constexpr UINT PLK_MENU = 0x100;

// The notification record, zero-filled for every notification. On the 32-bit
// platform it is 28 bytes with the fields at offsets 0, 4, 8, 12, 16, 20 and
// 24; here the header's handle and id are pointer-sized, so the record is
// larger, but the field order is the same.
struct NMPRAXLINK {
    NMHDR hdr;     // hwndFrom: the control, idFrom: its id, code
    int value;     // in as the code says; the parent may change it
    UINT keyState; // PLK_* bits at the time of sending
    POINT pt;      // pointer position of the current message, screen coordinates
};

class CPraxLinkCtrl : public CButton
{
public:
    // Flag bits.
    static constexpr DWORD kVisited = 0x00000004;
    static constexpr DWORD kRightDrag = 0x01000000;
    static constexpr DWORD kDoubleClick = 0x02000000; // a middle or right double-click awaits its release
    static constexpr DWORD kUrlSet = 0x10000000;
    static constexpr DWORD kMouseOver = 0x20000000; // hover and leave are being tracked
    static constexpr DWORD kDragArmed = 0x40000000;
    static constexpr DWORD kPressed = 0x80000000;

    // Size of the drag block: up to 4096 bytes of text and a terminating 0.
    static constexpr std::size_t kUrlBlockSize = 4097;

    CPraxLinkCtrl();
    ~CPraxLinkCtrl() override;

    const MessageMap* GetMessageMap() const override;
    void PreSubclassWindow() override;
    BOOL Create(const char* caption, DWORD style, const RECT& rect, CWnd* parent, UINT id) override;
    BOOL PreTranslateMessage(MSG* msg) override;

    // Null counts as empty. Each repaints the control when its window exists.
    void SetURL(const char* url);
    void SetLinkText(const char* text);
    // Changes the tooltip at once when the window exists, else the text the
    // tooltip gets when it is created.
    void SetToolTipText(const char* text);

    // Sends `code` to the parent and returns `value` as the parent left it;
    // 0 without a parent window.
    int NotifyParent(int code, int value);
    static UINT GetModifierKeys();

    // Opens the URL (or the link text when the URL is empty) unless the
    // parent vetoes PLN_NAVIGATE; the link is visited from then on.
    void FollowLink();

    // The area of the link text at the last paint, and the tooltip. Kept for
    // the tests alone: they find the text to point at and prove the tip's
    // text through these, which no product path reads back.
    const CRect& GetTextRect() const { return m_rcText; }
    CToolTipCtrl& GetToolTip() { return m_ToolTip; }

protected:
    void CreateToolTip();

    void OnPaint();
    BOOL OnEraseBkgnd(CDC* dc);
    BOOL OnSetCursor(CWnd* wnd, UINT hitTest, UINT message);
    void OnMouseMove(UINT flags, CPoint point);
    LRESULT OnMouseHover(WPARAM wParam, LPARAM lParam);
    LRESULT OnMouseLeave(WPARAM wParam, LPARAM lParam);
    void OnSetFocus(CWnd* oldWnd);
    void OnKillFocus(CWnd* newWnd);
    void OnEnable(BOOL enable);
    LRESULT OnGetDlgCode(WPARAM wParam, LPARAM lParam);
    // The toolkit "presses" the button only for assistive technology (its
    // mouse and key input never reach the base button): that press follows
    // the link, as a click does.
    LRESULT OnReflectedCommand(WPARAM wParam, LPARAM lParam);
    void OnLButtonDown(UINT flags, CPoint point);
    void OnLButtonUp(UINT flags, CPoint point);
    void OnLButtonDblClk(UINT flags, CPoint point);
    void OnKeyDown(UINT key, UINT repeat, UINT flags);
    void OnRButtonDown(UINT flags, CPoint point);
    void OnRButtonUp(UINT flags, CPoint point);
    void OnRButtonDblClk(UINT flags, CPoint point);
    void OnMButtonDown(UINT flags, CPoint point);
    void OnMButtonUp(UINT flags, CPoint point);
    void OnMButtonDblClk(UINT flags, CPoint point);

private:
    bool IsDisabled() const { return (GetStyle() & WS_DISABLED) != 0; }
    void RepaintNow(BOOL erase);
    void MakeFonts();
    void PressButton(CPoint point, DWORD armBits);
    void DragIfMoved(CPoint point);
    void RunDrag();

    CToolTipCtrl m_ToolTip;
    COLORREF m_crBackground;
    COLORREF m_crLink;
    COLORREF m_crDisabled;
    COLORREF m_crVisited;
    COLORREF m_crHover;
    CString m_strURL;
    CString m_strLinkText;
    CString m_strToolTipText;
    CPoint m_ptDragStart;
    DWORD m_dwFlags = 0;
    CRect m_rcText;
    CFont m_fontPlain;
    CFont m_fontUnderline;

    static HCURSOR s_hCursorHand;
};
