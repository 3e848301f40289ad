#pragma once
// Small services the layer offers besides windows and drawing: the warning
// beep (through a replaceable service, so tests can hear it) and the name a
// control is known by to assistive technology.

#include <functional>

#include "platform/types.h"

#ifndef _WIN32
// Sounds the beep for `type` (an MB_ICON* value). Always TRUE.
BOOL MessageBeep(UINT type);
#endif

namespace platform
{

using BeepService = std::function<void(UINT type)>;
// Installs `service` (an empty one restores the toolkit's beep) and returns
// the one it replaces.
BeepService SetBeepService(BeepService service);

// The name screen readers announce for the window's control; null clears it.
void SetAccessibleName(HWND hwnd, const char* name);

} // namespace platform
