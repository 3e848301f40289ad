#pragma once
// The Qt backend of the window layer: what a handle is, how toolkit events
// become messages, the message queue, timers and default processing.

#include <QCursor>
#include <QFont>
#include <QIcon>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <map>
#include <memory>
#include <vector>

#include "platform/resources.h"
#include "platform/wnd.h"

class QEvent;
class QPainter;
class QMenu;

enum class WidgetKind { Window, Edit, ComboBox, PushButton, CheckBox, GroupBox, StaticText, Icon, ToolTip };

struct HWND__ {
    QPointer<QWidget> widget;
    CWnd* wnd = nullptr;               // the permanent object attached by subclassing
    std::unique_ptr<CWnd> temp;        // stands in while nothing is attached
    HWND parent = nullptr;
    int id = 0;
    DWORD style = 0;
    DWORD exStyle = 0;
    WidgetKind kind = WidgetKind::Window;
    HFONT font = nullptr;
    HICON bigIcon = nullptr;
    HICON smallIcon = nullptr;
    struct Timer {
        std::unique_ptr<QTimer> timer;
        UINT elapse = 0;
        bool pending = false;
    };
    std::map<UINT_PTR, Timer> timers;
    DWORD trackFlags = 0;
    std::unique_ptr<QTimer> hoverTimer;
    QPoint hoverOrigin;
    std::unique_ptr<QMenu> sysMenu;
    std::vector<HWND> children;        // in creation order
    bool suppressNotify = false;       // a program-made change raises no notification
    bool destroying = false;
};

namespace platform::qt {

QWidget* WidgetOf(HWND hwnd);
HWND HandleOf(const QObject* widget);
HWND RegisterWindow(QWidget* widget, HWND parent, int id, DWORD style, DWORD exStyle, WidgetKind kind);
void DestroyWindowTree(HWND hwnd);
void EnsureEventFilter();

// A control reports `code` (WM_COMMAND): to itself first as OCM_COMMAND, and
// to its parent unless it handled it. Program-made changes report nothing.
void SendNotification(HWND hwnd, UINT code);

// Default processing: the toolkit's own handling of the event being
// dispatched, or the layer's generic behaviour for program-sent messages.
LRESULT DefaultProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

// True while a paint event of `hwnd` is being dispatched.
bool InPaintEvent(HWND hwnd);
QPoint ClientOrigin(const QWidget* w);
QRect ClientRect(const QWidget* w);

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
HMENU SystemMenuOf(HWND hwnd, bool create);
void ShowSystemMenu(HWND hwnd, const QPoint& globalPos);

// Records the screen position and time of the input message being handled
// (what GetMessagePos answers).
void RecordMessagePos(const QPoint& globalPos);

} // namespace platform::qt
