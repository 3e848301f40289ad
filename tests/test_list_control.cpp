// The list control in report view with check boxes, as a dialog of the
// program uses it: written once against the backend-neutral driver and run
// on both backends, the Linux window system's list on Qt's offscreen
// platform and the system's own SysListView32 under Windows (Wine in CI),
// which is the reference. The dialog is a template of the test's own.
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/controls.h"
#include "platform/dialog.h"
#include "platform/resources.h"
#include "support/dialog_driver.h"

#ifndef _WIN32
#include <QHeaderView>
#include <QImage>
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
    int code;
    int item;
    int subItem;
    UINT oldImage; // the state images (LVN_ITEMCHANGING / LVN_ITEMCHANGED)
    UINT newImage;
    UINT changed;
    UINT oldMain = 0; // focus and selection (LVN_ITEMCHANGING / LVN_ITEMCHANGED)
    UINT newMain = 0;
    LPARAM data = 0;
    int count = 0; // the items in the list when it was sent
};

constexpr UINT kMain = LVIS_FOCUSED | LVIS_SELECTED;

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
            if (hdr->idFrom == UINT_PTR(IDC_LIST) && hdr->hwndFrom == list.m_hWnd) {
                const int code = int(hdr->code);
                Seen s{code, -1, 0, 0, 0, 0};
                if (code == int(LVN_ITEMCHANGING) || code == int(LVN_ITEMCHANGED) || code == int(LVN_COLUMNCLICK) ||
                    code == int(LVN_INSERTITEM) || code == int(LVN_DELETEITEM) || code == int(LVN_DELETEALLITEMS)) {
                    const auto* nm = reinterpret_cast<const NMLISTVIEW*>(lParam);
                    s = {code,
                         nm->iItem,
                         nm->iSubItem,
                         ImageOf(nm->uOldState),
                         ImageOf(nm->uNewState),
                         nm->uChanged,
                         nm->uOldState & kMain,
                         nm->uNewState & kMain,
                         nm->lParam,
                         list.GetItemCount()};
                    if (code == int(LVN_DELETEALLITEMS)) {
                        seen.push_back(s);
                        return deleteAllAnswer;
                    }
                    if (code == int(LVN_ITEMCHANGING) && refuse && refuse(*nm)) {
                        seen.push_back(s);
                        return TRUE;
                    }
                } else if (code == int(NM_CLICK) || code == int(NM_DBLCLK)) {
                    const auto* nm = reinterpret_cast<const NMITEMACTIVATE*>(lParam);
                    s.item = nm->iItem;
                    s.subItem = nm->iSubItem;
                }
                seen.push_back(s);
            }
        }
        return CDialog::WindowProc(message, wParam, lParam);
    }
    void OnOK() override { ++oks; }
    void OnCancel() override {}

    // The state-image changes the parent heard of, as "code item old>new".
    std::vector<std::string> CheckChanges() const
    {
        std::vector<std::string> out;
        for (const Seen& s : seen)
            if ((s.code == int(LVN_ITEMCHANGING) || s.code == int(LVN_ITEMCHANGED)) && s.oldImage != s.newImage)
                out.push_back(std::string(s.code == int(LVN_ITEMCHANGING) ? "changing " : "changed ") +
                              std::to_string(s.item) + " " + std::to_string(s.oldImage) + ">" +
                              std::to_string(s.newImage));
        return out;
    }
    // The changes of focus and selection and the insertions and deletions
    // the parent heard of: "changed ITEM OLD>NEW" (1 focus, 2 selection),
    // "insert ITEM (DATA)", "delete ITEM (DATA) of COUNT", "delete all".
    std::vector<std::string> MainEvents() const
    {
        std::vector<std::string> out;
        for (const Seen& s : seen) {
            const std::string item = std::to_string(s.item);
            if (s.code == int(LVN_ITEMCHANGED) && s.oldMain != s.newMain)
                out.push_back("changed " + item + " " + std::to_string(s.oldMain) + ">" + std::to_string(s.newMain));
            else if (s.code == int(LVN_INSERTITEM))
                out.push_back("insert " + item + " (" + std::to_string(s.data) + ")");
            else if (s.code == int(LVN_DELETEITEM))
                out.push_back("delete " + item + " (" + std::to_string(s.data) + ") of " + std::to_string(s.count));
            else if (s.code == int(LVN_DELETEALLITEMS))
                out.push_back(s.item == -1 ? "delete all" : "delete all with item " + item);
        }
        return out;
    }
    std::vector<Seen> Of(UINT code) const
    {
        std::vector<Seen> out;
        for (const Seen& s : seen)
            if (s.code == int(code))
                out.push_back(s);
        return out;
    }

    CListCtrl list;
    std::vector<Seen> seen;
    std::function<bool(const NMLISTVIEW&)> refuse;
    LRESULT deleteAllAnswer = FALSE;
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
        driver = MakeDialogDriver();
        platform::RegisterResources(&ListResources());
        ASSERT_TRUE(dlg.Create());
        driver->Activate(dlg.m_hWnd);
        ASSERT_NE(dlg.list.m_hWnd, nullptr);
        Fill(dlg);
    }

    // The columns (once) and the rows of kRows, nothing selected.
    void Fill(ListDialog& d)
    {
        CListCtrl& list = d.list;
        if (list.SetExtendedStyle(LVS_EX_CHECKBOXES | LVS_EX_FULLROWSELECT) == 0) {
            list.InsertColumn(0, "Lieferant", LVCFMT_LEFT, 140);
            list.InsertColumn(1, "Betrag", LVCFMT_RIGHT, 90);
            list.InsertColumn(2, "Hinweis", LVCFMT_LEFT, 120);
        }
        d.deleteAllAnswer = FALSE;
        list.DeleteAllItems();
        for (int i = 0; i < kRowCount; ++i) {
            EXPECT_EQ(list.InsertItem(i, kRows[i].supplier), i);
            list.SetItemText(i, 1, kRows[i].amount);
            list.SetItemText(i, 2, kRows[i].hint);
            list.SetItemData(i, kRows[i].data);
            list.SetItemState(i, INDEXTOSTATEIMAGEMASK(kRows[i].image), LVIS_STATEIMAGEMASK);
        }
        driver->Pump();
        d.seen.clear();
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
        std::vector<std::string> out;
        for (int i = 0; i < dlg.list.GetItemCount(); ++i)
            out.push_back(dlg.list.GetItemText(i, 0).str());
        return out;
    }
    std::vector<UINT> Images() const
    {
        std::vector<UINT> out;
        for (int i = 0; i < dlg.list.GetItemCount(); ++i)
            out.push_back(ImageOf(dlg.list.GetItemState(i, LVIS_STATEIMAGEMASK)));
        return out;
    }
    // Focus (1) and selection (2) of every item.
    std::vector<UINT> MainStates() const
    {
        std::vector<UINT> out;
        for (int i = 0; i < dlg.list.GetItemCount(); ++i)
            out.push_back(dlg.list.GetItemState(i, kMain));
        return out;
    }
    // Gives `item` focus and selection and forgets what the parent heard.
    void Choose(int item)
    {
        dlg.list.SetItemState(item, kMain, kMain);
        driver->Pump();
        dlg.seen.clear();
    }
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
    EXPECT_EQ(Suppliers(), (std::vector<std::string>{"Müller GmbH", "Bäckerei Öztürk", "Zeta AG", "Alpha KG"}));

    // Sorted by the items' data; checks, texts and the selection go with
    // their items.
    dlg.list.SetItemState(3, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    ASSERT_TRUE(dlg.list.SortItems(ByData, 0));
    EXPECT_EQ(Suppliers(), (std::vector<std::string>{"Bäckerei Öztürk", "Zeta AG", "Müller GmbH", "Alpha KG"}));
    EXPECT_EQ(Images(), (std::vector<UINT>{1, 0, 2, 1}));
    EXPECT_EQ(dlg.list.GetItemText(2, 2).str(), "Skonto 2,00 %");
    EXPECT_EQ(Selected(), 3);

    ASSERT_TRUE(dlg.list.SortItems(ByData, 1));
    EXPECT_EQ(Suppliers(), (std::vector<std::string>{"Alpha KG", "Müller GmbH", "Zeta AG", "Bäckerei Öztürk"}));
    EXPECT_EQ(Images(), (std::vector<UINT>{1, 2, 0, 1}));
    EXPECT_EQ(Selected(), 0);
    EXPECT_EQ(dlg.list.GetItemData(3), DWORD_PTR(10));
}

