// Whole labels whatever the font. The templates place their texts for the
// font the dialogs were drawn with; the system's substitute for it (another
// face, another DPI) is often wider, and a static text then loses its end
// ("Mehrwertsteuer in" for "Mehrwertsteuer in %:"). Each static text is
// measured in its own font once the dialog has its controls: a one-line text
// that does not fit grows into the free room beside it (to the right for a
// left-aligned text, to the left for a right-aligned one, both ways for a
// centred one), up to the next control, the frame of the group box around
// it, or the dialog's edge; what still does not fit wraps, growing downwards
// into the free room below. A list heading is never narrower than its text.
#include "platform/win32/text_fit.h"

#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <climits>
#include <string>
#include <vector>

namespace platform::win32
{

namespace
{

std::wstring ClassOf(HWND h)
{
    wchar_t name[64] = {};
    ::GetClassNameW(h, name, 64);
    return name;
}

std::wstring TextOf(HWND h)
{
    const int n = ::GetWindowTextLengthW(h);
    std::wstring text(std::size_t(n) + 1, L'\0');
    text.resize(std::size_t(::GetWindowTextW(h, text.data(), n + 1)));
    return text;
}

bool IsGroupBox(HWND h)
{
    return _wcsicmp(ClassOf(h).c_str(), L"Button") == 0 &&
           (::GetWindowLongW(h, GWL_STYLE) & BS_TYPEMASK) == BS_GROUPBOX;
}

// A static that shows text (not an icon, a bitmap, a frame or a rectangle).
bool IsTextStatic(HWND h)
{
    if (_wcsicmp(ClassOf(h).c_str(), L"Static") != 0)
        return false;
    switch (::GetWindowLongW(h, GWL_STYLE) & SS_TYPEMASK) {
    case SS_LEFT:
    case SS_CENTER:
    case SS_RIGHT:
    case SS_LEFTNOWORDWRAP:
    case SS_SIMPLE:
        return true;
    default:
        return false;
    }
}

RECT RectIn(HWND parent, HWND child)
{
    RECT rc{};
    ::GetWindowRect(child, &rc);
    ::MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&rc), 2);
    return rc;
}

bool Contains(const RECT& outer, const RECT& inner)
{
    return inner.left >= outer.left && inner.right <= outer.right && inner.top >= outer.top &&
           inner.bottom <= outer.bottom;
}

bool OverlapsVertically(const RECT& a, const RECT& b)
{
    return a.top < b.bottom && b.top < a.bottom;
}

bool OverlapsHorizontally(const RECT& a, const RECT& b)
{
    return a.left < b.right && b.left < a.right;
}

// The room a label at `rc` may take: the dialog's client area, less a margin,
// narrowed by the group box it lies in and by every other visible control.
struct Room {
    LONG left, right, bottom;
};

Room RoomFor(HWND dialog, HWND label, const RECT& rc, int margin)
{
    RECT client{};
    ::GetClientRect(dialog, &client);
    Room room{client.left + margin, client.right - margin, client.bottom - margin};
    for (HWND h = ::GetWindow(dialog, GW_CHILD); h; h = ::GetWindow(h, GW_HWNDNEXT)) {
        if (h == label || !(::GetWindowLongW(h, GWL_STYLE) & WS_VISIBLE))
            continue;
        const RECT o = RectIn(dialog, h);
        if (IsGroupBox(h) && Contains(o, rc)) {
            // Inside the frame, clear of its lines.
            room.left = std::max(room.left, o.left + margin);
            room.right = std::min(room.right, o.right - margin);
            room.bottom = std::min(room.bottom, o.bottom - margin);
            continue;
        }
        if (OverlapsVertically(o, rc)) {
            if (o.left >= rc.right)
                room.right = std::min(room.right, o.left - 1);
            else if (o.right <= rc.left)
                room.left = std::max(room.left, o.right + 1);
        }
        if (OverlapsHorizontally(o, rc) && o.top >= rc.bottom)
            room.bottom = std::min(room.bottom, o.top - 1);
    }
    return room;
}

// The size the text needs: on one line, or wrapped at `width`.
SIZE Needed(HDC dc, const std::wstring& text, UINT format, int width)
{
    RECT r{0, 0, width, 0};
    std::wstring copy = text;
    ::DrawTextW(dc, copy.data(), int(copy.size()), &r, format | DT_CALCRECT);
    return {r.right - r.left, r.bottom - r.top};
}

