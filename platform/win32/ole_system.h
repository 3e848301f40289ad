#pragma once
// The system's part of dragging data out on Windows (platform/ole.cpp has the
// data source and the drag service): OLE on the calling thread, a data object
// offering the cached blocks, and the system's drag loop. Internal to the
// layer; tests reach the objects to check what a drop target would get.

#include <utility>
#include <vector>

#include "platform/ole.h"

namespace platform::win32
{

using CachedBlocks = std::vector<std::pair<CLIPFORMAT, HGLOBAL>>;

// OleInitialize on the calling thread, once; false when the thread's COM
// mode rules OLE out.
bool InitializeOle();

// A data object holding copies of `blocks` (the source may free its own
// afterwards), offered in that order, each as TYMED_HGLOBAL of
// DVASPECT_CONTENT; every GetData hands out a new copy the receiver frees.
// An address ("UniformResourceLocator", UTF-8 here) is also offered as
// UTF-16 text up to its first NUL under "UniformResourceLocatorW" and
// CF_UNICODETEXT, after the cached blocks, unless those are cached too.
// Enumerates its formats for DATADIR_GET. Returned with one reference; null
// when memory runs out.
IDataObject* NewDataObject(const CachedBlocks& blocks);

// A drop source for a drag started with the mouse buttons `startButtons`
// down (MK_LBUTTON, MK_RBUTTON; none counts as the left): Escape cancels,
// releasing the button that started the drag drops, the default cursors
// show the effect. Returned with one reference.
IDropSource* NewDropSource(DWORD startButtons);

// The system's drag loop over `blocks`; the effect the drop target chose, or
// DROPEFFECT_NONE when the drag was cancelled or could not start.
DROPEFFECT RunSystemDrag(const CachedBlocks& blocks, DROPEFFECT allowed);

} // namespace platform::win32
