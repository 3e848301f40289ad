// The list control in report view with check boxes, as a dialog of the
// program uses it: written once against the backend-neutral driver and run
// on both backends, the Linux window system's list on Qt's offscreen
// platform and the system's own SysListView32 under Windows (Wine in CI),
// which is the reference. The dialog is a template of the test's own.
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/controls.h"
#include "platform/dialog.h"
#include "platform/resources.h"
#include "support/dialog_driver.h"

#ifndef _WIN32
#include <QItemSelectionModel>
#include <QSignalSpy>

#include "platform/qt/list_view.h"
#include "support/qt_test.h"
#endif

namespace
{

// The template, the dialog's constructor, SubclassDlgItem and the notification filter refer to
// these ids, so a control's id has to agree in all of them.
constexpr int IDD_LIST_TEST = 9100;
constexpr int IDC_LIST = 9101;
constexpr int IDC_NOTE = 9102;

const platform::ResourceTable& ListResources()
{
    constexpr DWORD kVis = WS_VISIBLE;
    // Static, because RegisterResources receives its address and the table must outlive each
    // dialog made from it. The order of the controls is the tab order: the list comes first and
    // the note after it, which the Tab check relies on.
    static const platform::ResourceTable table{
        {},
        {{IDD_LIST_TEST,
          "Liste",
          0,
          0,
          280,
          160,
          WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT,
          0,
          "MS Sans Serif",
          8,
          {
              {IDC_LIST, "SysListView32", "", 7, 7, 266, 110,
               kVis | WS_BORDER | WS_TABSTOP | LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS, 0},
              {IDC_NOTE, "Edit", "", 7, 122, 100, 14, kVis | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 0},
              {IDOK, "Button", "OK", 166, 139, 50, 14, kVis | WS_TABSTOP | BS_DEFPUSHBUTTON, 0},
              {IDCANCEL, "Button", "Abbrechen", 223, 139, 50, 14, kVis | WS_TABSTOP | BS_PUSHBUTTON, 0},
          },
          {},
          {}}},
        {}};
    return table;
}

// A notification of the list as the parent saw it.
struct Seen {
    // Notification codes are unsigned values just below zero; as int, LVN_ITEMCHANGING is -100.
    // Both sides of a comparison are cast the same way.
    int code;
    // Stays -1 for a notification whose structure WindowProc does not read.
    int item;
    int subItem;
    UINT oldImage; // the state images (LVN_ITEMCHANGING / LVN_ITEMCHANGED)
    UINT newImage;
    // The LVIF_ flags telling which part of the item changed; a toggled check box is expected to
    // give LVIF_STATE alone.
    UINT changed;
};

UINT ImageOf(UINT state)
{
    // The state image index sits in bits 12 to 15 of the item state, so 0x2000 gives 2, a checked
    // box, and 0x1000 gives 1, an unchecked one. Selection and focus bits are masked off.
    return (state & LVIS_STATEIMAGEMASK) >> 12;
}

// The dialog that hosts the list: it records every notification from the
// list and may refuse state changes.
class ListDialog : public CDialog
{
public:
    ListDialog() : CDialog(IDD_LIST_TEST) {}

