// The message box on Linux is the toolkit's. A file of its own, so that a
// test program can link its own version in its place.
#include "platform/linux/toolkit.h"
#include "platform/system.h"

int platform::system::ShowMessageBox(HWND owner, const CString& text, const CString& caption, UINT type)
{
    return toolkit::ShowMessageBox(owner, text, caption, type);
}
