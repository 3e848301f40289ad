#pragma once
// Seams for tests: inspect and fire window timers without waiting, map
// between handles and the toolkit widgets behind them, and set the command line.

#include <optional>
#include <string>
#include <vector>

#include "platform/types.h"

class QWidget;

namespace platform::test {

struct PendingTimer {
    UINT_PTR id;
    UINT elapse;   // the wait in milliseconds after the layer's bounds
};

std::vector<PendingTimer> PendingTimers(HWND hwnd);
// Delivers the timer's WM_TIMER now, as the message loop would; false when
// no such timer is armed.
bool FireTimer(HWND hwnd, UINT_PTR id);

// Replaces the arguments CommandLineArguments reports (after the program's
// name); nullopt returns to the real ones.
void SetCommandLineOverride(std::optional<std::vector<std::string>> args);

HWND HandleOfWidget(QWidget* widget);
QWidget* WidgetOfHandle(HWND hwnd);

} // namespace platform::test
