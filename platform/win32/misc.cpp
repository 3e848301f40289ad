// The warning beep and accessible names on Windows.
#include "platform/misc.h"

#include <ole2.h>
#include <oleacc.h>

#include "platform/win32/ole_system.h"
#include "platform/win32/wide.h"

namespace
{
platform::BeepService g_beepService;
}

namespace platform
{

BOOL(MessageBeep)(UINT type)
{
    if (g_beepService) {
        g_beepService(type);
        return TRUE;
    }
    return (::MessageBeep)(type);
}

BeepService SetBeepService(BeepService service)
{
    BeepService old = std::move(g_beepService);
    g_beepService = std::move(service);
    return old;
}

// The name goes to the window's client object as a dynamic annotation, which
// screen readers prefer to the window text. Without COM on the thread, or
// without the annotation service, the control keeps its own name.
void SetAccessibleName(HWND hwnd, const char* name)
{
    if (!hwnd || !::IsWindow(hwnd) || !win32::InitializeOle())
        return;
    IAccPropServices* services = nullptr;
    if (FAILED(::CoCreateInstance(CLSID_AccPropServices, nullptr, CLSCTX_INPROC_SERVER, IID_IAccPropServices,
                                  reinterpret_cast<void**>(&services))) ||
        !services)
        return;
    if (name) {
        const std::wstring wide = win32::Widen(name);
        services->SetHwndPropStr(hwnd, DWORD(OBJID_CLIENT), CHILDID_SELF, PROPID_ACC_NAME, wide.c_str());
    } else {
        MSAAPROPID prop = PROPID_ACC_NAME;
        services->ClearHwndProps(hwnd, DWORD(OBJID_CLIENT), CHILDID_SELF, &prop, 1);
    }
    services->Release();
}

} // namespace platform
