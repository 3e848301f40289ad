// The system's message box and accessible names on Windows.
#include "platform/misc.h"

#include <ole2.h>
#include <oleacc.h>

#include "platform/win32/message_box.h"
#include "platform/win32/ole_system.h"
#include "platform/win32/wide.h"

namespace platform::win32
{

int SystemMessageBox(HWND owner, const CString& text, const CString& caption, UINT type)
{
    const std::wstring t = platform::win32::Widen(text.GetString());
    const std::wstring c = platform::win32::Widen(caption.GetString());
    // Without an owner the box still belongs to the program's task.
    if (!owner)
        type |= MB_TASKMODAL;
    return ::MessageBoxW(owner, t.c_str(), c.c_str(), type);
}

} // namespace platform::win32

namespace platform
{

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