    BOOL OnInitDialog() override
    {
        CDialog::OnInitDialog();
        // Gives list its window handle. WindowProc compares hwndFrom with that handle, so
        // notifications sent before this line are not recorded.
        list.SubclassDlgItem(IDC_LIST, this);
        return TRUE;
    }

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_NOTIFY) {
            const auto* hdr = reinterpret_cast<const NMHDR*>(lParam);
            // Both the id and the handle must match, which keeps notifications of the dialog's
            // other controls out of seen.
            if (hdr->idFrom == UINT_PTR(IDC_LIST) && hdr->hwndFrom == list.m_hWnd) {
                const int code = int(hdr->code);
                Seen s{code, -1, 0, 0, 0, 0};
                // The code decides which structure lParam points to. For codes outside the two
                // groups nothing beyond the common header may be read.
                if (code == int(LVN_ITEMCHANGING) || code == int(LVN_ITEMCHANGED) || code == int(LVN_COLUMNCLICK)) {
                    const auto* nm = reinterpret_cast<const NMLISTVIEW*>(lParam);
                    s = {code, nm->iItem, nm->iSubItem, ImageOf(nm->uOldState), ImageOf(nm->uNewState), nm->uChanged};
                    // TRUE in answer to LVN_ITEMCHANGING forbids the change. The attempt is
                    // recorded first, so a refused change shows up as "changing" with no "changed"
                    // after it.
                    if (code == int(LVN_ITEMCHANGING) && refuse && refuse(*nm)) {
                        seen.push_back(s);
                        return TRUE;
                    }
                } else if (code == int(NM_CLICK) || code == int(NM_DBLCLK)) {
                    const auto* nm = reinterpret_cast<const NMITEMACTIVATE*>(lParam);
                    s.item = nm->iItem;
                    s.subItem = nm->iSubItem;
                }
                // Recorded before the base class handles the message, so the order in seen is the
                // order of arrival.
                seen.push_back(s);
            }
        }
        return CDialog::WindowProc(message, wParam, lParam);
    }
    // The base class is not called, so Enter is counted and the dialog stays open for further
    // checks. OnCancel is empty for the same effect on Escape.
    void OnOK() override { ++oks; }
    void OnCancel() override {}

    // The state-image changes the parent heard of, as "code item old>new".
    std::vector<std::string> CheckChanges() const
    {
        // Selection and focus changes come with the same codes but equal images, and are left out.
        // "changing 1 1>2" reads: row 1 is about to go from unchecked to checked.
        std::vector<std::string> out;
        for (const Seen& s : seen)
            if ((s.code == int(LVN_ITEMCHANGING) || s.code == int(LVN_ITEMCHANGED)) && s.oldImage != s.newImage)
                out.push_back(std::string(s.code == int(LVN_ITEMCHANGING) ? "changing " : "changed ") +
                              std::to_string(s.item) + " " + std::to_string(s.oldImage) + ">" +
                              std::to_string(s.newImage));
        return out;
    }
    std::vector<Seen> Of(UINT code) const
    {
        // Returns copies in order of arrival, so clearing seen afterwards does not touch the
        // result.
        std::vector<Seen> out;
        for (const Seen& s : seen)
            if (s.code == int(code))
                out.push_back(s);
        return out;
    }

    CListCtrl list;
    std::vector<Seen> seen;
    // Empty means that nothing is refused. It is asked for LVN_ITEMCHANGING alone, before the
    // change takes effect.
    std::function<bool(const NMLISTVIEW&)> refuse;
    int oks = 0;
};

struct Row {
    const char* supplier;
    const char* amount;
    const char* hint;
    // Stored as the item's data, and the value that ByData sorts by.
    DWORD_PTR data;
    UINT image; // the check box: 2 checked, 1 unchecked, 0 none
};

// Row 2 has no check box (it must not be transferred); the data orders the
// rows differently from their texts.
const Row kRows[] = {
    {"Müller GmbH", "1.190,00", "Skonto 2,00 %", 30, 2},
    {"Bäckerei Öztürk", "59,50", "fällig", 10, 1},
    {"Zeta AG", "12,00", "IBAN fehlt", 20, 0},
    {"Alpha KG", "300,00", "später", 40, 1},
};
constexpr int kRowCount = int(std::size(kRows));

int CALLBACK ByData(LPARAM a, LPARAM b, LPARAM descending)
{
    // Compares instead of subtracting, so distant values cannot overflow. The arguments are the
    // items' data, not row numbers: 10 and 20 give -1, and 1 when descending is nonzero.
    const int order = a < b ? -1 : a > b ? 1 : 0;
    return descending ? -order : order;
}