#ifndef _WIN32
// Where the header's drawing differs between the arrow and none: the rows of
// the arrow from top to bottom, each its count of changed pixels.
// Only the right end of the section, where the arrow stands (the heading
// may move when it comes).
std::vector<int> ArrowRows(QHeaderView* header, int section, const QImage& without)
{
    const QImage with = header->grab().toImage();
    const int right = header->sectionViewportPosition(section) + header->sectionSize(section);
    std::vector<int> rows;
    for (int y = 0; y < with.height() && y < without.height(); ++y) {
        int changed = 0;
        for (int x = right - 24; x < right; ++x)
            changed += with.pixel(x, y) != without.pixel(x, y);
        if (changed)
            rows.push_back(changed);
    }
    return rows;
}
#endif

// The header's sort arrow is the program's to set: one column at a time, up
// for ascending, as the system's header holds it.
TEST_F(ListControl, TheSortArrowStandsWhereTheProgramPutsIt)
{
    bool ascending = false;
    EXPECT_EQ(driver->ListSortColumn(dlg.list.m_hWnd, ascending), -1);
    const struct {
        int column;
        bool ascending;
    } cases[] = {{1, true}, {1, false}, {2, true}, {0, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.column << (c.ascending ? " up" : " down"));
        dlg.list.SetSortIndicator(c.column, c.ascending);
        ascending = !c.ascending;
        EXPECT_EQ(driver->ListSortColumn(dlg.list.m_hWnd, ascending), c.column);
        EXPECT_EQ(ascending, c.ascending);
        ascending = !c.ascending;
        EXPECT_EQ(dlg.list.GetSortIndicator(&ascending), c.column);
        EXPECT_EQ(ascending, c.ascending);
    }
    // Clicks on the header leave it to the program.
    driver->ClickListHeader(dlg.list.m_hWnd, 2);
    EXPECT_EQ(dlg.list.GetSortIndicator(&ascending), 0);
    dlg.list.SetSortIndicator(-1, true);
    EXPECT_EQ(driver->ListSortColumn(dlg.list.m_hWnd, ascending), -1);
#ifndef _WIN32
    // As drawn: ascending is an arrow narrow at the top and wide at the bottom.
    QHeaderView* header =
        qobject_cast<platform::ListViewWidget*>(platform::test::WidgetOfHandle(dlg.list.m_hWnd))->header();
    const QImage without = header->grab().toImage();
    for (const bool up : {true, false}) {
        dlg.list.SetSortIndicator(0, up); // a heading on the left, away from the arrow
        const std::vector<int> rows = ArrowRows(header, 0, without);
        ASSERT_GE(rows.size(), 3u);
        EXPECT_EQ(rows.front() < rows.back(), up) << testing::PrintToString(rows);
    }
#endif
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
    ASSERT_EQ(::GetFocus(), dlg.list.m_hWnd);
    const struct {
        UINT key;
        int row;
    } moves[] = {{VK_DOWN, 1}, {VK_DOWN, 2}, {VK_UP, 1}, {VK_END, 3}, {VK_DOWN, 3}, {VK_HOME, 0}, {VK_NEXT, 3}};
    for (const auto& m : moves) {
        SCOPED_TRACE(m.key);
        driver->Key(m.key);
        EXPECT_EQ(Selected(), m.row);
        EXPECT_EQ(Focused(), m.row);
        EXPECT_EQ(dlg.list.GetNextItem(m.row, LVNI_SELECTED), -1);
    }
    EXPECT_EQ(Images(), (std::vector<UINT>{2, 1, 0, 1}));
    // Space selects the focused item as it toggles it.
    dlg.list.SetItemState(1, LVIS_FOCUSED, LVIS_FOCUSED);
    driver->Key(VK_SPACE);
    EXPECT_EQ(Selected(), 1);
    EXPECT_EQ(Images(), (std::vector<UINT>{2, 2, 0, 1}));

    driver->Key(VK_RETURN);
    EXPECT_EQ(dlg.oks, 1);
    EXPECT_EQ(::GetFocus(), dlg.list.m_hWnd);
    driver->Key(VK_TAB);
    EXPECT_EQ(::GetFocus(), dlg.GetDlgItem(IDC_NOTE)->m_hWnd);
}

