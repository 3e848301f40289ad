// What screen readers and other accessibility clients get on Linux: fields
// named by their labels, and the list as a table of headers and cells whose
// check a client can read and toggle. Queried through Qt's accessibility
// interfaces on the offscreen platform.
#include <cstdio>
#include <tuple>
#include <QAccessible>
#include <QLabel>
#include <QMessageBox>
#include <QTest>

#include <string>
#include <vector>

#include "platform/dialog.h"
#include "platform/controls.h"
#include "support/dialog_fixture.h"

namespace
{

// Qt's accessibility cache owns the returned interface, so callers must not delete it.
QAccessibleInterface* Accessible(QWidget* w)
{
    return QAccessible::queryAccessibleInterface(w);
}

// The texts of the labels that name `w`.
QStringList LabelsOf(QWidget* w)
{
    QStringList texts;
    // The argument limits the result to label relations, so an empty list means that no label
    // names the widget.
    for (const auto& [label, relation] : Accessible(w)->relations(QAccessible::Label))
        texts << label->text(QAccessible::Name);
    return texts;
}

// ---------------------------------------------------------------------------
// Windows: each dialog announces itself as a dialog named by its title, so a
// screen reader says that a window opened; a message box as an alert.

class WindowRoles : public DialogFixture
{
};

TEST_F(WindowRoles, EveryDialogIsADialogNamedByItsTitleAndAMessageBoxAnAlert)
{
    Start();
    QAccessibleInterface* main = Accessible(Widget(dlg->m_hWnd));
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(main->role(), QAccessible::Dialog);
    EXPECT_EQ(main->text(QAccessible::Name), QString::fromUtf8("Skonto-Berechnung"));

    // The other windows, each from its own template, over the main dialog.
    const struct {
        UINT id;
        const char* title;
    } windows[] = {
        {IDD_ABOUTBOX, "Info über Zalvimo"}, {IDD_PAYMENT, "Zahlungsvorschlag"}, {IDD_PAYER, "Auftraggeber"}};
    for (const auto& w : windows) {
        CDialog other(w.id, dlg.get());
        ASSERT_TRUE(other.Create(dlg.get())) << w.title;
        QAccessibleInterface* acc = Accessible(Widget(other.m_hWnd));
        ASSERT_NE(acc, nullptr) << w.title;
        EXPECT_EQ(acc->role(), QAccessible::Dialog) << w.title;
        EXPECT_EQ(acc->text(QAccessible::Name), QString::fromUtf8(w.title));
        other.DestroyWindow();
    }

    // A title the program sets later is the name from then on.
    dlg->SetWindowText(CString("Rechnung RE-1"));
    EXPECT_EQ(main->text(QAccessible::Name), QString::fromUtf8("Rechnung RE-1"));

    // Controls keep their own roles: only the windows are dialogs.
    EXPECT_NE(Accessible(Item(IDC_ZINSSATZ))->role(), QAccessible::Dialog);

    QMessageBox box(QMessageBox::Warning, QStringLiteral("Skonto-Berechnung"), QStringLiteral("Hinweis"),
                    QMessageBox::Ok, Widget(dlg->m_hWnd));
    QAccessibleInterface* alert = Accessible(&box);
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->role(), QAccessible::AlertMessage);
    EXPECT_EQ(alert->text(QAccessible::Name), QStringLiteral("Skonto-Berechnung"));
    Close();
}

// ---------------------------------------------------------------------------
// Labels

class MainDialogLabels : public DialogFixture
{
};

// The accessible name and the label relation are checked separately because they can differ: the
// drop-down list is called "19" while its label is "Mehrwertsteuer in %:", and the two buttons
// have a name but no label at all.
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
        // An empty label expects an empty list, not a list holding one empty string.
        EXPECT_EQ(LabelsOf(Item(c.id)), c.label.isEmpty() ? QStringList{} : QStringList{c.label});
    }
}

constexpr int kLabelTemplateId = 9601;
constexpr DWORD kVisible = WS_VISIBLE;
constexpr DWORD kField = WS_VISIBLE | WS_BORDER | WS_TABSTOP;

// The table is a function-local static, so the address given to RegisterResources stays valid
// until the program ends. The numbers before the controls are their positions in the template,
// which the pairing at the end uses: {6, 105} ties the static text at position 6 to the control
// with id 105. By position alone that text would name 104, the field right after it.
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