void FitStatic(HWND dialog, HWND label, int margin)
{
    const std::wstring text = TextOf(label);
    if (text.empty())
        return;
    const LONG style = ::GetWindowLongW(label, GWL_STYLE);
    UINT format = DT_EXPANDTABS | ((style & SS_NOPREFIX) ? DT_NOPREFIX : 0);
    HDC dc = ::GetDC(label);
    HGDIOBJ old = ::SelectObject(dc, HGDIOBJ(::SendMessageW(label, WM_GETFONT, 0, 0)));
    TEXTMETRICW tm{};
    ::GetTextMetricsW(dc, &tm);
    RECT rc = RectIn(dialog, label);
    const int width = rc.right - rc.left;
    const int height = rc.bottom - rc.top;
    const bool oneLine = height < 2 * tm.tmHeight;
    const SIZE line = Needed(dc, text, format | DT_SINGLELINE, 0);
    const bool wraps = (style & SS_TYPEMASK) != SS_LEFTNOWORDWRAP && (style & SS_TYPEMASK) != SS_SIMPLE;
    const SIZE wrapped = Needed(dc, text, format | DT_WORDBREAK, width);
    const bool fits = oneLine ? line.cx <= width : wrapped.cy <= height && wrapped.cx <= width;
    if (!fits) {
        const Room room = RoomFor(dialog, label, rc, margin);
        const int type = style & SS_TYPEMASK;
        const int wanted = std::max(width, int(line.cx));
        if (type == SS_RIGHT) {
            rc.left = std::max(room.left, rc.right - wanted);
        } else if (type == SS_CENTER) {
            const int grow = (wanted - width + 1) / 2;
            rc.left = std::max(room.left, rc.left - grow);
            rc.right = std::min(room.right, rc.right + grow);
        } else {
            rc.right = std::min(room.right, std::max(rc.right, rc.left + wanted));
        }
        if (wraps) {
            const SIZE now = Needed(dc, text, format | DT_WORDBREAK, rc.right - rc.left);
            if (oneLine ? line.cx > rc.right - rc.left : now.cy > rc.bottom - rc.top)
                rc.bottom = std::min(room.bottom, std::max(rc.bottom, rc.top + now.cy));
        }
        ::SetWindowPos(label, nullptr, rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top,
                       SWP_NOZORDER | SWP_NOACTIVATE);
    }
    ::SelectObject(dc, old);
    ::ReleaseDC(label, dc);
}

} // namespace

void FitStaticTexts(HWND dialog)
{
    // Clear of neighbours and frames by two dialog units.
    RECT m{0, 0, 2, 2};
    ::MapDialogRect(dialog, &m);
    std::vector<HWND> labels;
    for (HWND h = ::GetWindow(dialog, GW_CHILD); h; h = ::GetWindow(h, GW_HWNDNEXT))
        if (IsTextStatic(h) && (::GetWindowLongW(h, GWL_STYLE) & WS_VISIBLE))
            labels.push_back(h);
    for (HWND h : labels)
        FitStatic(dialog, h, int(m.right));
}

int SortArrowRoom()
{
    return ::GetSystemMetrics(SM_CXVSCROLL) + 2 * ::GetSystemMetrics(SM_CXEDGE);
}

int HeadingWidth(HWND list, const std::wstring& heading)
{
    HWND header = ListView_GetHeader(list);
    HWND measured = header ? header : list;
    HDC dc = ::GetDC(measured);
    HGDIOBJ old = ::SelectObject(dc, HGDIOBJ(::SendMessageW(measured, WM_GETFONT, 0, 0)));
    SIZE size{};
    ::GetTextExtentPoint32W(dc, heading.c_str(), int(heading.size()), &size);
    ::SelectObject(dc, old);
    ::ReleaseDC(measured, dc);
    // The header's own margins (three edges on each side) and room for the
    // sort arrow, which the header draws beside the text of the sorted column.
    const int edge = ::GetSystemMetrics(SM_CXEDGE);
    return int(size.cx) + 6 * edge + SortArrowRoom();
}

} // namespace platform::win32
