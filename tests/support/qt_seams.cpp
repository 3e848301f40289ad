// The test seams of the Linux window system and its toolkit, for test
// programs and tools only: a window's widget and back, the window timers as
// the window tree holds them, and the program's arguments (a link-time
// substitute, so linked whole and before the layer).
#include <optional>

#include "platform/cmdline.h"
#include "platform/linux/toolkit.h"
#include "platform/linux/window_tree.h"
#include "platform/qt/backend.h"
#include "support/layer_test.h"
#include "support/qt_test.h"

namespace
{
std::optional<std::vector<std::string>> g_arguments;
} // namespace

void ParseCommandLine(CCommandLineInfo& info)
{
    ParseCommandLine(info, g_arguments ? *g_arguments : platform::CommandLineArguments());
}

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
