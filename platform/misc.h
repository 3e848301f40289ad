#pragma once
// Small services the layer offers besides windows and drawing: the warning
// beep (through a replaceable service, so tests can hear it) and the name a
// control is known by to assistive technology.

#include <functional>

#include "platform/types.h"

#ifndef _WIN32
// Sounds the beep for `type` (an MB_ICON* value). Always TRUE.
BOOL MessageBeep(UINT type);
#else
namespace platform
{
// The beep for `type` through the service, else the system's ::MessageBeep.
BOOL(MessageBeep)(UINT type);
} // namespace platform
  // The program's beeps take the layer's way, so the service hears them too;
  // the system's function stays reachable as (::MessageBeep)(type).
#define MessageBeep(type) ::platform::MessageBeep(type)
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
