#pragma once
// The list control as screen readers and other accessibility clients see it
// on Linux: a table whose children are the column headers, then the cells row
// by row (child index (row + 1) * columns + column, the numbering Qt's item
// views use in their own focus and selection events). A cell is named by its
// text; the first cell of a row with a check box is checkable, and its toggle
// action changes the check through the model (which may refuse), never the
// selection; every cell of a row without a check box under the check-box
// style reports itself disabled. Selecting a row through the table is a
// state change of the list's item, which the list's parent hears of (and may
// refuse) as of any other.
//
// Qt keeps each interface in its cache under an id. The table keeps the ids
// of the children it handed out and drops them whenever the model's rows or
// columns change shape, so no client holds a cell that points elsewhere.

#include <QAccessibleWidget>
#include <QPointer>

#include <memory>
#include <unordered_map>

class QAbstractItemModel;

namespace platform
{
class ListViewWidget;
}

namespace platform::qt
{

class ListAccessible : public QAccessibleWidget, public QAccessibleTableInterface
{
public:
    explicit ListAccessible(platform::ListViewWidget* view);
    ~ListAccessible() override;

    // QAccessibleInterface
    void* interface_cast(QAccessible::InterfaceType type) override;
    QAccessible::State state() const override;
    int childCount() const override;
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QAccessibleInterface* childAt(int x, int y) const override;
    QAccessibleInterface* focusChild() const override;

    // QAccessibleTableInterface
    QAccessibleInterface* caption() const override { return nullptr; }
    QAccessibleInterface* summary() const override { return nullptr; }
    QAccessibleInterface* cellAt(int row, int column) const override;
    int selectedCellCount() const override;
    QList<QAccessibleInterface*> selectedCells() const override;
    QString columnDescription(int column) const override;
    QString rowDescription(int) const override { return {}; }
    int selectedColumnCount() const override { return 0; }
    int selectedRowCount() const override;
    int columnCount() const override;
    int rowCount() const override;
    QList<int> selectedColumns() const override { return {}; }
    QList<int> selectedRows() const override;
    bool isColumnSelected(int) const override { return false; }
    bool isRowSelected(int row) const override;
    bool selectRow(int row) override;
    bool selectColumn(int) override { return false; }
    bool unselectRow(int row) override;
    bool unselectColumn(int) override { return false; }
    void modelChange(QAccessibleTableModelChangeEvent* event) override;

    platform::ListViewWidget* view() const;
    // The column header's interface (`row` -1) or a cell's; null outside.
    QAccessibleInterface* Child(int row, int column) const;

private:
    QAbstractItemModel* Model() const;
    void Watch(QAbstractItemModel* model) const;
    void Forget() const;
    void CheckChanged(int firstRow, int lastRow) const;

    mutable std::unordered_map<int, QAccessible::Id> m_children; // child index -> cache id
    mutable QPointer<QAbstractItemModel> m_model;                // the model watched
    mutable std::unique_ptr<QObject> m_watch;                    // owns the connections to it
};

} // namespace platform::qt
