#pragma once
// Seams of the layer for tests only: nothing of the program calls these, and
// the product carries none of them. Test support implements them: as
// link-time substitutes for layer functions kept in files of their own
// (support/layer_seams.cpp, support/qt_seams.cpp), as wrappers of the memory
// functions (support/global_memory.cpp) or through the Linux window system's
// internal headers.

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/cstring.h"
#include "platform/filedialog.h"
#include "platform/ole.h"
#include "platform/types.h"

// ---- message boxes (platform/app.h)
// While a service is set, every message box goes to it instead of showing;
// it returns the button "pressed". An empty service shows the system's box
// again. Returns the one it replaces.
using MessageBoxService = std::function<int(HWND owner, const CString& text, const CString& caption, UINT type)>;
MessageBoxService SetMessageBoxService(MessageBoxService service);

namespace platform
{

// ---- the warning beep (platform/misc.h), the same way.
using BeepService = std::function<void(UINT type)>;
BeepService SetBeepService(BeepService service);

// ---- drags (platform/ole.h): the service sees what a drag offers
// (DragRequestOf) and answers with the effect the drop target chose.
using DragService = std::function<DROPEFFECT(const DragRequest&)>;
DragService SetDragService(DragService service);

// ---- the file dialogs (platform/filedialog.h): the service answers instead
// of the open, save and folder dialogs (request.kind tells which), true with
// `path` set for a chosen file or folder.
using FileDialogService = std::function<bool(const FileDialogRequest& request, std::string& path)>;
FileDialogService SetFileDialogService(FileDialogService service);

} // namespace platform

namespace platform::test
{

// ---- memory blocks (platform/memory.h)
// While set, the next GlobalAlloc fails (then the flag clears itself).
void SetGlobalAllocFailure(bool fail);
// While set, the next GlobalLock of a valid block fails (then clears itself).
void SetGlobalLockFailure(bool fail);
// Number of blocks allocated and not yet freed.
std::size_t LiveGlobalBlocks();
// Largest size requested from GlobalAlloc since the last reset, refused
// requests included: shows that nobody asked for an absurd block.
std::size_t LargestGlobalAlloc();
void ResetLargestGlobalAlloc();

// ---- where the program lives (platform/environment.h)
// Pretend the executable is `path` (symlinks in it are still resolved when it
// exists); null returns to /proc/self/exe.
void SetExecutablePathOverride(const char* path);

// ---- settings files (platform/profile.h)
// Lets every later profile write fail (as a full disk would) once `bytes`
// bytes of the new file are written; a negative count turns this off.
void SetProfileWriteFailAfter(long long bytes);
#ifdef _WIN32
// Keeps the settings file in `dir` instead of the user's application data
// folder; null returns to that folder.
void SetSettingsFolderOverride(const char* dir);
#endif

// ---- regional setting (platform/regional.h)
// Empties the decimal-mark cache so the next platform::DecimalMark() reads
// the regional setting again (the program reads it once per run).
void ResetDecimalMarkCache();

// ---- window timers (platform/wnd.h)
struct PendingTimer {
    UINT_PTR id;
    UINT elapse; // the wait in milliseconds after the layer's bounds
};
std::vector<PendingTimer> PendingTimers(HWND hwnd);
// Delivers the timer's WM_TIMER now, as the message loop would; false when
// no such timer is armed.
bool FireTimer(HWND hwnd, UINT_PTR id);
// The wait of a window timer is over, as when the toolkit's timer fires:
// its WM_TIMER is queued (unless one is queued already), not delivered.
void ExpireTimer(HWND hwnd, UINT_PTR id);

// ---- the command line (platform/cmdline.h)
// Replaces the arguments CommandLineArguments reports (after the program's
// name); nullopt returns to the real ones.
void SetCommandLineOverride(std::optional<std::vector<std::string>> args);

#ifdef _WIN32
// ---- opening web addresses (platform/shell.h; Windows backend)
// Receives each address OpenWebAddress accepted, in the form the shell would
// get, instead of the shell; returns what OpenWebAddress reports. An empty
// opener restores the shell's. Returns the one it replaces.
using WebOpener = std::function<bool(const std::string& address)>;
WebOpener SetWebOpener(WebOpener opener);
#endif

} // namespace platform::test
