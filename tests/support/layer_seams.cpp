// Link-time substitutes for functions the layer keeps in files of their own,
// linked into test programs only (whole, and before the layer, so they stand
// in for the product's): a test pretends the executable lives elsewhere,
// lets a settings write fail as a full disk would, and on Windows keeps the
// settings in a folder of its own, catches the web addresses the shell would
// open, names the program's arguments and takes the message boxes, beeps and
// drags (on Linux support/qt_seams.cpp has those). Beside them, reading the regional
// setting again.
#include "support/layer_test.h"
#include "support/service_slots.h"

#include <algorithm>
#include <cerrno>
#include <optional>
#include <string>

#include "platform/profile_system.h"
#include "platform/regional.h"
#include "platform/system.h"

#ifdef _WIN32
#include "platform/cmdline.h"
#include "platform/misc.h"
#include "platform/win32/folders.h"
#include "platform/win32/message_box.h"
#include "platform/win32/ole_system.h"
#include "platform/win32/shell_system.h"
#include "platform/win32/wide.h"

#include <shellapi.h>
#else
#include <unistd.h>
#endif

namespace
{
std::optional<std::string> g_executable;
long long g_failWriteAfter = -1;
} // namespace

namespace platform
{

std::string system::ExecutablePath()
{
    return ResolvedPath(g_executable ? *g_executable : ModulePath());
}

// The real write loop, with a budget of bytes after which every write fails.
bool detail::WriteFileBytes(FileHandle file, std::string_view data)
{
    std::size_t done = 0;
    while (done < data.size()) {
        std::size_t chunk = std::min<std::size_t>(data.size() - done, 1u << 30);
        if (g_failWriteAfter >= 0) {
            const auto left = std::size_t(g_failWriteAfter) > done ? std::size_t(g_failWriteAfter) - done : 0;
            if (left == 0) {
                errno = ENOSPC;
                return false;
            }
            chunk = std::min(chunk, left);
        }
#ifdef _WIN32
        DWORD n = 0;
        if (!::WriteFile(file, data.data() + done, DWORD(chunk), &n, nullptr) || n == 0)
            return false;
#else
        const ssize_t n = ::write(file, data.data() + done, chunk);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
#endif
        done += std::size_t(n);
    }
    return true;
}

namespace test
{

void SetExecutablePathOverride(const char* path)
{
    if (path)
        g_executable = std::string(path);
    else
        g_executable.reset();
}

void SetProfileWriteFailAfter(long long bytes)
{
    g_failWriteAfter = bytes;
}

void ResetDecimalMarkCache()
{
    detail::decimalMarkCache = '\0';
}

} // namespace test

} // namespace platform

namespace
{
template <class Service> Service Replace(Service& slot, Service service)
{
    Service old = std::move(slot);
    slot = std::move(service);
    return old;
}
} // namespace

platform::test::Slots& platform::test::TestSlots()
{
    static Slots slots;
    return slots;
}

MessageBoxService SetMessageBoxService(MessageBoxService service)
{
    return Replace(platform::test::TestSlots().messageBox, std::move(service));
}

platform::BeepService platform::SetBeepService(BeepService service)
{
    return Replace(test::TestSlots().beep, std::move(service));
}

platform::DragService platform::SetDragService(DragService service)
{
    return Replace(test::TestSlots().drag, std::move(service));
}

platform::FileDialogService platform::SetFileDialogService(FileDialogService service)
{
    return Replace(test::TestSlots().fileDialog, std::move(service));
}

void platform::test::SetCommandLineOverride(std::optional<std::vector<std::string>> args)
{
    TestSlots().arguments = std::move(args);
}

#ifdef _WIN32
namespace
{
std::optional<std::wstring> g_settingsFolder;
platform::test::WebOpener g_opener;
} // namespace

void ParseCommandLine(CCommandLineInfo& info)
{
    const auto& arguments = platform::test::TestSlots().arguments;
    ParseCommandLine(info, arguments ? *arguments : platform::CommandLineArguments());
}

int platform::system::ShowMessageBox(HWND owner, const CString& text, const CString& caption, UINT type)
{
    const auto& service = test::TestSlots().messageBox;
    return service ? service(owner, text, caption, type) : win32::SystemMessageBox(owner, text, caption, type);
}

BOOL(platform::MessageBeep)(UINT type)
{
    const auto& service = test::TestSlots().beep;
    if (!service)
        return (::MessageBeep)(type);
    service(type);
    return TRUE;
}

DROPEFFECT platform::system::RunDrag(const CachedBlocks& blocks, DROPEFFECT allowed)
{
    const auto& service = test::TestSlots().drag;
    return service ? service(DragRequestOf(blocks, allowed)) : win32::RunSystemDrag(blocks, allowed);
}

bool platform::ShowOpenFileDialog(const FileDialogRequest& request, std::string& path)
{
    const auto& service = test::TestSlots().fileDialog;
    return service ? service(request, path) : ShowToolkitOpenFileDialog(request, path);
}

bool platform::ShowSaveFileDialog(const FileDialogRequest& request, std::string& path)
{
    const auto& service = test::TestSlots().fileDialog;
    return service ? service(request, path) : ShowToolkitSaveFileDialog(request, path);
}

bool platform::ShowFolderDialog(const FileDialogRequest& request, std::string& path)
{
    const auto& service = test::TestSlots().fileDialog;
    return service ? service(request, path) : ShowToolkitFolderDialog(request, path);
}

std::wstring platform::win32::SettingsFolder()
{
    return g_settingsFolder ? *g_settingsFolder : KnownFolder(FOLDERID_RoamingAppData);
}

bool platform::win32::ShellOpen(HWND owner, const std::string& address)
{
    if (g_opener)
        return g_opener(address);
    const std::wstring wide = Widen(address);
    const HINSTANCE result = ::ShellExecuteW(owner, L"open", wide.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
    return reinterpret_cast<INT_PTR>(result) > 32;
}

namespace platform::test
{

void SetSettingsFolderOverride(const char* dir)
{
    if (dir)
        g_settingsFolder = win32::Widen(dir);
    else
        g_settingsFolder.reset();
}

WebOpener SetWebOpener(WebOpener opener)
{
    return Replace(g_opener, std::move(opener));
}

} // namespace platform::test
#endif
