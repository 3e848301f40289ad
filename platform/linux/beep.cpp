// The warning beep on Linux is the toolkit's. A file of its own, so that a
// test program can link its own version in its place.
#include "platform/linux/toolkit.h"
#include "platform/misc.h"

BOOL MessageBeep(UINT)
{
    platform::toolkit::Beep();
    return TRUE;
}
