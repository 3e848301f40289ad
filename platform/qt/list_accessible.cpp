// The list control's accessible table, its header and cell interfaces, and
// the factory that hands the table to Qt.
#include <QAbstractItemModel>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QTreeView>
#include <QWindow>

#include <algorithm>
#include <utility>

#include "platform/qt/list_accessible.h"

#include "platform/linux/list_view.h"
#include "platform/qt/list_view.h"
#include "platform/wnd.h"

namespace platform::qt
{
namespace
{

// The item's state in the list (LVIS_SELECTED, LVIS_FOCUSED ...); 0 for none.
UINT ItemState(HWND list, int row)
{
    // The sign test comes before the cast because a negative row would turn into a huge unsigned
    // index. Header parts carry row -1, so they and rows past the end read as state 0, as does a
    // list without content.
    const ListViewContent* c = ListViewContentOf(list);
    return c && row >= 0 && std::size_t(row) < c->items.size() ? c->items[std::size_t(row)].state : 0;
}

bool ItemSelected(HWND list, int row)
{
    // Selection belongs to the row's item, so all cells of a row answer alike. It is read from the
    // list's own content and not from the view's selection model.
    return (ItemState(list, row) & LVIS_SELECTED) != 0;
}

// The row that has the list's focus, -1 for none.
int FocusedRow(HWND list)
{
    const ListViewContent* c = ListViewContentOf(list);
    // The null test sits in the loop condition, so a list without content falls through to -1. The
    // scan is linear and stops at the first focused item.
    for (std::size_t i = 0; c && i < c->items.size(); ++i)
        if (c->items[i].state & LVIS_FOCUSED)
            return int(i);
    return -1;
}

// What a column header and a cell share: their table's view, the position
// they stand for, and no children of their own.
class ListPartAccessible : public QAccessibleInterface
{
public:
    // Row -1 stands for the header row; cells count from 0. The position is fixed for the part's
    // lifetime, which is why the table discards its parts when rows or columns shift.
    ListPartAccessible(ListViewWidget* view, int row, int column) : m_view(view), m_row(row), m_column(column) {}

    // Parts have no QObject behind them, so Qt knows them by the id they get when the table
    // registers them.
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return m_view ? m_view->window()->windowHandle() : nullptr; }
    // Asking Qt for the view's interface gives the table it has cached, or null once the view is
    // gone and the guarded pointer has cleared.
    QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(m_view.data()); }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    void setText(QAccessible::Text, const QString&) override {}

    // Lets the table check that a part belongs to its own view before it turns the part's position
    // into a child index.
    const ListViewWidget* View() const { return m_view.data(); }
    int Row() const { return m_row; }
    int Column() const { return m_column; }

protected:
    // A guarded pointer: a part can outlive the widget for a while, so methods test it, directly
    // or through isValid(), before they use it.
    QPointer<ListViewWidget> m_view;
    int m_row;
    int m_column;
};

// A column header: named by its heading; pressing it is a click on it,
// which the list reports to its parent (the program sorts by that column).
class HeaderAccessible final : public ListPartAccessible, public QAccessibleActionInterface
{
public:
    HeaderAccessible(ListViewWidget* view, int column) : ListPartAccessible(view, -1, column) {}

