// A console program's streams and arguments on Linux: UTF-8 as they are.
#include "platform/console.h"

#include <unistd.h>

namespace platform
{

std::vector<std::string> ConsoleArguments(int argc, char** argv)
{
    return argc > 1 ? std::vector<std::string>(argv + 1, argv + argc) : std::vector<std::string>();
}

void SetUpStandardStreams() {}

bool StandardErrorIsConsole()
{
    return ::isatty(STDERR_FILENO) == 1;
}

} // namespace platform
