/*
 * Paints the held bitmap stretched over the control's client area and gives the other messages it
 * handles back to default processing. The paint handler passes the image's own geometry to
 * DrawDib, which makes a single StretchDIBits call on the image's pixel and header pointers; with
 * no image the base control paints instead.
 */
#include "image/pic_static.h"

#include "build_settings.h"

CPicStatic::CPicStatic() : m_strURL(ZALVIMO_HOMEPAGE_URL) {}

CPicStatic::~CPicStatic()
{
    // The image must come from new and have no other owner; deleting null does nothing, so a
    // control without an image needs no test.
    delete m_pDib;
    m_pDib = nullptr;
}

const MessageMap* CPicStatic::GetMessageMap() const
{
    static const MessageMap map(CStatic::GetMessageMap(), {
                                                              msgmap::OnPaint(&CPicStatic::OnPaint),
                                                              msgmap::Mouse(WM_MOUSEMOVE, &CPicStatic::OnMouseMove),
                                                              msgmap::Mouse(WM_LBUTTONDOWN, &CPicStatic::OnLButtonDown),
                                                              msgmap::OnSetCursor(&CPicStatic::OnSetCursor),
                                                              msgmap::Focus(WM_SETFOCUS, &CPicStatic::OnSetFocus),
                                                          });
    return &map;
}

void CPicStatic::OnPaint()
{
    // This test comes before CPaintDC is built: beginning a paint validates the update region, and
    // the default painting would then find nothing left to draw.
    if (!m_pDib) {
        Default();
        return;
    }
    CPaintDC dc(this);
    // The drawing area is the client area of the banner's fixed size.
    const RECT dest{0, 0, kPictureWidth, kPictureHeight};
    const RECT src{0, 0, m_pDib->m_nWidth, m_pDib->m_nHeight};
    DrawDib(&dc, dest, src, m_pDib, SRCCOPY);
}

void CPicStatic::OnMouseMove(UINT, CPoint)
{
    Default();
}
void CPicStatic::OnLButtonDown(UINT, CPoint)
{
    Default();
}
BOOL CPicStatic::OnSetCursor(CWnd*, UINT, UINT)
{
    return BOOL(Default());
}
void CPicStatic::OnSetFocus(CWnd*)
{
    Default();
}

bool DrawDib(CDC* dc, const RECT& dest, const RECT& src, const _TDIB* dib, DWORD rop)
{
    if (!dib)
        return false;
    // StretchDIBits returns the number of scan lines copied, so zero counts as failure.
    return StretchDIBits(dc ? dc->GetSafeHdc() : nullptr, dest.left, dest.top, dest.right - dest.left,
                         dest.bottom - dest.top, src.left, src.top, src.right - src.left, src.bottom - src.top,
                         dib->m_pBits, dib->m_pInfo, DIB_RGB_COLORS, rop) != 0;
}