class ListControl : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The driver is made before the dialog and is still there in TearDown, which needs it to
        // pump messages after the window is gone.
        driver = MakeDialogDriver();
        // Create looks its template up by id, so the table has to be registered first.
        platform::RegisterResources(&ListResources());
        ASSERT_TRUE(dlg.Create());
        driver->Activate(dlg.m_hWnd);
        CListCtrl& list = dlg.list;
        // A null handle would mean that OnInitDialog did not attach the list; the rest of the
        // setup would have nothing to work on.
        ASSERT_NE(list.m_hWnd, nullptr);
        // Check boxes are switched on before the rows go in, so new items start with an unchecked
        // box and the loop then sets the image each row needs.
        list.SetExtendedStyle(LVS_EX_CHECKBOXES | LVS_EX_FULLROWSELECT);
        list.InsertColumn(0, "Lieferant", LVCFMT_LEFT, 140);
        list.InsertColumn(1, "Betrag", LVCFMT_RIGHT, 90);
        list.InsertColumn(2, "Hinweis", LVCFMT_LEFT, 120);
        for (int i = 0; i < kRowCount; ++i) {
            // Rows are appended, so the index returned must equal the one asked for; the calls
            // below depend on it.
            EXPECT_EQ(list.InsertItem(i, kRows[i].supplier), i);
            list.SetItemText(i, 1, kRows[i].amount);
            list.SetItemText(i, 2, kRows[i].hint);
            list.SetItemData(i, kRows[i].data);
            // The mask limits the change to the state image. INDEXTOSTATEIMAGEMASK(2) is 0x2000;
            // an image of 0 takes the box away from row 2.
            list.SetItemState(i, INDEXTOSTATEIMAGEMASK(kRows[i].image), LVIS_STATEIMAGEMASK);
        }
        // Lets pending messages arrive before seen is emptied, so the tests start without a trace
        // of the setup.
        driver->Pump();
        dlg.seen.clear();
    }

    void TearDown() override
    {
        // The window is destroyed while dlg still exists, because its notifications are handled by
        // that object.
        dlg.DestroyWindow();
        driver->Pump();
    }

    std::vector<std::string> Suppliers() const
    {
        // Reads the first column from top to bottom, so the result shows the present row order.
        std::vector<std::string> out;
        for (int i = 0; i < dlg.list.GetItemCount(); ++i)
            out.push_back(dlg.list.GetItemText(i, 0).str());
        return out;
    }
    std::vector<UINT> Images() const
    {
        // Unlike GetCheck, this tells a row without a box, 0, from an unchecked one, 1.
        std::vector<UINT> out;
        for (int i = 0; i < dlg.list.GetItemCount(); ++i)
            out.push_back(ImageOf(dlg.list.GetItemState(i, LVIS_STATEIMAGEMASK)));
        return out;
    }
    // A search from -1 starts at the top row and gives -1 when nothing is selected.
    int Selected() const { return dlg.list.GetNextItem(-1, LVNI_SELECTED); }
    int Focused() const { return dlg.list.GetNextItem(-1, LVNI_FOCUSED); }

    std::unique_ptr<DialogDriver> driver;
    ListDialog dlg;
};

