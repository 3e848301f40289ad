/*
 * Keeps one record per window in a process-wide table and answers the handle-based calls from it.
 * RegisterWindow enters a record and links it below its parent, WindowOf turns a handle into its
 * record or null, and ForgetWindow undoes both. DestroyWindowTree takes a window through its end:
 * messages, children, timers, attached object, toolkit part. ForgetWindow comes last there, so the
 * handle still resolves during the steps before it.
 */
#include "platform/linux/window_tree.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "platform/linux/handle_table.h"
#include "platform/linux/list_view.h"
#include "platform/linux/toolkit.h"
#include "platform/wnd.h"

namespace platform
{
namespace
{

struct Table {
    HandleTable<HWND, std::unique_ptr<WindowRecord>> windows;
    // Starts at 1, so no arming gets the 0 that a new Timer record holds.
    unsigned long long nextTimerSerial = 1;
};

Table& table()
{
    static Table t;
    return t;
}

} // namespace

WindowRecord::WindowRecord() = default;
WindowRecord::~WindowRecord() = default;

HWND RegisterWindow(HWND parent, int id, DWORD style, DWORD exStyle, WindowKind kind, NativeWindow* native)
{
    auto rec = std::make_unique<WindowRecord>();
    rec->parent = parent;
    rec->id = id;
    rec->style = style;
    rec->exStyle = exStyle;
    rec->kind = kind;
    rec->native = native;
    // Taken before the move empties `rec`; the record itself stays at the same heap address.
    WindowRecord* entered = rec.get();
    const HWND h = table().windows.Add(std::move(rec));
    entered->handle = h;
    // A null parent finds no record, so a top-level window gets no inherited font and is in no
    // list of children.
    if (WindowRecord* p = WindowOf(parent)) {
        entered->font = p->font;
        p->children.push_back(h);
    }
    return h;
}

WindowRecord* WindowOf(HWND hwnd)
{
    if (!hwnd)
        return nullptr;
    std::unique_ptr<WindowRecord>* entry = table().windows.Find(hwnd);
    return entry ? entry->get() : nullptr;
}

void ForgetWindow(HWND hwnd)
{
    WindowRecord* rec = WindowOf(hwnd);
    if (!rec)
        return;
    if (WindowRecord* p = WindowOf(rec->parent)) {
        auto& siblings = p->children;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), hwnd), siblings.end());
    }
    // The record goes after it left the table, so nothing finds it half gone.
    std::unique_ptr<WindowRecord> gone = std::move(*table().windows.Find(hwnd));
    // `gone` is destroyed on return, after this erase. A `temp` CWnd dying with it asks IsWindow
    // in its destructor and is told no, so it does not reach for the record.
    table().windows.Erase(hwnd);
}

void DestroyWindowTree(HWND hwnd)
{
    WindowRecord* rec = WindowOf(hwnd);
    if (!rec || rec->destroying)
        return;
    // A handler that destroys the window again while it is going comes back here and returns at
    // the check above.
    rec->destroying = true;
    // The window hears of its end before its children, as on the original;
    // its WM_NCDESTROY comes last, after they are gone.
    ::SendMessage(hwnd, WM_DESTROY, 0, 0);
    // Walks a copy, because each child's ForgetWindow erases it from `rec->children`.
    for (HWND child : std::vector<HWND>(rec->children))
        DestroyWindowTree(child);
    // The ids are collected first, since KillTimer erases from the map being walked.
    std::vector<UINT_PTR> timers;
    for (const auto& entry : rec->timers)
        timers.push_back(entry.first);
    for (UINT_PTR id : timers)
        ::KillTimer(hwnd, id);
    ::SendMessage(hwnd, WM_NCDESTROY, 0, 0);
    // Read only after WM_NCDESTROY, so an object detached by then is not called. The handle is
    // cleared first: if PostNcDestroy deletes the object, ~CWnd sees null and skips the record.
    if (CWnd* attached = rec->wnd) {
        attached->m_hWnd = nullptr;
        attached->PostNcDestroy();
    }
    ForgetSystemMenu(hwnd);
    toolkit::ReleaseWindow(hwnd);
    ForgetWindow(hwnd);
}

unsigned long long NextTimerSerial()
{
    return table().nextTimerSerial++;
}

} // namespace platform

BOOL IsWindow(HWND hwnd)
{
    return platform::WindowOf(hwnd) ? TRUE : FALSE;
}

HWND GetParent(HWND hwnd)
{
    const platform::WindowRecord* rec = platform::WindowOf(hwnd);
    return rec ? rec->parent : nullptr;
}

LONG GetWindowLong(HWND hwnd, int index)
{
    const platform::WindowRecord* rec = platform::WindowOf(hwnd);
    if (!rec)
        return 0;
    switch (index) {
    case GWL_STYLE: {
        // Visible and disabled are the window's state, not what was set.
        DWORD s = rec->style & ~(WS_VISIBLE | WS_DISABLED);
        // Without a native part both bits stay clear: the window reads as not visible, yet not
        // disabled.
        if (rec->native) {
            if (!platform::toolkit::IsHidden(hwnd))
                s |= WS_VISIBLE;
            if (!platform::toolkit::IsEnabled(hwnd))
                s |= WS_DISABLED;
        }
        return LONG(s);
    }
    case GWL_EXSTYLE:
        return LONG(rec->exStyle);
    case GWL_ID:
        return rec->id;
    default:
        return 0;
    }
}

LONG SetWindowLong(HWND hwnd, int index, LONG value)
{
    platform::WindowRecord* rec = platform::WindowOf(hwnd);
    if (!rec)
        return 0;
    // For GWL_STYLE this holds the live visible and disabled bits, not the stored ones. An unknown
    // index gives 0 and changes nothing.
    const LONG old = GetWindowLong(hwnd, index);
    switch (index) {
    // The disabled style is bookkeeping for the window's own paint; enabling
    // and disabling themselves go through EnableWindow.
    case GWL_STYLE:
        rec->style = DWORD(value);
        break;
    case GWL_EXSTYLE:
        rec->exStyle = DWORD(value);
        break;
    case GWL_ID:
        rec->id = value;
        break;
    default:
        break;
    }
    return old;
}