    void* interface_cast(QAccessible::InterfaceType type) override
    {
        // The cast matters: with several base classes each interface sits at its own address, and
        // the caller turns the void pointer straight back into the type it asked for.
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this) : nullptr;
    }
    QStringList actionNames() const override { return {pressAction()}; }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }
    void doAction(const QString& name) override
    {
        // isValid() has to come before the isEnabled() call, since it is what proves that the view
        // still exists.
        if (name == pressAction() && isValid() && m_view->isEnabled())
            ListViewUserColumnClick(m_view->List(), m_column);
    }

    // The column is compared with the model's present count, so a header held by a client after
    // its column went away turns invalid instead of reading past the end.
    bool isValid() const override { return m_view && m_view->model() && m_column < m_view->model()->columnCount(); }
    QAccessible::Role role() const override { return QAccessible::ColumnHeader; }
    QString text(QAccessible::Text t) const override
    {
        if (t != QAccessible::Name || !isValid())
            return {};
        return m_view->model()->headerData(m_column, Qt::Horizontal, Qt::DisplayRole).toString();
    }
    QRect rect() const override
    {
        if (!isValid())
            return {};
        const QHeaderView* h = m_view->header();
        // The section's position is relative to the header's viewport and already includes
        // horizontal scrolling. The rectangle is therefore mapped through that viewport, not
        // through the list, to reach screen coordinates.
        const QRect r(h->sectionViewportPosition(m_column), 0, h->sectionSize(m_column), h->height());
        return QRect(h->viewport()->mapToGlobal(r.topLeft()), r.size());
    }
    QAccessible::State state() const override
    {
        QAccessible::State s;
        if (!isValid())
            return s;
        // A header can be out of sight for three reasons: the list is hidden, the header bar is
        // switched off, or just this column is hidden.
        s.invisible = !m_view->isVisible() || m_view->header()->isHidden() || m_view->isColumnHidden(m_column);
        s.disabled = !m_view->isEnabled();
        return s;
    }
};