TEST_F(ListControl, ContentAndStatesReadBackThroughTheListsMessages)
{
    CListCtrl& list = dlg.list;
    ASSERT_EQ(list.GetItemCount(), kRowCount);
    for (int i = 0; i < kRowCount; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(list.GetItemText(i, 0).str(), kRows[i].supplier);
        EXPECT_EQ(list.GetItemText(i, 1).str(), kRows[i].amount);
        EXPECT_EQ(list.GetItemText(i, 2).str(), kRows[i].hint);
        EXPECT_EQ(list.GetItemData(i), kRows[i].data);
        // GetCheck is true just for image 2; rows with image 1 and image 0 both read as unchecked,
        // which is why Images() is compared as well.
        EXPECT_EQ(list.GetCheck(i), kRows[i].image == 2);
    }
    EXPECT_EQ(Images(), (std::vector<UINT>{2, 1, 0, 1}));
    EXPECT_EQ(list.GetColumnWidth(1), 90);
    // Sized to the texts; the last column with its heading fills the list.
    list.SetColumnWidth(0, 10);
    // The column was narrowed to 10 first, so a width above 60 can only come from measuring the
    // texts.
    list.SetColumnWidth(0, LVSCW_AUTOSIZE);
    EXPECT_GT(list.GetColumnWidth(0), 60);
    list.SetColumnWidth(2, LVSCW_AUTOSIZE_USEHEADER);
    RECT client{};
    list.GetClientRect(&client);
    // Up to 8 pixels may be missing, which leaves room for small differences between the backends.
    EXPECT_GE(list.GetColumnWidth(0) + list.GetColumnWidth(1) + list.GetColumnWidth(2), client.right - 8);
    EXPECT_TRUE(list.GetExtendedStyle() & LVS_EX_CHECKBOXES);

    // A text longer than the first buffer comes back whole, umlauts intact.
    std::string longText;
    // The word and its space take 13 bytes in UTF-8, as the umlaut needs two, so 60 repetitions
    // make 780 bytes.
    for (int i = 0; i < 60; ++i)
        longText += "Überweisung ";
    list.SetItemText(3, 2, longText.c_str());
    EXPECT_EQ(list.GetItemText(3, 2).str(), longText);

    // The program's own check: the parent hears of it as of the user's.
    list.SetCheck(1);
    EXPECT_TRUE(list.GetCheck(1));
    list.SetCheck(0, FALSE);
    EXPECT_FALSE(list.GetCheck(0));
    // Each call gives one pair, in the order of the calls. No other image change may appear, such
    // as one for a neighbouring row.
    EXPECT_EQ(dlg.CheckChanges(),
              (std::vector<std::string>{"changing 1 1>2", "changed 1 1>2", "changing 0 2>1", "changed 0 2>1"}));

    // One selected item in a single-selection list; focus moves with it.
    EXPECT_EQ(Selected(), -1);
    list.SetItemState(1, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    // Selecting row 3 must clear row 1 by itself, since the list allows a single selection; the
    // test never deselects row 1.
    list.SetItemState(3, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    EXPECT_EQ(Selected(), 3);
    // The search begins after row 3, so -1 shows that no further row is selected below it.
    EXPECT_EQ(list.GetNextItem(3, LVNI_SELECTED), -1);
    EXPECT_EQ(Focused(), 3);
    EXPECT_EQ(list.GetItemState(1, LVIS_SELECTED | LVIS_FOCUSED), 0u);

    // A new item in a list with check boxes has an unchecked one.
    EXPECT_EQ(list.InsertItem(kRowCount, "Neu"), kRowCount);
    // The image was not set for this row; the 1 comes from the check box style alone.
    EXPECT_EQ(ImageOf(list.GetItemState(kRowCount, LVIS_STATEIMAGEMASK)), 1u);
    EXPECT_EQ(list.GetItemText(kRowCount, 2).str(), "");

    EXPECT_TRUE(list.DeleteAllItems());
    EXPECT_EQ(list.GetItemCount(), 0);
}

TEST_F(ListControl, AClickOnTheCheckBoxOrSpaceTogglesIt)
{
    const struct {
        const char* name;
        // Each way toggles row 1 once per call, so calling it twice checks the box and clears it
        // again.
        std::function<void()> toggle;
    } ways[] = {
        {"click on the check box", [this] { driver->ClickListCheckBox(dlg.list.m_hWnd, 1); }},
        {"Space on the focused row",
         [this] {
             // A click in column 2 lands on text and not on the box, so it focuses the row without
             // toggling it. Space then works on the focused row.
             driver->ClickListItem(dlg.list.m_hWnd, 1, 2);
             driver->Key(VK_SPACE);
         }},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.name);
        // Sets a known start before seen is cleared, so a notification from this call is not
        // mistaken for the user's.
        dlg.list.SetCheck(1, FALSE);
        dlg.seen.clear();
        way.toggle();
        EXPECT_TRUE(dlg.list.GetCheck(1));
        EXPECT_EQ(dlg.CheckChanges(), (std::vector<std::string>{"changing 1 1>2", "changed 1 1>2"}));
        for (const Seen& s : dlg.Of(LVN_ITEMCHANGED)) {
            // Clicking also sends changes of selection and focus; those keep their image and are
            // skipped.
            if (s.oldImage != s.newImage) {
                EXPECT_EQ(s.changed, UINT(LVIF_STATE));
            }
        }

        dlg.seen.clear();
        way.toggle();
        EXPECT_FALSE(dlg.list.GetCheck(1));
        EXPECT_EQ(dlg.CheckChanges(), (std::vector<std::string>{"changing 1 2>1", "changed 1 2>1"}));
        // The second toggle restores the initial images, so the next way starts from the same
        // state and the other rows prove untouched.
        EXPECT_EQ(Images(), (std::vector<UINT>{2, 1, 0, 1}));
    }
}

TEST_F(ListControl, ARefusedChangeKeepsTheCheck)
{
    // XOR leaves the bits that differ. Going from image 1 to 2 gives 0x1000 ^ 0x2000 = 0x3000 and
    // is refused; a change of selection leaves the masked bits at zero and passes.
    dlg.refuse = [](const NMLISTVIEW& nm) { return ((nm.uOldState ^ nm.uNewState) & LVIS_STATEIMAGEMASK) != 0; };
    driver->ClickListCheckBox(dlg.list.m_hWnd, 0);
    // This click gives row 3 the focus, so that Space asks for its toggle. Both the mouse and the
    // keyboard path are refused in this test.
    driver->ClickListItem(dlg.list.m_hWnd, 3, 1);
    driver->Key(VK_SPACE);
    EXPECT_EQ(Images(), (std::vector<UINT>{2, 1, 0, 1}));
    // Each attempt was announced once and none was completed, so there is no "changed" entry.
    EXPECT_EQ(dlg.CheckChanges(), (std::vector<std::string>{"changing 0 2>1", "changing 3 1>2"}));
    // Selection is not refused: the row clicked is selected.
    EXPECT_EQ(Selected(), 3);
}

TEST_F(ListControl, ARowWithoutCheckBoxIsSelectableButNeverToggled)
{
    // Aims at the place where the box would be; on this row the click must not create one.
    driver->ClickListCheckBox(dlg.list.m_hWnd, 2);
    driver->ClickListItem(dlg.list.m_hWnd, 2, 1);
    // Fatal on purpose: back() on an empty vector would be undefined.
    ASSERT_FALSE(dlg.Of(NM_CLICK).empty());
    EXPECT_EQ(dlg.Of(NM_CLICK).back().item, 2);
    EXPECT_EQ(dlg.Of(NM_CLICK).back().subItem, 1);
    EXPECT_EQ(Selected(), 2);
    EXPECT_EQ(Focused(), 2);
    driver->Key(VK_SPACE);
    EXPECT_EQ(Images(), (std::vector<UINT>{2, 1, 0, 1}));
    // Not even a "changing" may be sent, so the parent is never asked about a box that does not
    // exist.
    EXPECT_TRUE(dlg.CheckChanges().empty());
}

TEST_F(ListControl, TheHeaderReportsItsColumnAndSortingIsTheProgramsJob)
{
    driver->ClickListHeader(dlg.list.m_hWnd, 1);
    const std::vector<Seen> clicks = dlg.Of(LVN_COLUMNCLICK);
    ASSERT_EQ(clicks.size(), 1u);
    EXPECT_EQ(clicks[0].subItem, 1);
    // The order of insertion is still there: the click on the header just reports column 1 and
    // leaves the sorting to the program.
    EXPECT_EQ(Suppliers(), (std::vector<std::string>{"Müller GmbH", "Bäckerei Öztürk", "Zeta AG", "Alpha KG"}));

    // Sorted by the items' data; checks, texts and the selection go with
    // their items.
    dlg.list.SetItemState(3, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    // Ascending by data gives 10, 20, 30, 40, which is neither the order of insertion nor that of
    // the names. The images move from 2, 1, 0, 1 to 1, 0, 2, 1 along with their rows.
    ASSERT_TRUE(dlg.list.SortItems(ByData, 0));
    EXPECT_EQ(Suppliers(), (std::vector<std::string>{"Bäckerei Öztürk", "Zeta AG", "Müller GmbH", "Alpha KG"}));
    EXPECT_EQ(Images(), (std::vector<UINT>{1, 0, 2, 1}));
    EXPECT_EQ(dlg.list.GetItemText(2, 2).str(), "Skonto 2,00 %");
    // The selected item has the highest data, 40, so it is still in row 3; the descending sort
    // below is the one that has to move the selection.
    EXPECT_EQ(Selected(), 3);

    ASSERT_TRUE(dlg.list.SortItems(ByData, 1));
    EXPECT_EQ(Suppliers(), (std::vector<std::string>{"Alpha KG", "Müller GmbH", "Zeta AG", "Bäckerei Öztürk"}));
    EXPECT_EQ(Images(), (std::vector<UINT>{1, 2, 0, 1}));
    // The selection went from row 3 to row 0 with its item. A selection kept by row number would
    // now mark the item with data 10.
    EXPECT_EQ(Selected(), 0);
    EXPECT_EQ(dlg.list.GetItemData(3), DWORD_PTR(10));
}

TEST_F(ListControl, ADoubleClickReportsItsItem)
{
    driver->DoubleClickListItem(dlg.list.m_hWnd, 3);
    const std::vector<Seen> dbl = dlg.Of(NM_DBLCLK);
    // One double-click must give exactly one NM_DBLCLK, or a program acting on it would do its
    // work twice.
    ASSERT_EQ(dbl.size(), 1u);
    EXPECT_EQ(dbl[0].item, 3);
    EXPECT_EQ(Selected(), 3);
    // The double-click falls on the row and not on its box, so no check changes.
    EXPECT_EQ(Images(), (std::vector<UINT>{2, 1, 0, 1}));
}

TEST_F(ListControl, KeysMoveTheSelectionEnterIsTheDialogsAndTabLeaves)
{
    driver->ClickListItem(dlg.list.m_hWnd, 0, 1);
    // The keys below go to the window with the focus, so the click must have given it to the list.
    ASSERT_EQ(::GetFocus(), dlg.list.m_hWnd);
    const struct {
        UINT key;
        int row;
    } moves[] = {{VK_DOWN, 1}, {VK_DOWN, 2}, {VK_UP, 1}, {VK_END, 3}, {VK_DOWN, 3}, {VK_HOME, 0}, {VK_NEXT, 3}};
    // Each move starts from the row where the previous one ended, so the order of the table
    // matters. Down on the last row stays at 3, and Page Down from row 0 reaches row 3 because
    // there are just four rows.
    for (const auto& m : moves) {
        SCOPED_TRACE(m.key);
        driver->Key(m.key);
        EXPECT_EQ(Selected(), m.row);
        EXPECT_EQ(Focused(), m.row);
        // Selected() finds the first selected row; with none after it, exactly one row is
        // selected.
        EXPECT_EQ(dlg.list.GetNextItem(m.row, LVNI_SELECTED), -1);
    }
    EXPECT_EQ(Images(), (std::vector<UINT>{2, 1, 0, 1}));
    // Space selects the focused item as it toggles it.
    dlg.list.SetItemState(1, LVIS_FOCUSED, LVIS_FOCUSED);
    // The focus was moved to row 1 without its selection, so row 3 is still selected at this
    // point. Space has to act on the focused row, not on the selected one.
    driver->Key(VK_SPACE);
    EXPECT_EQ(Selected(), 1);
    EXPECT_EQ(Images(), (std::vector<UINT>{2, 2, 0, 1}));

    // Enter reaches OnOK through the default button even though the list has the focus. OnOK just
    // counts, so the focus can still be checked afterwards.
    driver->Key(VK_RETURN);
    EXPECT_EQ(dlg.oks, 1);
    EXPECT_EQ(::GetFocus(), dlg.list.m_hWnd);
    driver->Key(VK_TAB);
    // The note follows the list in the template and is the next tab stop.
    EXPECT_EQ(::GetFocus(), dlg.GetDlgItem(IDC_NOTE)->m_hWnd);
}

#ifndef _WIN32
// The model behind the Linux list, as the view and the accessibility layer
// read it: checks only where a row has a check box, rows without one shown
// disabled, a toggle through the model that the parent may refuse, and one
// row's update for one row's change.
TEST_F(ListControl, TheLinuxModelShowsTheListAndUpdatesOneRowPerChange)
{
    // The cast gives null if the handle belongs to another kind of widget, and the fatal check
    // below stops the test before view is used.
    auto* view = qobject_cast<platform::ListViewWidget*>(platform::test::WidgetOfHandle(dlg.list.m_hWnd));
    ASSERT_NE(view, nullptr);
    QAbstractItemModel* model = view->Model();
    ASSERT_EQ(model->rowCount(), kRowCount);
    ASSERT_EQ(model->columnCount(), 3);
    EXPECT_EQ(model->headerData(1, Qt::Horizontal).toString(), "Betrag");
    EXPECT_EQ(model->index(1, 0).data().toString(), QString::fromUtf8("Bäckerei Öztürk"));
    EXPECT_EQ(model->index(1, 2).data().toString(), QString::fromUtf8("fällig"));
    // The role also carries vertical flags, so the mask keeps the horizontal part for the
    // comparison.
    EXPECT_EQ(model->index(0, 1).data(Qt::TextAlignmentRole).value<Qt::Alignment>() & Qt::AlignHorizontal_Mask,
              Qt::AlignRight);
    const struct {
        int row;
        QVariant check; // invalid: no check box
        bool disabled;
    } rows[] = {{0, int(Qt::Checked), false}, {1, int(Qt::Unchecked), false}, {2, QVariant(), true}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.row);
        const QModelIndex first = model->index(r.row, 0);
        // An invalid value tells Qt's views to draw no check box at all, which differs from an
        // unchecked one.
        EXPECT_EQ(first.data(Qt::CheckStateRole).isValid(), r.check.isValid());
        if (r.check.isValid()) {
            EXPECT_EQ(first.data(Qt::CheckStateRole).toInt(), r.check.toInt());
        }
        EXPECT_EQ(bool(first.flags() & Qt::ItemIsUserCheckable), r.check.isValid());
        EXPECT_FALSE(model->index(r.row, 1).data(Qt::CheckStateRole).isValid());
        // The row is marked through a role of its own and a text colour, not through its flags: it
        // stays selectable, as the last check of this loop shows.
        EXPECT_EQ(model->index(r.row, 1).data(platform::kListRowDisabledRole).toBool(), r.disabled);
        EXPECT_EQ(model->index(r.row, 1).data(Qt::ForegroundRole).isValid(), r.disabled);
        EXPECT_TRUE(first.flags() & Qt::ItemIsSelectable);
    }

    // The spies are created just before the change, so their counts cover what follows and none of
    // the reads above.
    QSignalSpy resets(model, &QAbstractItemModel::modelReset);
    QSignalSpy layouts(model, &QAbstractItemModel::layoutChanged);
    QSignalSpy changes(model, &QAbstractItemModel::dataChanged);
    // The model takes the same path as a click: the parent is asked first, then the list changes,
    // and the result says whether it did.
    EXPECT_TRUE(model->setData(model->index(3, 0), int(Qt::Checked), Qt::CheckStateRole));
    EXPECT_TRUE(dlg.list.GetCheck(3));
    EXPECT_EQ(dlg.CheckChanges(), (std::vector<std::string>{"changing 3 1>2", "changed 3 1>2"}));
    ASSERT_EQ(changes.size(), 1);
    // The arguments of dataChanged are the top left and bottom right index. Both in row 3 means
    // that the update covers that row alone.
    EXPECT_EQ(changes[0][0].value<QModelIndex>().row(), 3);
    EXPECT_EQ(changes[0][1].value<QModelIndex>().row(), 3);
    // A reset or a layout change would make the view and a screen reader take in the whole list
    // again for one box.
    EXPECT_EQ(resets.size() + layouts.size(), 0);

    dlg.refuse = [](const NMLISTVIEW&) { return true; };
    // False tells the caller that the value was not taken: here because the parent refuses, on the
    // next line for a row that has no box.
    EXPECT_FALSE(model->setData(model->index(3, 0), int(Qt::Unchecked), Qt::CheckStateRole));
    EXPECT_FALSE(model->setData(model->index(2, 0), int(Qt::Checked), Qt::CheckStateRole));
    // Row 3 keeps the check it got from the first setData; neither failed call left a trace.
    EXPECT_EQ(Images(), (std::vector<UINT>{2, 1, 0, 2}));

    // The view's selection follows the list's.
    dlg.refuse = nullptr;
    // refuse was emptied just before this, because it turned down every change and would have
    // stopped the selection as well.
    dlg.list.SetItemState(1, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    EXPECT_TRUE(view->selectionModel()->isRowSelected(1, QModelIndex()));
    EXPECT_EQ(view->currentIndex().row(), 1);
    dlg.list.SetItemState(1, 0, LVIS_SELECTED);
    EXPECT_FALSE(view->selectionModel()->isRowSelected(1, QModelIndex()));
}
#endif

} // namespace
