// MessageBoxA, which Linux lacks: the layer's message box, as the program's
// unqualified calls expect. On Windows the system's own is called.
#include "platform/app.h"

int MessageBoxA(HWND owner, const char* text, const char* caption, UINT type)
{
    return platform::ShowMessage(owner, text, caption, type);
}
