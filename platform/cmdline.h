#pragma once
// The program's command line, read the class library's way: ParseCommandLine
// hands each argument after the program's name to CCommandLineInfo::ParseParam,
// which by default keeps the first plain argument as the file to open. An
// argument starting with "-" is a flag (passed without the "-"); after "--"
// every argument is plain, so "-x.xml" can be named as a file too. The
// toolkit's own options never reach the program.

#include <string>
#include <vector>

#include "platform/cstring.h"

class CCommandLineInfo
{
public:
    enum ShellCommand { FileNew, FileOpen };

    virtual ~CCommandLineInfo() = default;
    // One argument; `flag` without its "-", `last` for the final one.
    virtual void ParseParam(const char* param, BOOL flag, BOOL last);

    ShellCommand m_nShellCommand = FileNew;
    CString m_strFileName; // as given
};

// Runs `info` over the process's arguments.
void ParseCommandLine(CCommandLineInfo& info);
// The same over `args` (without the program's name).
void ParseCommandLine(CCommandLineInfo& info, const std::vector<std::string>& args);

namespace platform
{
// The arguments after the program's name, UTF-8 (the backend implements it).
std::vector<std::string> CommandLineArguments();
} // namespace platform
