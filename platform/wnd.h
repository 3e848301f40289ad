#pragma once
// CWnd and message maps: every window of the program is a CWnd bound to an
// HWND. SendMessage calls the window's WindowProc at once, PostMessage queues.
// WindowProc looks the message up in the class's message map (a typed table
// built with the msgmap:: helpers below) and calls the handler, or falls
// back to default processing, which hands the event back to the toolkit.

#include <functional>
#include <initializer_list>
#include <vector>

#include "platform/cstring.h"
#include "platform/messages.h"
#include "platform/types.h"

class CWnd;
class CDC;
class CMenu;

struct MessageMapEntry {
    UINT message = 0;
    UINT id = 0;  // control id for WM_COMMAND / WM_NOTIFY
    int code = 0; // notification code for WM_COMMAND / WM_NOTIFY
    std::function<LRESULT(CWnd*, WPARAM, LPARAM)> call;
};

// A class's table of handlers; `base` is the table of its base class.
struct MessageMap {
    MessageMap(const MessageMap* base_, std::initializer_list<MessageMapEntry> entries_)
        : base(base_), entries(entries_)
    {
    }
    const MessageMap* base;
    std::vector<MessageMapEntry> entries;
};

class CWnd
{
public:
    CWnd();
    virtual ~CWnd();
    CWnd(const CWnd&) = delete;
    CWnd& operator=(const CWnd&) = delete;

    HWND m_hWnd = nullptr;
    HWND GetSafeHwnd() const { return m_hWnd; }
    operator HWND() const { return m_hWnd; }

    // The permanent CWnd attached to a handle, or a temporary one owned by the
    // handle for windows nobody subclassed.
    static CWnd* FromHandle(HWND hwnd);

    virtual const MessageMap* GetMessageMap() const;
    virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    virtual BOOL PreTranslateMessage(MSG* msg);
    virtual void PreSubclassWindow() {}
    virtual void PostNcDestroy() {}

    LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
    BOOL PostMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
    // Default processing of the message being handled right now.
    LRESULT Default();
    virtual LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam);

    // Attaching to an existing window.
    BOOL SubclassWindow(HWND hwnd);
    BOOL SubclassDlgItem(UINT id, CWnd* parent);
    HWND UnsubclassWindow();

    // Text.
    void SetWindowText(const char* text);
    int GetWindowText(char* buffer, int maxCount) const;
    void GetWindowText(CString& text) const;
    int GetWindowTextLength() const;

    // Geometry, in pixels.
    void GetClientRect(RECT* rc) const;
    void GetWindowRect(RECT* rc) const;
    void ScreenToClient(POINT* pt) const;
    void ScreenToClient(RECT* rc) const;
    BOOL SetWindowPos(const CWnd* insertAfter, int x, int y, int cx, int cy, UINT flags);
    void CenterWindow(CWnd* alternateOwner = nullptr);

    // State.
    BOOL ShowWindow(int cmd);
    BOOL IsWindowVisible() const;
    BOOL IsWindowEnabled() const;
    BOOL EnableWindow(BOOL enable = TRUE);
    BOOL IsIconic() const;
    DWORD GetStyle() const;
    DWORD GetExStyle() const;
    BOOL ModifyStyle(DWORD remove, DWORD add, UINT flags = 0);
    int GetDlgCtrlID() const;
    CWnd* GetDlgItem(int id) const;
    CWnd* GetParent() const;
    CWnd* GetOwner() const { return GetParent(); }

    // Painting.
    void Invalidate(BOOL erase = TRUE);
    void InvalidateRect(const RECT* rc, BOOL erase = TRUE);
    void UpdateWindow();
    void ValidateRect(const RECT* rc);

    // Focus, capture.
    CWnd* SetFocus();
    static CWnd* GetFocus();
    CWnd* SetCapture();

    // Timers.
    UINT_PTR SetTimer(UINT_PTR id, UINT elapse, void* proc = nullptr);
    BOOL KillTimer(UINT_PTR id);

    // Fonts and icons.
    HFONT GetFont() const;
    void SetFont(HFONT font, BOOL redraw = TRUE);
    HICON SetIcon(HICON icon, BOOL big);

    CMenu* GetSystemMenu(BOOL revert) const;

    int MessageBox(const char* text, const char* caption = nullptr, UINT type = MB_OK);
    BOOL DestroyWindow();
};