// A cell: named by its text; checkable where its row has a check box, with
// the toggle action that changes that check.
class CellAccessible final : public ListPartAccessible,
                             public QAccessibleTableCellInterface,
                             public QAccessibleActionInterface
{
public:
    // The first snapshot is taken at construction, so later changes are measured from what a
    // client could first have seen. state() needs the view and the position, which the base class
    // has set by then, and does not read m_known.
    CellAccessible(ListViewWidget* view, int row, int column)
        : ListPartAccessible(view, row, column), m_known(CellAccessible::state())
    {
    }

    // Which of the check and the disabled state changed since they were
    // last taken (or the cell was made).
    QAccessible::State TakeChange()
    {
        // A set bit in the result means "this differs", not "this is on". A box going from checked
        // to unchecked gives changed.checked = 1. Storing the new state makes a second call
        // without a further change return no bits.
        const QAccessible::State now = state();
        QAccessible::State changed;
        changed.checked = now.checked != m_known.checked;
        changed.disabled = now.disabled != m_known.disabled;
        m_known = now;
        return changed;
    }

    void* interface_cast(QAccessible::InterfaceType type) override
    {
        // As with the header, each interface has its own address inside the object, so the pointer
        // is converted to the requested base before it becomes void.
        if (type == QAccessible::TableCellInterface)
            return static_cast<QAccessibleTableCellInterface*>(this);
        if (type == QAccessible::ActionInterface)
            return static_cast<QAccessibleActionInterface*>(this);
        return nullptr;
    }

    bool isValid() const override { return Index().isValid(); }
    QAccessible::Role role() const override { return QAccessible::Cell; }
    QString text(QAccessible::Text t) const override
    {
        // No validity test is needed here: an invalid index yields an empty variant and so an
        // empty name. The description below does need one, because it goes through the view
        // pointer.
        if (t == QAccessible::Name)
            return Index().data(Qt::DisplayRole).toString();
        // The row's tooltip: screen readers get the description, not the tip.
        if (t == QAccessible::Description && isValid()) {
            const std::string tip = ListViewUserInfoTip(m_view->List(), m_row, m_column);
            return QString::fromUtf8(tip.data(), qsizetype(tip.size()));
        }
        return {};
    }
    QRect rect() const override
    {
        const QModelIndex index = Index();
        if (!index.isValid())
            return {};
        // visualRect() answers in viewport coordinates, so the viewport does the mapping to the
        // screen; mapping through the list itself would be off by the header and frame.
        const QRect r = m_view->visualRect(index);
        return QRect(m_view->viewport()->mapToGlobal(r.topLeft()), r.size());
    }

    QAccessible::State state() const override
    {
        QAccessible::State s;
        const QModelIndex index = Index();
        // A cell whose row or column is gone, or whose view died, reports itself invalid and
        // returns early. The lines below use the view pointer without testing it.
        if (!index.isValid()) {
            s.invalid = true;
            return s;
        }
        const Qt::ItemFlags flags = index.flags();
        s.disabled = Disabled(index);
        s.selectable = flags.testFlag(Qt::ItemIsSelectable);
        s.selected = isSelected();
        s.focusable = true;
        // The focus is on a row, and its first cell stands for it (as in
        // the view's own focus events).
        s.focused = m_view->hasFocus() && m_column == 0 && (ItemState(m_view->List(), m_row) & LVIS_FOCUSED);
        s.invisible = !m_view->isVisible();
        // Separate from invisible: a cell scrolled out of the viewport is offscreen while the list
        // is still shown. Both rectangles are in viewport coordinates.
        s.offscreen = !m_view->viewport()->rect().intersects(m_view->visualRect(index));
        // checked is set only along with checkable, so a row that loses a ticked box also shows up
        // in TakeChange() as a change of checked.
        if (Checkable(index)) {
            s.checkable = true;
            s.checked = index.data(Qt::CheckStateRole).toInt() == Qt::Checked;
        }
        return s;
    }

    // QAccessibleTableCellInterface
    bool isSelected() const override { return Index().isValid() && ItemSelected(m_view->List(), m_row); }
    QList<QAccessibleInterface*> columnHeaderCells() const override
    {
        // The cast relies on ListFactory making a ListAccessible for this view class. Child()
        // returns the cached header, so clients get the same object here as when they walk the
        // table's children.
        auto* list = static_cast<ListAccessible*>(table());
        QAccessibleInterface* header = list ? list->Child(-1, m_column) : nullptr;
        return header ? QList<QAccessibleInterface*>{header} : QList<QAccessibleInterface*>{};
    }
    QList<QAccessibleInterface*> rowHeaderCells() const override { return {}; }
    int columnIndex() const override { return m_column; }
    int rowIndex() const override { return m_row; }
    int columnExtent() const override { return 1; }
    int rowExtent() const override { return 1; }
    QAccessibleInterface* table() const override { return parent(); }

    // QAccessibleActionInterface. The check cell's action is called
    // "toggle", in lower case, as the check cells of other toolkits' tables
    // call it: Qt 6.4's bridge drops the checkable state, and screen readers
    // then know a check cell by that action name alone. Qt's own spelling is
    // taken too.
    static QString ToggleName() { return QStringLiteral("toggle"); }
    static bool IsToggle(const QString& name) { return name == ToggleName() || name == toggleAction(); }
    QStringList actionNames() const override
    {
        const QModelIndex index = Index();
        // Checkable() is tested first on purpose: it is false for an invalid index, which keeps
        // Disabled() from using a view that may be gone.
        return Checkable(index) && !Disabled(index) ? QStringList{ToggleName()} : QStringList{};
    }
    QStringList keyBindingsForAction(const QString& name) const override
    {
        return IsToggle(name) ? QStringList{QStringLiteral("Space")} : QStringList{};
    }
    QString localizedActionName(const QString& name) const override
    {
        return IsToggle(name) ? QStringLiteral("Umschalten") : QAccessibleActionInterface::localizedActionName(name);
    }
    void doAction(const QString& name) override
    {
        const QModelIndex index = Index();
        // The order carries the same guard as in actionNames(): an invalid index fails Checkable()
        // and returns before Disabled() or the model is touched.
        if (!IsToggle(name) || !Checkable(index) || Disabled(index))
            return;
        // As a click on the box would: the model may refuse, and the check
        // then stays as it is.
        const bool checked = index.data(Qt::CheckStateRole).toInt() == Qt::Checked;
        // Anything other than Checked, a partial check included, becomes Checked. No state event
        // is sent from here; it follows from the model's dataChanged signal through
        // CheckChanged().
        m_view->model()->setData(index, int(checked ? Qt::Unchecked : Qt::Checked), Qt::CheckStateRole);
    }

private:
    QModelIndex Index() const
    {
        // The index is looked up anew on each call and not stored, since a model index is not
        // meant to be kept across model changes. A position out of range gives an invalid index.
        const QAbstractItemModel* model = m_view ? m_view->model() : nullptr;
        return model ? model->index(m_row, m_column) : QModelIndex();
    }
    QAccessible::State m_known;

    // Having a check value at all makes a cell checkable; Unchecked is a valid value too, so an
    // empty box counts.
    static bool Checkable(const QModelIndex& index) { return index.data(Qt::CheckStateRole).isValid(); }
    bool Disabled(const QModelIndex& index) const
    {
        // Requires a live view, so callers establish a valid index first. The list, the item's
        // flags and the row's own disabled role can each disable the cell on their own.
        return !m_view->isEnabled() || !index.flags().testFlag(Qt::ItemIsEnabled) ||
               index.data(platform::kListRowDisabledRole).toBool();
    }
};

} // namespace

