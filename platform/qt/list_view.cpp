// The list control's view: the model over the window system's list, the
// tree view in report form that shows it, and the toolkit's side of the
// list in platform/linux/toolkit.h.
#include "platform/qt/list_view.h"

#include <QApplication>
#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPalette>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QProxyStyle>
#include <QSignalBlocker>
#include <QStyleOptionHeader>
#include <QToolTip>

#include <algorithm>

#include "platform/linux/list_view.h"
#include "platform/qt/backend.h"

namespace platform
{
namespace
{

// Paints the cells as the style does, with the grid lines the list's
// LVS_EX_GRIDLINES asks for, and tells where a cell's parts are.
class ListViewDelegate final : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // Makes the protected initStyleOption callable from outside, so that CheckBoxRect and TextRect
    // lay a cell out from the same option that painting uses.
    void Init(QStyleOptionViewItem* option, const QModelIndex& index) const { initStyleOption(option, index); }

    // Column 0 of a disabled row is painted in two passes, background over the whole cell and then
    // content shifted right; every other cell goes straight to the base class. Grid lines come
    // last, or the cell's background would cover them.
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        if (index.column() == 0 && index.data(kListRowDisabledRole).toBool()) {
            // A row without a check box keeps its text where the others
            // have theirs: the row's background across the cell, the rest
            // past the check box's place.
            QStyleOptionViewItem full = option;
            // Filled in here because the panel and the indent need the finished option. The
            // shifted copy below starts from the bare option instead, as the base paint fills in
            // its own.
            initStyleOption(&full, index);
            const QWidget* widget = option.widget;
            QStyle* style = widget ? widget->style() : QApplication::style();
            style->drawPrimitive(QStyle::PE_PanelItemViewItem, &full, painter, widget);
            QStyleOptionViewItem shifted = option;
            // Moves only the left edge, so the cell gets narrower and its right edge stays put.
            // With an indent of 22, a cell spanning 0 to 99 has its content laid out from 22 to
            // 99.
            shifted.rect.setLeft(option.rect.left() + CheckBoxIndent(full, style, widget));
            QStyledItemDelegate::paint(painter, shifted, index);
        } else {
            QStyledItemDelegate::paint(painter, option, index);
        }
        if (!gridLines)
            return;
        // The painter is shared with the cells painted after this one, so the pen has to be put
        // back. Each cell draws just its bottom and right edges; its neighbours above and to the
        // left supply the other two, which keeps the lines one pixel wide.
        painter->save();
        painter->setPen(option.palette.color(QPalette::Midlight));
        painter->drawLine(option.rect.bottomLeft(), option.rect.bottomRight());
        painter->drawLine(option.rect.topRight(), option.rect.bottomRight());
        painter->restore();
    }

    // Written by ListViewWidget::ApplyStyle from the list's extended style. Setting it repaints
    // nothing; the StyleChanged case of ContentChanged asks the viewport for that.
    bool gridLines = false;

private:
    // How far a check box moves a cell's text to the right.
    static int CheckBoxIndent(const QStyleOptionViewItem& option, const QStyle* style, const QWidget* widget)
    {
        // Asks the style for the text's place twice, with the check box feature off and then on,
        // and returns the difference. If the text starts at 3 without a box and at 25 with one,
        // the indent is 22. Measuring this way keeps the rows aligned under whatever style is in
        // use.
        QStyleOptionViewItem without = option;
        without.features &= ~QStyleOptionViewItem::HasCheckIndicator;
        QStyleOptionViewItem with = without;
        with.features |= QStyleOptionViewItem::HasCheckIndicator;
        return style->subElementRect(QStyle::SE_ItemViewItemText, &with, widget).left() -
               style->subElementRect(QStyle::SE_ItemViewItemText, &without, widget).left();
    }
};

const ListViewContent* ContentOf(HWND list)
{
    return ListViewContentOf(list);
}

bool RowHasCheckBox(const ListViewContent& c, std::size_t row)
{
    return row < c.items.size() && HasCheckBox(c, c.items[row]);
}

