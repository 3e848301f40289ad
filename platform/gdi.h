#pragma once
// Drawing: device contexts over the toolkit's painter, fonts, system colours
// and metrics, icons and cursors.

#include <memory>

#include "platform/types.h"
#include "platform/wnd.h"

#ifndef _WIN32
struct LOGFONT {
    LONG lfHeight = 0;
    LONG lfWidth = 0;
    LONG lfEscapement = 0;
    LONG lfOrientation = 0;
    LONG lfWeight = 400;
    BYTE lfItalic = 0;
    BYTE lfUnderline = 0;
    BYTE lfStrikeOut = 0;
    BYTE lfCharSet = 0;
    char lfFaceName[32] = {};
};
using LOGFONTA = LOGFONT;

HFONT CreateFontIndirectA(const LOGFONT* lf);
int GetObjectA(HFONT font, int size, void* out);
BOOL DeleteObject(HFONT font);

COLORREF GetSysColor(int index);
int GetSystemMetrics(int index);

inline constexpr int IDC_ARROW = 32512;
inline constexpr int IDC_HAND = 32649;
HCURSOR SetCursor(HCURSOR cursor);
inline constexpr UINT IMAGE_CURSOR = 2;
inline constexpr UINT LR_DEFAULTSIZE = 0x40;
inline constexpr UINT LR_SHARED = 0x8000;
HCURSOR LoadImageA(void* module, int systemCursorId, UINT type, int cx, int cy, UINT flags);

inline constexpr UINT ETO_OPAQUE = 0x0002;
inline constexpr DWORD SRCCOPY = 0x00CC0020;
inline constexpr UINT DIB_RGB_COLORS = 0;

struct BITMAPINFO;
#endif // _WIN32

// The program's icon `resourceId` from the layer's resource table, and the
// system cursor `systemCursorId` (IDC_ARROW, IDC_HAND), on every system.
HICON LoadIconA(int resourceId);
HCURSOR LoadCursorA(int systemCursorId);
#ifdef _WIN32
// With UNICODE the system's cursor ids (IDC_HAND ...) are wide resource
// names; the program's A-style calls with them load the system's cursor.
HCURSOR LoadCursorA(LPCWSTR systemCursor);
HCURSOR LoadImageA(HINSTANCE module, LPCWSTR systemCursor, UINT type, int cx, int cy, UINT flags);
#endif

class CFont
{
public:
    CFont() = default;
    ~CFont() { DeleteObject(); }
    CFont(const CFont&) = delete;
    CFont& operator=(const CFont&) = delete;
    BOOL CreateFontIndirect(const LOGFONTA* lf);
    BOOL DeleteObject();
    int GetLogFont(LOGFONTA* lf) const;
    HFONT m_hObject = nullptr;
    operator HFONT() const { return m_hObject; }
};

// A device context over a painter. A CPaintDC exists only during WM_PAINT.
class CDC
{
public:
    CDC();
    virtual ~CDC();
    CDC(const CDC&) = delete;
    CDC& operator=(const CDC&) = delete;

    HDC GetSafeHdc() const { return m_hDC; }
    HDC m_hDC = nullptr;

    int SaveDC();
    BOOL RestoreDC(int saved);
    COLORREF SetTextColor(COLORREF c);
    COLORREF SetBkColor(COLORREF c);
    CFont* SelectObject(CFont* font);
    CSize GetTextExtent(const CString& text) const;
    BOOL ExtTextOut(int x, int y, UINT options, const RECT* rc, const CString& text);
    void DrawFocusRect(const RECT* rc);
    BOOL DrawIcon(int x, int y, HICON icon);

    struct Impl;
    Impl* impl() const { return m_impl.get(); }

protected:
    std::unique_ptr<Impl> m_impl;
};

class CPaintDC : public CDC
{
public:
    explicit CPaintDC(CWnd* wnd);
    ~CPaintDC() override;

private:
    CWnd* m_wnd;
};

// Drawing through a handle: on Windows the system's own.
#ifndef _WIN32
BOOL GetTextExtentPoint32A(HDC dc, const char* text, int length, SIZE* size);
BOOL ExtTextOutA(HDC dc, int x, int y, UINT options, const RECT* rc, const char* text, UINT length, const int* dx);
BOOL DrawFocusRect(HDC dc, const RECT* rc);
BOOL DrawIcon(HDC dc, int x, int y, HICON icon);

// Draws DIB rows scaled with nearest-pixel sampling.
int StretchDIBits(HDC dc, int xDest, int yDest, int destWidth, int destHeight, int xSrc, int ySrc, int srcWidth,
                  int srcHeight, const void* bits, const BITMAPINFO* info, UINT usage, DWORD rop);
#endif // _WIN32
