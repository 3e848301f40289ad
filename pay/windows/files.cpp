// The system's part of writing a payment run's files on Windows: a synced
// new file, and giving it its name without ever replacing a file unless
// asked to. Names reach the system as UTF-16.
#define NOMINMAX
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <algorithm>

#include "pay/files_system.h"

namespace pay::system
{

bool WriteSynced(const std::filesystem::path& tmp, std::string_view data)
{
    const HANDLE h = ::CreateFileW(tmp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return false;
    bool ok = true;
    for (std::size_t done = 0; ok && done < data.size();) {
        DWORD written = 0;
        const DWORD chunk = DWORD(std::min<std::size_t>(data.size() - done, 1u << 20));
        ok = ::WriteFile(h, data.data() + done, chunk, &written, nullptr) && written > 0;
        done += written;
    }
    ok = ok && ::FlushFileBuffers(h);
    ok = ::CloseHandle(h) && ok;
    if (!ok)
        ::DeleteFileW(tmp.c_str());
    return ok;
}

WriteResult Rename(const std::filesystem::path& tmp, const std::filesystem::path& path, bool replace)
{
    const DWORD flags = MOVEFILE_WRITE_THROUGH | (replace ? MOVEFILE_REPLACE_EXISTING : 0);
    if (::MoveFileExW(tmp.c_str(), path.c_str(), flags))
        return WriteResult::Ok;
    const DWORD error = ::GetLastError();
    ::DeleteFileW(tmp.c_str());
    return error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS ? WriteResult::Exists : WriteResult::Failed;
}

} // namespace pay::system
