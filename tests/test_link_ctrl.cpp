// The link control on a real dialog: the notifications each mouse and key
// sequence sends, what opens, the colours and underline of every state read
// from painted pixels, hover and leave, the tooltip text, the modifier bits
// and the accessible name. The widgets are driven with QTest.
#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QTest>

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "linkctrl/prax_link_ctrl.h"
#include "platform/dialog.h"
#include "support/layer_test.h"
#include "support/opened_urls.h"
#include "support/qt_test.h"
#include "platform/ole.h"
#include "platform/resources.h"

namespace
{

// Checks the link control from outside: by the notifications it sends to its parent, the addresses
// it opens and the pixels it paints. LinkFixture opens a LinkHost dialog whose template button is
// bound to the link, finds points on and off the text and replaces the drag service with a
// counter. The tests send mouse and key events to the link's widget while LinkHost records the
// notifications and vetoes chosen ones. Event sequences and painted states are tables whose rows
// each get a fresh fixture, because focus, visited state and held buttons would otherwise carry
// over.
constexpr int kTemplateId = 9501;
constexpr int kEditId = 1014;
constexpr int kLinkId = 1000;
constexpr int kSecondLinkId = 1003;
constexpr const char* kUrl = "https://www.example.org/seite?a=1&b=2";

// The table is a function-local static, so the pointer handed to RegisterResources stays valid
// after the fixture that registered it is gone. Only the edit has WS_TABSTOP, so it takes the
// first focus and the link starts without it. The link is an ordinary push button here and becomes
// a link when LinkHost binds it.
const platform::ResourceTable& TestResources()
{
    static const platform::ResourceTable table{
        {},
        {platform::DialogTemplate{kTemplateId,
                                  "Verweise",
                                  0,
                                  0,
                                  220,
                                  70,
                                  WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME,
                                  0,
                                  "MS Sans Serif",
                                  8,
                                  {
                                      {kEditId, "Edit", "", 10, 45, 60, 12, WS_VISIBLE | WS_BORDER | WS_TABSTOP, 0},
                                      {kLinkId, "Button", "Button1", 10, 10, 100, 14, WS_VISIBLE | BS_PUSHBUTTON, 0},
                                  },
                                  {},
                                  {}}},
        {}};
    return table;
}

// A copy of one notification. The structure behind lParam belongs to the sender and may be gone
// after the message, so the fields are copied and no pointer is kept.
struct Note {
    int code;
    // The value as the link sent it, before a veto overwrites it.
    int value;
    UINT keyState;
    POINT pt;
    HWND from;
    UINT_PTR id;
};

// A dialog holding one link bound to 1000; it records every notification
// and vetoes the codes it is told to.
class LinkHost : public CDialog
{
public:
    LinkHost() : CDialog(kTemplateId) {}
    // Takes WM_NOTIFY completely, so the base class does not see it, but only counts the links'
    // WM_COMMAND and passes it on.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_NOTIFY) {
            auto* nm = reinterpret_cast<NMPRAXLINK*>(lParam);
            // Recorded before the veto below, so a vetoed notification still appears with its
            // original value.
            notes.push_back({nm->hdr.code, nm->value, nm->keyState, nm->pt, nm->hdr.hwndFrom, nm->hdr.idFrom});
            // The veto travels back in the structure, not in the return value: the link reads
            // value again after the message and holds back its action on 0.
            if (vetoes.count(nm->hdr.code))
                nm->value = 0;
            return 0;
        }
        if (message == WM_COMMAND && (LOWORD(wParam) == kLinkId || LOWORD(wParam) == kSecondLinkId))
            ++linkCommands;
        return CDialog::WindowProc(message, wParam, lParam);
    }
    std::vector<int> Codes() const
    {
        std::vector<int> codes;
        for (const Note& n : notes)
            codes.push_back(n.code);
        return codes;
    }

    CPraxLinkCtrl m_link;
    std::vector<Note> notes;
    // Notification codes to refuse. Empty by default, which lets everything through; tests fill it
    // after Start.
    std::set<int> vetoes;
    int linkCommands = 0; // the button underneath must never report a click

protected:
    // The binding takes place while the dialog is being created. Before Create, m_link has no
    // window, and what is set on it is kept until then.
    void DoDataExchange(CDataExchange* dx) override { DDX_Control(dx, kLinkId, m_link); }
};

