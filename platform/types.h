#pragma once
// The layer: the Windows-style operations the program calls, as one set of
// public headers (platform/*.h) for both systems. platform/*.cpp is what both
// systems share; platform/linux/ is the window system Linux lacks, on the
// toolkit in platform/qt/; platform/win32/ binds the same headers to the
// system's own windows. What the shared code asks of each system is
// platform/system.h.
//
// Windows-style scalar types, handles and geometry records used by the program.
// On Windows they are the system's own, from <windows.h>. Elsewhere they are
// defined here: handles are opaque pointers, the records keep the Windows
// field layout so code written against them reads the same. The class-library
// records (CPoint, CSize, CRect) are the layer's on every system.

#include <cstdint>

#ifdef _WIN32

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef STRICT
#define STRICT
#endif
#include <windows.h>

#else
using BYTE = std::uint8_t;
using WORD = std::uint16_t;
using DWORD = std::uint32_t;
using UINT = unsigned int;
using LONG = std::int32_t;
using BOOL = int;
using WPARAM = std::uintptr_t;
using LPARAM = std::intptr_t;
using LRESULT = std::intptr_t;
using UINT_PTR = std::uintptr_t;
using DWORD_PTR = std::uintptr_t;
using COLORREF = DWORD;
using LPCSTR = const char*;
using LPSTR = char*;

// The calling convention of functions the system calls back (a list's
// compare function): the platform's own here.
#define CALLBACK

inline constexpr BOOL TRUE = 1;
inline constexpr BOOL FALSE = 0;

struct HWND__;
using HWND = HWND__*;
struct HGLOBAL__;
using HGLOBAL = HGLOBAL__*;
struct HICON__;
using HICON = HICON__*;
using HCURSOR = HICON;
struct HDC__;
using HDC = HDC__*;
struct HFONT__;
using HFONT = HFONT__*;
struct HMENU__;
using HMENU = HMENU__*;

struct POINT {
    LONG x = 0;
    LONG y = 0;
};
struct SIZE {
    LONG cx = 0;
    LONG cy = 0;
};
struct RECT {
    LONG left = 0;
    LONG top = 0;
    LONG right = 0;
    LONG bottom = 0;
};

// Point in a rectangle: left <= x < right and top <= y < bottom; an empty
// rectangle contains nothing.
inline BOOL PtInRect(const RECT* rc, POINT pt)
{
    return rc && pt.x >= rc->left && pt.x < rc->right && pt.y >= rc->top && pt.y < rc->bottom;
}

constexpr COLORREF RGB(BYTE r, BYTE g, BYTE b)
{
    return COLORREF(r) | (COLORREF(g) << 8) | (COLORREF(b) << 16);
}
constexpr BYTE GetRValue(COLORREF c)
{
    return BYTE(c & 0xFF);
}
constexpr BYTE GetGValue(COLORREF c)
{
    return BYTE((c >> 8) & 0xFF);
}
constexpr BYTE GetBValue(COLORREF c)
{
    return BYTE((c >> 16) & 0xFF);
}

constexpr WORD LOWORD(std::uintptr_t v)
{
    return WORD(v & 0xFFFF);
}
constexpr WORD HIWORD(std::uintptr_t v)
{
    return WORD((v >> 16) & 0xFFFF);
}
constexpr WPARAM MAKEWPARAM(WORD lo, WORD hi)
{
    return WPARAM(lo) | (WPARAM(hi) << 16);
}
constexpr LPARAM MAKELPARAM(int lo, int hi)
{
    return LPARAM(DWORD(WORD(lo)) | (DWORD(WORD(hi)) << 16));
}

#endif // _WIN32

// Signed coordinates packed in an LPARAM (<windowsx.h> has them on Windows,
// with macros the layer does not want; they are defined here on every system).
#ifndef GET_X_LPARAM
constexpr int GET_X_LPARAM(LPARAM lp)
{
    return int(std::int16_t(LOWORD(std::uintptr_t(lp))));
}
constexpr int GET_Y_LPARAM(LPARAM lp)
{
    return int(std::int16_t(HIWORD(std::uintptr_t(lp))));
}
#endif

class CPoint : public POINT
{
public:
    CPoint() : POINT{} {}
    CPoint(LONG x_, LONG y_)
    {
        x = x_;
        y = y_;
    }
    CPoint(POINT p) : POINT(p) {}
    bool operator==(const CPoint& o) const { return x == o.x && y == o.y; }
};

class CSize : public SIZE
{
public:
    CSize() : SIZE{} {}
    CSize(LONG cx_, LONG cy_)
    {
        cx = cx_;
        cy = cy_;
    }
};

class CRect : public RECT
{
public:
    CRect() : RECT{} {}
    CRect(LONG l, LONG t, LONG r, LONG b)
    {
        left = l;
        top = t;
        right = r;
        bottom = b;
    }
    CRect(const RECT& r) : RECT(r) {}
    LONG Width() const { return right - left; }
    LONG Height() const { return bottom - top; }
    bool IsRectEmpty() const { return right <= left || bottom <= top; }
    bool PtInRect(POINT p) const { return ::PtInRect(this, p) != 0; }
    operator RECT*() { return this; }
    operator const RECT*() const { return this; }
    bool operator==(const CRect& o) const
    {
        return left == o.left && top == o.top && right == o.right && bottom == o.bottom;
    }
};