ListAccessible::ListAccessible(platform::ListViewWidget* view) : QAccessibleWidget(view, QAccessible::Table) {}

ListAccessible::~ListAccessible()
{
    // The parts are registered with Qt and not owned by the map, so they must be deleted by id
    // here or they would stay behind in Qt's cache.
    Forget();
}

platform::ListViewWidget* ListAccessible::view() const
{
    return static_cast<platform::ListViewWidget*>(widget());
}

void* ListAccessible::interface_cast(QAccessible::InterfaceType type)
{
    if (type == QAccessible::TableInterface)
        return static_cast<QAccessibleTableInterface*>(this);
    return QAccessibleWidget::interface_cast(type);
}

QAccessible::State ListAccessible::state() const
{
    QAccessible::State s = QAccessibleWidget::state();
    const auto mode = view()->selectionMode();
    // Contiguous selection counts as both multiple and extended, while plain MultiSelection is
    // multiple only: there a click toggles a row without any range extension.
    s.multiSelectable = mode == QAbstractItemView::MultiSelection || mode == QAbstractItemView::ExtendedSelection ||
                        mode == QAbstractItemView::ContiguousSelection;
    s.extSelectable = mode == QAbstractItemView::ExtendedSelection || mode == QAbstractItemView::ContiguousSelection;
    return s;
}

QAbstractItemModel* ListAccessible::Model() const
{
    QAbstractItemModel* model = view()->model();
    // The view may be given another model at any time. Comparing on each access catches that
    // before a cached part is used: the old parts go first, then the new model is watched.
    if (model != m_model) {
        Forget();
        Watch(model);
    }
    return model;
}

void ListAccessible::Watch(QAbstractItemModel* model) const
{
    m_model = model;
    // Replacing the context object destroys the earlier one, which cuts all connections to the
    // former model. It also ends them when the table dies, so the lambdas cannot run with a
    // dangling this.
    m_watch = std::make_unique<QObject>();
    if (!model)
        return;
    QObject* context = m_watch.get();
    auto forget = [this] { Forget(); };
    // Parts are cached by position, so any change to the order or number of rows or columns makes
    // the cached numbers point at the wrong cells. All are dropped and made again on demand.
    QObject::connect(model, &QAbstractItemModel::modelReset, context, forget);
    QObject::connect(model, &QAbstractItemModel::layoutChanged, context, forget);
    QObject::connect(model, &QAbstractItemModel::rowsInserted, context, forget);
    QObject::connect(model, &QAbstractItemModel::rowsRemoved, context, forget);
    QObject::connect(model, &QAbstractItemModel::rowsMoved, context, forget);
    QObject::connect(model, &QAbstractItemModel::columnsInserted, context, forget);
    QObject::connect(model, &QAbstractItemModel::columnsRemoved, context, forget);
    QObject::connect(model, &QAbstractItemModel::columnsMoved, context, forget);
    QObject::connect(model, &QAbstractItemModel::dataChanged, context,
                     [this](const QModelIndex& topLeft, const QModelIndex& bottomRight, const QList<int>& roles) {
                         // An empty role list means, by Qt's convention, that any role may have
                         // changed, so it has to count as a possible check change.
                         if (roles.isEmpty() || roles.contains(Qt::CheckStateRole) ||
                             roles.contains(platform::kListRowDisabledRole))
                             CheckChanged(topLeft.row(), bottomRight.row());
                     });
}

void ListAccessible::Forget() const
{
    // The map is emptied before the first deletion, so a call that comes back into the table
    // meanwhile finds no ids of parts being deleted, and the loop runs over a private copy.
    const auto children = std::exchange(m_children, {});
    for (const auto& [index, id] : children)
        QAccessible::deleteAccessibleInterface(id);
}

