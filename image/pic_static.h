#pragma once
// CPicStatic: the banner picture. Owns the image it shows (m_pDib, null for
// none) and paints it stretched over its fixed client area (the control's
// fixed size inside its client edge); without
// an image it paints as the plain static control it is. It holds the address
// a click on the banner opens, but the click itself is the dialog's: the
// control lets mouse input through.

#include "image/dib.h"
#include "platform/controls.h"
#include "platform/gdi.h"

class CPicStatic : public CStatic
{
public:
    // The banner control's fixed size, client edge included, and the client
    // area the picture fills.
    static constexpr int kControlWidth = 83;
    static constexpr int kControlHeight = 554;
    static constexpr int kPictureWidth = kControlWidth - 2 * platform::kClientEdgeWidth;
    static constexpr int kPictureHeight = kControlHeight - 2 * platform::kClientEdgeWidth;

    CPicStatic();
    ~CPicStatic() override;

    const MessageMap* GetMessageMap() const override;

    CString m_strURL;
    _TDIB* m_pDib = nullptr;

protected:
    void OnPaint();
    void OnMouseMove(UINT flags, CPoint point);
    void OnLButtonDown(UINT flags, CPoint point);
    BOOL OnSetCursor(CWnd* wnd, UINT hitTest, UINT message);
    void OnSetFocus(CWnd* oldWnd);
};

// Draws `dib`'s source rectangle into the destination rectangle of `dc`
// (null: the null device). True when the drawing call reports success.
bool DrawDib(CDC* dc, const RECT& dest, const RECT& src, const _TDIB* dib, DWORD rop);