// Disabled means that the list has the check-box style but this row's state image is 0. Without
// that style no row is disabled, and a row past the end is not either.
bool RowIsDisabled(const ListViewContent& c, std::size_t row)
{
    return (c.extendedStyle & LVS_EX_CHECKBOXES) && row < c.items.size() && StateImageOf(c.items[row]) == 0;
}

// Only the justification bits of the format count, so other flags in it are masked off first.
// Anything that is neither right nor centre is left-aligned.
Qt::Alignment AlignmentOf(int format)
{
    switch (format & LVCFMT_JUSTIFYMASK) {
    case LVCFMT_RIGHT:
        return Qt::AlignRight | Qt::AlignVCenter;
    case LVCFMT_CENTER:
        return Qt::AlignHCenter | Qt::AlignVCenter;
    default:
        return Qt::AlignLeft | Qt::AlignVCenter;
    }
}

} // namespace

// ---------------------------------------------------------------------------

ListViewModel::ListViewModel(HWND list, QObject* parent) : QAbstractTableModel(parent), m_list(list)
{
    // The model keeps its own row and column counts instead of reading them live. Qt must see the
    // old count until a begin/end pair has announced the change, while the window system's list
    // may already have its new size.
    if (const ListViewContent* c = ContentOf(list)) {
        m_rows = int(c->items.size());
        m_columns = int(c->columns.size());
    }
}

int ListViewModel::rowCount(const QModelIndex& parent) const
{
    // A valid parent is a cell, and cells have no children. Returning 0 there is what makes the
    // tree view show a flat table.
    return parent.isValid() ? 0 : m_rows;
}

int ListViewModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_columns;
}

QVariant ListViewModel::data(const QModelIndex& index, int role) const
{
    const ListViewContent* c = ContentOf(m_list);
    // Checked against the model's own counts here and against the content's real sizes below,
    // because the two can differ between a change to the list and the notification that brings the
    // model up to date.
    if (!c || !index.isValid() || index.row() >= m_rows || index.column() >= m_columns)
        return {};
    const auto row = std::size_t(index.row());
    const auto column = std::size_t(index.column());
    if (row >= c->items.size() || column >= c->columns.size())
        return {};
    const ListViewItem& item = c->items[row];
    switch (role) {
    case Qt::DisplayRole:
        // An item may hold fewer texts than there are columns; the cells beyond them read as
        // empty.
        return column < item.texts.size() ? QString::fromUtf8(item.texts[column]) : QString();
    case Qt::CheckStateRole:
        // An invalid value, unlike Qt::Unchecked, tells the delegate to draw no check box at all.
        if (column != 0 || !HasCheckBox(*c, item))
            return {};
        // State image 2 is checked; any other image on a row that has a check box counts as
        // unchecked.
        return StateImageOf(item) == 2 ? Qt::Checked : Qt::Unchecked;
    case Qt::ForegroundRole:
        if (RowIsDisabled(*c, row))
            return QGuiApplication::palette().brush(QPalette::Disabled, QPalette::Text);
        return {};
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(AlignmentOf(c->columns[column].format));
    case kListRowDisabledRole:
        return RowIsDisabled(*c, row);
    default:
        return {};
    }
}

QVariant ListViewModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    const ListViewContent* c = ContentOf(m_list);
    if (!c || orientation != Qt::Horizontal || section < 0 || section >= m_columns ||
        std::size_t(section) >= c->columns.size())
        return {};
    const ListViewColumn& column = c->columns[std::size_t(section)];
    switch (role) {
    case Qt::DisplayRole:
        return QString::fromUtf8(column.heading);
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(AlignmentOf(column.format));
    default:
        return {};
    }
}

Qt::ItemFlags ListViewModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    // Rows that count as disabled keep ItemIsEnabled, so they can still be selected and focused.
    // Their state shows through the grey text colour and kListRowDisabledRole instead.
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
    const ListViewContent* c = ContentOf(m_list);
    if (c && index.column() == 0 && index.row() < m_rows && RowHasCheckBox(*c, std::size_t(index.row())))
        f |= Qt::ItemIsUserCheckable;
    return f;
}

