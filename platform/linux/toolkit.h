#pragma once
// The interface between the Linux window system (platform/linux/: window
// tree, queue and dispatch, default window procedures, dialog manager, the
// window binding) and the toolkit under it (platform/qt/). The window system
// calls the toolkit only through namespace platform::toolkit below; the
// toolkit hands its events to the window system through the entry points of
// namespace platform at the end.
//
// Besides this interface the toolkit implements the toolkit-bound functions
// the public headers declare: the drawing of platform/gdi.h, the window state
// and geometry of platform/wnd.h (focus, capture, visibility, repainting,
// positions), the regional "intl" setting, and the program's start
// (platform::RunApplication). Windows needs none of this: its system is the
// window system (platform/win32/).

#include <string>
#include <vector>

#include "platform/cstring.h"
#include "platform/messages.h"
#include "platform/ole.h"
#include "platform/resources.h"
#include "platform/types.h"

class CWnd;

namespace platform::toolkit
{

// Default processing of `message` for `hwnd`: when it is the toolkit event
// being dispatched as that message, the toolkit's own handling of that event;
// otherwise the layer's generic behaviour (::DefWindowProc).
LRESULT DefaultProcessing(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

// A window's toolkit state behind the layer's default processing: its text
// as the user sees it (UTF-8; set without any notification), font, icons, the
// default cursor shape over it (an I-beam over edits), the system commands
// minimize, restore and move, and the control messages (EM_SETSEL,
// EM_SETREADONLY, CB_*, BM_*) applied to the toolkit's control.
std::string GetText(HWND hwnd);
void SetText(HWND hwnd, const char* text);
void SetFont(HWND hwnd, HFONT font);
void SetIcons(HWND hwnd, HICON big, HICON small_);
void SetDefaultCursor(HWND target);
void SystemCommand(HWND hwnd, UINT command);
LRESULT ControlMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

// Whether the window is hidden explicitly (not merely below a hidden
// parent), and whether it takes input.
bool IsHidden(HWND hwnd);
bool IsEnabled(HWND hwnd);

// The toolkit timer behind window timer `id` of `hwnd`: started (or started
// again) to fire every `elapse` ms with platform::TimerElapsed, or stopped.
void StartTimer(HWND hwnd, UINT_PTR id, UINT elapse);
void StopTimer(HWND hwnd, UINT_PTR id);

// The window is being destroyed (its WM_NCDESTROY is done): its toolkit
// part and everything the backend keeps for it go.
void ReleaseWindow(HWND hwnd);

// Queues `msg` in the toolkit's event queue; when it comes out, the backend
// hands it to platform::DeliverPosted with the same `timerSerial`.
void QueueMessage(const MSG& msg, unsigned long long timerSerial);

// The toolkit's own modal message box; returns the button pressed (IDOK,
// IDCANCEL, IDYES, IDNO ...).
int ShowMessageBox(HWND owner, const CString& text, const CString& caption, UINT type);

// The toolkit's warning beep (nothing without a graphical application).
void Beep();

// Dialogs: the window and its controls built from `tpl` (positions in dialog
// units of the dialog font) with `dialog` attached to it; the modal loop that
// runs until EndModalLoop; showing the dialog with the keyboard focus on
// `focus` (may be null); whether a control can take the focus by Tab (shown
// and enabled), moving it there, and pressing a push button.
HWND CreateDialogWindow(CWnd* dialog, const DialogTemplate& tpl, HWND owner, bool modal);
void RunModalLoop(HWND dialog);
void EndModalLoop(HWND dialog);
void ShowDialog(HWND dialog, HWND focus);
bool CanTakeTabFocus(HWND control);
// The smallest size (frame included) the user can give a resizable dialog.
void SetMinimumTrackSize(HWND dialog, int cx, int cy);
void FocusByTab(HWND control, bool backwards);
void ClickButton(HWND button);

// Drag and drop: whether the toolkit can run a drag now (a graphical
// application exists), and the toolkit's drag loop for a request; returns the
// effect the drop target chose.
bool CanDrag();
DROPEFFECT RunDrag(const DragRequest& request);

// A popup menu of `items` for `owner` at `screenPos`, run until the user
// chooses (the item's id) or leaves it (0).
struct PopupItem {
    bool separator;
    UINT_PTR id;
    CString text; // a tab separates the shortcut shown
    bool enabled;
};
UINT_PTR TrackPopupMenu(HWND owner, const std::vector<PopupItem>& items, POINT screenPos);

// The tooltip control: a window of its own below `owner` (hidden, carrying
// the control's state), and the toolkit's tip shown for the tool area `area`
// (client coordinates of `tool`) near the screen point `screenPos`, or hidden.
HWND CreateToolTipWindow(HWND owner);
void ShowToolTip(HWND tool, const RECT& area, POINT screenPos, const CString& text);
void HideToolTip();

// The list control (class "SysListView32"): the window system keeps its
// content (platform/linux/list_view.h) and tells the toolkit after each
// change what changed, so the view updates just that: `count` columns or
// items inserted at `first` (already in the content), `count` removed that
// were at `first`, one column's heading, format or width, one item's texts,
// data or state (`first`), or the extended style (everything looks anew).
enum class ListViewChange {
    ColumnsInserted,
    ColumnsRemoved,
    ColumnChanged,
    ItemsInserted,
    ItemsRemoved,
    ItemChanged,
    StyleChanged
};
void ListViewChanged(HWND list, ListViewChange change, int first, int count);
// The items were sorted: the item now at row i was at row previousRow[i].
void ListViewReordered(HWND list, const std::vector<int>& previousRow);
// Scrolls the list until `item` is in view (`partialOK`: partly in view is enough).
void ListViewEnsureVisible(HWND list, int item, bool partialOK);
// The width in pixels that shows every text of `column` whole, with the
// check box in the first column; with `heading` its heading too, and with
// `fillLast` the last column at least fills the rest of the list's width.
int ListViewFitWidth(HWND list, int column, bool heading, bool fillLast);

} // namespace platform::toolkit

namespace platform
{

// Every queued or input message passes the PreTranslateMessage of its window
// and of the parents it is a child of, nearest first; true when one of them
// consumed it.
bool PreTranslate(MSG* msg);

// A queued message comes out of the toolkit's queue: dropped when its window
// is gone (handles are never reused) or, for a WM_TIMER, when its timer was
// killed or armed again after it was queued; otherwise pretranslated and
// dispatched.
void DeliverPosted(const MSG& msg, unsigned long long timerSerial);

// A window timer's wait is over: queues its WM_TIMER unless one is queued.
void TimerElapsed(HWND hwnd, UINT_PTR id);

// Destroys `hwnd` and its children: WM_DESTROY to the window before its
// children, each child's whole destruction, WM_NCDESTROY to the window last,
// after its children are gone; then the window leaves the tree for good.
void DestroyWindowTree(HWND hwnd);

// The window's system menu (created with its standard items on first use;
// null without WS_SYSMENU), forgetting it when the window goes, and opening
// it at a screen point; the command chosen arrives as WM_SYSCOMMAND.
HMENU SystemMenuOf(HWND hwnd, bool create);
void ForgetSystemMenu(HWND hwnd);
void ShowSystemMenu(HWND hwnd, POINT screenPos);

// A control reports `code` (WM_COMMAND): to itself first as OCM_COMMAND, and
// to its parent unless it handled it. Program-made changes report nothing.
void SendNotification(HWND hwnd, UINT code);

// The list control, for the toolkit that shows it: its content (null for a
// window that is no list), and the user's actions on it. Each sends the
// parent the list's notifications as Windows does: state changes go through
// LVN_ITEMCHANGING (the parent may refuse them) and LVN_ITEMCHANGED.
struct ListViewContent;
const ListViewContent* ListViewContentOf(HWND list);
// A click on an item or a move of the keyboard to it: it alone is selected
// and focused. False when the parent refused.
bool ListViewUserSelect(HWND list, int item);
// The item's check box set (state image 2) or cleared (1); toggled by a
// click on it or Space. False when the item has no check box or the parent
// refused.
bool ListViewUserSetCheck(HWND list, int item, bool checked);
bool ListViewUserToggle(HWND list, int item);
// A click on a column's header (LVN_COLUMNCLICK); a click and a double
// click at `client` on `column` of `item` (-1: off the items) (NM_CLICK,
// NM_DBLCLK).
void ListViewUserColumnClick(HWND list, int column);
void ListViewUserClick(HWND list, int item, int column, POINT client);
void ListViewUserDoubleClick(HWND list, int item, int column, POINT client);
// The tooltip of `column` of `item` (LVN_GETINFOTIPA) when the list has
// LVS_EX_INFOTIP; empty for none.
std::string ListViewUserInfoTip(HWND list, int item, int column);
// The user dragged a column's width to `width` pixels.
void ListViewUserResizedColumn(HWND list, int column, int width);

} // namespace platform
