#pragma once
// CFile: a binary file opened by path, closed by its destructor.
//
// Nothing here throws. Open reports success as a bool; Read and Write return
// the number of bytes transferred (short on end of file or error); Seek
// returns the new position or -1. The share flags are accepted and ignored:
// an exclusive read is an ordinary read-only open on this platform.
// Directories and other non-regular files cannot be opened for reading.

#include <cstdint>
#include <cstdio>

#include "platform/types.h"

class CFile
{
public:
    enum OpenFlags : UINT {
        modeRead = 0x0000,
        modeWrite = 0x0001,
        modeReadWrite = 0x0002,
        shareExclusive = 0x0010,
        shareDenyWrite = 0x0020,
        shareDenyRead = 0x0030,
        shareDenyNone = 0x0040,
        modeCreate = 0x1000,     // create, or truncate an existing file
        modeNoTruncate = 0x2000, // with modeCreate: keep an existing file's content
        typeBinary = 0x8000,
    };
    enum SeekPosition : UINT { begin = 0, current = 1, end = 2 };

    CFile() = default;
    ~CFile() { Close(); }
    CFile(const CFile&) = delete;
    CFile& operator=(const CFile&) = delete;
    CFile(CFile&& other) noexcept : m_fd(other.m_fd) { other.m_fd = -1; }
    CFile& operator=(CFile&& other) noexcept;

    // Closes any file open before. False when the file cannot be opened.
    bool Open(const char* path, UINT flags);
    bool IsOpen() const { return m_fd >= 0; }
    void Close();

    UINT Read(void* buffer, UINT count);
    UINT Write(const void* buffer, UINT count);
    std::int64_t Seek(std::int64_t offset, UINT from);
    std::int64_t SeekToBegin() { return Seek(0, begin); }
    std::int64_t SeekToEnd() { return Seek(0, end); }
    // 0 when no file is open.
    std::uint64_t GetPosition() const;
    std::uint64_t GetLength() const;
    // Cuts the file to (or extends it to) `length` bytes; false on an error.
    bool SetLength(std::uint64_t length);
    // Puts what was written on the disk (fsync, FlushFileBuffers); false
    // when the system cannot.
    bool Flush();

private:
    int m_fd = -1;
};

namespace platform
{
// Opens `path` (UTF-8 on every system) as a C stream with the fopen `mode`;
// null when it cannot be opened.
std::FILE* OpenFileStream(const char* path, const char* mode);
} // namespace platform
