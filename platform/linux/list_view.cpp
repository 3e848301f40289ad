// The list control's content and its answers to the LVM_* messages, the
// state changes with their notifications to the parent, and the user's
// actions the toolkit reports. What the list shows is the toolkit's; it
// hears of every change through platform::toolkit::ListViewChanged.
#include "platform/linux/list_view.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <numeric>

#include "platform/linux/toolkit.h"
#include "platform/linux/window_tree.h"
#include "platform/textcodec.h"
#include "platform/wnd.h"

namespace platform
{
namespace
{

using toolkit::ListViewChange;

// A text pointer the system would take for "ask the parent" (-1), which this
// list does not support: read as empty.
const char* TextOrEmpty(const char* text)
{
    return text && text != reinterpret_cast<const char*>(std::intptr_t(-1)) ? text : "";
}

// Copies `text` into a caller's buffer of `max` bytes, terminator included,
// never cutting a UTF-8 sequence; returns the bytes copied.
int CopyOut(const std::string& text, char* buffer, int max)
{
    // A `max` of 1 leaves room for the terminator only: the buffer becomes an empty string and 0
    // is returned.
    if (!buffer || max <= 0)
        return 0;
    const std::size_t n = Utf8SafePrefixLength(text, std::size_t(max - 1));
    std::memcpy(buffer, text.data(), n);
    buffer[n] = '\0';
    return int(n);
}

// The content is made at the first request and belongs to the window's record. It goes when the
// record goes, so code here asks for it again after a call that may have run the program's
// handlers.
ListViewContent* ContentOf(HWND list)
{
    WindowRecord* rec = WindowOf(list);
    if (!rec || rec->kind != WindowKind::ListView)
        return nullptr;
    if (!rec->listView)
        rec->listView = std::make_unique<ListViewContent>();
    return rec->listView.get();
}

// The item `index` of `list`, or null when either is gone.
ListViewItem* ItemOf(HWND list, int index)
{
    // The pointer returned is good only until items are inserted, removed or sorted; look the item
    // up again after a notification.
    ListViewContent* c = ContentOf(list);
    if (!c || index < 0 || std::size_t(index) >= c->items.size())
        return nullptr;
    return &c->items[std::size_t(index)];
}

// An item has one text for each column but at least one, so it can hold its text before the first
// column is added.
std::size_t TextsPerItem(const ListViewContent& c)
{
    return std::max<std::size_t>(1, c.columns.size());
}

// Sends a notification record (it starts with its NMHDR) to the list's
// parent and returns the parent's answer.
template <class Record> LRESULT Notify(HWND list, int code, Record& nm)
{
    const WindowRecord* rec = WindowOf(list);
    // Without a live parent the answer is 0, which ChangeState takes as consent.
    if (!rec || !IsWindow(rec->parent))
        return 0;
    // The header is filled in here; callers set only the fields that follow it.
    nm.hdr.hwndFrom = list;
    nm.hdr.idFrom = UINT_PTR(rec->id);
    nm.hdr.code = code;
    return ::SendMessage(rec->parent, WM_NOTIFY, WPARAM(rec->id), reinterpret_cast<LPARAM>(&nm));
}

// LVN_ITEMCHANGING or LVN_ITEMCHANGED of one item's state; the parent's
// answer.
LRESULT NotifyState(HWND list, int code, int index, UINT old, UINT next, LPARAM data)
{
    NMLISTVIEW nm{};
    nm.iItem = index;
    nm.uOldState = old;
    nm.uNewState = next;
    nm.uChanged = LVIF_STATE;
    nm.lParam = data;
    return Notify(list, code, nm);
}

// The items other than `keep` that have any of `bits`.
std::vector<int> OthersWith(HWND list, int keep, UINT bits)
{
    // The indexes are collected before anything changes, since each state change runs the parent's
    // handlers and they may alter the list in the middle of a walk.
    std::vector<int> found;
    if (const ListViewContent* c = ContentOf(list))
        for (std::size_t i = 0; i < c->items.size(); ++i)
            if (int(i) != keep && (c->items[i].state & bits))
                found.push_back(int(i));
    return found;
}

// How a state change treats the other items and the parent.
struct StateChange {
    bool selectAlone = false; // a selection the item gains is the only one (the user's click or key)
    bool tellParent = true;   // false: the focus passing on from a deleted item, which the system's list keeps quiet
};

bool SetItemState(HWND list, int index, UINT state, UINT mask, StateChange how = {});

// Takes `bits` from every item but `keep`; false when one of them keeps
// any (its parent refused).
bool TakeFromOthers(HWND list, int keep, UINT bits, bool tellParent)
{
    bool all = true;
    for (int other : OthersWith(list, keep, bits))
        all = SetItemState(list, other, 0, bits, StateChange{false, tellParent}) && all;
    return all;
}

// Every change of an item's state goes through here: the program's
// (LVM_SETITEMSTATE, LVM_SETITEM, the states an item is inserted with), the
// user's (clicks, keys, check boxes) and the focus passing on from a deleted
// item. It keeps the list's rules: at most one item has the focus, and in a
// single-selection list at most one is selected. The item is asked first
// (LVN_ITEMCHANGING; a refusal changes nothing); then, in a single-selection
// list, the selected item loses its selection and the item that had the
// focus loses it, each heard of before the item's own LVN_ITEMCHANGED, in
// the order the system's list sends them. What another item does not give
// up (its parent refused) the item does not get. False when the parent
// refused or the item is gone.
bool SetItemState(HWND list, int index, UINT state, UINT mask, StateChange how)
{
    const WindowRecord* rec = WindowOf(list);
    ListViewItem* item = ItemOf(list, index);
    if (!rec || !item)
        return false;
    const bool singleSelection = (rec->style & LVS_SINGLESEL) != 0;
    const UINT old = item->state;
    UINT next = (old & ~mask) | (state & mask);
    // Only a state gained is taken from the others: an item keeping its
    // focus costs no walk over the list.
    const UINT gained = next & ~old;
    const bool takeSelection =
        (next & LVIS_SELECTED) && (how.selectAlone || (singleSelection && (gained & LVIS_SELECTED)));
    const bool othersLose = (gained & LVIS_FOCUSED) || takeSelection;
    if (next == old && !othersLose)
        return true;
    if (how.tellParent && next != old && NotifyState(list, LVN_ITEMCHANGING, index, old, next, item->data))
        return false;
    if (takeSelection && !TakeFromOthers(list, index, LVIS_SELECTED, how.tellParent))
        next &= ~LVIS_SELECTED;
    if ((gained & LVIS_FOCUSED) && !TakeFromOthers(list, index, LVIS_FOCUSED, how.tellParent))
        next &= ~LVIS_FOCUSED;
    item = ItemOf(list, index); // the parent may have changed the list meanwhile
    if (!item)
        return false;
    const UINT before = item->state;
    item->state = (before & ~mask) | (next & mask);
    if (item->state == before)
        return true;
    toolkit::ListViewChanged(list, ListViewChange::ItemChanged, index, 1);
    if (how.tellParent)
        NotifyState(list, LVN_ITEMCHANGED, index, before, item->state, item->data);
    return true;
}

// LVN_INSERTITEM and LVN_DELETEITEM: the item and its data.
void NotifyItem(HWND list, int code, int index)
{
    const ListViewItem* item = ItemOf(list, index);
    if (!item)
        return;
    NMLISTVIEW nm{};
    nm.iItem = index;
    nm.lParam = item->data;
    Notify(list, code, nm);
}

LRESULT InsertColumn(HWND list, ListViewContent& c, int at, const LVCOLUMNA* col)
{
    if (!col || at < 0)
        return -1;
    const std::size_t pos = std::min(std::size_t(at), c.columns.size());
    ListViewColumn column;
    if (col->mask & LVCF_TEXT)
        column.heading = TextOrEmpty(col->pszText);
    // The first column is always left-aligned, as on Windows.
    if ((col->mask & LVCF_FMT) && pos != 0)
        column.format = col->fmt & LVCFMT_JUSTIFYMASK;
    const bool hadColumns = !c.columns.empty();
    c.columns.insert(c.columns.begin() + std::ptrdiff_t(pos), column);
    if (hadColumns)
        for (ListViewItem& item : c.items)
            item.texts.insert(item.texts.begin() + std::ptrdiff_t(pos), std::string());
    toolkit::ListViewChanged(list, ListViewChange::ColumnsInserted, int(pos), 1);
    ListViewContent* now = ContentOf(list);
    if (!now || pos >= now->columns.size())
        return LRESULT(pos);
    // A heading is never cut: its column is at least as wide as the heading
    // (with the sort arrow's room), as the Windows side keeps it.
    const int heading = toolkit::ListViewFitWidth(list, int(pos), true, false);
    now->columns[pos].width = (col->mask & LVCF_WIDTH) ? std::max(heading, col->cx) : heading;
    toolkit::ListViewChanged(list, ListViewChange::ColumnChanged, int(pos), 1);
    return LRESULT(pos);
}

LRESULT InsertItem(HWND list, ListViewContent& c, const LVITEMA* it)
{
    if (!it || it->iItem < 0 || it->iSubItem != 0)
        return -1;
    const std::size_t pos = std::min(std::size_t(it->iItem), c.items.size());
    ListViewItem item;
    item.texts.assign(TextsPerItem(c), std::string());
    if (it->mask & LVIF_TEXT)
        item.texts[0] = TextOrEmpty(it->pszText);
    if (it->mask & LVIF_PARAM)
        item.data = it->lParam;
    if (it->mask & LVIF_STATE)
        item.state = it->state & it->stateMask;
    // A list with check boxes gives a new item an unchecked one unless told.
    if ((c.extendedStyle & LVS_EX_CHECKBOXES) && !((it->mask & LVIF_STATE) && (it->stateMask & LVIS_STATEIMAGEMASK)))
        item.state = (item.state & ~LVIS_STATEIMAGEMASK) | INDEXTOSTATEIMAGEMASK(1);
    // Focus and selection come as a state change of the item in the list,
    // with the others' losses; then the parent hears of the new item.
    const UINT focusAndSelection = item.state & (LVIS_FOCUSED | LVIS_SELECTED);
    item.state &= ~focusAndSelection;
    c.items.insert(c.items.begin() + std::ptrdiff_t(pos), std::move(item));
    toolkit::ListViewChanged(list, ListViewChange::ItemsInserted, int(pos), 1);
    if (focusAndSelection)
        SetItemState(list, int(pos), focusAndSelection, focusAndSelection);
    NotifyItem(list, LVN_INSERTITEM, int(pos));
    return LRESULT(pos);
}

// LVM_DELETEITEM: the item loses its focus and selection (the parent hears
// of it), then LVN_DELETEITEM, and it goes. Its focus passes on to the item
// that takes its place (the last one when it was last), quietly, as the
// system's list does.
LRESULT DeleteItem(HWND list, int index)
{
    const ListViewItem* item = ItemOf(list, index);
    if (!item)
        return FALSE;
    const bool hadFocus = (item->state & LVIS_FOCUSED) != 0;
    SetItemState(list, index, 0, LVIS_FOCUSED | LVIS_SELECTED);
    NotifyItem(list, LVN_DELETEITEM, index);
    ListViewContent* c = ContentOf(list); // the parent may have changed the list meanwhile
    if (!c || std::size_t(index) >= c->items.size())
        return FALSE;
    c->items.erase(c->items.begin() + index);
    toolkit::ListViewChanged(list, ListViewChange::ItemsRemoved, index, 1);
    if (hadFocus && !c->items.empty())
        SetItemState(list, std::min(index, int(c->items.size()) - 1), LVIS_FOCUSED, LVIS_FOCUSED,
                     StateChange{false, false});
    return TRUE;
}

// LVM_DELETEALLITEMS (and the list's end): LVN_DELETEALLITEMS first; unless
// the parent answers TRUE, an LVN_DELETEITEM for each item, the last first,
// each gone before the next is named. No state notifications.
LRESULT DeleteAllItems(HWND list)
{
    NMLISTVIEW all{};
    all.iItem = -1;
    const bool oneForAll = Notify(list, LVN_DELETEALLITEMS, all) != 0;
    for (;;) {
        ListViewContent* c = ContentOf(list);
        if (!c || c->items.empty())
            return c ? TRUE : FALSE;
        if (oneForAll) {
            const int n = int(c->items.size());
            c->items.clear();
            toolkit::ListViewChanged(list, ListViewChange::ItemsRemoved, 0, n);
            return TRUE;
        }
        const int last = int(c->items.size()) - 1;
        NotifyItem(list, LVN_DELETEITEM, last);
        c = ContentOf(list);
        if (!c || c->items.empty())
            continue;
        const int at = std::min(last, int(c->items.size()) - 1);
        c->items.erase(c->items.begin() + at);
        toolkit::ListViewChanged(list, ListViewChange::ItemsRemoved, at, 1);
    }
}

// LVM_SETITEMA: text, data and state of an item or a sub-item's text.
LRESULT SetItem(HWND list, const LVITEMA* it)
{
    if (!it)
        return FALSE;
    ListViewItem* item = ItemOf(list, it->iItem);
    if (!item || it->iSubItem < 0 || std::size_t(it->iSubItem) >= item->texts.size())
        return FALSE;
    // Data and state belong to the whole item, so asking for them on a sub-item fails before
    // anything is changed.
    if (it->iSubItem != 0 && (it->mask & (LVIF_PARAM | LVIF_STATE)))
        return FALSE;
    bool changed = false;
    if (it->mask & LVIF_TEXT) {
        item->texts[std::size_t(it->iSubItem)] = TextOrEmpty(it->pszText);
        changed = true;
    }
    if (it->mask & LVIF_PARAM) {
        item->data = it->lParam;
        changed = true;
    }
    // Text and data are announced together, once.
    if (changed)
        toolkit::ListViewChanged(list, ListViewChange::ItemChanged, it->iItem, 1);
    // State comes last because its notices run the parent's handlers, after which `item` may be
    // stale. A refusal gives FALSE, though text and data are already stored.
    if (it->mask & LVIF_STATE)
        return SetItemState(list, it->iItem, it->state, it->stateMask) ? TRUE : FALSE;
    return TRUE;
}

// Fills in only the fields that the mask names; FALSE when the item or sub-item does not exist.
LRESULT GetItem(const ListViewContent& c, LVITEMA* it)
{
    if (!it || it->iItem < 0 || std::size_t(it->iItem) >= c.items.size())
        return FALSE;
    const ListViewItem& item = c.items[std::size_t(it->iItem)];
    if (it->iSubItem < 0 || std::size_t(it->iSubItem) >= item.texts.size())
        return FALSE;
    if (it->mask & LVIF_TEXT)
        CopyOut(item.texts[std::size_t(it->iSubItem)], it->pszText, it->cchTextMax);
    if (it->mask & LVIF_PARAM)
        it->lParam = item.data;
    // State bits that the caller did not ask for read as 0.
    if (it->mask & LVIF_STATE)
        it->state = item.state & it->stateMask;
    return TRUE;
}

LRESULT GetNextItem(const ListViewContent& c, int start, int flags)
{
    // By state only: the directions (LVNI_ABOVE ...) and the cut and
    // drop-highlight states are not supported.
    if (flags & ~(LVNI_FOCUSED | LVNI_SELECTED))
        return -1;
    UINT wanted = 0;
    if (flags & LVNI_FOCUSED)
        wanted |= LVIS_FOCUSED;
    if (flags & LVNI_SELECTED)
        wanted |= LVIS_SELECTED;
    for (std::size_t i = std::size_t(std::max(start + 1, 0)); i < c.items.size(); ++i)
        if ((c.items[i].state & wanted) == wanted)
            return LRESULT(i);
    return -1;
}

// LVM_SORTITEMS: the order the compare function gives the items' data, the
// same for items it calls equal. The compare function sees a list that
// does not change under it.
LRESULT SortItems(HWND list, ListViewContent& c, LPARAM data, PFNLVCOMPARE compare)
{
    if (!compare)
        return FALSE;
    // Holds old indexes in their new order. The sort moves these, over a copy of the items' data,
    // and leaves the items alone while the compare function runs. Data 30, 10, 20 sorted upwards
    // gives 1, 2, 0.
    std::vector<int> order(c.items.size());
    std::iota(order.begin(), order.end(), 0);
    std::vector<LPARAM> keys;
    keys.reserve(c.items.size());
    for (const ListViewItem& item : c.items)
        keys.push_back(item.data);
    std::stable_sort(order.begin(), order.end(),
                     [&](int a, int b) { return compare(keys[std::size_t(a)], keys[std::size_t(b)], data) < 0; });
    ListViewContent* now = ContentOf(list); // the compare function may have destroyed the list
    // With another number of items the indexes in `order` no longer fit, so the list is left as it
    // is.
    if (!now || now->items.size() != order.size())
        return FALSE;
    std::vector<ListViewItem> sorted;
    sorted.reserve(order.size());
    // Place 0 gets the item from order[0], and so on. Each old index occurs once, so no item is
    // moved from twice.
    for (int from : order)
        sorted.push_back(std::move(now->items[std::size_t(from)]));
    now->items = std::move(sorted);
    // Entry i of `order` tells the toolkit the old index of the item now at i.
    toolkit::ListViewReordered(list, order);
    return TRUE;
}

LRESULT SetExtendedStyle(HWND list, ListViewContent& c, DWORD mask, DWORD style)
{
    const DWORD old = c.extendedStyle;
    // A mask of 0 stands for all bits, so the style is replaced whole. Otherwise only masked bits
    // change: old 5, mask 4 and style 0 give 1.
    if (mask == 0)
        mask = ~DWORD(0);
    c.extendedStyle = (old & ~mask) | (style & mask);
    // Check boxes turned on: every item gets an unchecked one.
    if ((c.extendedStyle & LVS_EX_CHECKBOXES) && !(old & LVS_EX_CHECKBOXES))
        for (ListViewItem& item : c.items)
            if (StateImageOf(item) == 0)
                item.state |= INDEXTOSTATEIMAGEMASK(1);
    // The toolkit is told only of a real change; the caller gets the old style either way.
    if (c.extendedStyle != old)
        toolkit::ListViewChanged(list, ListViewChange::StyleChanged, 0, 0);
    return LRESULT(old);
}

LRESULT SetColumnWidth(HWND list, ListViewContent& c, int col, int cx)
{
    if (col < 0 || std::size_t(col) >= c.columns.size())
        return FALSE;
    int width = cx;
    // The two special values are requests for a fitted width, not widths, so they must be caught
    // before the clamp below turns negative numbers into 0.
    if (cx == LVSCW_AUTOSIZE || cx == LVSCW_AUTOSIZE_USEHEADER)
        width = toolkit::ListViewFitWidth(list, col, cx == LVSCW_AUTOSIZE_USEHEADER, cx == LVSCW_AUTOSIZE_USEHEADER);
    // Looked up again after the toolkit was asked, in case the list or the column is gone.
    ListViewContent* now = ContentOf(list);
    if (!now || std::size_t(col) >= now->columns.size())
        return FALSE;
    now->columns[std::size_t(col)].width = std::max(0, width);
    toolkit::ListViewChanged(list, ListViewChange::ColumnChanged, col, 1);
    return TRUE;
}

// LVM_SETITEMSTATE on every item (-1). The focus cannot be on all of them,
// nor the selection in a single-selection list: those parts are left out,
// as the system's list does.
LRESULT SetAllItemsState(HWND list, const ListViewContent& c, UINT state, UINT mask)
{
    const WindowRecord* rec = WindowOf(list);
    if (state & LVIS_FOCUSED)
        mask &= ~LVIS_FOCUSED;
    if (rec && (rec->style & LVS_SINGLESEL) && (state & LVIS_SELECTED))
        mask &= ~LVIS_SELECTED;
    if (mask == 0)
        return FALSE;
    const int n = int(c.items.size());
    for (int i = 0; i < n; ++i)
        SetItemState(list, i, state, mask);
    return TRUE;
}

// The system list's messages this list does not support, with the answer
// that says it did nothing: -1 from those that answer with an item's or a
// column's index (never "item 0"), FALSE from those that set, delete or
// fill in. Anything else in the list's range, and whatever is outside it,
// answers 0.
struct Unsupported {
    UINT message;
    LRESULT failure;
};
constexpr Unsupported kUnsupported[] = {
    // An index, or -1 for none.
    {LVM_INSERTITEMW, -1},
    {LVM_INSERTCOLUMNW, -1},
    {LVM_FINDITEMA, -1},
    {LVM_FINDITEMW, -1},
    {LVM_HITTEST, -1},
    {LVM_SUBITEMHITTEST, -1},
    {LVM_GETHOTITEM, -1},
    {LVM_SETHOTITEM, -1},
    {LVM_INSERTGROUP, -1},
    {LVM_MAPIDTOINDEX, -1},
    {LVM_GETSELECTIONMARK, -1},
    {LVM_SETSELECTIONMARK, -1},
    // Set, delete or fill in: FALSE.
    {LVM_GETITEMW, FALSE},
    {LVM_SETITEMW, FALSE},
    {LVM_GETCOLUMNW, FALSE},
    {LVM_SETCOLUMNW, FALSE},
    {LVM_SETITEMTEXTW, FALSE},
    {LVM_GETITEMRECT, FALSE},
    {LVM_GETSUBITEMRECT, FALSE},
    {LVM_GETITEMPOSITION, FALSE},
    {LVM_SETITEMPOSITION, FALSE},
    {LVM_SETITEMPOSITION32, FALSE},
    {LVM_SETBKCOLOR, FALSE},
    {LVM_SETTEXTCOLOR, FALSE},
    {LVM_SETTEXTBKCOLOR, FALSE},
    {LVM_SETIMAGELIST, FALSE},
    {LVM_SETCALLBACKMASK, FALSE},
    {LVM_SETITEMCOUNT, FALSE},
    {LVM_SETCOLUMNORDERARRAY, FALSE},
    {LVM_GETCOLUMNORDERARRAY, FALSE},
    {LVM_SORTITEMSEX, FALSE},
    {LVM_SCROLL, FALSE},
    {LVM_REDRAWITEMS, FALSE},
    {LVM_ARRANGE, FALSE},
    {LVM_UPDATE, FALSE},
};

LRESULT UnsupportedAnswer(UINT message)
{
    for (const Unsupported& u : kUnsupported)
        if (u.message == message)
            return u.failure;
    return 0;
}

} // namespace

LRESULT ListViewMessage(HWND list, UINT message, WPARAM wParam, LPARAM lParam)
{
    ListViewContent* c = ContentOf(list);
    if (!c)
        return 0;
    const int index = int(wParam);
    switch (message) {
    case LVM_GETITEMCOUNT:
        return LRESULT(c->items.size());
    case LVM_INSERTCOLUMNA:
        return InsertColumn(list, *c, index, reinterpret_cast<const LVCOLUMNA*>(lParam));
    case LVM_DELETECOLUMN: {
        if (index < 0 || std::size_t(index) >= c->columns.size())
            return FALSE;
        c->columns.erase(c->columns.begin() + index);
        if (!c->columns.empty())
            for (ListViewItem& item : c->items)
                item.texts.erase(item.texts.begin() + index);
        toolkit::ListViewChanged(list, ListViewChange::ColumnsRemoved, index, 1);
        return TRUE;
    }
    case LVM_GETCOLUMNA: {
        auto* col = reinterpret_cast<LVCOLUMNA*>(lParam);
        if (!col || index < 0 || std::size_t(index) >= c->columns.size())
            return FALSE;
        const ListViewColumn& column = c->columns[std::size_t(index)];
        if (col->mask & LVCF_TEXT)
            CopyOut(column.heading, col->pszText, col->cchTextMax);
        if (col->mask & LVCF_FMT)
            col->fmt = column.format;
        if (col->mask & LVCF_WIDTH)
            col->cx = column.width;
        if (col->mask & LVCF_SUBITEM)
            col->iSubItem = index;
        return TRUE;
    }
    case LVM_SETCOLUMNA: {
        const auto* col = reinterpret_cast<const LVCOLUMNA*>(lParam);
        if (!col || index < 0 || std::size_t(index) >= c->columns.size())
            return FALSE;
        ListViewColumn& column = c->columns[std::size_t(index)];
        if (col->mask & LVCF_TEXT)
            column.heading = TextOrEmpty(col->pszText);
        if ((col->mask & LVCF_FMT) && index != 0)
            column.format = col->fmt & LVCFMT_JUSTIFYMASK;
        if (col->mask & LVCF_WIDTH)
            column.width = std::max(0, col->cx);
        toolkit::ListViewChanged(list, ListViewChange::ColumnChanged, index, 1);
        return TRUE;
    }
    case LVM_GETCOLUMNWIDTH:
        return index >= 0 && std::size_t(index) < c->columns.size() ? c->columns[std::size_t(index)].width : 0;
    case LVM_SETCOLUMNWIDTH:
        return SetColumnWidth(list, *c, index, GET_X_LPARAM(lParam));
    case LVM_INSERTITEMA:
        return InsertItem(list, *c, reinterpret_cast<const LVITEMA*>(lParam));
    case LVM_DELETEITEM:
        return DeleteItem(list, index);
    case LVM_DELETEALLITEMS:
        return DeleteAllItems(list);
    case LVM_SETITEMA:
        return SetItem(list, reinterpret_cast<const LVITEMA*>(lParam));
    case LVM_GETITEMA:
        return GetItem(*c, reinterpret_cast<LVITEMA*>(lParam));
    case LVM_SETITEMTEXTA: {
        const auto* it = reinterpret_cast<const LVITEMA*>(lParam);
        ListViewItem* item = ItemOf(list, index);
        if (!it || !item || it->iSubItem < 0 || std::size_t(it->iSubItem) >= item->texts.size())
            return FALSE;
        item->texts[std::size_t(it->iSubItem)] = TextOrEmpty(it->pszText);
        toolkit::ListViewChanged(list, ListViewChange::ItemChanged, index, 1);
        return TRUE;
    }
    case LVM_GETITEMTEXTA: {
        auto* it = reinterpret_cast<LVITEMA*>(lParam);
        if (!it)
            return 0;
        const ListViewItem* item = ItemOf(list, index);
        if (!item || it->iSubItem < 0 || std::size_t(it->iSubItem) >= item->texts.size())
            return CopyOut(std::string(), it->pszText, it->cchTextMax);
        return CopyOut(item->texts[std::size_t(it->iSubItem)], it->pszText, it->cchTextMax);
    }
    case LVM_SETITEMSTATE: {
        const auto* it = reinterpret_cast<const LVITEMA*>(lParam);
        if (!it)
            return FALSE;
        if (index != -1)
            return SetItemState(list, index, it->state, it->stateMask) ? TRUE : FALSE;
        return SetAllItemsState(list, *c, it->state, it->stateMask);
    }
    case LVM_GETITEMSTATE: {
        const ListViewItem* item = ItemOf(list, index);
        return item ? LRESULT(item->state & UINT(lParam)) : 0;
    }
    case LVM_GETNEXTITEM:
        return GetNextItem(*c, index, int(LOWORD(std::uintptr_t(lParam))));
    case LVM_GETSELECTEDCOUNT:
        return LRESULT(std::count_if(c->items.begin(), c->items.end(),
                                     [](const ListViewItem& i) { return (i.state & LVIS_SELECTED) != 0; }));
    case LVM_SORTITEMS:
        return SortItems(list, *c, LPARAM(wParam), reinterpret_cast<PFNLVCOMPARE>(lParam));
    case LVM_SETEXTENDEDLISTVIEWSTYLE:
        return SetExtendedStyle(list, *c, DWORD(wParam), DWORD(lParam));
    case LVM_GETEXTENDEDLISTVIEWSTYLE:
        return LRESULT(c->extendedStyle);
    case LVM_ENSUREVISIBLE:
        if (index < 0 || std::size_t(index) >= c->items.size())
            return FALSE;
        toolkit::ListViewEnsureVisible(list, index, lParam != 0);
        return TRUE;
    default:
        return UnsupportedAnswer(message);
    }
}

// Gives a read-only view of the content, or null when the handle is no list view.
const ListViewContent* ListViewContentOf(HWND list)
{
    return ContentOf(list);
}

bool ListViewUserSelect(HWND list, int item)
{
    return SetItemState(list, item, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED,
                        StateChange{true, true});
}

bool ListViewUserSetCheck(HWND list, int item, bool checked)
{
    const ListViewContent* c = ContentOf(list);
    const ListViewItem* it = ItemOf(list, item);
    if (!c || !it || !HasCheckBox(*c, *it))
        return false;
    return SetItemState(list, item, INDEXTOSTATEIMAGEMASK(checked ? 2 : 1), LVIS_STATEIMAGEMASK);
}

// Returns whether the item's state is different afterwards, not merely whether the change was let
// through.
bool ListViewUserToggle(HWND list, int item)
{
    const ListViewItem* it = ItemOf(list, item);
    if (!it)
        return false;
    const UINT image = StateImageOf(*it);
    // State image 0 means that the item shows no check box.
    if (image == 0)
        return false;
    const UINT before = it->state;
    // Image 2 is turned to unchecked, any other image to checked.
    if (!ListViewUserSetCheck(list, item, image != 2))
        return false;
    // The parent's handler may have put the box back or removed the item, and ChangeState returns
    // true even so. The item is therefore looked up again and its state compared with the earlier
    // one.
    it = ItemOf(list, item);
    return it && it->state != before;
}

// A click on a heading belongs to no item, so iItem is -1 and iSubItem carries the column.
void ListViewUserColumnClick(HWND list, int column)
{
    NMLISTVIEW nm{};
    nm.iItem = -1;
    nm.iSubItem = column;
    Notify(list, LVN_COLUMNCLICK, nm);
}

namespace
{
// A click beside the items, or on one that is gone, is reported as item -1 and sub-item 0,
// whatever column was passed.
void NotifyClick(HWND list, int code, int item, int column, POINT client)
{
    NMITEMACTIVATE nm{};
    nm.iItem = ItemOf(list, item) ? item : -1;
    nm.iSubItem = nm.iItem >= 0 ? column : 0;
    nm.ptAction = client;
    Notify(list, code, nm);
}
} // namespace

void ListViewUserClick(HWND list, int item, int column, POINT client)
{
    NotifyClick(list, NM_CLICK, item, column, client);
}

void ListViewUserDoubleClick(HWND list, int item, int column, POINT client)
{
    NotifyClick(list, NM_DBLCLK, item, column, client);
}

std::string ListViewUserInfoTip(HWND list, int item, int column)
{
    const ListViewContent* c = ContentOf(list);
    if (!c || !(c->extendedStyle & LVS_EX_INFOTIP) || !ItemOf(list, item))
        return {};
    std::string text(1024, '\0');
    NMLVGETINFOTIPA nm{};
    nm.pszText = text.data();
    nm.cchTextMax = int(text.size());
    nm.iItem = item;
    nm.iSubItem = column;
    Notify(list, LVN_GETINFOTIPA, nm);
    text.resize(std::strlen(text.c_str()));
    return text;
}

// Only records the width. The report comes from the toolkit, so no ListViewChanged goes back to
// it, and the parent is not notified.
void ListViewUserResizedColumn(HWND list, int column, int width)
{
    ListViewContent* c = ContentOf(list);
    if (c && column >= 0 && std::size_t(column) < c->columns.size())
        c->columns[std::size_t(column)].width = std::max(0, width);
}

} // namespace platform