// The id given to the base class must match a template in the registered resources, so
// LabelResources has to be registered before Create is called.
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
    // Goes from the control id over its window handle to the real widget, since the accessibility
    // queries work on widgets.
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
        // The drop-down list (102) is named by its current item and the check box (103) by its own
        // text, so neither name equals the label. For the others it does, including the empty name
        // of 104 and 106, which no label reaches.
        if (c.id != 102 && c.id != 103) {
            EXPECT_EQ(Accessible(item(c.id))->text(QAccessible::Name), c.label);
        }
    }
    EXPECT_EQ(Accessible(item(103))->text(QAccessible::Name), "Merken");
    dlg.DestroyWindow();
}

// ---------------------------------------------------------------------------
// The list

constexpr int kListTemplateId = 9602;
// Used both in the template and by SubclassDlgItem in ListHost; the two must agree or the list
// object attaches to nothing.
constexpr int kListId = 201;

// Unlike the label dialog, this template has WS_VISIBLE, because the fixture waits until the
// window is exposed. LVS_SINGLESEL is what makes selecting one row drop the row selected before.
const platform::ResourceTable& ListResources()
{
    static const platform::ResourceTable table{
        {},
        {platform::DialogTemplate{kListTemplateId,
                                  "Liste",
                                  0,
                                  0,
                                  260,
                                  140,
                                  WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME,
                                  0,
                                  "MS Sans Serif",
                                  8,
                                  {
                                      {-1, "Static", "&Rechnungen:", 5, 5, 60, 8, kVisible | SS_LEFT, 0},
                                      {kListId, "SysListView32", "", 5, 16, 250, 100,
                                       kField | LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS, 0},
                                  },
                                  {},
                                  {}}},
        {}};
    return table;
}

// The list's parent: it records the check changes it hears of and refuses
// every state change while told to.
class ListHost : public CDialog
{
public:
    ListHost() : CDialog(kListTemplateId) {}

    BOOL OnInitDialog() override
    {
        CDialog::OnInitDialog();
        list.SubclassDlgItem(kListId, this);
        list.SetExtendedStyle(LVS_EX_CHECKBOXES | LVS_EX_FULLROWSELECT | LVS_EX_INFOTIP);
        list.InsertColumn(0, "Lieferant", LVCFMT_LEFT, 120);
        list.InsertColumn(1, "Rechnung", LVCFMT_LEFT, 80);
        list.InsertColumn(2, "Betrag", LVCFMT_RIGHT, 80);
        const struct {
            const char* texts[3];
            int image; // 0: no check box
        } rows[] = {
            {{"Alpha GmbH", "R-1", "100,00"}, 2},
            {{"Beta KG", "R-2", "200,00"}, 1},
            {{"Gamma AG", "R-3", "0,00"}, 0},
        };
        for (int i = 0; i < 3; ++i) {
            list.InsertItem(i, rows[i].texts[0]);
            list.SetItemText(i, 1, rows[i].texts[1]);
            list.SetItemText(i, 2, rows[i].texts[2]);
            list.SetItemState(i, INDEXTOSTATEIMAGEMASK(UINT(rows[i].image)), LVIS_STATEIMAGEMASK);
        }
        return TRUE;
    }

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_NOTIFY) {
            const auto* nm = reinterpret_cast<const NMLISTVIEW*>(lParam);
            if (nm->hdr.code == LVN_ITEMCHANGING && refuse)
                return TRUE;
            if (nm->hdr.code == LVN_ITEMCHANGED && (nm->uOldState ^ nm->uNewState) & LVIS_STATEIMAGEMASK)
                checksHeard.push_back(nm->iItem);
            if (nm->hdr.code == LVN_COLUMNCLICK)
                columnsClicked.push_back(nm->iSubItem);
            if (nm->hdr.code == LVN_GETINFOTIPA) {
                auto* tip = reinterpret_cast<NMLVGETINFOTIPA*>(lParam);
                std::snprintf(tip->pszText, std::size_t(tip->cchTextMax), "Zeile %d\nmehr", tip->iItem + 1);
            }
        }
        return CDialog::WindowProc(message, wParam, lParam);
    }

    CListCtrl list;
    bool refuse = false;
    std::vector<int> checksHeard;    // LVN_ITEMCHANGED of a check, by item
    std::vector<int> columnsClicked; // LVN_COLUMNCLICK, by column
};

