// The test seams of the Linux window system and its toolkit, for test
// programs and tools only: a window's widget and back, the window timers as
// the window tree holds them, and link-time substitutes (so linked whole and
// before the layer) for the program's arguments, the message box, the beep
// and the drag loop.
#include <optional>

#include "platform/cmdline.h"
#include "platform/misc.h"
#include "platform/system.h"
#include "platform/linux/toolkit.h"
#include "platform/linux/window_tree.h"
#include "platform/qt/backend.h"
#include "support/layer_test.h"
#include "support/qt_test.h"
#include "support/service_slots.h"

// The slot is looked up on every call, so a service that a test installs or clears takes effect at
// the next box; with an empty slot the toolkit's own box opens.
int platform::system::ShowMessageBox(HWND owner, const CString& text, const CString& caption, UINT type)
{
    const auto& service = test::TestSlots().messageBox;
    return service ? service(owner, text, caption, type) : toolkit::ShowMessageBox(owner, text, caption, type);
}

BOOL MessageBeep(UINT type)
{
    if (const auto& service = platform::test::TestSlots().beep)
        service(type);
    else
        platform::toolkit::Beep();
    return TRUE;
}

DROPEFFECT platform::system::RunDrag(const CachedBlocks& blocks, DROPEFFECT allowed)
{
    // The request is built before the slot is looked at, so a test's service and the toolkit
    // receive the same one.
    const DragRequest request = DragRequestOf(blocks, allowed);
    const auto& service = test::TestSlots().drag;
    return service ? service(request) : toolkit::RunDrag(request);
}

bool platform::ShowOpenFileDialog(const FileDialogRequest& request, std::string& path)
{
    // The open, save and folder dialogs share this one slot, so a service learns which of them was
    // called only from what the request carries.
    const auto& service = test::TestSlots().fileDialog;
    return service ? service(request, path) : ShowToolkitOpenFileDialog(request, path);
}

bool platform::ShowSaveFileDialog(const FileDialogRequest& request, std::string& path)
{
    const auto& service = test::TestSlots().fileDialog;
    return service ? service(request, path) : ShowToolkitSaveFileDialog(request, path);
}

bool platform::ShowFolderDialog(const FileDialogRequest& request, std::string& path)
{
    const auto& service = test::TestSlots().fileDialog;
    return service ? service(request, path) : ShowToolkitFolderDialog(request, path);
}

void ParseCommandLine(CCommandLineInfo& info)
{
    // An empty optional means the real arguments; a vector that is set but has no elements still
    // counts and parses as no arguments.
    const auto& arguments = platform::test::TestSlots().arguments;
    ParseCommandLine(info, arguments ? *arguments : platform::CommandLineArguments());
}

namespace platform::test
{

HWND HandleOfWidget(QWidget* widget)
{
    return platform::qt::HandleOf(widget);
}
QWidget* WidgetOfHandle(HWND hwnd)
{
    return platform::qt::WidgetOf(hwnd);
}

std::vector<PendingTimer> PendingTimers(HWND hwnd)
{
    std::vector<PendingTimer> out;
    // An unknown window gives an empty list, just like a window without timers.
    if (const WindowRecord* rec = WindowOf(hwnd))
        for (const auto& [id, t] : rec->timers)
            out.push_back({id, t.elapse});
    return out;
}

bool FireTimer(HWND hwnd, UINT_PTR id)
{
    WindowRecord* rec = WindowOf(hwnd);
    if (!rec)
        return false;
    auto it = rec->timers.find(id);
    if (it == rec->timers.end())
        return false;
    // Cleared before any handler runs: a handler may kill the timer or destroy the window, so
    // neither `it` nor `rec` is touched after this.
    it->second.pending = false;
    MSG msg{hwnd, WM_TIMER, WPARAM(id), 0, 0, {}};
    // PreTranslate sees the message first and may consume it or end the window; both still count
    // as fired.
    if (PreTranslate(&msg) || !IsWindow(hwnd))
        return true;
    ::SendMessage(hwnd, WM_TIMER, WPARAM(id), 0);
    return true;
}

// Unlike FireTimer, this sends no WM_TIMER itself and does not report whether the timer existed.
void ExpireTimer(HWND hwnd, UINT_PTR id)
{
    TimerElapsed(hwnd, id);
}

} // namespace platform::test