// Passes the wish on to the window system and returns its answer, storing nothing and emitting
// nothing itself. The view is refreshed when the change comes back through ContentChanged and
// ItemChanged. Only Qt::Checked sets the check; any other value clears it.
bool ListViewModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (role != Qt::CheckStateRole || !index.isValid() || index.column() != 0 || index.row() >= m_rows)
        return false;
    return ListViewUserSetCheck(m_list, index.row(), value.toInt() == Qt::Checked);
}

void ListViewModel::ColumnsInserted(int first, int count)
{
    // Qt takes the last index inclusively: inserting 3 columns at 2 announces 2 to 4. The count
    // must change between the begin and end calls, since Qt and its listeners read columnCount on
    // both sides. The other three insert and remove methods follow the same pattern.
    beginInsertColumns(QModelIndex(), first, first + count - 1);
    m_columns += count;
    endInsertColumns();
}

void ListViewModel::ColumnsRemoved(int first, int count)
{
    beginRemoveColumns(QModelIndex(), first, first + count - 1);
    m_columns -= count;
    endRemoveColumns();
}

void ListViewModel::ColumnChanged(int column)
{
    emit headerDataChanged(Qt::Horizontal, column, column);
    // The cells take their alignment from the column's format, so they have to be repainted along
    // with the heading. With no rows there is no valid index to report.
    if (m_rows > 0)
        emit dataChanged(index(0, column), index(m_rows - 1, column), {Qt::TextAlignmentRole});
}

void ListViewModel::ItemsInserted(int first, int count)
{
    beginInsertRows(QModelIndex(), first, first + count - 1);
    m_rows += count;
    endInsertRows();
}

void ListViewModel::ItemsRemoved(int first, int count)
{
    beginRemoveRows(QModelIndex(), first, first + count - 1);
    m_rows -= count;
    endRemoveRows();
}

void ListViewModel::ItemChanged(int row)
{
    // A row outside the model's count is ignored, and without columns there is no cell to name.
    // Giving no roles means that everything about the row may have changed.
    if (row >= 0 && row < m_rows && m_columns > 0)
        emit dataChanged(index(row, 0), index(row, m_columns - 1));
}

// Entry i of previousRow is the row that the item now at i had before. Persistent indexes, which
// carry the selection and the current item, need the opposite direction, so the table is inverted
// first. For {2, 0, 1}, newRow becomes {1, 2, 0}: an index on old row 2 moves to row 0.
void ListViewModel::Reordered(const std::vector<int>& previousRow)
{
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    std::vector<int> newRow(previousRow.size(), -1);
    for (std::size_t i = 0; i < previousRow.size(); ++i)
        if (previousRow[i] >= 0 && std::size_t(previousRow[i]) < newRow.size())
            newRow[std::size_t(previousRow[i])] = int(i);
    const QModelIndexList from = persistentIndexList();
    QModelIndexList to;
    to.reserve(from.size());
    for (const QModelIndex& i : from) {
        // A row that the table doesn't cover, or that no entry names, gets an invalid index, which
        // drops it from the selection instead of leaving it on some other item.
        const int r = std::size_t(i.row()) < newRow.size() ? newRow[std::size_t(i.row())] : -1;
        to.append(r >= 0 ? index(r, i.column()) : QModelIndex());
    }
    changePersistentIndexList(from, to);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

// Reports new data with the shape unchanged. Unlike a model reset, this keeps the selection, the
// current item and the column widths.
void ListViewModel::EverythingChanged()
{
    if (m_columns > 0)
        emit headerDataChanged(Qt::Horizontal, 0, m_columns - 1);
    if (m_rows > 0 && m_columns > 0)
        emit dataChanged(index(0, 0), index(m_rows - 1, m_columns - 1));
}

// ---------------------------------------------------------------------------

namespace
{

// The header's arrow points up for an ascending order, as on Windows
// (QHeaderView hands its styles the opposite for Qt::AscendingOrder).
class SortArrowStyle final : public QProxyStyle
{
public:
    // QWidget::setStyle does not take ownership, so the style is parented to the header and is
    // deleted with it.
    explicit SortArrowStyle(QObject* parent) { setParent(parent); }
    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget) const override
    {
        const auto* header = qobject_cast<const QHeaderView*>(widget);
        const auto* o = qstyleoption_cast<const QStyleOptionHeader*>(option);
        // Everything except a visible sort arrow on a QHeaderView is left to the base style. The
        // cast to QHeaderView also ensures that there is an order to read below.
        if (element != PE_IndicatorHeaderArrow || !header || !o || o->sortIndicator == QStyleOptionHeader::None) {
            QProxyStyle::drawPrimitive(element, option, painter, widget);
            return;
        }
        QStyleOptionHeader arrow(*o);
        arrow.sortIndicator = header->sortIndicatorOrder() == Qt::AscendingOrder ? QStyleOptionHeader::SortUp
                                                                                 : QStyleOptionHeader::SortDown;
        QProxyStyle::drawPrimitive(element, &arrow, painter, widget);
    }
};

} // namespace

