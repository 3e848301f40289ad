// The executable's full path on every system; a file of its own, so that a
// test program can link its own version in its place.
#include "platform/system.h"

std::string platform::system::ExecutablePath()
{
    return ResolvedPath(ModulePath());
}
