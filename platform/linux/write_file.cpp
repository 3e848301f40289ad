// Writing a whole buffer to a file descriptor.
#include <cerrno>
#include <unistd.h>

#include "platform/profile_system.h"

bool platform::detail::WriteFileBytes(FileHandle file, std::string_view data)
{
    std::size_t done = 0;
    while (done < data.size()) {
        const ssize_t n = ::write(file, data.data() + done, data.size() - done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            // Bytes written before the failure stay in the file.
            return false;
        }
        // A write may take less than offered: if 4 of 10 bytes go, the next pass offers the
        // remaining 6.
        done += std::size_t(n);
    }
    return true;
}
