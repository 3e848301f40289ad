// Where the program lives on Linux: /proc/self/exe with its links resolved,
// and file questions through POSIX calls.
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

#include "platform/environment.h"
#include "platform/file_system.h"
#include "platform/system.h"

namespace platform::system
{

std::string ModulePath()
{
    // The loop doubles the buffer from 512 bytes and gives up with an empty string once a 1 MiB
    // buffer is still filled.
    std::vector<char> buf(512);
    for (;;) {
        const ssize_t n = ::readlink("/proc/self/exe", buf.data(), buf.size());
        if (n < 0)
            return {};
        // readlink adds no terminator and cuts a long target silently, so 512 bytes in a 512-byte
        // buffer may be incomplete and are read again with 1024.
        if (std::size_t(n) < buf.size())
            return std::string(buf.data(), std::size_t(n));
        if (buf.size() >= (std::size_t(1) << 20))
            return {};
        buf.resize(buf.size() * 2);
    }
}

std::string ResolvedPath(const std::string& path)
{
    if (path.empty())
        return path;
    std::error_code ec;
    auto real = std::filesystem::canonical(path, ec);
    return ec ? path : real.string();
}

bool PathExists(const char* path)
{
    return ::access(path, F_OK) == 0;
}

} // namespace platform::system

std::string platform::ComputerName()
{
    char name[256] = {};
    // The last byte stays zero, so even a cut name is terminated.
    if (::gethostname(name, sizeof name - 1) != 0)
        return {};
    return name;
}
