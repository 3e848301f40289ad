// What screen readers and other accessibility clients get on Linux: fields
// named by their labels, and the list as a table of headers and cells whose
// check a client can read and toggle. Queried through Qt's accessibility
// interfaces on the offscreen platform.
#include <QAccessible>
#include <QLabel>
#include <QStandardItemModel>
#include <QTreeView>

#include <optional>
#include <string>
#include <vector>

#include "platform/dialog.h"
#include "platform/qt/list_accessible.h"
#include "support/dialog_fixture.h"

namespace
{

QAccessibleInterface* Accessible(QWidget* w)
{
    return QAccessible::queryAccessibleInterface(w);
}

// The texts of the labels that name `w`.
QStringList LabelsOf(QWidget* w)
{
    QStringList texts;
    for (const auto& [label, relation] : Accessible(w)->relations(QAccessible::Label))
        texts << label->text(QAccessible::Name);
    return texts;
}

// ---------------------------------------------------------------------------
// Labels

class MainDialogLabels : public DialogFixture
{
};

TEST_F(MainDialogLabels, EveryFieldIsNamedByItsLabelAndButtonsByTheirText)
{
    Start();
    const struct {
        int id;
        QString name;  // the accessible name
        QString label; // the label that names it; empty: none
    } cases[] = {
        {IDC_BRUTTO, "Bruttobetrag in EUR:", "Bruttobetrag in EUR:"},
        {IDC_SKONTO, "Skontosatz in %:", "Skontosatz in %:"},
        {IDC_BRUTTO_END, "Brutto-Endbetrag in EUR:", "Brutto-Endbetrag in EUR:"},
        {IDC_MWST_BETRAG, "Mehrwertsteuer in EUR:", "Mehrwertsteuer in EUR:"},
        {IDC_ZKK, "Zinssatz für Kontokredit in %:", "Zinssatz für Kontokredit in %:"},
        {IDC_ZZ, "innerhalb von Tagen:", "innerhalb von Tagen:"},
        {IDC_ZINSSATZ, "errechneter Zinssatz %", "errechneter Zinssatz %"},
        // On Linux a drop-down list is named by its current item; the label
        // reaches it through the relation.
        {IDC_MWST, "19", "Mehrwertsteuer in %:"},
        {IDC_BERECHNEN, "Berechnen", ""},
        {IDC_USE_KP, "Tausenderpunkte unterstützen", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(Accessible(Item(c.id))->text(QAccessible::Name), c.name);
        EXPECT_EQ(LabelsOf(Item(c.id)), c.label.isEmpty() ? QStringList{} : QStringList{c.label});
    }
}

constexpr int kLabelTemplateId = 9601;
constexpr DWORD kVisible = WS_VISIBLE;
constexpr DWORD kField = WS_VISIBLE | WS_BORDER | WS_TABSTOP;

const platform::ResourceTable& LabelResources()
{
    static const platform::ResourceTable table{
        {},
        {platform::DialogTemplate{kLabelTemplateId,
                                  "Beschriftungen",
                                  0,
                                  0,
                                  200,
                                  160,
                                  WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME,
                                  0,
                                  "MS Sans Serif",
                                  8,
                                  {
                                      /* 0 */ {-1, "Static", "&Name:", 5, 5, 60, 8, kVisible | SS_LEFT, 0},
                                      /* 1 */ {101, "Edit", "", 70, 5, 60, 12, kField, 0},
                                      /* 2 */ {-1, "Static", "Ort && Land:", 5, 20, 60, 8, kVisible | SS_LEFT, 0},
                                      /* 3 */ {102, "ComboBox", "", 70, 20, 60, 40, kField | CBS_DROPDOWNLIST, 0},
                                      /* 4 */ {-1, "Static", "Hinweis", 5, 35, 60, 8, kVisible | SS_LEFT, 0},
                                      /* 5 */ {103, "Button", "&Merken", 70, 35, 60, 10, kField | BS_AUTOCHECKBOX, 0},
                                      /* 6 */ {-1, "Static", "Betrag:", 5, 50, 60, 8, kVisible | SS_LEFT, 0},
                                      /* 7 */ {104, "Edit", "", 70, 50, 60, 12, kField, 0},
                                      /* 8 */ {105, "Edit", "", 70, 65, 60, 12, kField, 0},
                                      /* 9 */ {-1, "Static", "128", 5, 80, 20, 20, kVisible | SS_ICON, 0},
                                      /* 10 */ {106, "Edit", "", 70, 80, 60, 12, kField, 0},
                                  },
                                  {},
                                  // The template pairs "Betrag:" with the second edit after it.
                                  {{6, 105}}}},
        {}};
    return table;
}

class LabelDialog : public CDialog
{
public:
    LabelDialog() : CDialog(kLabelTemplateId) {}
};

TEST(LabelRule, AStaticTextNamesTheFieldAfterItUnlessTheTemplatePairsItElsewhere)
{
    platform::RegisterResources(&LabelResources());
    LabelDialog dlg;
    ASSERT_TRUE(dlg.Create());
    auto item = [&](int id) { return platform::test::WidgetOfHandle(dlg.GetDlgItem(id)->m_hWnd); };
    const struct {
        int id;
        QString label; // empty: no label names it
    } cases[] = {
        {101, "Name:"},       // the mnemonic's "&" is not read out
        {102, "Ort & Land:"}, // "&&" is one "&"
        {103, ""},            // a check box keeps its own text ...
        {104, ""},            // ... and so does a field whose label the template gives another
        {105, "Betrag:"},
        {106, ""}, // an icon names nothing
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(LabelsOf(item(c.id)), c.label.isEmpty() ? QStringList{} : QStringList{c.label});
        if (c.id != 102 && c.id != 103) {
            EXPECT_EQ(Accessible(item(c.id))->text(QAccessible::Name), c.label);
        }
    }
    EXPECT_EQ(Accessible(item(103))->text(QAccessible::Name), "Merken");
    dlg.DestroyWindow();
}

// ---------------------------------------------------------------------------
// The list

// A list as the layer builds it: a tree view in report form over rows whose
// first cell may carry a check box; rows without one are disabled.
class TestList : public QTreeView
{
};

QAccessibleInterface* TestListFactory(const QString&, QObject* object)
{
    if (auto* list = dynamic_cast<TestList*>(object))
        return new platform::qt::ListAccessible(list);
    return nullptr;
}

// A model that refuses a check change while `refuse` is set, and counts the
// ones it took.
class ListModel : public QStandardItemModel
{
public:
    bool setData(const QModelIndex& index, const QVariant& value, int role) override
    {
        if (role == Qt::CheckStateRole && refuse)
            return false;
        if (role == Qt::CheckStateRole)
            ++checkChanges;
        return QStandardItemModel::setData(index, value, role);
    }
    bool refuse = false;
    int checkChanges = 0;
};

class ListFixture : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { QAccessible::installFactory(TestListFactory); }
    static void TearDownTestSuite() { QAccessible::removeFactory(TestListFactory); }

    void SetUp() override
    {
        model.setHorizontalHeaderLabels({"Lieferant", "Rechnung", "Betrag"});
        AddRow({"Alpha GmbH", "R-1", "100,00"}, Qt::Checked);
        AddRow({"Beta KG", "R-2", "200,00"}, Qt::Unchecked);
        AddRow({"Gamma AG", "R-3", "0,00"}, std::nullopt);
        list.setRootIsDecorated(false);
        list.setSelectionBehavior(QAbstractItemView::SelectRows);
        list.setSelectionMode(QAbstractItemView::SingleSelection);
        list.setModel(&model);
        list.resize(400, 200);
        list.show();
    }

    void AddRow(const QStringList& texts, std::optional<Qt::CheckState> check)
    {
        QList<QStandardItem*> row;
        for (const QString& t : texts)
            row << new QStandardItem(t);
        if (check)
            row[0]->setData(int(*check), Qt::CheckStateRole);
        for (QStandardItem* item : row)
            item->setData(!check, platform::qt::kRowDisabledRole);
        model.appendRow(row);
    }

    QAccessibleInterface* Table() { return Accessible(&list); }
    QAccessibleInterface* Cell(int row, int column) { return Table()->tableInterface()->cellAt(row, column); }
    Qt::CheckState Check(int row) { return Qt::CheckState(model.index(row, 0).data(Qt::CheckStateRole).toInt()); }

    ListModel model;
    TestList list;
};

TEST_F(ListFixture, IsATableOfHeadersAndCells)
{
    QAccessibleInterface* table = Table();
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->role(), QAccessible::Table);
    QAccessibleTableInterface* t = table->tableInterface();
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->rowCount(), 3);
    EXPECT_EQ(t->columnCount(), 3);
    EXPECT_EQ(table->childCount(), 12); // a row of headers, then the cells row by row

    std::vector<std::pair<QAccessible::Role, QString>> children;
    for (int i = 0; i < table->childCount(); ++i) {
        QAccessibleInterface* child = table->child(i);
        ASSERT_NE(child, nullptr);
        EXPECT_EQ(table->indexOfChild(child), i);
        EXPECT_EQ(child->parent(), table);
        children.emplace_back(child->role(), child->text(QAccessible::Name));
    }
    using R = QAccessible::Role;
    EXPECT_EQ(children, (std::vector<std::pair<R, QString>>{
                            {R::ColumnHeader, "Lieferant"},
                            {R::ColumnHeader, "Rechnung"},
                            {R::ColumnHeader, "Betrag"},
                            {R::Cell, "Alpha GmbH"},
                            {R::Cell, "R-1"},
                            {R::Cell, "100,00"},
                            {R::Cell, "Beta KG"},
                            {R::Cell, "R-2"},
                            {R::Cell, "200,00"},
                            {R::Cell, "Gamma AG"},
                            {R::Cell, "R-3"},
                            {R::Cell, "0,00"},
                        }));
    EXPECT_EQ(t->columnDescription(2), "Betrag");
    EXPECT_EQ(t->cellAt(1, 2), table->child(8)); // the same interface each time

    QAccessibleTableCellInterface* cell = t->cellAt(1, 2)->tableCellInterface();
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->rowIndex(), 1);
    EXPECT_EQ(cell->columnIndex(), 2);
    EXPECT_EQ(cell->table(), table);
    ASSERT_EQ(cell->columnHeaderCells().size(), 1);
    EXPECT_EQ(cell->columnHeaderCells()[0]->text(QAccessible::Name), "Betrag");

    // The cell a client finds at a point on the screen is the one shown there.
    const QRect r = t->cellAt(2, 1)->rect();
    EXPECT_EQ(table->childAt(r.center().x(), r.center().y()), t->cellAt(2, 1));
}

