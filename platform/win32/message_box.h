#pragma once
// The system's message box with UTF-8 texts; without an owner the box still
// belongs to the program's task. Internal to the layer.

#include "platform/cstring.h"

namespace platform::win32
{

int SystemMessageBox(HWND owner, const CString& text, const CString& caption, UINT type);

} // namespace platform::win32