ListViewWidget::ListViewWidget(QWidget* parent) : QTreeView(parent)
{
    // The model has a single level, so the tree's branch marks and expanding are turned off and
    // the rows start at the left edge.
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setExpandsOnDoubleClick(false);
    // RowsPerPage and AvailableWidth measure the first row and take its height for all, which
    // holds only while this is set.
    setUniformRowHeights(true);
    setAllColumnsShowFocus(true);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // With sorting enabled, the tree view would ask the model to sort on a header click. Here a
    // click is only reported, through ListViewUserColumnClick.
    setSortingEnabled(false);
    setTextElideMode(Qt::ElideRight);
    // The list scrolls where the keyboard or the program (EnsureVisible)
    // asks, not wherever the focus is set.
    setAutoScroll(false);
    // The view does not own its delegate, hence the parent. ApplyStyle, CheckBoxRect and TextRect
    // cast itemDelegate() to ListViewDelegate without a check, so no other kind may be installed.
    setItemDelegate(new ListViewDelegate(this));
    header()->setSectionsClickable(true);
    header()->setSectionsMovable(false);
    // A stretched last section would take a width other than the one the window system holds for
    // that column and ApplyColumn sets.
    header()->setStretchLastSection(false);
    header()->setSortIndicatorShown(false);
    header()->setStyle(new SortArrowStyle(header()));
}

void ListViewWidget::SetSortIndicator(int column, bool ascending)
{
    // The indicator only: the window system keeps the items' order.
    m_sortColumn = column;
    m_sortAscending = ascending;
    // Without the blocker, the header's sortIndicatorChanged would call the handler connected in
    // Attach while the arrow is being set. A column of -1 hides the arrow.
    const QSignalBlocker blocker(header());
    header()->setSortIndicatorShown(column >= 0);
    header()->setSortIndicator(column, ascending ? Qt::AscendingOrder : Qt::DescendingOrder);
    header()->viewport()->update();
}

int ListViewWidget::SortIndicator(bool* ascending) const
{
    // With no arrow showing the result is -1, and the caller's ascending is left as it was.
    if (!header()->isSortIndicatorShown())
        return -1;
    if (ascending)
        *ascending = header()->sortIndicatorOrder() == Qt::AscendingOrder;
    return header()->sortIndicatorSection();
}

