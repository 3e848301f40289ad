#pragma once
// The system's part of the settings files (platform/profile.cpp has the INI
// rules): platform/linux/profile_posix.cpp on Linux, platform/win32/profile.cpp on
// Windows. Internal to the layer.

#include <string>
#include <string_view>

#ifdef _WIN32
#include "platform/types.h"
#endif

namespace platform::detail
{

// An open file as the system names it, and writing all of `data` to it at
// its current position; false when any part fails. In a file of its own, so
// that a test program can link a version that fails as a full disk does.
#ifdef _WIN32
using FileHandle = HANDLE;
#else
using FileHandle = int;
#endif
bool WriteFileBytes(FileHandle file, std::string_view data);

// The line end a write uses throughout, given the file's text as read: "\n"
// on Linux; on Windows the file's own (that of its first line), "\r\n" for a
// file that has none yet, as the system's editors and profile functions do.
std::string_view LineEndFor(std::string_view text);

} // namespace platform::detail
