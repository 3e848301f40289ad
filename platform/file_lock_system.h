#pragma once
// The system's part of platform/file_lock.cpp: platform/linux/file_lock.cpp
// on Linux, platform/win32/file_lock.cpp on Windows. Internal to the layer.

#include <cstdint>
#include <string>

namespace platform::system
{

// The lock file opened for writing, made when missing; -1 when it cannot be.
std::intptr_t OpenLockFile(const std::string& path);
enum class TryLock { Locked, Busy, Unsupported };
// One try at an exclusive lock on the whole file, without waiting.
TryLock TryLockFile(std::intptr_t handle);
// Lets go of the lock and closes the file.
void CloseLockFile(std::intptr_t handle);

} // namespace platform::system