// Free Windows-style functions over handles: on Windows the system's own.
#ifndef _WIN32
LRESULT SendMessage(HWND hwnd, UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
BOOL PostMessage(HWND hwnd, UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
LRESULT DefWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
BOOL IsWindow(HWND hwnd);
HWND GetParent(HWND hwnd);
HWND GetFocus();
HWND SetFocus(HWND hwnd);
HWND SetCapture(HWND hwnd);
BOOL ReleaseCapture();
HWND GetCapture();
UINT_PTR SetTimer(HWND hwnd, UINT_PTR id, UINT elapse, void* proc);
BOOL KillTimer(HWND hwnd, UINT_PTR id);
DWORD GetMessagePos(); // screen position recorded with the current input message
BOOL InvalidateRect(HWND hwnd, const RECT* rc, BOOL erase);
BOOL UpdateWindow(HWND hwnd);
BOOL ValidateRect(HWND hwnd, const RECT* rc);
LONG GetWindowLong(HWND hwnd, int index);
inline constexpr int GWL_STYLE = -16;
inline constexpr int GWL_EXSTYLE = -20;
inline constexpr int GWL_ID = -12;
LONG SetWindowLong(HWND hwnd, int index, LONG value);

// Keyboard state as the backend last saw it; high bit set when down.
short GetAsyncKeyState(int vk);

// Hover and leave tracking.
inline constexpr DWORD TME_HOVER = 0x1;
inline constexpr DWORD TME_LEAVE = 0x2;
inline constexpr DWORD TME_CANCEL = 0x80000000u;
inline constexpr DWORD HOVER_DEFAULT = 0xFFFFFFFFu;
struct TRACKMOUSEEVENT {
    DWORD cbSize = sizeof(TRACKMOUSEEVENT);
    DWORD dwFlags = 0;
    HWND hwndTrack = nullptr;
    DWORD dwHoverTime = 0;
};
BOOL _TrackMouseEvent(TRACKMOUSEEVENT* tme);

inline constexpr UINT SWP_NOSIZE = 0x0001;
inline constexpr UINT SWP_NOMOVE = 0x0002;
inline constexpr UINT SWP_NOZORDER = 0x0004;
#endif // _WIN32

#ifdef _WIN32
namespace platform
{
// The system hands WM_ERASEBKGND a device context; the handler gets it
// wrapped in a CDC, valid for the call.
CDC* DeviceContextOf(HDC dc);
} // namespace platform
#endif

// Typed builders of message-map entries. Each checks the handler's signature
// at compile time and unpacks wParam/lParam the way the message defines them.
namespace msgmap
{

template <class T> MessageMapEntry Command(UINT id, UINT code, void (T::*fn)())
{
    return {WM_COMMAND, id, int(code), [fn](CWnd* w, WPARAM, LPARAM) -> LRESULT {
                (static_cast<T*>(w)->*fn)();
                return 0;
            }};
}

template <class T> MessageMapEntry Notify(UINT id, int code, void (T::*fn)(NMHDR*, LRESULT*))
{
    return {WM_NOTIFY, id, code, [fn](CWnd* w, WPARAM, LPARAM lp) -> LRESULT {
                LRESULT result = 0;
                (static_cast<T*>(w)->*fn)(reinterpret_cast<NMHDR*>(lp), &result);
                return result;
            }};
}

// Plain window messages without arguments: WM_PAINT, WM_DESTROY, WM_CLOSE.
template <class T> MessageMapEntry Message0(UINT message, void (T::*fn)())
{
    return {message, 0, 0, [fn](CWnd* w, WPARAM, LPARAM) -> LRESULT {
                (static_cast<T*>(w)->*fn)();
                return 0;
            }};
}
template <class T> MessageMapEntry OnPaint(void (T::*fn)())
{
    return Message0(WM_PAINT, fn);
}
template <class T> MessageMapEntry OnDestroy(void (T::*fn)())
{
    return Message0(WM_DESTROY, fn);
}

template <class T> MessageMapEntry OnSysCommand(void (T::*fn)(UINT, LPARAM))
{
    return {WM_SYSCOMMAND, 0, 0, [fn](CWnd* w, WPARAM wp, LPARAM lp) -> LRESULT {
                (static_cast<T*>(w)->*fn)(UINT(wp), lp);
                return 0;
            }};
}

template <class T> MessageMapEntry OnQueryDragIcon(HCURSOR (T::*fn)())
{
    return {WM_QUERYDRAGICON, 0, 0,
            [fn](CWnd* w, WPARAM, LPARAM) -> LRESULT { return LRESULT((static_cast<T*>(w)->*fn)()); }};
}

// Mouse messages: key flags and the point in client coordinates.
template <class T> MessageMapEntry Mouse(UINT message, void (T::*fn)(UINT, CPoint))
{
    return {message, 0, 0, [fn](CWnd* w, WPARAM wp, LPARAM lp) -> LRESULT {
                (static_cast<T*>(w)->*fn)(UINT(wp), CPoint(GET_X_LPARAM(lp), GET_Y_LPARAM(lp)));
                return 0;
            }};
}

template <class T> MessageMapEntry OnSetCursor(BOOL (T::*fn)(CWnd*, UINT, UINT))
{
    return {WM_SETCURSOR, 0, 0, [fn](CWnd* w, WPARAM wp, LPARAM lp) -> LRESULT {
                return (static_cast<T*>(w)->*fn)(CWnd::FromHandle(reinterpret_cast<HWND>(wp)),
                                                 LOWORD(std::uintptr_t(lp)), HIWORD(std::uintptr_t(lp)));
            }};
}

template <class T> MessageMapEntry OnTimer(void (T::*fn)(UINT_PTR))
{
    return {WM_TIMER, 0, 0, [fn](CWnd* w, WPARAM wp, LPARAM) -> LRESULT {
                (static_cast<T*>(w)->*fn)(UINT_PTR(wp));
                return 0;
            }};
}

template <class T> MessageMapEntry OnKeyDown(void (T::*fn)(UINT, UINT, UINT))
{
    return {WM_KEYDOWN, 0, 0, [fn](CWnd* w, WPARAM wp, LPARAM lp) -> LRESULT {
                (static_cast<T*>(w)->*fn)(UINT(wp), UINT(LOWORD(std::uintptr_t(lp))), UINT(HIWORD(std::uintptr_t(lp))));
                return 0;
            }};
}

// WM_SETFOCUS / WM_KILLFOCUS: the other window of the focus change.
template <class T> MessageMapEntry Focus(UINT message, void (T::*fn)(CWnd*))
{
    return {message, 0, 0, [fn](CWnd* w, WPARAM wp, LPARAM) -> LRESULT {
                (static_cast<T*>(w)->*fn)(CWnd::FromHandle(reinterpret_cast<HWND>(wp)));
                return 0;
            }};
}

template <class T> MessageMapEntry OnEraseBkgnd(BOOL (T::*fn)(CDC*))
{
    return {WM_ERASEBKGND, 0, 0, [fn](CWnd* w, WPARAM wp, LPARAM) -> LRESULT {
#ifdef _WIN32
                return (static_cast<T*>(w)->*fn)(::platform::DeviceContextOf(reinterpret_cast<HDC>(wp)));
#else
                return (static_cast<T*>(w)->*fn)(reinterpret_cast<CDC*>(wp));
#endif
            }};
}

template <class T> MessageMapEntry OnEnable(void (T::*fn)(BOOL))
{
    return {WM_ENABLE, 0, 0, [fn](CWnd* w, WPARAM wp, LPARAM) -> LRESULT {
                (static_cast<T*>(w)->*fn)(BOOL(wp));
                return 0;
            }};
}

// Any message with its raw parameters (WM_MOUSEHOVER, WM_MOUSELEAVE ...).
template <class T> MessageMapEntry Raw(UINT message, LRESULT (T::*fn)(WPARAM, LPARAM))
{
    return {message, 0, 0,
            [fn](CWnd* w, WPARAM wp, LPARAM lp) -> LRESULT { return (static_cast<T*>(w)->*fn)(wp, lp); }};
}

} // namespace msgmap
