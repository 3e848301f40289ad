// The layer's generic default processing (::DefWindowProc) for messages the
// program sends: window text and the edit's EN_CHANGE, fonts, icons, the
// cursor rule, closing and the system commands, and the control messages,
// where a program-made change raises no notification. The toolkit's part of
// each is the toolkit's.
#include <cstdint>
#include <cstring>
#include <string>

#include "platform/linux/list_view.h"
#include "platform/linux/toolkit.h"
#include "platform/textcodec.h"
#include "platform/linux/window_tree.h"
#include "platform/wnd.h"

namespace
{

// Copies text into a caller's buffer of `max` bytes, terminator included,
// never cutting a UTF-8 sequence. Returns the bytes copied.
int CopyOut(const std::string& text, char* buffer, int max)
{
    if (!buffer || max <= 0)
        return 0;
    const std::size_t n = Utf8SafePrefixLength(text, std::size_t(max - 1));
    std::memcpy(buffer, text.data(), n);
    buffer[n] = '\0';
    return int(n);
}

// Runs a program-made change of a control, which reports nothing itself.
template <class Change> LRESULT Quietly(HWND hwnd, Change change)
{
    if (platform::WindowRecord* rec = platform::WindowOf(hwnd))
        rec->suppressNotify = true;
    const LRESULT result = change();
    if (platform::WindowRecord* rec = platform::WindowOf(hwnd))
        rec->suppressNotify = false;
    return result;
}

namespace toolkit = platform::toolkit;
using platform::WindowRecord;

// WM_SETTEXT: a single-line edit reports every one with EN_UPDATE and then
// EN_CHANGE, changed text or not, and once only.
LRESULT SetText(HWND hwnd, const WindowRecord& rec, LPARAM lParam)
{
    const char* text = lParam ? reinterpret_cast<const char*>(lParam) : "";
    if (rec.kind != platform::WindowKind::Edit) {
        toolkit::SetText(hwnd, text);
        return TRUE;
    }
    Quietly(hwnd, [&] {
        toolkit::SetText(hwnd, text);
        return LRESULT(0);
    });
    platform::SendNotification(hwnd, EN_UPDATE);
    if (platform::WindowOf(hwnd)) // the first notification's handler may have destroyed it
        platform::SendNotification(hwnd, EN_CHANGE);
    return TRUE;
}

// WM_SETICON: the icon of the size asked; returns the one it replaces.
LRESULT SetIcon(HWND hwnd, WindowRecord& rec, WPARAM size, LPARAM icon)
{
    HICON& slot = size == ICON_BIG ? rec.bigIcon : rec.smallIcon;
    const HICON old = slot;
    slot = reinterpret_cast<HICON>(icon);
    toolkit::SetIcons(hwnd, rec.bigIcon, rec.smallIcon);
    return LRESULT(old);
}

// WM_SETCURSOR: the parent may set the shape first; else the window's class
// shape over the client area.
LRESULT SetCursorShape(const WindowRecord& rec, WPARAM wParam, LPARAM lParam)
{
    if (rec.parent && ::SendMessage(rec.parent, WM_SETCURSOR, wParam, lParam))
        return TRUE;
    if (LOWORD(std::uintptr_t(lParam)) == HTCLIENT) {
        toolkit::SetDefaultCursor(reinterpret_cast<HWND>(wParam));
        return TRUE;
    }
    return FALSE;
}

// WM_SYSCOMMAND: a dialog turns close into its cancel command, other windows
// go; the other commands are the toolkit's.
LRESULT SystemCommand(HWND hwnd, const WindowRecord& rec, WPARAM wParam)
{
    const UINT command = UINT(wParam) & 0xFFF0u;
    if (command != SC_CLOSE)
        toolkit::SystemCommand(hwnd, command);
    else if (rec.kind == platform::WindowKind::Window)
        ::SendMessage(hwnd, WM_COMMAND, MAKEWPARAM(IDCANCEL, 0), 0);
    return 0;
}

// The control messages: a program-made change raises no notification.
LRESULT ControlMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case CB_ADDSTRING:
    case CB_SETCURSEL:
    case CB_RESETCONTENT:
    case BM_SETCHECK:
        return Quietly(hwnd, [&] { return toolkit::ControlMessage(hwnd, message, wParam, lParam); });
    case EM_SETSEL:
    case EM_SETREADONLY:
    case CB_GETCOUNT:
    case CB_GETCURSEL:
    case BM_GETCHECK:
    case BM_CLICK:
        return toolkit::ControlMessage(hwnd, message, wParam, lParam);
    default:
        return 0;
    }
}

} // namespace

LRESULT DefWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    WindowRecord* rec = platform::WindowOf(hwnd);
    if (!rec || !rec->native)
        return 0;
    switch (message) {
    case WM_SETTEXT:
        return SetText(hwnd, *rec, lParam);
    case WM_GETTEXT:
        return CopyOut(toolkit::GetText(hwnd), reinterpret_cast<char*>(lParam), int(wParam));
    case WM_GETTEXTLENGTH:
        return LRESULT(toolkit::GetText(hwnd).size());
    case WM_GETFONT:
        return LRESULT(rec->font);
    case WM_SETFONT:
        rec->font = reinterpret_cast<HFONT>(wParam);
        toolkit::SetFont(hwnd, rec->font);
        return 0;
    case WM_SETICON:
        return SetIcon(hwnd, *rec, wParam, lParam);
    case WM_SETCURSOR:
        return SetCursorShape(*rec, wParam, lParam);
    case WM_CLOSE:
        ::SendMessage(hwnd, WM_SYSCOMMAND, SC_CLOSE, 0);
        return 0;
    case WM_SYSCOMMAND:
        return SystemCommand(hwnd, *rec, wParam);
    case WM_ERASEBKGND:
    case WM_ICONERASEBKGND:
        return 1;
    case WM_DESTROY:
        // A list's items go with it, and its parent hears of them as of
        // LVM_DELETEALLITEMS.
        if (rec->kind == platform::WindowKind::ListView)
            platform::ListViewMessage(hwnd, LVM_DELETEALLITEMS, 0, 0);
        return 0;
    default:
        if (rec->kind == platform::WindowKind::ListView && message >= LVM_FIRST && message < LVM_FIRST + 0x100)
            return platform::ListViewMessage(hwnd, message, wParam, lParam);
        return ControlMessage(hwnd, message, wParam, lParam);
    }
}
