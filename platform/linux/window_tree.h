#pragma once
// The window tree of the Linux window system: every window it knows, by
// handle. A handle is a key counted up from 1 and never handed out twice in
// a run, like a memory block's: once its window is gone, IsWindow says no,
// a message posted to it is dropped and nothing else ever answers to it.
//
// A record holds what belongs to no toolkit (parent and children, id,
// styles, the attached CWnd, timers, font and icons); the toolkit's own
// part hangs at `native`, a type only the toolkit defines.

#include <map>
#include <memory>
#include <vector>

#include "platform/types.h"

class CWnd;

namespace platform
{

struct NativeWindow; // defined by the backend
struct ListViewContent;

enum class WindowKind { Window, Edit, ComboBox, PushButton, CheckBox, GroupBox, StaticText, Icon, ToolTip, ListView };

struct WindowRecord {
    WindowRecord();
    ~WindowRecord();
    WindowRecord(const WindowRecord&) = delete;
    WindowRecord& operator=(const WindowRecord&) = delete;

    HWND handle = nullptr;
    HWND parent = nullptr;
    std::vector<HWND> children; // in creation order
    int id = 0;
    DWORD style = 0;
    DWORD exStyle = 0;
    WindowKind kind = WindowKind::Window;
    CWnd* wnd = nullptr;        // the permanent object attached by subclassing
    std::unique_ptr<CWnd> temp; // stands in while nothing is attached
    HFONT font = nullptr;
    HICON bigIcon = nullptr;
    HICON smallIcon = nullptr;
    // A timer's WM_TIMER is queued at most once; `serial` tells the arming
    // it belongs to, so a message queued before a kill or a new SetTimer
    // is recognised as stale.
    struct Timer {
        UINT elapse = 0;
        bool pending = false;
        unsigned long long serial = 0;
    };
    std::map<UINT_PTR, Timer> timers;
    DWORD trackFlags = 0;
    bool suppressNotify = false; // a program-made change raises no notification
    bool destroying = false;
    std::unique_ptr<ListViewContent> listView; // a list control's content (platform/linux/list_view.h)
    NativeWindow* native = nullptr;            // the backend's part, owned by the backend
};

// Enters a new window below `parent` (null for a top-level window) and
// returns its handle; the font is the parent's.
HWND RegisterWindow(HWND parent, int id, DWORD style, DWORD exStyle, WindowKind kind, NativeWindow* native);
// The record of a live window; null for null, stale or made-up handles.
WindowRecord* WindowOf(HWND hwnd);
// Takes the window out of the tree (and out of its parent's children); its
// handle is dead from then on.
void ForgetWindow(HWND hwnd);
// A fresh serial for a timer's arming.
unsigned long long NextTimerSerial();

} // namespace platform
