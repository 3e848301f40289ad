// The message box on Windows is the system's. A file of its own, so that a
// test program can link its own version in its place.
#include "platform/system.h"
#include "platform/win32/message_box.h"

int platform::system::ShowMessageBox(HWND owner, const CString& text, const CString& caption, UINT type)
{
    return win32::SystemMessageBox(owner, text, caption, type);
}
