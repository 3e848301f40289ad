#pragma once
// platform/win32/: the binding of the layer's public headers to the system's
// own windows, dialog manager, GDI, OLE and shell, and the only code that
// knows it is on Windows. It stays thin: the system does the work, and what
// both systems share is platform/*.cpp.
//
// The Win32 backend's own bookkeeping: which CWnd a system window is attached
// to, and the window procedure that routes the system's messages into the
// CWnd's message map. Every attached window (dialogs, their controls, the
// tooltip) is subclassed with LayerWindowProc; the procedure it had before is
// what default processing calls.

#include "platform/types.h"

class CWnd;

namespace platform::win32
{

// Attaches `wnd` to `hwnd` (subclassing it); false when another CWnd has it.
bool Attach(HWND hwnd, CWnd* wnd);
// Restores the window's own procedure and forgets the CWnd. When another
// procedure was put above the layer's, the layer's stays in the chain and
// passes every message on to the window's own.
void Detach(HWND hwnd);
// The CWnd attached to `hwnd`, or null.
CWnd* AttachedTo(HWND hwnd);
// Default processing for an attached window: the procedure it had before.
LRESULT CallPrevious(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

// Offers a message from the queue to the PreTranslateMessage of its window
// and of the parents it is a child of, nearest first; true when one of them
// consumed it.
bool PreTranslateInput(MSG* msg);

// The program's module (resources, window classes).
HINSTANCE Instance();

// Text-carrying messages the program sends with UTF-8 strings reach the
// system's wide procedures converted; results come back as UTF-8.
LRESULT SendTextAware(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

} // namespace platform::win32
