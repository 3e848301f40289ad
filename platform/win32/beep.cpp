// The warning beep on Windows is the system's. A file of its own, so that a
// test program can link its own version in its place.
#include "platform/misc.h"

BOOL(platform::MessageBeep)(UINT type)
{
    return (::MessageBeep)(type);
}
