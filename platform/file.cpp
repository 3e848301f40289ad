// CFile on every system: the open flags, whole reads and writes, positions.
// The descriptors themselves are the system's (platform/file_system.h).
#include "platform/file.h"

#include <cstdio>

#include "platform/file_system.h"

namespace sys = platform::system;

// Wraps a single runtime descriptor, m_fd, in which a negative value means no file is open. Open
// turns the flag word into an OpenMode, and reads, writes and seeks then share the position the
// system keeps for that descriptor. Moving hands the descriptor over and leaves the source at -1,
// so it is closed only once.
CFile& CFile::operator=(CFile&& other) noexcept
{
    // Without this test, a self-move would close the file and lose its descriptor.
    if (this != &other) {
        Close();
        m_fd = other.m_fd;
        other.m_fd = -1;
    }
    return *this;
}

bool CFile::Open(const char* path, UINT flags)
{
    Close();
    if (!path || !*path)
        return false;
    sys::OpenMode mode;
    // modeRead is 0 and cannot be tested as a bit, so reading is on unless modeWrite stands
    // without modeReadWrite. modeCreate | modeWrite (0x1001) thus gives write, create and
    // truncate, but no read.
    mode.read = !(flags & modeWrite) || (flags & modeReadWrite);
    mode.write = (flags & (modeWrite | modeReadWrite)) != 0;
    mode.create = (flags & modeCreate) != 0;
    mode.truncate = mode.create && !(flags & modeNoTruncate);
    m_fd = sys::OpenDescriptor(path, mode);
    return m_fd >= 0;
}

void CFile::Close()
{
    if (m_fd >= 0) {
        sys::CloseDescriptor(m_fd);
        m_fd = -1;
    }
}

UINT CFile::Read(void* buffer, UINT count)
{
    if (m_fd < 0 || !buffer)
        return 0;
    auto* p = static_cast<char*>(buffer);
    UINT done = 0;
    while (done < count) {
        const long long n = sys::ReadDescriptor(m_fd, p + done, count - done);
        // End of file and an error both stop the loop; the caller sees only a short count.
        if (n <= 0)
            break;
        done += UINT(n);
    }
    return done;
}

UINT CFile::Write(const void* buffer, UINT count)
{
    if (m_fd < 0 || (!buffer && count))
        return 0;
    const auto* p = static_cast<const char*>(buffer);
    UINT done = 0;
    while (done < count) {
        const long long n = sys::WriteDescriptor(m_fd, p + done, count - done);
        if (n <= 0)
            break;
        done += UINT(n);
    }
    return done;
}

std::int64_t CFile::Seek(std::int64_t offset, UINT from)
{
    if (m_fd < 0)
        return -1;
    int whence = SEEK_SET;
    if (from == current)
        whence = SEEK_CUR;
    else if (from == end)
        whence = SEEK_END;
    else if (from != begin)
        return -1;
    const std::int64_t pos = sys::SeekDescriptor(m_fd, offset, whence);
    return pos < 0 ? -1 : pos;
}

std::uint64_t CFile::GetPosition() const
{
    if (m_fd < 0)
        return 0;
    // Moving by 0 from the current position reports it without changing it.
    const std::int64_t pos = sys::SeekDescriptor(m_fd, 0, SEEK_CUR);
    return pos < 0 ? 0 : std::uint64_t(pos);
}

std::uint64_t CFile::GetLength() const
{
    if (m_fd < 0)
        return 0;
    const std::int64_t length = sys::DescriptorLength(m_fd);
    return length < 0 ? 0 : std::uint64_t(length);
}

bool CFile::SetLength(std::uint64_t length)
{
    return m_fd >= 0 && sys::TruncateDescriptor(m_fd, std::int64_t(length));
}

bool CFile::Flush()
{
    return m_fd >= 0 && sys::SyncDescriptor(m_fd);
}