// Takes effect once; later calls return at the check below, so the connections are not made twice.
// setModel also creates the selection model that SyncRow works on.
void ListViewWidget::Attach(HWND list)
{
    if (m_model)
        return;
    m_model = new ListViewModel(list, this);
    setModel(m_model);
    connect(header(), &QHeaderView::sectionClicked, this, [this](int column) {
        if (HWND h = List())
            ListViewUserColumnClick(h, column);
    });
    // A click moves the arrow only when the program says so.
    connect(header(), &QHeaderView::sortIndicatorChanged, this, [this](int column, Qt::SortOrder order) {
        // If the program put the arrow on column 1 and the user clicks column 0, the header moves
        // it to 0; 0 differs from 1, so it is set back to 1. SetSortIndicator blocks the header's
        // signals, so this doesn't run again.
        if (column != m_sortColumn || (order == Qt::AscendingOrder) != m_sortAscending)
            SetSortIndicator(m_sortColumn, m_sortAscending);
    });
    // Reports only widths the user drags. ApplyColumn raises m_syncing around its own resize, or a
    // width set by the program would be sent back as the user's.
    connect(header(), &QHeaderView::sectionResized, this, [this](int column, int, int width) {
        if (!m_syncing)
            ListViewUserResizedColumn(List(), column, width);
    });
    ApplyStyle();
}

void ListViewWidget::ApplyStyle()
{
    const WindowRecord* rec = WindowOf(List());
    const ListViewContent* c = ContentOf(List());
    if (!rec || !c)
        return;
    setSelectionMode((rec->style & LVS_SINGLESEL) ? QAbstractItemView::SingleSelection
                                                  : QAbstractItemView::ExtendedSelection);
    static_cast<ListViewDelegate*>(itemDelegate())->gridLines = (c->extendedStyle & LVS_EX_GRIDLINES) != 0;
}

// Carries a change from the window system's list into the view. The model is told first, because
// header sections and rows have to exist in Qt before ApplyColumn or SyncRow can touch them.
void ListViewWidget::ContentChanged(toolkit::ListViewChange change, int first, int count)
{
    if (!m_model)
        return;
    using Change = toolkit::ListViewChange;
    switch (change) {
    case Change::ColumnsInserted:
        m_model->ColumnsInserted(first, count);
        for (int i = first; i < first + count; ++i)
            ApplyColumn(i);
        break;
    case Change::ColumnsRemoved:
        m_model->ColumnsRemoved(first, count);
        break;
    case Change::ColumnChanged:
        m_model->ColumnChanged(first);
        ApplyColumn(first);
        break;
    case Change::ItemsInserted:
        m_model->ItemsInserted(first, count);
        for (int i = first; i < first + count; ++i)
            SyncRow(i);
        break;
    case Change::ItemsRemoved:
        m_model->ItemsRemoved(first, count);
        break;
    case Change::ItemChanged:
        m_model->ItemChanged(first);
        SyncRow(first);
        break;
    case Change::StyleChanged:
        ApplyStyle();
        m_model->EverythingChanged();
        viewport()->update();
        break;
    }
}

void ListViewWidget::Reordered(const std::vector<int>& previousRow)
{
    if (!m_model)
        return;
    m_model->Reordered(previousRow);
    // The window system keeps selection and focus with each item, so once the rows have moved,
    // every one is compared with its item again.
    SyncAllRows();
}

void ListViewWidget::ApplyColumn(int column)
{
    const ListViewContent* c = ContentOf(List());
    if (!c || column < 0 || std::size_t(column) >= c->columns.size())
        return;
    m_syncing = true;
    header()->resizeSection(column, c->columns[std::size_t(column)].width);
    m_syncing = false;
}

// Copies one item's selected and focused state into Qt's selection model. The window system holds
// the truth and this only follows it, touching the selection model where the two differ.
void ListViewWidget::SyncRow(int row)
{
    const ListViewContent* c = ContentOf(List());
    if (!c || row < 0 || std::size_t(row) >= c->items.size() || row >= m_model->rowCount())
        return;
    const UINT state = c->items[std::size_t(row)].state;
    QItemSelectionModel* sm = selectionModel();
    const QModelIndex index = m_model->index(row, 0);
    m_syncing = true;
    const bool selected = (state & LVIS_SELECTED) != 0;
    if (selected != sm->isRowSelected(row, QModelIndex()))
        sm->select(index, (selected ? QItemSelectionModel::Select : QItemSelectionModel::Deselect) |
                              QItemSelectionModel::Rows);
    // Only an item that has the focus moves the current index; one that has lost it changes
    // nothing here. NoUpdate is needed because setting the current index must not select the row
    // as well.
    if ((state & LVIS_FOCUSED) && sm->currentIndex().row() != row)
        sm->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
    m_syncing = false;
}