TEST_F(ListFixture, FirstCellsOfRowsWithACheckBoxAreCheckableAndRowsWithoutOneDisabled)
{
    const struct {
        int row, column;
        bool checkable, checked, disabled;
        QStringList actions;
    } cases[] = {
        {0, 0, true, true, false, {QAccessibleActionInterface::toggleAction()}},
        {0, 1, false, false, false, {}},
        {1, 0, true, false, false, {QAccessibleActionInterface::toggleAction()}},
        {2, 0, false, false, true, {}},
        {2, 2, false, false, true, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.row << "," << c.column);
        QAccessibleInterface* cell = Cell(c.row, c.column);
        const QAccessible::State s = cell->state();
        EXPECT_EQ(bool(s.checkable), c.checkable);
        EXPECT_EQ(bool(s.checked), c.checked);
        EXPECT_EQ(bool(s.disabled), c.disabled);
        EXPECT_EQ(cell->actionInterface()->actionNames(), c.actions);
    }
}

TEST_F(ListFixture, ToggleChangesTheCheckThroughTheModelNotTheSelection)
{
    QAccessibleActionInterface* toggle = Cell(1, 0)->actionInterface();
    toggle->doAction(QAccessibleActionInterface::toggleAction());
    EXPECT_EQ(Check(1), Qt::Checked);
    EXPECT_TRUE(Cell(1, 0)->state().checked);
    EXPECT_TRUE(Table()->tableInterface()->selectedRows().isEmpty());
    toggle->doAction(QAccessibleActionInterface::toggleAction());
    EXPECT_EQ(Check(1), Qt::Unchecked);
    EXPECT_EQ(model.checkChanges, 2);

    model.refuse = true; // the program said no: the check stays
    toggle->doAction(QAccessibleActionInterface::toggleAction());
    EXPECT_EQ(Check(1), Qt::Unchecked);
    EXPECT_FALSE(Cell(1, 0)->state().checked);

    model.refuse = false; // a row without a check box never gets one
    Cell(2, 0)->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
    EXPECT_FALSE(model.index(2, 0).data(Qt::CheckStateRole).isValid());
    EXPECT_EQ(model.checkChanges, 2);
}

