#define NOMINMAX
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include "platform/folder_identity.h"
#include "platform/win32/wide.h"

namespace platform
{

std::optional<FolderIdentity> IdentifyFolder(const char* path)
{
    // A folder opens as a handle only with backup semantics; no access right
    // is asked for beyond its attributes.
    const HANDLE h = ::CreateFileW(win32::Widen(path).c_str(), FILE_READ_ATTRIBUTES,
                                   FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                   FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return std::nullopt;
    BY_HANDLE_FILE_INFORMATION info;
    const bool ok = ::GetFileInformationByHandle(h, &info) && (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY);
    ::CloseHandle(h);
    if (!ok)
        return std::nullopt;
    return FolderIdentity{info.dwVolumeSerialNumber,
                          (std::uint64_t(info.nFileIndexHigh) << 32) | std::uint64_t(info.nFileIndexLow)};
}

bool PathMayBeTooLong(std::string_view path)
{
    // Without the long-path prefix the system's file calls stop at MAX_PATH
    // UTF-16 units, the terminating zero included; a UTF-8 byte is at most
    // one unit, so shorter texts need no conversion.
    return path.size() >= MAX_PATH && win32::Widen(path).size() >= MAX_PATH;
}

} // namespace platform
