// The shell's "open" verb, in a file of its own so that a test program can
// link a version that catches the address instead.
#include "platform/win32/shell_system.h"
#include "platform/win32/wide.h"

#include <shellapi.h>

bool platform::win32::ShellOpen(HWND owner, const std::string& address)
{
    const std::wstring wide = Widen(address);
    const HINSTANCE result = ::ShellExecuteW(owner, L"open", wide.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
    // Values above 32 mean success.
    return reinterpret_cast<INT_PTR>(result) > 32;
}
