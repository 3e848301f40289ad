#pragma once
// An exclusive lock on a whole lock file, held by one program at a time on
// every computer that reaches the file: an open-file-description fcntl lock
// on Linux, LockFileEx on Windows. The lock file is made when missing and
// never removed (removing it would let a second writer lock a new file while
// the first still holds the old one). The lock goes with the object, and
// with the process when it ends in any way.

#include <chrono>
#include <cstdint>
#include <string>

namespace platform
{

enum class LockResult {
    Locked,
    Busy,         // another holder kept it for the whole wait
    CannotCreate, // the lock file cannot be made or opened
    Unsupported,  // the file system refuses the lock call
};

class FileLock
{
public:
    FileLock() = default;
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;
    ~FileLock() { Unlock(); }

    // Locks `path` (UTF-8), waiting up to `wait` for another holder.
    LockResult Lock(const std::string& path, std::chrono::milliseconds wait);
    void Unlock();
    bool Held() const { return m_handle != -1; }

private:
    std::intptr_t m_handle = -1;
};

} // namespace platform