void ListViewWidget::SyncAllRows()
{
    for (int row = 0; row < m_model->rowCount(); ++row)
        SyncRow(row);
}

// Reads the focus from the items themselves and not from Qt's current index, so the keyboard
// starts from what the window system holds. The result is -1 when no item has the focus.
int ListViewWidget::FocusedRow() const
{
    const ListViewContent* c = ContentOf(List());
    if (!c)
        return -1;
    for (std::size_t i = 0; i < c->items.size(); ++i)
        if (c->items[i].state & LVIS_FOCUSED)
            return int(i);
    return -1;
}

int ListViewWidget::RowsPerPage() const
{
    if (!m_model || m_model->rowCount() == 0)
        return 1;
    const int height = rowHeight(m_model->index(0, 0));
    // One row fewer than fits, so that a row of the old page stays in view: 200 pixels of 20-pixel
    // rows give 10 - 1 = 9. A viewport lower than two rows still gives 1, so the page keys always
    // move.
    return height > 0 ? std::max(1, viewport()->height() / height - 1) : 1;
}

// Mouse positions arrive relative to the viewport, which lies below the header, while the window
// system counts from the client origin. With the viewport at (1, 24) and that origin at (1, 1),
// (5, 10) becomes (6, 34) and then (5, 33).
POINT ListViewWidget::ClientPoint(const QPoint& viewportPos) const
{
    const QPoint p = viewport()->mapTo(this, viewportPos) - platform::qt::ClientOrigin(this);
    return POINT{p.x(), p.y()};
}

// In viewport coordinates, as the mouse handlers need. A row without a check box gives an empty
// rectangle, which contains no point, so callers can test a click against it directly.
QRect ListViewWidget::CheckBoxRect(int row) const
{
    if (!m_model || row < 0 || row >= m_model->rowCount())
        return {};
    const QModelIndex index = m_model->index(row, 0);
    if (!(m_model->flags(index) & Qt::ItemIsUserCheckable))
        return {};
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    option.rect = visualRect(index);
    if (option.rect.isEmpty())
        return {};
    static_cast<ListViewDelegate*>(itemDelegate())->Init(&option, index);
    return style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, this);
}

QRect ListViewWidget::TextRect(int row, int column) const
{
    if (!m_model || row < 0 || row >= m_model->rowCount() || column < 0 || column >= m_model->columnCount())
        return {};
    const QModelIndex index = m_model->index(row, column);
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    option.rect = visualRect(index);
    if (option.rect.isEmpty())
        return {};
    static_cast<ListViewDelegate*>(itemDelegate())->Init(&option, index);
    return style()->subElementRect(QStyle::SE_ItemViewItemText, &option, this);
}

int ListViewWidget::AvailableWidth() const
{
    // What the viewport will be once laid out: it follows a resize only on
    // the next layout, and not before the list is first shown.
    int width = maximumViewportSize().width();
    const int rows = m_model ? m_model->rowCount() : 0;
    if (rows > 0 && verticalScrollBarPolicy() != Qt::ScrollBarAlwaysOff) {
        const int headerHeight = isHeaderHidden() ? 0 : header()->sizeHint().height();
        const int height = maximumViewportSize().height() - headerHeight;
        // m_model is set whenever rows is above 0, so it can be used here.
        if (rows * rowHeight(m_model->index(0, 0)) > height)
            width -= style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, verticalScrollBar());
    }
    return width;
}

