#pragma once
// What each system provides to the layer's shared code (platform/*.cpp):
// the few places where a shared rule ends in the system's own behaviour.
// Linux implements them on its window system and toolkit (platform/linux/,
// platform/qt/), Windows on the system's calls (platform/win32/). Internal to
// the layer: the program calls the public headers, never these.

#include <string>
#include <utility>
#include <vector>

#include "platform/cstring.h"
#include "platform/ole.h"
#include "platform/types.h"

namespace platform::system
{

// The system's own modal message box; returns the button pressed.
int ShowMessageBox(HWND owner, const CString& text, const CString& caption, UINT type);

// Drag and drop on the calling thread: whether it can run (false while there
// is no graphical application or the thread rules it out), the registered
// name of a clipboard format (empty for the system's standard formats), and
// the system's drag loop over the data source's blocks, which returns the
// effect the drop target chose.
using CachedBlocks = std::vector<std::pair<CLIPFORMAT, HGLOBAL>>;
bool InitializeDrag();
std::string ClipboardFormatName(CLIPFORMAT format);
DROPEFFECT RunDrag(const CachedBlocks& blocks, DROPEFFECT allowed);

// The running program's file as the system names it (empty when unknown);
// `path` with its links resolved where the system has them (as it is when it
// cannot be resolved); and the executable's full path, the two together.
std::string ModulePath();
std::string ResolvedPath(const std::string& path);
std::string ExecutablePath();

} // namespace platform::system
