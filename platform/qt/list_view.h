#pragma once
// The list control on the screen: a QTreeView in report form over a model
// that reads the Linux window system's list (platform/linux/list_view.h).
// Rows are the items and columns the columns; the window system keeps the
// content, selection, focus and check boxes, and the view follows what it
// reports (platform::toolkit::ListViewChanged), row by row. The user's
// clicks and keys go to the window system as the list's own actions, which
// tell the parent through the list's notifications.
//
// The model's roles: Qt::DisplayRole the text; Qt::CheckStateRole only on
// the first column of rows that have a check box; Qt::ForegroundRole the
// disabled text colour and kListRowDisabledRole true on rows without one in
// a list with check boxes (they can still be selected and focused);
// Qt::TextAlignmentRole from the column's format. setData(CheckStateRole)
// goes through the window system, so the parent may refuse it.

#include <QAbstractTableModel>
#include <QTreeView>

#include <vector>

#include "platform/linux/toolkit.h"
#include "platform/types.h"

namespace platform
{

// A row that shows no check box in a list with check boxes (bool).
inline constexpr int kListRowDisabledRole = Qt::UserRole + 1;

class ListViewModel final : public QAbstractTableModel
{
public:
    ListViewModel(HWND list, QObject* parent);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;

    HWND List() const { return m_list; }

    // What the window system reports, after the change in its content.
    void ColumnsInserted(int first, int count);
    void ColumnsRemoved(int first, int count);
    void ColumnChanged(int column);
    void ItemsInserted(int first, int count);
    void ItemsRemoved(int first, int count);
    void ItemChanged(int row);
    void Reordered(const std::vector<int>& previousRow);
    void EverythingChanged();

private:
    HWND m_list;
    // The counts the view knows: the content may be ahead of them while a
    // change is being announced.
    int m_rows = 0;
    int m_columns = 0;
};

class ListViewWidget final : public QTreeView
{
    Q_OBJECT
public:
    explicit ListViewWidget(QWidget* parent);

    // Binds the widget to its window (once, right after it is registered).
    void Attach(HWND list);
    HWND List() const { return m_model ? m_model->List() : nullptr; }
    ListViewModel* Model() const { return m_model; }

    // Where a row's check box and a cell's text are, in viewport
    // coordinates (empty when not shown).
    QRect CheckBoxRect(int row) const;
    QRect TextRect(int row, int column) const;

    // The window system's reports.
    void ContentChanged(platform::toolkit::ListViewChange change, int first, int count);
    void Reordered(const std::vector<int>& previousRow);
    // The viewport's width, with a vertical scroll bar where the rows need one.
    int AvailableWidth() const;
    // The width that shows the column's texts (and heading) whole; the
    // last column filling the rest of the list with `fillLast`.
    int FitWidth(int column, bool heading, bool fillLast) const;
    // The header's sort arrow (-1: none), as the list's header shows it.
    void SetSortIndicator(int column, bool ascending);
    int SortIndicator(bool* ascending) const;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    // A tooltip asked for over an item: the window system's (LVN_GETINFOTIPA).
    bool viewportEvent(QEvent* event) override;

private:
    // Selection and current row follow the window system's item states.
    void SyncRow(int row);
    void SyncAllRows();
    void ApplyColumn(int column);
    void ApplyStyle();
    // The row that has the focus in the window system, -1 for none.
    int FocusedRow() const;
    int RowsPerPage() const;
    POINT ClientPoint(const QPoint& viewportPos) const;

    ListViewModel* m_model = nullptr;
    bool m_syncing = false;
    int m_sortColumn = -1; // the program's sort arrow
    bool m_sortAscending = true;
};

} // namespace platform
