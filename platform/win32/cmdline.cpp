// The command line on Windows: the process's wide command line split the
// system's way, so names beyond the code page (umlauts included) arrive whole.
#include "platform/cmdline.h"

#include <shellapi.h>

#include "platform/win32/shell_system.h"
#include "platform/win32/wide.h"

namespace platform
{

std::vector<std::string> win32::SplitCommandLine(const wchar_t* line)
{
    std::vector<std::string> args;
    int count = 0;
    LPWSTR* argv = ::CommandLineToArgvW(line ? line : L"", &count);
    if (!argv)
        return args;
    for (int i = 0; i < count; ++i)
        args.push_back(win32::Narrow(argv[i]));
    ::LocalFree(argv);
    return args;
}

std::vector<std::string> CommandLineArguments()
{
    std::vector<std::string> args = win32::SplitCommandLine(::GetCommandLineW());
    if (!args.empty())
        args.erase(args.begin());
    return args;
}

} // namespace platform
