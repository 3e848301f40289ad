// Where the program lives on Windows: its own module file, and file questions
// asked through the wide-character calls.
#include <iterator>
#include <string>

#include "platform/environment.h"
#include "platform/file_system.h"
#include "platform/system.h"
#include "platform/win32/wide.h"

namespace platform::system
{

std::string ModulePath()
{
    std::wstring buf(MAX_PATH, L'\0');
    for (;;) {
        const DWORD n = ::GetModuleFileNameW(nullptr, buf.data(), DWORD(buf.size()));
        if (n == 0)
            return {};
        if (n < buf.size())
            return win32::Narrow(std::wstring_view(buf.data(), n));
        if (buf.size() >= 32768)
            return {};
        buf.resize(buf.size() * 2);
    }
}

// Paths are taken as the system names them.
std::string ResolvedPath(const std::string& path)
{
    return path;
}

bool PathExists(const char* path)
{
    return path && ::GetFileAttributesW(win32::Widen(path).c_str()) != INVALID_FILE_ATTRIBUTES;
}

} // namespace platform::system

std::string platform::ComputerName()
{
    wchar_t name[256] = {};
    DWORD size = DWORD(std::size(name));
    if (!::GetComputerNameExW(ComputerNameDnsHostname, name, &size))
        return {};
    return platform::win32::Narrow(std::wstring_view(name, size));
}
