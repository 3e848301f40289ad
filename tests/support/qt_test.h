#pragma once
// Test seam of the Qt backend: the toolkit widget behind a handle and back.
// For tests and tools that drive real widgets; the program never calls it.

#include "platform/types.h"

class QWidget;

namespace platform::test
{

HWND HandleOfWidget(QWidget* widget);
QWidget* WidgetOfHandle(HWND hwnd);

} // namespace platform::test
