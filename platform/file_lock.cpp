// Waiting for a lock: tries spaced a little wider each time, up to the wait.
#include "platform/file_lock.h"

#include <algorithm>
#include <thread>

#include "platform/file_lock_system.h"

namespace platform
{

LockResult FileLock::Lock(const std::string& path, std::chrono::milliseconds wait)
{
    Unlock();
    const std::intptr_t handle = system::OpenLockFile(path);
    if (handle == -1)
        return LockResult::CannotCreate;
    const auto deadline = std::chrono::steady_clock::now() + wait;
    std::chrono::milliseconds pause{1};
    for (;;) {
        switch (system::TryLockFile(handle)) {
        case system::TryLock::Locked:
            m_handle = handle;
            return LockResult::Locked;
        case system::TryLock::Unsupported:
            system::CloseLockFile(handle);
            return LockResult::Unsupported;
        case system::TryLock::Busy:
            break;
        }
        const auto now = std::chrono::steady_clock::now();
        if (now >= deadline) {
            system::CloseLockFile(handle);
            return LockResult::Busy;
        }
        std::this_thread::sleep_for(std::min<std::chrono::steady_clock::duration>(pause, deadline - now));
        pause = std::min(pause * 2, std::chrono::milliseconds(50));
    }
}

void FileLock::Unlock()
{
    if (m_handle == -1)
        return;
    system::CloseLockFile(m_handle);
    m_handle = -1;
}

} // namespace platform
