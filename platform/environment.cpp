// Where the program lives, and the file questions asked before opening a
// file next to it: the rules, the same on every system. What the system
// answers (the module's path, whether something exists, the file's bytes) is
// platform/system.h and platform/file_system.h.
#include "platform/environment.h"

#include <algorithm>
#include <cstring>

#include "platform/file_system.h"
#include "platform/path_rules.h"
#include "platform/system.h"

namespace
{

constexpr std::size_t kMaxPath = 260;

std::size_t LastSeparator(const std::string& path)
{
    for (std::size_t i = path.size(); i-- > 0;)
        if (platform::IsFolderSeparator(path[i]))
            return i;
    return std::string::npos;
}

} // namespace

EnvironmentInfo::EnvironmentInfo()
{
    const std::string path = platform::system::ExecutablePath();
    const auto sep = LastSeparator(path);
    if (sep != std::string::npos)
        m_strProgramDir = CString(path.substr(0, sep + 1));
}

bool FileExists(const char* path)
{
    if (!path || !*path)
        return false;
    if (std::strlen(path) >= kMaxPath)
        return false;
    return platform::system::PathExists(path);
}

CString ExecutableBaseName()
{
    const std::string path = platform::system::ExecutablePath();
    std::string name = path.substr(LastSeparator(path) + 1); // npos + 1 == 0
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
    if (!path || !*path)
        return false;
    const system::ReadableFile file = system::OpenReadable(path);
    if (file.handle < 0)
        return false;
    struct Closer {
        std::intptr_t handle;
        ~Closer() { system::CloseReadable(handle); }
    } closer{file.handle};

    // One byte more than allowed tells whether the file held more.
    const std::size_t want = maxBytes + 1;
    out.resize(std::min(want, std::max<std::size_t>(file.sizeHint, 1)));
    std::size_t got = 0;
    while (got < want) {
        if (got == out.size())
            out.resize(std::min(want, out.size() * 2));
        const long long n = system::ReadReadable(file.handle, out.data() + got, out.size() - got);
        if (n < 0) {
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