// Keeps handling events while it polls, so timers for hover and leave can fire. Returns false when
// the time runs out, which the caller has to check.
template <class Pred> [[nodiscard]] bool WaitFor(Pred done, int ms = 3000)
{
    return QTest::qWaitFor(done, ms);
}

// A plain class and not a googletest fixture, so that a test can build one per table row or
// several in turn. The constructor prepares the surroundings; Start opens the dialog, and tests
// that need settings made before the window exists create the host themselves instead.
class LinkFixture
{
public:
    LinkFixture()
    {
        platform::RegisterResources(&TestResources());
        QCursor::setPos(QPoint(4000, 4000)); // the pointer starts away from every window
        QApplication::processEvents();
        // No test may start the toolkit's drag loop.
        m_oldDrag = platform::SetDragService([this](const platform::DragRequest&) {
            // Answers at once with "nothing dropped", so a drag that starts by mistake shows up in
            // the count and does not block the test.
            ++drags;
            return DROPEFFECT_NONE;
        });
    }
    ~LinkFixture()
    {
        // The dialog goes first, while the drag service and the list of opened addresses still
        // exist. The service must then be put back, because the replacement refers to this object.
        host.reset();
        platform::SetDragService(std::move(m_oldDrag));
        // QTest remembers held buttons in a global. A case that ends with a button down would
        // otherwise make the moves of the next one look like drags.
        QTestPrivate::qtestMouseButtons = Qt::NoButton;
        QCursor::setPos(QPoint(4000, 4000));
        QApplication::processEvents();
    }

    // Opens the dialog with a configured link (a null URL is never set),
    // focus on the edit, and the link painted once so its text rectangle is
    // known.
    void Start(const char* text = "Verweis", const char* url = kUrl, const char* tip = "Tipp")
    {
        host = std::make_unique<LinkHost>();
        ASSERT_TRUE(host->Create());
        // Set after Create, so here the setters work on a live window. The tooltip test covers the
        // other order.
        host->m_link.SetLinkText(text);
        if (url)
            host->m_link.SetURL(url);
        host->m_link.SetToolTipText(tip);
        dialog = platform::test::WidgetOfHandle(host->m_hWnd);
        link = platform::test::WidgetOfHandle(host->m_link.m_hWnd);
        ASSERT_TRUE(dialog && link);
        ASSERT_TRUE(QTest::qWaitForWindowActive(dialog));
        // Painting is what determines the text rectangle, so this has to come before the points
        // are derived from it.
        link->repaint();
        const CRect& rc = host->m_link.GetTextRect();
        onText = QPoint(rc.left + 3, (rc.top + rc.bottom) / 2);
        // Close to the lower right corner, inside the control but beyond the text. The check that
        // follows fails if a link text is long enough to reach it.
        offText = QPoint(link->width() - 3, link->height() - 2);
        ASSERT_FALSE(rc.PtInRect(CPoint(offText.x(), offText.y())));
        outside = QPoint(link->width() + 30, link->height() + 30);
        // Drops what opening and activating the dialog may have sent, so that a test sees only its
        // own events.
        host->notes.clear();
    }

    void Press(Qt::MouseButton b, QPoint p) { QTest::mousePress(link, b, {}, p); }
    void Release(Qt::MouseButton b, QPoint p) { QTest::mouseRelease(link, b, {}, p); }
    void Click(Qt::MouseButton b, QPoint p) { QTest::mouseClick(link, b, {}, p); }
    // Callers put a click before it and a release after it, which gives the order of a real double
    // click: press, release, double click, release.
    void DoubleClick(Qt::MouseButton b, QPoint p) { QTest::mouseDClick(link, b, {}, p); }
    // With a button held the move goes to the link (it has the capture);
    // without one the pointer itself moves.
    void Move(QPoint p) { QTest::mouseMove(link, p); }
    // Moves over the dialog itself, near its lower right corner, so the link gets a leave and the
    // pointer stays in the window.
    void MovePointerAway() { QTest::mouseMove(dialog, QPoint(dialog->width() - 5, dialog->height() - 5)); }

    std::unique_ptr<LinkHost> host;
    QWidget* dialog = nullptr;
    QWidget* link = nullptr;
    QPoint onText, offText, outside;
    OpenedUrls opened;
    int drags = 0;

private:
    platform::DragService m_oldDrag;
};

// ---------------------------------------------------------------------------
// Notification sequences of the mouse buttons and keys

