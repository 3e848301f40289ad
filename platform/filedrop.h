#pragma once
// Files dropped onto a window, the way the shell hands them over. A window
// that called DragAcceptFiles(hwnd, TRUE) is posted WM_DROPFILES with an HDROP
// in wParam when local files are dropped onto it or onto one of its child
// controls; the receiver reads the names with DragQueryFileA and frees the
// handle with DragFinish. Drags that carry no local file (text, web
// addresses) are left to the control under the mouse.
//
// An HDROP is a global memory block in the shell's layout: a DROPFILES
// header, then the names (UTF-8), each ended by a NUL, and one more NUL. On
// Windows it is the shell's own (names in UTF-16 when fWide is set), read
// through the system's functions; the program reads names as UTF-8 through
// platform::DroppedFileNames on every system.

#include <string>
#include <vector>

#include "platform/memory.h"
#include "platform/types.h"
#include "platform/wnd.h"

#ifdef _WIN32
#include <shellapi.h>
#include <shlobj.h>
#else
inline constexpr UINT WM_DROPFILES = 0x0233;

struct HDROP__;
using HDROP = HDROP__*;

// The header of the block, fields in the shell's order.
struct DROPFILES {
    DWORD pFiles; // offset of the first name from the start of the block
    POINT pt;     // drop point, client coordinates of the receiving window
    BOOL fNC;     // dropped on the non-client area
    BOOL fWide;   // names in UTF-16; never set here
};

// Starts or stops the window's taking of dropped files.
void DragAcceptFiles(HWND hwnd, BOOL accept);

// With `file` 0xFFFFFFFF: the number of names. Otherwise the length in bytes
// of name `file` without its NUL; with a buffer of `size` bytes it also copies
// the name, cut to fit (never inside a UTF-8 sequence) and NUL-terminated, and
// returns the bytes copied. 0 for an invalid handle or index.
UINT DragQueryFileA(HDROP drop, UINT file, LPSTR buffer, UINT size);
// The drop point; TRUE when it lies in the client area.
BOOL DragQueryPoint(HDROP drop, POINT* pt);
// Frees the handle.
void DragFinish(HDROP drop);
#endif

namespace msgmap
{
template <class T> MessageMapEntry OnDropFiles(void (T::*fn)(HDROP))
{
    return {WM_DROPFILES, 0, 0, [fn](CWnd* w, WPARAM wp, LPARAM) -> LRESULT {
                (static_cast<T*>(w)->*fn)(reinterpret_cast<HDROP>(wp));
                return 0;
            }};
}
} // namespace msgmap

namespace platform
{

// The dropped files' names, UTF-8, in the order they came. The program reads
// them through this call on every system (the system's own DragQueryFileA
// would give the Windows code page).
std::vector<std::string> DroppedFileNames(HDROP drop);

// A new HDROP for `files` dropped at `pt`; null when the block cannot be
// made. The backend builds one per drop; tests may too.
HDROP MakeDropFiles(const std::vector<std::string>& files, POINT pt);

} // namespace platform
