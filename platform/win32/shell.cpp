// Opening web addresses on Windows: the shell's "open" verb for an address
// the rule of platform/web_address.h accepts, nothing for any other.
#include "platform/shell.h"

#include <shellapi.h>

#include <optional>
#include <string>

#include "platform/web_address.h"
#include "platform/win32/wide.h"
#include "platform/win32/shell_system.h"

bool OpenWebAddress(HWND owner, const char* address)
{
    if (!address)
        return false;
    const std::optional<std::string> accepted = platform::NormalizeWebAddress(address);
    if (!accepted)
        return false;
    return platform::win32::ShellOpen(owner, *accepted);
}