class ListAccessibility : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The resources must be registered before Create looks up the template.
        platform::RegisterResources(&ListResources());
        ASSERT_TRUE(host.Create());
        widget = platform::test::WidgetOfHandle(host.list.m_hWnd);
        // The tests on screen positions and focus need a window that is really shown.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(widget->window()));
        ASSERT_NE(Table()->tableInterface(), nullptr);
        // OnInitDialog sets the state images itself, so anything recorded while the rows were
        // filled is dropped and each test starts from an empty record.
        host.checksHeard.clear();
    }
    void TearDown() override { host.DestroyWindow(); }

    // The interfaces are asked for anew on each call instead of being kept, because cells handed
    // out earlier do not survive a change of the items.
    QAccessibleInterface* Table() { return Accessible(widget); }
    QAccessibleInterface* Cell(int row, int column) { return Table()->tableInterface()->cellAt(row, column); }
    // Goes through column 0, since only the first cell of a row offers the toggle action.
    void Toggle(int row) { Cell(row, 0)->actionInterface()->doAction(QStringLiteral("toggle")); }

    ListHost host;
    QWidget* widget = nullptr;
};

TEST_F(ListAccessibility, IsATableOfHeadersAndCellsNamedByItsLabel)
{
    QAccessibleInterface* table = Table();
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->role(), QAccessible::Table);
    EXPECT_EQ(table->text(QAccessible::Name), "Rechnungen:");
    QAccessibleTableInterface* t = table->tableInterface();
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->rowCount(), 3);
    EXPECT_EQ(t->columnCount(), 3);
    // 3 headers and 3 rows of 3 cells make 12.
    EXPECT_EQ(table->childCount(), 12); // a row of headers, then the cells row by row

    std::vector<std::pair<QAccessible::Role, QString>> children;
    for (int i = 0; i < table->childCount(); ++i) {
        QAccessibleInterface* child = table->child(i);
        ASSERT_NE(child, nullptr);
        // Index and child must agree in both directions, as clients walk the tree either way.
        EXPECT_EQ(table->indexOfChild(child), i);
        EXPECT_EQ(child->parent(), table);
        children.emplace_back(child->role(), child->text(QAccessible::Name));
    }
    using R = QAccessible::Role;
    // The cell at row r and column c is child (r + 1) * 3 + c, the extra row being the headers.
    // Row 1, column 2 is therefore child 8, "200,00".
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

    // Pressing a header is a click on it: the program hears and sorts.
    cell->columnHeaderCells()[0]->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    // The braces make a list with the single element 2, so this also proves that the press was
    // heard exactly once.
    EXPECT_EQ(host.columnsClicked, std::vector<int>{2});

    // What a client finds at a point on the screen is what is shown there.
    for (QAccessibleInterface* part : {t->cellAt(2, 1), table->child(1)}) {
        const QPoint centre = part->rect().center();
        EXPECT_EQ(table->childAt(centre.x(), centre.y()), part);
    }
}

// Qt hands a cell's description to AT-SPI, never its tooltip: the
// description is the row's tooltip, whole.
TEST_F(ListAccessibility, ACellsDescriptionIsItsRowsTooltip)
{
    for (const auto& [row, column, tip] :
         {std::tuple{0, 0, "Zeile 1\nmehr"}, {1, 2, "Zeile 2\nmehr"}, {2, 1, "Zeile 3\nmehr"}})
        EXPECT_EQ(Cell(row, column)->text(QAccessible::Description), tip) << row << "," << column;
    EXPECT_EQ(Cell(0, 0)->text(QAccessible::Name), "Alpha GmbH");
    // A list without tooltips describes nothing.
    host.list.SetExtendedStyle(LVS_EX_CHECKBOXES | LVS_EX_FULLROWSELECT);
    EXPECT_EQ(Cell(0, 0)->text(QAccessible::Description), "");
}

