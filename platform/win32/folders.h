#pragma once
// The user's known folders on Windows, and the one the settings file lives
// in. Internal to the layer.

#include "platform/types.h"

#include <shlobj.h>

#include <string>

namespace platform::win32
{

// The known folder's path without a trailing separator, created when
// missing; empty when the system has none. Asked once per run and folder.
std::wstring KnownFolder(REFKNOWNFOLDERID id);

// The folder of the settings file: the user's roaming application data. In
// a file of its own, so that a test program can link its own folder in.
std::wstring SettingsFolder();

} // namespace platform::win32