struct SequenceCase {
    const char* name;
    // Runs on a started fixture, with the focus still on the edit.
    std::function<void(LinkFixture&)> act;
    std::vector<int> codes;
    // How often the address must have been opened, which can differ from the number of
    // PLN_NAVIGATE codes when one is vetoed.
    int opens;
    std::set<int> vetoes = {};
};

// The codes are compared whole and in order. NM_SETFOCUS comes first wherever the link is pressed
// or given the focus, because the focus starts on the edit. PLN_MOUSEENTER appears only in rows
// with a move, since a click alone does not count as entering.
const SequenceCase kSequences[] = {
    {"LeftClickOnTheText", [](LinkFixture& f) { f.Click(Qt::LeftButton, f.onText); }, {NM_SETFOCUS, PLN_NAVIGATE}, 1},
    {"LeftClickOffTheTextInsideTheControl",
     [](LinkFixture& f) { f.Click(Qt::LeftButton, f.offText); },
     {NM_SETFOCUS, PLN_NAVIGATE},
     1},
    {"PressMoveOffReleaseOutside",
     [](LinkFixture& f) {
         // The first move counts as an entry even though its point lies outside, because the held
         // button sends it to the link. Releasing outside cancels the click.
         f.Press(Qt::LeftButton, f.offText);
         f.Move(f.outside);
         f.Release(Qt::LeftButton, f.outside);
     },
     {NM_SETFOCUS, PLN_MOUSEENTER},
     0},
    {"PressMoveOffAndBackReleaseInside",
     [](LinkFixture& f) {
         // Leaving with the button held does not cancel for good: coming back before the release
         // restores the click, without a second enter.
         f.Press(Qt::LeftButton, f.offText);
         f.Move(f.outside);
         f.Move(f.offText);
         f.Release(Qt::LeftButton, f.offText);
     },
     {NM_SETFOCUS, PLN_MOUSEENTER, PLN_NAVIGATE},
     1},
    {"PressOffTheTextAndMoveFarStartsNoDrag",
     [](LinkFixture& f) {
         // The distance to the text is far enough for a drag, but only a press on the text may
         // start one, so this remains a click.
         f.Press(Qt::LeftButton, f.offText);
         f.Move(f.onText);
         f.Release(Qt::LeftButton, f.onText);
     },
     {NM_SETFOCUS, PLN_MOUSEENTER, PLN_NAVIGATE},
     1},
    {"MoveBelowTheDragDistanceStartsNoDrag",
     [](LinkFixture& f) {
         // One pixel short of the system's drag distance: with a distance of 4 the pointer moves
         // 3, and the release is still a click.
         const int d = GetSystemMetrics(SM_CXDRAG) - 1;
         f.Press(Qt::LeftButton, f.onText);
         f.Move(f.onText + QPoint(d, 0));
         f.Release(Qt::LeftButton, f.onText + QPoint(d, 0));
     },
     {NM_SETFOCUS, PLN_MOUSEENTER, PLN_NAVIGATE},
     1},
    {"DoubleClickOpensOnce",
     [](LinkFixture& f) {
         // The first click opens the address. The second press arrives as a double click, and its
         // release must not open it again.
         f.Click(Qt::LeftButton, f.onText);
         f.DoubleClick(Qt::LeftButton, f.onText);
         f.Release(Qt::LeftButton, f.onText);
     },
     {NM_SETFOCUS, PLN_NAVIGATE, NM_DBLCLK},
     1},
    {"RightClickOnTheText", [](LinkFixture& f) { f.Click(Qt::RightButton, f.onText); }, {NM_SETFOCUS, NM_RCLICK}, 0},
    {"RightReleaseOutsideStillClicks",
     [](LinkFixture& f) {
         // Unlike the left button, the right one reports its click wherever the release happens.
         f.Press(Qt::RightButton, f.offText);
         f.Release(Qt::RightButton, f.outside);
     },
     {NM_SETFOCUS, NM_RCLICK},
     0},
    {"RightDoubleClickThenItsReleaseSendsNothing",
     [](LinkFixture& f) {
         // The release after the double click is swallowed. The last click proves that only this
         // one release is swallowed and later clicks are reported again.
         f.Click(Qt::RightButton, f.onText);
         f.DoubleClick(Qt::RightButton, f.onText);
         f.Release(Qt::RightButton, f.onText);
         f.Click(Qt::RightButton, f.onText);
     },
     {NM_SETFOCUS, NM_RCLICK, NM_RDBLCLK, NM_RCLICK},
     0},
    {"RightClickOnTheTextThenMovingWithoutButtonsStartsNoDrag",
     [](LinkFixture& f) {
         // Once the button is up, the remembered press must be gone, or this move would begin a
         // right drag.
         f.Click(Qt::RightButton, f.onText);
         f.Move(f.offText);
     },
     {NM_SETFOCUS, NM_RCLICK, PLN_MOUSEENTER},
     0},
    {"MiddleClick", [](LinkFixture& f) { f.Click(Qt::MiddleButton, f.offText); }, {NM_SETFOCUS, PLN_MCLICK}, 0},
    {"MiddleDoubleClickThenItsReleaseSendsNothing",
     [](LinkFixture& f) {
         f.Click(Qt::MiddleButton, f.onText);
         f.DoubleClick(Qt::MiddleButton, f.onText);
         f.Release(Qt::MiddleButton, f.onText);
         f.Click(Qt::MiddleButton, f.onText);
     },
     {NM_SETFOCUS, PLN_MCLICK, PLN_MDBLCLK, PLN_MCLICK},
     0},
    {"EnterWithTheFocusOpens",
     [](LinkFixture& f) {
         // Enter works only with the focus; the row after this one sends the same key without it
         // and expects nothing.
         f.host->m_link.SetFocus();
         QTest::keyClick(f.link, Qt::Key_Return);
     },
     {NM_SETFOCUS, PLN_NAVIGATE},
     1},
    {"EnterWithoutTheFocusDoesNothing",
     [](LinkFixture& f) { f.host->m_link.SendMessage(WM_KEYDOWN, VK_RETURN, 0); },
     {},
     0},
    {"SpaceWithTheFocusDoesNothing",
     [](LinkFixture& f) {
         // Space presses an ordinary push button. The link is built on one and has to suppress
         // that.
         f.host->m_link.SetFocus();
         QTest::keyClick(f.link, Qt::Key_Space);
     },
     {NM_SETFOCUS},
     0},
    {"FocusMovingOnAfterAClick",
     [](LinkFixture& f) {
         f.Click(Qt::LeftButton, f.onText);
         f.host->GetDlgItem(kEditId)->SetFocus();
     },
     {NM_SETFOCUS, PLN_NAVIGATE, NM_KILLFOCUS},
     1},
    {"VetoedNavigationOpensNothing",
     [](LinkFixture& f) { f.Click(Qt::LeftButton, f.onText); },
     {NM_SETFOCUS, PLN_NAVIGATE},
     0,
     {PLN_NAVIGATE}},
    {"VetoedDragLeavesTheClickToOpen",
     [](LinkFixture& f) {
         // Two pixels past the drag distance. The drag is offered once and refused; the second
         // move must not offer it again, and the release then counts as a normal click.
         const QPoint far = f.onText + QPoint(GetSystemMetrics(SM_CXDRAG) + 2, 0);
         f.Press(Qt::LeftButton, f.onText);
         f.Move(far);
         f.Move(far + QPoint(5, 0));
         f.Release(Qt::LeftButton, far);
     },
     {NM_SETFOCUS, PLN_MOUSEENTER, PLN_BEGINDRAG, PLN_NAVIGATE},
     1,
     {PLN_BEGINDRAG}},
    {"VetoedRightDrag",
     [](LinkFixture& f) {
         // Exactly the drag distance is already enough, here measured downwards. After the veto
         // the release still reports a right click.
         f.Press(Qt::RightButton, f.onText);
         f.Move(f.onText + QPoint(0, GetSystemMetrics(SM_CYDRAG)));
         f.Release(Qt::RightButton, f.onText);
     },
     {NM_SETFOCUS, PLN_MOUSEENTER, PLN_BEGINRDRAG, NM_RCLICK},
     0,
     {PLN_BEGINRDRAG}},
};