// Computes a width without applying it. Take a widest text of 80 and a margin of 3: 80 + 6 = 86.
// In column 0 with check boxes, a 16-pixel indicator adds 16 + 6, giving 108. A heading can only
// widen that.
int ListViewWidget::FitWidth(int column, bool heading, bool fillLast) const
{
    const ListViewContent* c = ContentOf(List());
    if (!c || column < 0 || std::size_t(column) >= c->columns.size())
        return 0;
    const auto col = std::size_t(column);
    const QFontMetrics fm(font());
    const int textMargin = style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1;
    int width = 0;
    bool checkBoxes = false;
    for (const ListViewItem& item : c->items) {
        if (col < item.texts.size())
            width = std::max(width, fm.horizontalAdvance(QString::fromUtf8(item.texts[col])));
        // One item with a check box is enough to reserve the space for the whole column.
        checkBoxes = checkBoxes || HasCheckBox(*c, item);
    }
    width += 2 * textMargin;
    if (column == 0 && checkBoxes)
        width += style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, this) + 2 * textMargin;
    if (heading) {
        const QFontMetrics hfm(header()->font());
        const int margin = style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header());
        // The heading whole, with room for the sort arrow beside it.
        const int arrow = style()->pixelMetric(QStyle::PM_HeaderMarkSize, nullptr, header()) + margin;
        width = std::max(width, hfm.horizontalAdvance(QString::fromUtf8(c->columns[col].heading)) + 4 * margin + arrow);
        // Filling applies to the last column only, and only when the heading is asked for. With
        // 600 available and 250 taken by the others, the column gets at least 350; if its content
        // needs more, it keeps that.
        if (fillLast && col + 1 == c->columns.size()) {
            int others = 0;
            for (std::size_t i = 0; i + 1 < c->columns.size(); ++i)
                others += c->columns[i].width;
            width = std::max(width, AvailableWidth() - others);
        }
    }
    return width;
}

// Replaces the tree view's own key handling, so that selection changes go through the window
// system and return by SyncRow. The cases only work out a target, which is clamped afterwards:
// with no focus (-1), Up gives -2 and ends on row 0.
void ListViewWidget::keyPressEvent(QKeyEvent* event)
{
    const HWND list = List();
    const int rows = m_model ? m_model->rowCount() : 0;
    const int focused = FocusedRow();
    int target = 0;
    switch (event->key()) {
    case Qt::Key_Up:
        target = focused - 1;
        break;
    case Qt::Key_Down:
        target = focused + 1;
        break;
    case Qt::Key_Home:
        target = 0;
        break;
    case Qt::Key_End:
        target = rows - 1;
        break;
    case Qt::Key_PageUp:
        target = focused - RowsPerPage();
        break;
    case Qt::Key_PageDown:
        // Without the special case, a list with no focused item would jump to row 8 with 9 rows
        // per page, as -1 + 9 = 8.
        target = focused < 0 ? 0 : focused + RowsPerPage();
        break;
    // Handled apart from the movement keys, as there is no target row. If the selection fails, the
    // check box is left alone.
    case Qt::Key_Space:
        // The focused item is selected, and its check box toggled.
        if (focused >= 0 && ListViewUserSelect(list, focused))
            ListViewUserToggle(list, focused);
        event->accept();
        return;
    case Qt::Key_Left:
    case Qt::Key_Right:
        horizontalScrollBar()->triggerAction(event->key() == Qt::Key_Left ? QAbstractSlider::SliderSingleStepSub
                                                                          : QAbstractSlider::SliderSingleStepAdd);
        event->accept();
        return;
    default:
        // Left unaccepted so that the parent widget gets a chance at the key.
        event->ignore();
        return;
    }
    // Accepted before the empty check, so a movement key in an empty list isn't passed on to the
    // parent.
    event->accept();
    if (rows == 0)
        return;
    target = std::clamp(target, 0, rows - 1);
    ListViewUserSelect(list, target);
    // Selecting notifies the program, which may destroy the list or remove rows in response. The
    // window is therefore tested before any member is read, and the target is compared with the
    // current row count.
    if (IsWindow(list) && target < m_model->rowCount())
        scrollTo(m_model->index(target, 0));
}

