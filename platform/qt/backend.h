#pragma once
// The toolkit under the Linux window system: Qt Widgets, the only code that
// includes Qt headers. It implements platform/linux/toolkit.h and the
// toolkit-bound functions of the public headers; a window's Qt part hangs at
// its window-tree record. Each concern has a file of its own:
// handles.cpp (handle lifetime), event_filter.cpp (event translation),
// message_queue.cpp (the queue and default processing), keyboard.cpp,
// timers.cpp (timers and hover), focus.cpp (focus and capture),
// painting.cpp, dialog_units.cpp, default_*.cpp (each control class's
// default processing), gdi.cpp (device contexts) and gdi_objects.cpp (fonts,
// system colours and metrics, icons and cursors).

#include <QCursor>
#include <QFont>
#include <QIcon>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <map>
#include <memory>
#include <vector>

#include "platform/linux/toolkit.h"
#include "platform/resources.h"
#include "platform/linux/window_tree.h"
#include "platform/wnd.h"

class QEvent;
class QKeyEvent;
class QPainter;
class QMenu;

using WidgetKind = platform::WindowKind;

// The Qt part of a window: its widget and the toolkit timers behind its
// window timers and hover tracking.
struct platform::NativeWindow {
    QPointer<QWidget> widget;
    std::map<UINT_PTR, std::unique_ptr<QTimer>> timers;
    std::unique_ptr<QTimer> hoverTimer;
    QPoint hoverOrigin;
};

namespace platform::qt
{

// The neutral record of a live window (null for a stale handle) and its Qt
// part (null when it has none).
inline platform::WindowRecord* Rec(HWND hwnd)
{
    return platform::WindowOf(hwnd);
}
inline platform::NativeWindow* Nat(HWND hwnd)
{
    platform::WindowRecord* r = platform::WindowOf(hwnd);
    return r ? r->native : nullptr;
}

QWidget* WidgetOf(HWND hwnd);
HWND HandleOf(const QObject* widget);
HWND RegisterWindow(QWidget* widget, HWND parent, int id, DWORD style, DWORD exStyle, WidgetKind kind);
// Forgets the widget of a released window.
void ForgetWidget(const QObject* widget);
void EnsureEventFilter();
// Installs, once, what gives the layer's own controls their accessible
// interfaces (platform/qt/list_accessible.h).
void EnsureAccessibility();
// Installs, once, the roles of the program's windows: a dialog frame made
// from a template is a dialog named by its title, a message box an alert
// (platform/qt/window_accessible.cpp).
void EnsureWindowAccessibility();
// Marks a template's top-level window as a dialog frame, and asks for it.
void MarkDialogFrame(QWidget* w);
bool IsDialogFrame(const QWidget* w);
// The backend's start, once per application object: its event filter, the
// accessible interfaces of its own controls, and Qt's German texts for the
// toolkit's own dialogs and buttons. The program's start calls it, and so
// does the first window made.
void EnsureStarted();

using platform::SendNotification;
using platform::TimerElapsed;

// Default processing: the toolkit's own handling of the event being
// dispatched, or the layer's generic behaviour for program-sent messages.
LRESULT DefaultProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
// Dispatches a message for the toolkit event `ev`, which default processing
// may then hand back to the widget.
LRESULT DispatchWithEvent(HWND hwnd, UINT message, WPARAM wp, LPARAM lp, QEvent* ev);
// Input: pretranslation first, then the window procedure. Always true (the
// event is consumed).
bool DispatchInput(HWND hwnd, UINT message, WPARAM wp, LPARAM lp, QEvent* ev);

// The virtual-key code of a toolkit key (0 for keys the layer has no name for).
UINT VirtualKeyOf(const QKeyEvent* e);
// Records a key going down or up, for GetAsyncKeyState.
void TrackKey(const QKeyEvent* e, bool down);
void MarkKeyDown(UINT vk);

// True while a paint event of `hwnd` is being dispatched.
bool InPaintEvent(HWND hwnd);
QPoint ClientOrigin(const QWidget* w);
QRect ClientRect(const QWidget* w);
// The sunken edge of a WS_EX_CLIENTEDGE window, drawn inside its rectangle.
void DrawClientEdge(QWidget* w, QPainter& p);

// Each control class's default processing of the control messages; a
// message of another class gets OtherClassAnswer.
LRESULT EditDefault(QWidget* w, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT ComboDefault(QWidget* w, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT ButtonDefault(QWidget* w, WidgetKind kind, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT OtherClassAnswer(QWidget* w, UINT message);
// An edit's read-only state, and its look: read-only on the dialog's
// background, as Windows draws it.
void SetEditReadOnly(QWidget* edit, bool readOnly);

QFont DialogFont();
QFont FontFromHandle(HFONT font);
HFONT DialogFontHandle();
QIcon IconFromHandle(HICON icon);
QCursor CursorFromHandle(HCURSOR cursor);
QColor ToQColor(COLORREF c);

// Creates a dialog's window and its controls from a template.
HWND CreateDialogWindow(CWnd* dialog, const platform::DialogTemplate& tpl, HWND owner);
// Dialog units to pixels for the dialog font.
QRect DialogUnitsToPixels(int x, int y, int cx, int cy);

// The window whose WM_SETCURSOR is being answered: SetCursor shapes it.
HWND CursorTarget();
QPainter* PainterOf(HDC dc);

// Records the screen position and time of the input message being handled
// (what GetMessagePos answers).
void RecordMessagePos(const QPoint& globalPos);

} // namespace platform::qt