// googletest finds this overload by the argument's type and prints the name in place of the raw
// bytes of the structure.
void PrintTo(const SequenceCase& c, std::ostream* os)
{
    *os << c.name;
}

class LinkSequence : public ::testing::TestWithParam<SequenceCase>
{
};

TEST_P(LinkSequence, SendsItsNotificationsAndOpensAsOften)
{
    const SequenceCase& c = GetParam();
    LinkFixture f;
    f.Start();
    f.host->vetoes = c.vetoes;
    c.act(f);
    EXPECT_EQ(f.host->Codes(), c.codes);
    // Builds a list of c.opens copies of the address: an empty list for 0, one entry for 1.
    EXPECT_EQ(f.opened.urls, std::vector<std::string>(std::size_t(c.opens), kUrl));
    EXPECT_EQ(f.drags, 0);
    EXPECT_EQ(f.host->linkCommands, 0);
    for (const Note& n : f.host->notes) {
        EXPECT_EQ(n.from, f.host->m_link.m_hWnd);
        EXPECT_EQ(n.id, UINT_PTR(kLinkId));
        // Only these three codes can be vetoed, and they are sent with 1. LinkHost records the
        // value before vetoing, so 1 is also right in the vetoed rows.
        const bool vetoable = n.code == PLN_NAVIGATE || n.code == PLN_BEGINDRAG || n.code == PLN_BEGINRDRAG;
        EXPECT_EQ(n.value, vetoable ? 1 : 0) << n.code;
    }
}

