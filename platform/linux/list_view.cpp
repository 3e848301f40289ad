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
    if (!buffer || max <= 0)
        return 0;
    const std::size_t n = Utf8SafePrefixLength(text, std::size_t(max - 1));
    std::memcpy(buffer, text.data(), n);
    buffer[n] = '\0';
    return int(n);
}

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
    ListViewContent* c = ContentOf(list);
    if (!c || index < 0 || std::size_t(index) >= c->items.size())
        return nullptr;
    return &c->items[std::size_t(index)];
}

std::size_t TextsPerItem(const ListViewContent& c)
{
    return std::max<std::size_t>(1, c.columns.size());
}

// Sends a notification record (it starts with its NMHDR) to the list's
// parent and returns the parent's answer.
template <class Record> LRESULT Notify(HWND list, int code, Record& nm)
{
    const WindowRecord* rec = WindowOf(list);
    if (!rec || !IsWindow(rec->parent))
        return 0;
    nm.hdr.hwndFrom = list;
    nm.hdr.idFrom = UINT_PTR(rec->id);
    nm.hdr.code = code;
    return ::SendMessage(rec->parent, WM_NOTIFY, WPARAM(rec->id), reinterpret_cast<LPARAM>(&nm));
}

// Changes the bits `mask` of one item's state to those of `state`: the
// parent hears LVN_ITEMCHANGING first and may refuse (a non-zero answer),
// then the change is made and LVN_ITEMCHANGED follows. Returns false when
// the parent refused or the item is gone.
bool ChangeState(HWND list, int index, UINT state, UINT mask)
{
    ListViewItem* item = ItemOf(list, index);
    if (!item)
        return false;
    const UINT old = item->state;
    const UINT next = (old & ~mask) | (state & mask);
    if (next == old)
        return true;
    NMLISTVIEW nm{};
    nm.iItem = index;
    nm.uOldState = old;
    nm.uNewState = next;
    nm.uChanged = LVIF_STATE;
    nm.lParam = item->data;
    if (Notify(list, LVN_ITEMCHANGING, nm))
        return false;
    item = ItemOf(list, index); // the parent may have changed the list meanwhile
    if (!item)
        return false;
    item->state = (item->state & ~mask) | (state & mask);
    toolkit::ListViewChanged(list, ListViewChange::ItemChanged, index, 1);
    NMLISTVIEW changed{};
    changed.iItem = index;
    changed.uOldState = old;
    changed.uNewState = item->state;
    changed.uChanged = LVIF_STATE;
    changed.lParam = item->data;
    Notify(list, LVN_ITEMCHANGED, changed);
    return true;
}

// The items other than `keep` that have any of `bits`.
std::vector<int> OthersWith(HWND list, int keep, UINT bits)
{
    std::vector<int> found;
    if (const ListViewContent* c = ContentOf(list))
        for (std::size_t i = 0; i < c->items.size(); ++i)
            if (int(i) != keep && (c->items[i].state & bits))
                found.push_back(int(i));
    return found;
}

// A state change as the list makes it: focus on one item takes it from the
// one that had it, and in a single-selection list so does the selection.
// The item losing a state hears of it before the one gaining it.
bool SetItemState(HWND list, int index, UINT state, UINT mask)
{
    const WindowRecord* rec = WindowOf(list);
    if (!rec || !ItemOf(list, index))
        return false;
    UINT taken = 0;
    if (mask & state & LVIS_FOCUSED)
        taken |= LVIS_FOCUSED;
    if ((mask & state & LVIS_SELECTED) && (rec->style & LVS_SINGLESEL))
        taken |= LVIS_SELECTED;
    if (taken)
        for (int other : OthersWith(list, index, taken))
            ChangeState(list, other, 0, taken);
    return ChangeState(list, index, state, mask);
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
    now->columns[pos].width =
        (col->mask & LVCF_WIDTH) ? std::max(0, col->cx) : toolkit::ListViewFitWidth(list, int(pos), true, false);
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
    if (item.state & LVIS_FOCUSED)
        for (ListViewItem& other : c.items)
            other.state &= ~LVIS_FOCUSED;
    c.items.insert(c.items.begin() + std::ptrdiff_t(pos), std::move(item));
    toolkit::ListViewChanged(list, ListViewChange::ItemsInserted, int(pos), 1);
    return LRESULT(pos);
}

// LVM_SETITEMA: text, data and state of an item or a sub-item's text.
LRESULT SetItem(HWND list, const LVITEMA* it)
{
    if (!it)
        return FALSE;
    ListViewItem* item = ItemOf(list, it->iItem);
    if (!item || it->iSubItem < 0 || std::size_t(it->iSubItem) >= item->texts.size())
        return FALSE;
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
    if (changed)
        toolkit::ListViewChanged(list, ListViewChange::ItemChanged, it->iItem, 1);
    if (it->mask & LVIF_STATE)
        return SetItemState(list, it->iItem, it->state, it->stateMask) ? TRUE : FALSE;
    return TRUE;
}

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
    if (it->mask & LVIF_STATE)
        it->state = item.state & it->stateMask;
    return TRUE;
}