// Inserts "Neu" with data 77 and the states `state` of `mask` at `at`,
// where it must land.
void InsertWith(CListCtrl& list, int at, UINT state, UINT mask)
{
    LVITEMA it{};
    it.mask = LVIF_TEXT | LVIF_STATE | LVIF_PARAM;
    it.iItem = at;
    it.pszText = const_cast<char*>("Neu");
    it.state = state;
    it.stateMask = mask;
    it.lParam = 77;
    EXPECT_EQ(list.InsertItem(it), at);
}

// What the program does to focus and selection, and what the parent hears,
// as the system's list does it: in this single-selection list one item at
// most is selected and one focused, whichever way an item gains them.
TEST_F(ListControl, InsertingAndSettingKeepOneSelectedAndOneFocused)
{
    using Events = std::vector<std::string>;
    const struct {
        const char* name;
        std::function<void(CListCtrl&)> act;
        std::optional<Events> events; // none: not compared
        std::vector<UINT> states;
    } cases[] = {
        {"inserted at the end, selected and focused",
         [](CListCtrl& l) { InsertWith(l, kRowCount, kMain, kMain); },
         Events{"changed 1 3>1", "changed 1 1>0", "changed 4 0>3", "insert 4 (77)"},
         {0, 0, 0, 0, 3}},
        {"inserted at the top, selected",
         [](CListCtrl& l) { InsertWith(l, 0, LVIS_SELECTED, kMain); },
         Events{"changed 2 3>1", "changed 0 0>2", "insert 0 (77)"},
         {2, 0, 1, 0, 0}},
        // The focus stays on its item, one place down, without a word.
        {"inserted at the top, plain",
         [](CListCtrl& l) { InsertWith(l, 0, 0, 0); },
         Events{"insert 0 (77)"},
         {0, 0, 3, 0, 0}},
        // The system's list names the item that lost the focus by its place
        // before the insertion: only the outcome is compared.
        {"inserted at the top, focused",
         [](CListCtrl& l) { InsertWith(l, 0, LVIS_FOCUSED, LVIS_FOCUSED); },
         std::nullopt,
         {1, 0, 2, 0, 0}},
        {"another selected and focused",
         [](CListCtrl& l) { l.SetItemState(3, kMain, kMain); },
         Events{"changed 1 3>1", "changed 1 1>0", "changed 3 0>3"},
         {0, 0, 0, 3}},
        {"another selected",
         [](CListCtrl& l) { l.SetItemState(2, LVIS_SELECTED, LVIS_SELECTED); },
         Events{"changed 1 3>1", "changed 2 0>2"},
         {0, 1, 2, 0}},
        // All items at once: neither the focus nor, in this list, the
        // selection can go to all; taking them away can.
        {"all selected",
         [](CListCtrl& l) { l.SetItemState(-1, LVIS_SELECTED, LVIS_SELECTED); },
         Events{},
         {0, 3, 0, 0}},
        {"all focused", [](CListCtrl& l) { l.SetItemState(-1, LVIS_FOCUSED, LVIS_FOCUSED); }, Events{}, {0, 3, 0, 0}},
        {"none selected or focused",
         [](CListCtrl& l) { l.SetItemState(-1, 0, kMain); },
         Events{"changed 1 3>0"},
         {0, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Fill(dlg);
        Choose(1);
        c.act(dlg.list);
        driver->Pump();
        if (c.events) {
            EXPECT_EQ(dlg.MainEvents(), *c.events);
        }
        EXPECT_EQ(MainStates(), c.states);
        EXPECT_LE(dlg.list.GetSelectedCount(), 1);
    }
}

// The user's click and key take focus and selection the same way.
TEST_F(ListControl, ClicksAndKeysMoveFocusAndSelectionLikeTheProgram)
{
    Choose(1);
    driver->ClickListItem(dlg.list.m_hWnd, 2, 1);
    EXPECT_EQ(dlg.MainEvents(), (std::vector<std::string>{"changed 1 3>1", "changed 1 1>0", "changed 2 0>3"}));
    dlg.seen.clear();
    driver->Key(VK_DOWN);
    EXPECT_EQ(dlg.MainEvents(), (std::vector<std::string>{"changed 2 3>1", "changed 2 1>0", "changed 3 0>3"}));
    EXPECT_EQ(MainStates(), (std::vector<UINT>{0, 0, 0, 3}));
}

// A deleted item loses focus and selection first; its focus passes to the
// item that takes its place, quietly, as on the system's list.
TEST_F(ListControl, DeletingAnItemNotifiesAndPassesItsFocusOn)
{
    const struct {
        int chosen; // selected and focused before
        int deleted;
        BOOL result;
        std::vector<std::string> events;
        std::vector<UINT> states;
    } cases[] = {
        {1, 1, TRUE, {"changed 1 3>0", "delete 1 (10) of 4"}, {0, 1, 0}},
        {3, 3, TRUE, {"changed 3 3>0", "delete 3 (40) of 4"}, {0, 0, 1}},
        {1, 0, TRUE, {"delete 0 (30) of 4"}, {3, 0, 0}},
        {1, 3, TRUE, {"delete 3 (40) of 4"}, {0, 3, 0}},
        {1, kRowCount, FALSE, {}, {0, 3, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "chosen " << c.chosen << ", deleted " << c.deleted);
        Fill(dlg);
        Choose(c.chosen);
        EXPECT_EQ(dlg.list.DeleteItem(c.deleted), c.result);
        driver->Pump();
        EXPECT_EQ(dlg.MainEvents(), c.events);
        EXPECT_EQ(MainStates(), c.states);
    }
}

// LVN_DELETEALLITEMS comes first; a parent that answers TRUE hears of no
// item alone. The list's end deletes its items the same way.
TEST_F(ListControl, DeletingAllItemsNotifiesOnceOrForEachAsTheParentAnswers)
{
    const std::vector<std::string> each{"delete all", "delete 3 (40) of 4", "delete 2 (20) of 3", "delete 1 (10) of 2",
                                        "delete 0 (30) of 1"};
    const struct {
        const char* name;
        LRESULT answer;
        bool close; // the dialog closed instead
        std::vector<std::string> events;
    } cases[] = {
        {"answered FALSE", FALSE, false, each},
        {"answered TRUE", TRUE, false, {"delete all"}},
        {"the dialog closed", FALSE, true, each},
        {"the dialog closed, answered TRUE", TRUE, true, {"delete all"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ListDialog other; // closed in its case
        ListDialog& d = c.close ? other : dlg;
        if (c.close) {
            ASSERT_TRUE(other.Create());
            driver->Activate(other.m_hWnd);
        }
        Fill(d);
        d.list.SetItemState(1, kMain, kMain);
        d.seen.clear();
        d.deleteAllAnswer = c.answer;
        if (c.close) {
            d.DestroyWindow();
        } else {
            EXPECT_TRUE(d.list.DeleteAllItems());
            EXPECT_EQ(d.list.GetItemCount(), 0);
        }
        driver->Pump();
        EXPECT_EQ(d.MainEvents(), c.events);
    }
    driver->Activate(dlg.m_hWnd);
    dlg.seen.clear();
    EXPECT_TRUE(dlg.list.DeleteAllItems());
    EXPECT_EQ(dlg.MainEvents(), (std::vector<std::string>{"delete all"}));
}

// The answers that say "none" or "failed" where an index could be read:
// nothing found, no item hit, a message the list does not know.
TEST_F(ListControl, MessagesThatFindNothingAnswerMinusOneNeverItemZero)
{
    struct HitTest { // LVHITTESTINFO
        POINT pt;
        UINT flags;
        int iItem;
        int iSubItem;
        int iGroup;
    } offItems{{5000, 5000}, 0, 0, 0, 0};
    struct Find { // LVFINDINFOA
        UINT flags;
        const char* psz;
        LPARAM lParam;
        POINT pt;
        UINT vkDirection;
    } missing{0x0002 /* LVFI_STRING */, "Nicht da", 0, {0, 0}, 0};
    CListCtrl& list = dlg.list;
    EXPECT_EQ(list.SendMessage(LVM_HITTEST, 0, LPARAM(&offItems)), -1);
    EXPECT_EQ(list.SendMessage(LVM_SUBITEMHITTEST, 0, LPARAM(&offItems)), -1);
    EXPECT_EQ(list.SendMessage(LVM_FINDITEMA, WPARAM(-1), LPARAM(&missing)), -1);
    EXPECT_EQ(list.GetNextItem(-1, LVNI_SELECTED), -1);
    // Past the list's messages, and outside their range.
    EXPECT_EQ(list.SendMessage(LVM_FIRST + 0xFF, 0, 0), 0);
    EXPECT_EQ(list.SendMessage(WM_USER + 77, 0, 0), 0);
    EXPECT_EQ(list.GetItemCount(), kRowCount);
}

#ifndef _WIN32
// A parent that refuses to let an item's selection go keeps it the only
// one: the item chosen gets the focus alone. (The system's list under Wine
// selects both.)
TEST_F(ListControl, ARefusedLossOfSelectionKeepsTheLinuxListsOnlyOne)
{
    Choose(1);
    dlg.refuse = [](const NMLISTVIEW& nm) { return (nm.uOldState & LVIS_SELECTED) && !(nm.uNewState & LVIS_SELECTED); };
    dlg.list.SetItemState(3, kMain, kMain);
    EXPECT_EQ(dlg.MainEvents(), (std::vector<std::string>{"changed 1 3>2", "changed 3 0>1"}));
    EXPECT_EQ(MainStates(), (std::vector<UINT>{0, 2, 0, 1}));
    driver->ClickListItem(dlg.list.m_hWnd, 2, 1);
    EXPECT_EQ(MainStates(), (std::vector<UINT>{0, 2, 1, 0}));
}

// The system list's messages the Linux list does not support answer their
// failure and change nothing.
TEST_F(ListControl, TheLinuxListAnswersWhatItDoesNotSupportWithItsFailure)
{
    Choose(1);
    LVITEMA item{};
    item.mask = LVIF_TEXT;
    item.pszText = const_cast<char*>("x");
    LVCOLUMNA column{};
    RECT rect{LVIR_BOUNDS, 0, 0, 0};
    const struct {
        UINT message;
        WPARAM wParam;
        LPARAM lParam;
        LRESULT answer;
    } cases[] = {
        {LVM_INSERTITEMW, 0, LPARAM(&item), -1},
        {LVM_INSERTCOLUMNW, 0, LPARAM(&column), -1},
        {LVM_FINDITEMA, WPARAM(-1), LPARAM(&item), -1},
        {LVM_HITTEST, 0, LPARAM(&rect), -1},
        {LVM_GETSELECTIONMARK, 0, 0, -1},
        {LVM_GETNEXTITEM, WPARAM(-1), 0x0200 /* LVNI_BELOW */, -1},
        {LVM_GETNEXTITEM, WPARAM(-1), LVNI_SELECTED | 0x0004 /* LVNI_CUT */, -1},
        {LVM_SETITEMW, 0, LPARAM(&item), FALSE},
        {LVM_SETBKCOLOR, 0, 0, FALSE},
        {LVM_GETITEMRECT, 1, LPARAM(&rect), FALSE},
        {LVM_SETITEMCOUNT, 100, 0, FALSE},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message - LVM_FIRST);
        EXPECT_EQ(dlg.list.SendMessage(c.message, c.wParam, c.lParam), c.answer);
    }
    EXPECT_EQ(Suppliers(), (std::vector<std::string>{"Müller GmbH", "Bäckerei Öztürk", "Zeta AG", "Alpha KG"}));
    EXPECT_EQ(MainStates(), (std::vector<UINT>{0, 3, 0, 0}));
    EXPECT_TRUE(dlg.seen.empty());
}
#endif

#ifndef _WIN32
// The model behind the Linux list, as the view and the accessibility layer
// read it: checks only where a row has a check box, rows without one shown
// disabled, a toggle through the model that the parent may refuse, and one
// row's update for one row's change.
TEST_F(ListControl, TheLinuxModelShowsTheListAndUpdatesOneRowPerChange)
{
    auto* view = qobject_cast<platform::ListViewWidget*>(platform::test::WidgetOfHandle(dlg.list.m_hWnd));
    ASSERT_NE(view, nullptr);
    QAbstractItemModel* model = view->Model();
    ASSERT_EQ(model->rowCount(), kRowCount);
    ASSERT_EQ(model->columnCount(), 3);
    EXPECT_EQ(model->headerData(1, Qt::Horizontal).toString(), "Betrag");
    EXPECT_EQ(model->index(1, 0).data().toString(), QString::fromUtf8("Bäckerei Öztürk"));
    EXPECT_EQ(model->index(1, 2).data().toString(), QString::fromUtf8("fällig"));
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
        EXPECT_EQ(first.data(Qt::CheckStateRole).isValid(), r.check.isValid());
        if (r.check.isValid()) {
            EXPECT_EQ(first.data(Qt::CheckStateRole).toInt(), r.check.toInt());
        }
        EXPECT_EQ(bool(first.flags() & Qt::ItemIsUserCheckable), r.check.isValid());
        EXPECT_FALSE(model->index(r.row, 1).data(Qt::CheckStateRole).isValid());
        EXPECT_EQ(model->index(r.row, 1).data(platform::kListRowDisabledRole).toBool(), r.disabled);
        EXPECT_EQ(model->index(r.row, 1).data(Qt::ForegroundRole).isValid(), r.disabled);
        EXPECT_TRUE(first.flags() & Qt::ItemIsSelectable);
    }

    QSignalSpy resets(model, &QAbstractItemModel::modelReset);
    QSignalSpy layouts(model, &QAbstractItemModel::layoutChanged);
    QSignalSpy changes(model, &QAbstractItemModel::dataChanged);
    EXPECT_TRUE(model->setData(model->index(3, 0), int(Qt::Checked), Qt::CheckStateRole));
    EXPECT_TRUE(dlg.list.GetCheck(3));
    EXPECT_EQ(dlg.CheckChanges(), (std::vector<std::string>{"changing 3 1>2", "changed 3 1>2"}));
    ASSERT_EQ(changes.size(), 1);
    EXPECT_EQ(changes[0][0].value<QModelIndex>().row(), 3);
    EXPECT_EQ(changes[0][1].value<QModelIndex>().row(), 3);
    EXPECT_EQ(resets.size() + layouts.size(), 0);

    dlg.refuse = [](const NMLISTVIEW&) { return true; };
    EXPECT_FALSE(model->setData(model->index(3, 0), int(Qt::Unchecked), Qt::CheckStateRole));
    EXPECT_FALSE(model->setData(model->index(2, 0), int(Qt::Checked), Qt::CheckStateRole));
    EXPECT_EQ(Images(), (std::vector<UINT>{2, 1, 0, 2}));

    // The view's selection follows the list's.
    dlg.refuse = nullptr;
    dlg.list.SetItemState(1, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    EXPECT_TRUE(view->selectionModel()->isRowSelected(1, QModelIndex()));
    EXPECT_EQ(view->currentIndex().row(), 1);
    dlg.list.SetItemState(1, 0, LVIS_SELECTED);
    EXPECT_FALSE(view->selectionModel()->isRowSelected(1, QModelIndex()));
    // Also where the list moves them itself: an inserted item takes the
    // selection, a deleted one passes its focus on.
    InsertWith(dlg.list, 0, LVIS_SELECTED, LVIS_SELECTED);
    dlg.list.SetItemState(3, kMain, kMain);
    EXPECT_EQ(view->selectionModel()->selectedRows().size(), 1);
    EXPECT_TRUE(view->selectionModel()->isRowSelected(3, QModelIndex()));
    dlg.list.DeleteItem(3);
    EXPECT_EQ(view->currentIndex().row(), 3);
    EXPECT_TRUE(view->selectionModel()->selectedRows().isEmpty());
}
#endif

} // namespace
