// The drag loop on Linux is the toolkit's, over the data source's request. A
// file of its own, so that a test program can link its own version in its
// place.
#include "platform/linux/toolkit.h"
#include "platform/system.h"

DROPEFFECT platform::system::RunDrag(const CachedBlocks& blocks, DROPEFFECT allowed)
{
    return toolkit::RunDrag(DragRequestOf(blocks, allowed));
}
