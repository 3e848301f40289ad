#include "platform/environment.h"
#include "platform/system.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <optional>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

constexpr std::size_t kMaxPath = 260;

std::string ReadProcSelfExe()
{
    std::vector<char> buf(512);
    for (;;) {
        const ssize_t n = ::readlink("/proc/self/exe", buf.data(), buf.size());
        if (n < 0)
            return {};
        if (std::size_t(n) < buf.size())
            return std::string(buf.data(), std::size_t(n));
        if (buf.size() >= (std::size_t(1) << 20))
            return {};
        buf.resize(buf.size() * 2);
    }
}

} // namespace

std::string platform::system::ModulePath()
{
    return ReadProcSelfExe();
}

std::string platform::system::ResolvedPath(const std::string& path)
{
    if (path.empty())
        return path;
    std::error_code ec;
    auto real = std::filesystem::canonical(path, ec);
    return ec ? path : real.string();
}

using platform::system::ExecutablePath;

EnvironmentInfo::EnvironmentInfo()
{
    const std::string path = ExecutablePath();
    const auto slash = path.rfind('/');
    if (slash != std::string::npos)
        m_strProgramDir = CString(path.substr(0, slash + 1));
}

bool FileExists(const char* path)
{
    if (!path)
        return false;
    if (std::strlen(path) >= kMaxPath)
        return false;
    return ::access(path, F_OK) == 0;
}

CString ExecutableBaseName()
{
    const std::string path = ExecutablePath();
    std::string name = path.substr(path.rfind('/') + 1); // npos + 1 == 0
    const auto dot = name.rfind('.');
    if (dot != std::string::npos && dot > 0) // a leading dot is no extension
        name.resize(dot);
    return CString(std::move(name));
}

namespace platform
{

bool ReadFilePrefix(const char* path, std::size_t maxBytes, std::string& out, bool* truncated)
{
    out.clear();
    if (truncated)
        *truncated = false;
    if (!path)
        return false;
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0)
        return false;
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};

    struct stat st {
    };
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))
        return false;

    // One byte more than allowed tells whether the file held more.
    const std::size_t want = maxBytes + 1;
    // Files of /proc and the like report size 0 but still have content.
    const std::size_t guess = std::max<std::size_t>(std::size_t(st.st_size) + 1, 4096);
    out.resize(std::min(want, guess));
    std::size_t got = 0;
    while (got < want) {
        if (got == out.size())
            out.resize(std::min(want, out.size() * 2));
        const ssize_t n = ::read(fd, out.data() + got, out.size() - got);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            out.clear();
            return false;
        }
        if (n == 0)
            break;
        got += std::size_t(n);
    }
    out.resize(got);
    if (got > maxBytes) {
        out.resize(maxBytes);
        if (truncated)
            *truncated = true;
    }
    return true;
}

} // namespace platform