// The case name becomes part of the test name, so it may hold only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Link, LinkSequence, ::testing::ValuesIn(kSequences),
                         [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------
// Target, position and modifier keys

TEST(LinkTarget, AnEmptyUrlOpensTheLinkTextAndANeverSetUrlOpensNothing)
{
    {
        // In its own block, so that this dialog is closed and the drag service put back before the
        // second fixture is built.
        LinkFixture f;
        f.Start("www.example.org", "");
        f.Click(Qt::LeftButton, f.onText);
        EXPECT_EQ(f.opened.urls, std::vector<std::string>{"http://www.example.org"});
    }
    LinkFixture f;
    // With a null address Start leaves SetURL out. The notification is still sent, but the link
    // text does not step in as it does for an empty address.
    f.Start("www.example.org", nullptr);
    f.Click(Qt::LeftButton, f.onText);
    EXPECT_EQ(f.host->Codes(), (std::vector<int>{NM_SETFOCUS, PLN_NAVIGATE}));
    EXPECT_TRUE(f.opened.urls.empty());
}

TEST(LinkTarget, ARefusedAddressStaysSilent)
{
    LinkFixture f;
    f.Start("Programm", "/usr/bin/xterm");
    f.Click(Qt::LeftButton, f.onText);
    EXPECT_EQ(f.host->Codes(), (std::vector<int>{NM_SETFOCUS, PLN_NAVIGATE}));
    EXPECT_TRUE(f.opened.urls.empty());
    // The refusal must not show a message box either.
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

// Builds the event by hand because the native scan code is needed to tell left from right. The
// modifier field stays empty, so the link has to learn the state from the key events themselves.
void SendKey(QWidget* w, QEvent::Type type, Qt::Key key, quint32 scanCode)
{
    QKeyEvent ev(type, key, Qt::NoModifier, scanCode, 0, 0);
    QApplication::sendEvent(w, &ev);
}

TEST(LinkModifiers, EveryNotificationCarriesTheKeysAndTheScreenPosition)
{
    struct Key {
        Qt::Key key;
        quint32 scanCode; // X11 key code: tells left from right
    };
    const Key lCtrl{Qt::Key_Control, 37}, rCtrl{Qt::Key_Control, 105}, lShift{Qt::Key_Shift, 50},
        rShift{Qt::Key_Shift, 62}, lAlt{Qt::Key_Alt, 64}, rAlt{Qt::Key_AltGr, 108};
    const struct {
        const char* name;
        std::vector<Key> held;
        // Each key sets its own bit and the bit shared by both sides. All six keys give 6 + 3 = 9
        // bits, which is 0x1FF.
        UINT keyState;
    } cases[] = {
        {"none", {}, 0},
        {"left Ctrl", {lCtrl}, PLK_LCONTROL | PLK_CONTROL},
        {"right Ctrl", {rCtrl}, PLK_RCONTROL | PLK_CONTROL},
        {"left Shift", {lShift}, PLK_LSHIFT | PLK_SHIFT},
        {"right Shift", {rShift}, PLK_RSHIFT | PLK_SHIFT},
        {"left Alt", {lAlt}, PLK_LMENU | PLK_MENU},
        {"right Alt", {rAlt}, PLK_RMENU | PLK_MENU},
        {"all six", {lCtrl, rCtrl, lShift, rShift, lAlt, rAlt}, 0x1FF},
    };
    LinkFixture f;
    f.Start();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (const Key& k : c.held)
            SendKey(f.link, QEvent::KeyPress, k.key, k.scanCode);
        // Cleared after the key presses, so that only the click's notifications remain.
        f.host->notes.clear();
        const QPoint at = f.onText + QPoint(1, 0);
        f.Click(Qt::LeftButton, at);
        // One fixture serves all rows, so the keys must be released before the next row, or their
        // bits would add up.
        for (const Key& k : c.held)
            SendKey(f.link, QEvent::KeyRelease, k.key, k.scanCode);
        ASSERT_FALSE(f.host->notes.empty());
        const Note& n = f.host->notes.back();
        EXPECT_EQ(n.code, PLN_NAVIGATE);
        EXPECT_EQ(n.keyState, c.keyState);
        // The click is given in link coordinates while the notification carries screen
        // coordinates, hence the conversion.
        const QPoint global = f.link->mapToGlobal(at);
        EXPECT_EQ(n.pt.x, global.x());
        EXPECT_EQ(n.pt.y, global.y());
    }
}

// ---------------------------------------------------------------------------
// Hover, leave, cursor, tooltip, disabled

TEST(LinkHover, EnterHoverLeaveOncePerEntryWithHandCursorAndTooltip)
{
    LinkFixture f;
    f.Start();
    f.Move(f.onText);
    EXPECT_EQ(f.host->Codes(), std::vector<int>{PLN_MOUSEENTER});
    EXPECT_EQ(f.link->cursor().shape(), Qt::PointingHandCursor);
    f.Move(f.onText + QPoint(1, 0)); // still inside: no second entry
    // The hover notification comes from a timer after the pointer has rested, so it has to be
    // waited for.
    ASSERT_TRUE(WaitFor([&] { return f.host->notes.size() >= 2; }));
    ASSERT_TRUE(WaitFor([&] { return f.host->m_link.GetToolTip().IsTipShown(); }));
    EXPECT_EQ(f.host->m_link.GetToolTip().ShownText(), "Tipp");
    f.MovePointerAway();
    ASSERT_TRUE(WaitFor([&] { return f.host->notes.size() >= 3; }));
    EXPECT_EQ(f.host->Codes(), (std::vector<int>{PLN_MOUSEENTER, PLN_MOUSEHOVER, PLN_MOUSELEAVE}));

    // Coming back is a new entry.
    f.Move(f.offText);
    EXPECT_EQ(f.host->Codes().back(), PLN_MOUSEENTER);
}

TEST(LinkHover, ADisabledLinkIgnoresTheMouseAndShowsNoTooltip)
{
    LinkFixture f;
    f.Start();
    f.host->m_link.EnableWindow(FALSE);
    EXPECT_TRUE(f.host->m_link.GetStyle() & WS_DISABLED);
    f.Move(f.onText);
    f.Click(Qt::LeftButton, f.onText);
    f.Click(Qt::RightButton, f.onText);
    // Delivers anything the ignored events might have queued before the checks look for it.
    QCoreApplication::processEvents();
    // Nothing is armed that could bring a hover or a tooltip later: the link
    // asks for hover tracking only with its enter notification, and the
    // tooltip has no delay timer running.
    ASSERT_NE(f.host->m_link.GetToolTip().m_hWnd, nullptr);
    EXPECT_TRUE(platform::test::PendingTimers(f.host->m_link.GetToolTip().m_hWnd).empty());
    EXPECT_TRUE(f.host->notes.empty());
    EXPECT_FALSE(f.host->m_link.GetToolTip().IsTipShown());
    EXPECT_TRUE(f.opened.urls.empty());
    EXPECT_EQ(f.host->linkCommands, 0);
}

TEST(LinkToolTip, TextChosenAtCreationChangedOnlyBySetToolTipText)
{
    // A null url means that SetURL is not called, while a null tip or text is passed to its
    // setter. An empty tip counts as none, so the second row falls through to the address.
    const struct {
        const char* name;
        const char* tip;
        const char* url;
        const char* text;
        const char* expected;
    } cases[] = {
        {"tooltip text first", "Tipp", "https://a.example/", "Text", "Tipp"},
        {"then the URL", "", "https://a.example/", "Text", "https://a.example/"},
        {"then the link text", nullptr, nullptr, "Text", "Text"},
        {"all empty", nullptr, nullptr, nullptr, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LinkFixture f;
        f.host = std::make_unique<LinkHost>();
        CPraxLinkCtrl& link = f.host->m_link;
        link.SetToolTipText(c.tip); // before the window exists: stored only
        if (c.url)
            link.SetURL(c.url);
        link.SetLinkText(c.text);
        ASSERT_TRUE(f.host->Create());
        EXPECT_EQ(link.GetToolTip().GetToolText(&link, 1), c.expected);

        // The choice is made once, when the window is created. Later changes to address or text
        // leave the tooltip alone; only SetToolTipText replaces it.
        link.SetURL("https://b.example/");
        link.SetLinkText("Anderer Text");
        EXPECT_EQ(link.GetToolTip().GetToolText(&link, 1), c.expected);
        link.SetToolTipText("Neu");
        EXPECT_EQ(link.GetToolTip().GetToolText(&link, 1), "Neu");
    }
}

TEST(LinkAccessibility, NamedByItsLinkText)
{
    LinkFixture f;
    f.host = std::make_unique<LinkHost>();
    f.host->m_link.SetLinkText("Vor dem Fenster");
    ASSERT_TRUE(f.host->Create());
    QWidget* link = platform::test::WidgetOfHandle(f.host->m_link.m_hWnd);
    ASSERT_NE(qobject_cast<QAbstractButton*>(link), nullptr);
    EXPECT_EQ(link->accessibleName(), "Vor dem Fenster"); // not the template's "Button1"
    // With the window open, a new text must reach the accessible name as well.
    f.host->m_link.SetLinkText("www.example.org");
    EXPECT_EQ(link->accessibleName(), "www.example.org");
}

TEST(LinkAccessibility, AScreenReadersPressFollowsTheLink)
{
    LinkFixture f;
    f.Start();
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(f.link);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(a->actionInterface(), nullptr);
    a->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    // The toolkit presses the button a moment later, as if animated.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !f.opened.urls.empty(); }, 2000));
    EXPECT_EQ(f.opened.urls, std::vector<std::string>{kUrl});
    // Only the navigation is reported: this press does not move the focus, so NM_SETFOCUS is
    // missing.
    EXPECT_EQ(f.host->Codes(), (std::vector<int>{PLN_NAVIGATE}));
    EXPECT_EQ(f.host->linkCommands, 0); // the press is the link's own, not the dialog's
}

TEST(LinkCreate, ACreatedLinkWorksLikeASubclassedOne)
{
    LinkFixture f;
    f.Start();
    // Declared after the fixture and therefore destroyed before the dialog that is its parent.
    CPraxLinkCtrl created;
    created.SetLinkText("Neu erstellt");
    created.SetURL("https://created.example/");
    ASSERT_TRUE(created.Create("", WS_VISIBLE, CRect(10, 60, 150, 80), f.host.get(), kSecondLinkId));
    // No tooltip text was set, so the address is used, just as with a link bound to a template
    // button.
    EXPECT_EQ(created.GetToolTip().GetToolText(&created, 1), "https://created.example/");
    QWidget* w = platform::test::WidgetOfHandle(created.m_hWnd);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->accessibleName(), "Neu erstellt");
    QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(4, 4));
    EXPECT_EQ(f.host->Codes(), (std::vector<int>{NM_SETFOCUS, PLN_NAVIGATE}));
    EXPECT_EQ(f.host->notes.back().id, UINT_PTR(kSecondLinkId));
    EXPECT_EQ(f.opened.urls, std::vector<std::string>{"https://created.example/"});
    EXPECT_EQ(f.host->linkCommands, 0);
}