TEST_F(ListAccessibility, FirstCellsOfRowsWithACheckBoxAreCheckableAndRowsWithoutOneDisabled)
{
    // The rows cover the three state images set by ListHost: row 0 is checked, row 1 unchecked,
    // and row 2 has no box, which disables its cells in the first and last column alike. Cell (0,
    // 1) shows that a check belongs to the first column only.
    const struct {
        int row, column;
        bool checkable, checked, disabled;
        QStringList actions;
    } cases[] = {
        {0, 0, true, true, false, {QStringLiteral("toggle")}},
        {0, 1, false, false, false, {}},
        {1, 0, true, false, false, {QStringLiteral("toggle")}},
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

TEST_F(ListAccessibility, ToggleChangesTheCheckThroughTheListNotTheSelection)
{
    // Row 1 starts unchecked, so one toggle checks it.
    Toggle(1);
    EXPECT_TRUE(host.list.GetCheck(1));
    EXPECT_TRUE(Cell(1, 0)->state().checked);
    EXPECT_EQ(host.checksHeard, std::vector<int>{1}); // the parent heard of it
    // Selection is asked twice, through the accessibility table and through the list control, so
    // that neither view can hide a change in the other.
    EXPECT_TRUE(Table()->tableInterface()->selectedRows().isEmpty());
    EXPECT_EQ(host.list.GetNextItem(-1, LVNI_SELECTED), -1);
    // Row 0 starts checked, so the toggle works in the other direction here.
    Toggle(0);
    EXPECT_FALSE(host.list.GetCheck(0));

    host.refuse = true; // the parent says no: the check stays
    Toggle(1);
    EXPECT_TRUE(host.list.GetCheck(1));
    EXPECT_TRUE(Cell(1, 0)->state().checked);
    host.refuse = false;

    Toggle(2); // a row without a check box never gets one
    EXPECT_EQ(host.list.GetItemState(2, LVIS_STATEIMAGEMASK), 0u);
    // Only the two accepted toggles were heard, in their order; the refused one on row 1 and the
    // one on the row without a box added nothing.
    EXPECT_EQ(host.checksHeard, (std::vector<int>{1, 0}));
}

TEST_F(ListAccessibility, SelectingARowIsTheListsOwnStateChange)
{
    QAccessibleTableInterface* t = Table()->tableInterface();
    EXPECT_TRUE(t->selectRow(2)); // a disabled row can still be selected
    // Selecting row 1 takes the selection away from row 2, which the next lines confirm both in
    // the table and in the list control.
    EXPECT_TRUE(t->selectRow(1)); // one row at a time
    EXPECT_EQ(t->selectedRows(), QList<int>{1});
    EXPECT_EQ(host.list.GetNextItem(-1, LVNI_SELECTED), 1);
    EXPECT_TRUE(Cell(1, 2)->state().selected);
    EXPECT_FALSE(Cell(2, 2)->state().selected);
    // One selected row counts as its 3 cells.
    EXPECT_EQ(t->selectedCellCount(), 3);
    EXPECT_FALSE(host.list.GetCheck(1)); // selecting checks nothing

    // The focus is on the row selected last, which its first cell stands for.
    QApplication::setActiveWindow(widget->window());
    // hasFocus is true only in the active window, so the window is activated before the focus is
    // set.
    widget->setFocus();
    ASSERT_TRUE(widget->hasFocus());
    EXPECT_EQ(Table()->focusChild(), Cell(1, 0));
    EXPECT_TRUE(Cell(1, 0)->state().focused);
    EXPECT_FALSE(Cell(2, 0)->state().focused);

    // Unselecting is tried while the host still accepts changes; the refusal below then starts
    // from an empty selection.
    EXPECT_TRUE(t->unselectRow(1));
    EXPECT_TRUE(t->selectedRows().isEmpty());

    host.refuse = true;
    // A veto by the parent must come back to the client as false, not as a success without effect.
    EXPECT_FALSE(t->selectRow(0));
    EXPECT_TRUE(t->selectedRows().isEmpty());
}

TEST_F(ListAccessibility, CellsHandedOutGoWhenTheItemsChange)
{
    // The id is kept instead of the pointer, because the interface is destroyed with the change
    // and the pointer could no longer be used. Looking the id up afterwards is a harmless way to
    // ask whether it is gone.
    const QAccessible::Id old = QAccessible::uniqueId(Cell(2, 0));
    host.list.DeleteItem(0);
    // Row 0 was deleted, yet the cell taken from row 2 is gone too: a change of the items drops
    // cells of other rows as well.
    EXPECT_EQ(QAccessible::accessibleInterface(old), nullptr);
    EXPECT_EQ(Table()->tableInterface()->rowCount(), 2);
    // "Gamma AG" moved up from row 2 to row 1, and row 2 is now past the end, where cellAt gives
    // null.
    EXPECT_EQ(Cell(1, 0)->text(QAccessible::Name), "Gamma AG");
    EXPECT_EQ(Cell(2, 0), nullptr);
}

} // namespace
