// The lock on Windows: LockFileEx on the whole lock file, which the system
// frees when the handle closes or the process ends.
#include "platform/file_lock_system.h"

#include <windows.h>

#include "platform/win32/wide.h"

namespace platform::system
{

std::intptr_t OpenLockFile(const std::string& path)
{
    const HANDLE h = ::CreateFileW(platform::win32::Widen(path).c_str(), GENERIC_READ | GENERIC_WRITE,
                                   FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_ALWAYS,
                                   FILE_ATTRIBUTE_NORMAL, nullptr);
    return h == INVALID_HANDLE_VALUE ? -1 : reinterpret_cast<std::intptr_t>(h);
}

TryLock TryLockFile(std::intptr_t handle)
{
    OVERLAPPED at{};
    if (::LockFileEx(reinterpret_cast<HANDLE>(handle), LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, MAXDWORD,
                     MAXDWORD, &at))
        return TryLock::Locked;
    const DWORD error = ::GetLastError();
    return error == ERROR_LOCK_VIOLATION || error == ERROR_IO_PENDING ? TryLock::Busy : TryLock::Unsupported;
}

void CloseLockFile(std::intptr_t handle)
{
    ::CloseHandle(reinterpret_cast<HANDLE>(handle)); // the lock goes with its handle
}

} // namespace platform::system