TEST_F(ListFixture, SelectionIsTheTablesOwn)
{
    QAccessibleTableInterface* t = Table()->tableInterface();
    EXPECT_TRUE(t->selectRow(2)); // a disabled row can still be selected
    EXPECT_TRUE(t->selectRow(1)); // one row at a time
    EXPECT_EQ(t->selectedRows(), QList<int>{1});
    EXPECT_TRUE(t->isRowSelected(1));
    EXPECT_TRUE(Cell(1, 2)->state().selected);
    EXPECT_FALSE(Cell(2, 2)->state().selected);
    EXPECT_EQ(t->selectedCellCount(), 3);
    EXPECT_EQ(Check(1), Qt::Unchecked); // selecting checks nothing
    EXPECT_TRUE(t->unselectRow(1));
    EXPECT_TRUE(t->selectedRows().isEmpty());
}

TEST_F(ListFixture, CellsHandedOutGoWhenTheRowsChange)
{
    QAccessible::Id old = QAccessible::uniqueId(Cell(2, 0));
    model.removeRow(0);
    EXPECT_EQ(QAccessible::accessibleInterface(old), nullptr);
    EXPECT_EQ(Table()->tableInterface()->rowCount(), 2);
    EXPECT_EQ(Cell(1, 0)->text(QAccessible::Name), "Gamma AG");
    EXPECT_EQ(Cell(2, 0), nullptr);
}

} // namespace
