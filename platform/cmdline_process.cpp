// The process's own command line through the rules; a file of its own, so
// that a test program can link its own arguments in.
#include "platform/cmdline.h"

void ParseCommandLine(CCommandLineInfo& info)
{
    ParseCommandLine(info, platform::CommandLineArguments());
}
