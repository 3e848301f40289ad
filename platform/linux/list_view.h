#pragma once
// The list control of the Linux window system (class "SysListView32", report
// view): its columns, its items with their sub-item texts, data and states,
// and the extended style. The window system keeps this content and answers
// the LVM_* messages from it; the toolkit shows it and reads it through
// platform::ListViewContentOf, and hands the user's actions back through the
// entry points of platform/linux/toolkit.h. Every state change, the
// program's or the user's, goes to the parent as LVN_ITEMCHANGING (which may
// refuse it) and LVN_ITEMCHANGED, and insertions and deletions as
// LVN_INSERTITEM, LVN_DELETEITEM and LVN_DELETEALLITEMS, as on Windows. A
// message of the system's list that this one does not support answers its
// failure value (-1 where an index is the answer), never "item 0".
//
// Invariants: every item has one text per column (texts[0] is the item's
// own); at most one item has LVIS_FOCUSED; with LVS_SINGLESEL at most one
// has LVIS_SELECTED. One function in list_view.cpp (SetItemState) keeps the
// last two for every change.

#include <string>
#include <vector>

#include "platform/messages.h"
#include "platform/types.h"

namespace platform
{

struct ListViewColumn {
    std::string heading;
    int format = LVCFMT_LEFT; // LVCFMT_LEFT, LVCFMT_RIGHT or LVCFMT_CENTER
    int width = 0;            // pixels
};

struct ListViewItem {
    std::vector<std::string> texts; // one per column, UTF-8
    LPARAM data = 0;
    UINT state = 0; // LVIS_FOCUSED, LVIS_SELECTED, the state image in LVIS_STATEIMAGEMASK
};

struct ListViewContent {
    std::vector<ListViewColumn> columns;
    std::vector<ListViewItem> items;
    DWORD extendedStyle = 0;
};

// The state image of an item (0 none, 1 unchecked, 2 checked).
inline UINT StateImageOf(const ListViewItem& item)
{
    return (item.state & LVIS_STATEIMAGEMASK) >> 12;
}

// Whether the item shows a check box: the list has LVS_EX_CHECKBOXES and the
// item a state image.
inline bool HasCheckBox(const ListViewContent& list, const ListViewItem& item)
{
    return (list.extendedStyle & LVS_EX_CHECKBOXES) && StateImageOf(item) != 0;
}

// The default processing of the list's LVM_* messages.
LRESULT ListViewMessage(HWND list, UINT message, WPARAM wParam, LPARAM lParam);

} // namespace platform