void ListViewWidget::mousePressEvent(QMouseEvent* event)
{
    event->accept();
    if (event->button() != Qt::LeftButton)
        return;
    if (focusPolicy() & Qt::ClickFocus)
        setFocus(Qt::MouseFocusReason);
    const QPoint pos = event->position().toPoint();
    const QModelIndex index = indexAt(pos);
    // Kept in a local because the calls below may end with the list destroyed, after which the
    // widget must not be asked for its handle.
    const HWND list = List();
    if (!index.isValid()) {
        // Empty space below or beside the items is reported as row -1, column 0.
        ListViewUserClick(list, -1, 0, ClientPoint(pos));
        return;
    }
    // As the system's list: a click on a check box is reported before it
    // toggles, one on an item after it is selected.
    if (CheckBoxRect(index.row()).contains(pos)) {
        ListViewUserClick(list, index.row(), index.column(), ClientPoint(pos));
        if (IsWindow(list))
            ListViewUserToggle(list, index.row());
    } else {
        ListViewUserSelect(list, index.row());
        if (IsWindow(list))
            ListViewUserClick(list, index.row(), index.column(), ClientPoint(pos));
    }
}

void ListViewWidget::mouseReleaseEvent(QMouseEvent* event)
{
    event->accept();
}

// Swallowed, as the base class would extend the selection during a drag without going through the
// window system.
void ListViewWidget::mouseMoveEvent(QMouseEvent* event)
{
    event->accept();
}

void ListViewWidget::mouseDoubleClickEvent(QMouseEvent* event)
{
    event->accept();
    if (event->button() != Qt::LeftButton)
        return;
    const QPoint pos = event->position().toPoint();
    const QModelIndex index = indexAt(pos);
    // The second press of a double click selects as the first did.
    if (index.isValid() && !CheckBoxRect(index.row()).contains(pos))
        ListViewUserSelect(List(), index.row());
    ListViewUserDoubleClick(List(), index.isValid() ? index.row() : -1, index.isValid() ? index.column() : 0,
                            ClientPoint(pos));
}

// Only tool tips are handled here. All other events must reach the base class, which passes mouse
// events on to the handlers above.
bool ListViewWidget::viewportEvent(QEvent* event)
{
    if (event->type() != QEvent::ToolTip)
        return QTreeView::viewportEvent(event);
    const auto* help = static_cast<QHelpEvent*>(event);
    const QModelIndex index = indexAt(help->pos());
    // The program is asked for the tip each time one is due. An empty answer also hides a tip
    // still showing for another cell.
    const std::string tip = index.isValid() ? ListViewUserInfoTip(List(), index.row(), index.column()) : std::string();
    if (tip.empty())
        QToolTip::hideText();
    else
        QToolTip::showText(help->globalPos(), QString::fromUtf8(tip.data(), qsizetype(tip.size())), viewport());
    return true;
}

} // namespace platform

namespace platform::toolkit
{
namespace
{
// Null when the handle has no widget or its widget is of another kind; the functions below then do
// nothing, or return 0.
platform::ListViewWidget* ListWidget(HWND list)
{
    return qobject_cast<platform::ListViewWidget*>(platform::qt::WidgetOf(list));
}
} // namespace

void ListViewChanged(HWND list, ListViewChange change, int first, int count)
{
    if (platform::ListViewWidget* w = ListWidget(list))
        w->ContentChanged(change, first, count);
}

void ListViewReordered(HWND list, const std::vector<int>& previousRow)
{
    if (platform::ListViewWidget* w = ListWidget(list))
        w->Reordered(previousRow);
}

// Works although automatic scrolling is off, since scrollTo is called directly. The last argument
// is ignored. EnsureVisible leaves the view still when the row is already fully in sight.
void ListViewEnsureVisible(HWND list, int item, bool)
{
    platform::ListViewWidget* w = ListWidget(list);
    if (w && w->Model() && item >= 0 && item < w->Model()->rowCount())
        w->scrollTo(w->Model()->index(item, 0), QAbstractItemView::EnsureVisible);
}

int ListViewFitWidth(HWND list, int column, bool heading, bool fillLast)
{
    platform::ListViewWidget* w = ListWidget(list);
    return w ? w->FitWidth(column, heading, fillLast) : 0;
}

} // namespace platform::toolkit