// A row changed: clients that know its first cell hear when its check, or
// its having one, changed (only a cell handed out can be known to one).
void ListAccessible::CheckChanged(int firstRow, int lastRow) const
{
    const int columns = columnCount();
    for (int row = firstRow; row <= lastRow; ++row) {
        // This is the child index of column 0 in the row: with 3 columns, row 4 gives (4 + 1) * 3
        // = 15. Rows start at 0, so the result lies past the header entries and the cast to
        // CellAccessible holds.
        const auto it = m_children.find((row + 1) * columns);
        auto* cell = it == m_children.end()
                         ? nullptr
                         : static_cast<CellAccessible*>(QAccessible::accessibleInterface(it->second));
        if (!cell)
            continue;
        // Called for each known cell, even if nothing is sent afterwards, because it also moves
        // the snapshot forward for the next comparison.
        const QAccessible::State changed = cell->TakeChange();
        if (!changed.checked && !changed.disabled)
            continue;
        QAccessibleStateChangeEvent event(cell, changed);
        QAccessible::updateAccessibility(&event);
    }
}

void ListAccessible::modelChange(QAccessibleTableModelChangeEvent* event)
{
    // Changed data leaves positions intact, so cached parts stay usable; other kinds of model
    // change may move them.
    if (event->modelChangeType() != QAccessibleTableModelChangeEvent::DataChanged)
        Forget();
}

int ListAccessible::rowCount() const
{
    const QAbstractItemModel* model = Model();
    return model ? model->rowCount() : 0;
}

int ListAccessible::columnCount() const
{
    const QAbstractItemModel* model = Model();
    return model ? model->columnCount() : 0;
}

int ListAccessible::childCount() const
{
    // The header counts as one more row in front of the data: 2 rows of 3 columns make (2 + 1) * 3
    // = 9 children, 0 to 2 being headers.
    return (rowCount() + 1) * columnCount();
}

QAccessibleInterface* ListAccessible::Child(int row, int column) const
{
    // Asking for the count also runs Model(), which clears the cache if the model was replaced. It
    // therefore has to happen before the lookup in m_children.
    const int columns = columnCount();
    if (row < -1 || row >= rowCount() || column < 0 || column >= columns)
        return nullptr;
    const int index = (row + 1) * columns + column;
    // An id can outlast its interface. If Qt no longer knows it, the lookup gives null and a new
    // part is made below, overwriting the stale entry.
    if (auto it = m_children.find(index); it != m_children.end())
        if (QAccessibleInterface* known = QAccessible::accessibleInterface(it->second))
            return known;
    QAccessibleInterface* part = row < 0 ? static_cast<QAccessibleInterface*>(new HeaderAccessible(view(), column))
                                         : new CellAccessible(view(), row, column);
    // Registering hands the part to Qt's cache, which owns it from here on; the map keeps just the
    // id, through which Forget() deletes it.
    m_children[index] = QAccessible::registerAccessibleInterface(part);
    return part;
}

QAccessibleInterface* ListAccessible::child(int index) const
{
    const int columns = columnCount();
    // A list without columns would divide by zero below. Indexes past the end are left to Child(),
    // which rejects the row they work out to.
    if (index < 0 || columns == 0)
        return nullptr;
    // The reverse of the formula in Child(). With 3 columns, index 8 gives row 8 / 3 - 1 = 1 and
    // column 8 % 3 = 2; index 2 gives row -1, the header of column 2.
    return Child(index / columns - 1, index % columns);
}

int ListAccessible::indexOfChild(const QAccessibleInterface* child) const
{
    const auto* part = dynamic_cast<const ListPartAccessible*>(child);
    // The view comparison turns away parts of another list, whose positions would otherwise pass
    // for this one's. Parts that have become invalid have no index either.
    if (!part || part->View() != view() || !child->isValid())
        return -1;
    return (part->Row() + 1) * columnCount() + part->Column();
}

QAccessibleInterface* ListAccessible::cellAt(int row, int column) const
{
    // Headers are children but not cells, so row -1, which Child() would accept, is refused here.
    return row < 0 ? nullptr : Child(row, column);
}