// ---------------------------------------------------------------------------
// Colours and underline read from painted pixels

int CountColour(const QImage& img, COLORREF c)
{
    const QRgb want = qRgb(GetRValue(c), GetGValue(c), GetBValue(c));
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            n += (img.pixel(x, y) & 0xFFFFFF) == (want & 0xFFFFFF);
    return n;
}

// An underline is one row painted in the text colour across nearly the
// whole text width; glyph rows never are.
bool HasUnderline(const QImage& img, COLORREF c, int textWidth)
{
    const QRgb want = qRgb(GetRValue(c), GetGValue(c), GetBValue(c)) & 0xFFFFFF;
    for (int y = 0; y < img.height(); ++y) {
        int run = 0;
        for (int x = 0; x < img.width(); ++x)
            run += (img.pixel(x, y) & 0xFFFFFF) == want;
        // Nine tenths leave room for small gaps at the ends: a width of 40 needs 36 matching
        // pixels in one row. The width must be positive, since with 0 the first row would pass.
        if (run >= textWidth * 9 / 10)
            return true;
    }
    return false;
}

TEST(LinkColours, EachStatePaintsItsColourOnTheButtonFace)
{
    const COLORREF link = GetSysColor(COLOR_HIGHLIGHT);
    const COLORREF hover = GetSysColor(COLOR_HOTLIGHT);
    const COLORREF visited = RGB(128, 0, 128);
    const COLORREF grey = GetSysColor(COLOR_GRAYTEXT);
    const COLORREF face = GetSysColor(COLOR_BTNFACE);
    // The checks below tell states apart by colour alone, so two equal palette entries would make
    // them meaningless.
    ASSERT_EQ((std::set<COLORREF>{link, hover, visited, grey, face}.size()), 5u) << "palette colours must differ";

    const struct {
        const char* name;
        std::function<void(LinkFixture&)> act;
        COLORREF colour;
        bool underlined;
    } cases[] = {
        {"normal", [](LinkFixture&) {}, link, true},
        {"under the pointer", [](LinkFixture& f) { f.Move(f.onText); }, hover, true},
        {"after the pointer left",
         [](LinkFixture& f) {
             // Enter and leave are two notifications; the picture may be taken only after the
             // second, when the hover colour has to be gone.
             f.Move(f.onText);
             f.MovePointerAway();
             EXPECT_TRUE(WaitFor([&] { return f.host->Codes().size() >= 2; }));
         },
         link, true},
        {"visited", [](LinkFixture& f) { f.Click(Qt::LeftButton, f.offText); }, visited, true},
        {"visited by Enter",
         [](LinkFixture& f) {
             f.host->m_link.SetFocus();
             QTest::keyClick(f.link, Qt::Key_Return);
         },
         visited, true},
        {"vetoed navigation is not visited",
         [](LinkFixture& f) {
             // The visited colour depends on the veto's outcome, not on the click.
             f.host->vetoes = {PLN_NAVIGATE};
             f.Click(Qt::LeftButton, f.offText);
         },
         link, true},
        {"disabled after a visit",
         [](LinkFixture& f) {
             // Grey has to win over the visited colour.
             f.Click(Qt::LeftButton, f.offText);
             f.host->m_link.EnableWindow(FALSE);
         },
         grey, true},
        {"pressed and dragged off the control: plain font",
         [](LinkFixture& f) {
             // The button is left down on purpose, because the plain font shows only during the
             // press. The fixture's destructor clears it.
             f.Press(Qt::LeftButton, f.offText);
             f.Move(f.outside);
         },
         link, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LinkFixture f;
        f.Start();
        c.act(f);
        // Grabbing paints the link in its current state, which also brings the text rectangle read
        // next up to date.
        const QImage img = f.link->grab().toImage();
        const CRect& rc = f.host->m_link.GetTextRect();
        EXPECT_EQ(rc.left, 1);
        EXPECT_EQ(rc.top, 1);
        EXPECT_EQ(img.pixel(img.width() - 1, img.height() - 1) & 0xFFFFFF,
                  qRgb(GetRValue(face), GetGValue(face), GetBValue(face)) & 0xFFFFFF);
        EXPECT_GT(CountColour(img, c.colour), 0);
        // No trace of another state's colour may remain, which would point to a mixed or
        // incomplete repaint.
        for (COLORREF other : {link, hover, visited, grey}) {
            if (other != c.colour) {
                EXPECT_EQ(CountColour(img, other), 0) << std::hex << other;
            }
        }
        // Four pixels are taken off the rectangle's width as a margin: a rectangle 44 wide is
        // tested as 40 and needs 36.
        EXPECT_EQ(HasUnderline(img, c.colour, rc.Width() - 4), c.underlined);
    }
}

TEST(LinkColours, AnEmptyLinkTextPaintsOnlyTheBackground)
{
    LinkFixture f;
    f.Start("");
    const QImage img = f.link->grab().toImage();
    const COLORREF face = GetSysColor(COLOR_BTNFACE);
    // Counting the whole area also rules out a border, a focus frame or a leftover underline.
    EXPECT_EQ(CountColour(img, face), img.width() * img.height());
}

} // namespace
