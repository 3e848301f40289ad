#pragma once
// Small services the layer offers besides windows and drawing: the warning
// beep and the name a control is known by to assistive technology.

#include "platform/types.h"

#ifndef _WIN32
// Sounds the beep for `type` (an MB_ICON* value). Always TRUE.
BOOL MessageBeep(UINT type);
#else
namespace platform
{
// The beep for `type`: the system's ::MessageBeep.
BOOL(MessageBeep)(UINT type);
} // namespace platform
  // The program's beeps take the layer's way (a test program can link its
  // own); the system's function stays reachable as (::MessageBeep)(type).
#define MessageBeep(type) ::platform::MessageBeep(type)
#endif

namespace platform
{

// The name screen readers announce for the window's control; null clears it.
void SetAccessibleName(HWND hwnd, const char* name);

} // namespace platform
