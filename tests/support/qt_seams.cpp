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

namespace
{
std::optional<std::vector<std::string>> g_arguments;
MessageBoxService g_messageBox;
platform::BeepService g_beep;
platform::DragService g_drag;

template <class Service> Service Replace(Service& slot, Service service)
{
    Service old = std::move(slot);
    slot = std::move(service);
    return old;
}
} // namespace

MessageBoxService SetMessageBoxService(MessageBoxService service)
{
    return Replace(g_messageBox, std::move(service));
}

int platform::system::ShowMessageBox(HWND owner, const CString& text, const CString& caption, UINT type)
{
    return g_messageBox ? g_messageBox(owner, text, caption, type)
                        : toolkit::ShowMessageBox(owner, text, caption, type);
}

BOOL MessageBeep(UINT type)
{
    if (g_beep)
        g_beep(type);
    else
        platform::toolkit::Beep();
    return TRUE;
}

DROPEFFECT platform::system::RunDrag(const CachedBlocks& blocks, DROPEFFECT allowed)
{
    const DragRequest request = DragRequestOf(blocks, allowed);
    return g_drag ? g_drag(request) : toolkit::RunDrag(request);
}

void ParseCommandLine(CCommandLineInfo& info)
{
    ParseCommandLine(info, g_arguments ? *g_arguments : platform::CommandLineArguments());
}

namespace platform
{
BeepService SetBeepService(BeepService service)
{
    return Replace(g_beep, std::move(service));
}
DragService SetDragService(DragService service)
{
    return Replace(g_drag, std::move(service));
}
} // namespace platform

namespace platform::test
{

void SetCommandLineOverride(std::optional<std::vector<std::string>> args)
{
    g_arguments = std::move(args);
}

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
    it->second.pending = false;
    MSG msg{hwnd, WM_TIMER, WPARAM(id), 0, 0, {}};
    if (PreTranslate(&msg) || !IsWindow(hwnd))
        return true;
    ::SendMessage(hwnd, WM_TIMER, WPARAM(id), 0);
    return true;
}

void ExpireTimer(HWND hwnd, UINT_PTR id)
{
    TimerElapsed(hwnd, id);
}

} // namespace platform::test
