// The command-line rules: flags, "--" and the file to open.
#include "platform/cmdline.h"

void CCommandLineInfo::ParseParam(const char* param, BOOL flag, BOOL)
{
    // Flags and empty arguments are dropped. The first plain argument wins: with a.xml b.xml the
    // name stays a.xml.
    if (flag || !param || !*param || !m_strFileName.IsEmpty())
        return;
    m_strFileName = param;
    m_nShellCommand = FileOpen;
}

void ParseCommandLine(CCommandLineInfo& info, const std::vector<std::string>& args)
{
    bool flagsEnded = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        const BOOL last = i + 1 == args.size() ? TRUE : FALSE;
        if (!flagsEnded && a == "--") {
            flagsEnded = true;
            continue;
        }
        // The size test leaves a lone "-" plain, so it can become the file name.
        if (!flagsEnded && a.size() > 1 && a[0] == '-')
            info.ParseParam(a.c_str() + 1, TRUE, last);
        else
            info.ParseParam(a.c_str(), FALSE, last);
    }
}
