#pragma once
// The system's part of files (platform/file.cpp and platform/environment.cpp
// have the rules): descriptors of the C runtime opened, read, written,
// positioned and closed, and a regular file read without ever blocking.
// platform/linux/file.cpp on Linux, platform/win32/file.cpp on Windows.
// Internal to the layer.

#include <cstddef>
#include <cstdint>

namespace platform::system
{

// How a descriptor is opened: for reading, writing or both; creating a
// missing file; emptying an existing one.
struct OpenMode {
    bool read = true;
    bool write = false;
    bool create = false;
    bool truncate = false;
};

// A descriptor for the file at `path` (UTF-8), or -1. What the system does
// not open as a file (a directory; on Windows anything but a regular file)
// gives -1 too.
int OpenDescriptor(const char* path, const OpenMode& mode);
void CloseDescriptor(int fd);
// The bytes moved by one call: at most `count`, 0 at the end of the file,
// negative on an error (an interrupted call is repeated).
long long ReadDescriptor(int fd, void* buffer, std::size_t count);
long long WriteDescriptor(int fd, const void* buffer, std::size_t count);
// The new position after moving by `offset` from SEEK_SET, SEEK_CUR or
// SEEK_END; negative on an error.
std::int64_t SeekDescriptor(int fd, std::int64_t offset, int whence);
// The file's length; negative on an error.
std::int64_t DescriptorLength(int fd);
// Sets the file's length; false on an error.
bool TruncateDescriptor(int fd, std::int64_t length);
// Syncs the file's bytes to disk; false on an error.
bool SyncDescriptor(int fd);

// True when something exists under `path` (readable or not).
bool PathExists(const char* path);

// A regular file open for reading, never in a way that could block (a pipe
// or a device is refused): its handle (negative when it could not be
// opened) and how many bytes to make room for at first.
struct ReadableFile {
    std::intptr_t handle = -1;
    std::size_t sizeHint = 0;
};
ReadableFile OpenReadable(const char* path);
// The next bytes: the count read, 0 at the end, negative on an error.
long long ReadReadable(std::intptr_t handle, char* buffer, std::size_t count);
void CloseReadable(std::intptr_t handle);

} // namespace platform::system
