// Opening web addresses on Windows: the shell's "open" verb for an address
// the rule of platform/web_address.h accepts, nothing for any other. Tests
// replace the opener (tests/support/layer_test.h) and catch the address.
#include "platform/shell.h"

#include <shellapi.h>

#include <optional>
#include <string>

#include "platform/web_address.h"
#include "platform/win32/wide.h"
#include "tests/support/layer_test.h"

namespace
{
platform::test::WebOpener g_opener;
}

bool OpenWebAddress(HWND owner, const char* address)
{
    if (!address)
        return false;
    const std::optional<std::string> accepted = platform::NormalizeWebAddress(address);
    if (!accepted)
        return false;
    if (g_opener)
        return g_opener(*accepted);
    const std::wstring wide = platform::win32::Widen(*accepted);
    const HINSTANCE result = ::ShellExecuteW(owner, L"open", wide.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
    // Values above 32 mean success.
    return reinterpret_cast<INT_PTR>(result) > 32;
}

namespace platform::test
{

WebOpener SetWebOpener(WebOpener opener)
{
    WebOpener old = std::move(g_opener);
    g_opener = std::move(opener);
    return old;
}

} // namespace platform::test
