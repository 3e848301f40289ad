// The drag loop on Windows is the system's. A file of its own, so that a
// test program can link its own version in its place.
#include "platform/system.h"
#include "platform/win32/ole_system.h"

DROPEFFECT platform::system::RunDrag(const CachedBlocks& blocks, DROPEFFECT allowed)
{
    return win32::RunSystemDrag(blocks, allowed);
}