LRESULT GetNextItem(const ListViewContent& c, int start, int flags)
{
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
    std::vector<int> order(c.items.size());
    std::iota(order.begin(), order.end(), 0);
    std::vector<LPARAM> keys;
    keys.reserve(c.items.size());
    for (const ListViewItem& item : c.items)
        keys.push_back(item.data);
    std::stable_sort(order.begin(), order.end(),
                     [&](int a, int b) { return compare(keys[std::size_t(a)], keys[std::size_t(b)], data) < 0; });
    ListViewContent* now = ContentOf(list); // the compare function may have destroyed the list
    if (!now || now->items.size() != order.size())
        return FALSE;
    std::vector<ListViewItem> sorted;
    sorted.reserve(order.size());
    for (int from : order)
        sorted.push_back(std::move(now->items[std::size_t(from)]));
    now->items = std::move(sorted);
    toolkit::ListViewReordered(list, order);
    return TRUE;
}

LRESULT SetExtendedStyle(HWND list, ListViewContent& c, DWORD mask, DWORD style)
{
    const DWORD old = c.extendedStyle;
    if (mask == 0)
        mask = ~DWORD(0);
    c.extendedStyle = (old & ~mask) | (style & mask);
    // Check boxes turned on: every item gets an unchecked one.
    if ((c.extendedStyle & LVS_EX_CHECKBOXES) && !(old & LVS_EX_CHECKBOXES))
        for (ListViewItem& item : c.items)
            if (StateImageOf(item) == 0)
                item.state |= INDEXTOSTATEIMAGEMASK(1);
    if (c.extendedStyle != old)
        toolkit::ListViewChanged(list, ListViewChange::StyleChanged, 0, 0);
    return LRESULT(old);
}

LRESULT SetColumnWidth(HWND list, ListViewContent& c, int col, int cx)
{
    if (col < 0 || std::size_t(col) >= c.columns.size())
        return FALSE;
    int width = cx;
    if (cx == LVSCW_AUTOSIZE || cx == LVSCW_AUTOSIZE_USEHEADER)
        width = toolkit::ListViewFitWidth(list, col, cx == LVSCW_AUTOSIZE_USEHEADER, cx == LVSCW_AUTOSIZE_USEHEADER);
    ListViewContent* now = ContentOf(list);
    if (!now || std::size_t(col) >= now->columns.size())
        return FALSE;
    now->columns[std::size_t(col)].width = std::max(0, width);
    toolkit::ListViewChanged(list, ListViewChange::ColumnChanged, col, 1);
    return TRUE;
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
        if (index < 0 || std::size_t(index) >= c->items.size())
            return FALSE;
        c->items.erase(c->items.begin() + index);
        toolkit::ListViewChanged(list, ListViewChange::ItemsRemoved, index, 1);
        return TRUE;
    case LVM_DELETEALLITEMS: {
        const int n = int(c->items.size());
        c->items.clear();
        if (n)
            toolkit::ListViewChanged(list, ListViewChange::ItemsRemoved, 0, n);
        return TRUE;
    }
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
        const int n = int(c->items.size());
        for (int i = 0; i < n; ++i)
            SetItemState(list, i, it->state, it->stateMask);
        return TRUE;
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
        return 0;
    }
}

const ListViewContent* ListViewContentOf(HWND list)
{
    return ContentOf(list);
}

bool ListViewUserSelect(HWND list, int item)
{
    if (!ItemOf(list, item))
        return false;
    for (int other : OthersWith(list, item, LVIS_SELECTED | LVIS_FOCUSED))
        ChangeState(list, other, 0, LVIS_SELECTED | LVIS_FOCUSED);
    return ChangeState(list, item, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
}

bool ListViewUserSetCheck(HWND list, int item, bool checked)
{
    const ListViewContent* c = ContentOf(list);
    const ListViewItem* it = ItemOf(list, item);
    if (!c || !it || !HasCheckBox(*c, *it))
        return false;
    return ChangeState(list, item, INDEXTOSTATEIMAGEMASK(checked ? 2 : 1), LVIS_STATEIMAGEMASK);
}

bool ListViewUserToggle(HWND list, int item)
{
    const ListViewItem* it = ItemOf(list, item);
    if (!it)
        return false;
    const UINT image = StateImageOf(*it);
    if (image == 0)
        return false;
    const UINT before = it->state;
    if (!ListViewUserSetCheck(list, item, image != 2))
        return false;
    it = ItemOf(list, item);
    return it && it->state != before;
}

void ListViewUserColumnClick(HWND list, int column)
{
    NMLISTVIEW nm{};
    nm.iItem = -1;
    nm.iSubItem = column;
    Notify(list, LVN_COLUMNCLICK, nm);
}

namespace
{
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

void ListViewUserResizedColumn(HWND list, int column, int width)
{
    ListViewContent* c = ContentOf(list);
    if (c && column >= 0 && std::size_t(column) < c->columns.size())
        c->columns[std::size_t(column)].width = std::max(0, width);
}

} // namespace platform