QAccessibleInterface* ListAccessible::childAt(int x, int y) const
{
    const QPoint global(x, y);
    QHeaderView* header = view()->header();
    if (!header->isHidden()) {
        // The point comes in screen coordinates, and the header is tried first with its own
        // viewport. Beyond the last section logicalIndexAt() gives -1, which Child() answers with
        // null.
        const QPoint p = header->viewport()->mapFromGlobal(global);
        if (header->viewport()->rect().contains(p))
            return Child(-1, header->logicalIndexAt(p));
    }
    const QPoint p = view()->viewport()->mapFromGlobal(global);
    // The bounds are tested before indexAt(), so a point outside the visible area cannot hit a row
    // that is merely scrolled there.
    const QModelIndex index = view()->viewport()->rect().contains(p) ? view()->indexAt(p) : QModelIndex();
    return index.isValid() ? Child(index.row(), index.column()) : nullptr;
}

QAccessibleInterface* ListAccessible::focusChild() const
{
    const int row = FocusedRow(view()->List());
    // Column 0 stands for the focused row, matching the focused state that CellAccessible reports.
    // Without keyboard focus in the view there is no focus child, even if a row is marked.
    return view()->hasFocus() && row >= 0 ? Child(row, 0) : nullptr;
}

QString ListAccessible::columnDescription(int column) const
{
    const QAbstractItemModel* model = Model();
    return model ? model->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString() : QString();
}

QList<int> ListAccessible::selectedRows() const
{
    QList<int> rows;
    const int count = rowCount();
    for (int row = 0; row < count; ++row)
        if (isRowSelected(row))
            rows.append(row);
    return rows;
}

int ListAccessible::selectedRowCount() const
{
    return int(selectedRows().size());
}

bool ListAccessible::isRowSelected(int row) const
{
    // The row is checked against the model, while the state comes from the list's content;
    // ItemState() checks the bounds of that content again.
    return row >= 0 && row < rowCount() && ItemSelected(view()->List(), row);
}

int ListAccessible::selectedCellCount() const
{
    // Whole rows are selected, so 2 selected rows in 3 columns make 6 cells, the same number
    // selectedCells() returns.
    return selectedRowCount() * columnCount();
}

QList<QAccessibleInterface*> ListAccessible::selectedCells() const
{
    QList<QAccessibleInterface*> cells;
    const int columns = columnCount();
    for (int row : selectedRows())
        for (int column = 0; column < columns; ++column)
            cells.append(Child(row, column));
    return cells;
}

// Selecting and unselecting change the item's state in the list, as the
// program's own LVM_SETITEMSTATE does: a single-selection list moves its
// selection, and the parent may refuse.
bool ListAccessible::selectRow(int row)
{
    if (row < 0 || row >= rowCount())
        return false;
    LVITEMA item{};
    // The focus moves together with the selection, so focusChild() then finds this row. The mask
    // names the bits to change and state gives their new values.
    item.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
    item.state = LVIS_SELECTED | LVIS_FOCUSED;
    return ::SendMessage(view()->List(), LVM_SETITEMSTATE, WPARAM(row), LPARAM(&item)) != FALSE;
}

bool ListAccessible::unselectRow(int row)
{
    if (row < 0 || row >= rowCount())
        return false;
    LVITEMA item{};
    // state stays 0 from the initialiser, so the masked bit is cleared. The focus bit is not in
    // the mask and keeps its value.
    item.stateMask = LVIS_SELECTED;
    return ::SendMessage(view()->List(), LVM_SETITEMSTATE, WPARAM(row), LPARAM(&item)) != FALSE;
}

namespace
{

QAccessibleInterface* ListFactory(const QString& className, QObject* object)
{
    // Qt asks factories with the class names along the object's inheritance chain, so matching
    // this one name covers derived views too. Null leaves the object to other factories.
    auto* view =
        className == QLatin1String("platform::ListViewWidget") ? qobject_cast<ListViewWidget*>(object) : nullptr;
    return view ? new ListAccessible(view) : nullptr;
}

} // namespace

void EnsureAccessibility()
{
    // The static's initialiser runs once, so repeated calls do not install the factory again.
    static const bool installed = [] {
        QAccessible::installFactory(ListFactory);
        return true;
    }();
    (void)installed;
}

} // namespace platform::qt
