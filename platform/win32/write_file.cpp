// Writing a whole buffer to a file handle.
#include <algorithm>

#include "platform/profile_system.h"

// Writes the buffer in pieces of at most 1 GiB, since WriteFile takes a 32-bit count, and moves on
// by the bytes actually written.
bool platform::detail::WriteFileBytes(FileHandle file, std::string_view data)
{
    std::size_t done = 0;
    while (done < data.size()) {
        const std::size_t chunk = std::min<std::size_t>(data.size() - done, 1u << 30);
        DWORD n = 0;
        if (!::WriteFile(file, data.data() + done, DWORD(chunk), &n, nullptr) || n == 0)
            return false;
        done += n;
    }
    return true;
}
