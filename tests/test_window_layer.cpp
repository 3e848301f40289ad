// The window layer itself: message-map lookup, reflection of a control's
// notification, the order of destruction, handles that are never reused,
// posted messages and timers of windows that are gone, EN_CHANGE after
// WM_SETTEXT, the UTF-8-safe text cut, the toolkit's own texts in German and
// a dialog with a sizing frame.
#include <QApplication>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QPalette>
#include <QPushButton>
#include <QWidget>

#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/controls.h"
#include "platform/dialog.h"
#include "platform/resources.h"

#include "support/layer_test.h"
#include "support/qt_test.h"

namespace
{

constexpr int kTemplateId = 9601;
constexpr int kFirstEdit = 10;
constexpr int kButton = 11;
constexpr int kSecondEdit = 12;
constexpr UINT kProbe = WM_USER + 5;
constexpr int kSizingTemplateId = 9602;

const platform::ResourceTable& TestResources()
{
    static const platform::ResourceTable table{
        {},
        {platform::DialogTemplate{
             kTemplateId,
             "Fenster",
             0,
             0,
             160,
             60,
             WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME,
             0,
             "MS Sans Serif",
             8,
             {
                 {kFirstEdit, "Edit", "", 10, 10, 60, 12, WS_VISIBLE | WS_BORDER | WS_TABSTOP, 0},
                 {kButton, "Button", "Knopf", 80, 10, 50, 14, WS_VISIBLE | BS_PUSHBUTTON | WS_TABSTOP, 0},
                 {kSecondEdit, "Edit", "", 10, 30, 60, 12, WS_VISIBLE | WS_BORDER | WS_TABSTOP, 0},
             },
             {},
             {}},
         platform::DialogTemplate{kSizingTemplateId,
                                  "Groß",
                                  0,
                                  0,
                                  160,
                                  60,
                                  WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | DS_MODALFRAME,
                                  0,
                                  "MS Sans Serif",
                                  8,
                                  {{kFirstEdit, "Edit", "", 10, 10, 60, 12, WS_VISIBLE | WS_BORDER | WS_TABSTOP, 0}},
                                  {},
                                  {}}},
        {}};
    return table;
}

std::string Name(UINT message)
{
    switch (message) {
    case WM_DESTROY:
        return "WM_DESTROY";
    case WM_NCDESTROY:
        return "WM_NCDESTROY";
    case WM_TIMER:
        return "WM_TIMER";
    case kProbe:
        return "probe";
    default:
        return std::to_string(message);
    }
}

// A modeless dialog that writes down the messages it is told to watch.
class Host : public CDialog
{
public:
    explicit Host(std::vector<std::string>* log = nullptr) : CDialog(kTemplateId), m_log(log) {}
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_COMMAND)
            commands.push_back({LOWORD(wParam), HIWORD(wParam), lParam});
        if (message == kProbe || message == WM_TIMER)
            seen.push_back(Name(message));
        if (m_log && (message == WM_DESTROY || message == WM_NCDESTROY)) {
            m_log->push_back("dialog " + Name(message));
            if (message == WM_NCDESTROY) {
                childrenAtNcDestroy = 0;
                for (HWND c : m_children)
                    childrenAtNcDestroy += ::IsWindow(c) ? 1 : 0;
            }
        }
        return CDialog::WindowProc(message, wParam, lParam);
    }
    struct Command {
        UINT id, code;
        LPARAM from;
    };
    std::vector<Command> commands;
    std::vector<std::string> seen;
    std::vector<HWND> m_children;
    int childrenAtNcDestroy = -1;

private:
    std::vector<std::string>* m_log;
};

class WindowLayer : public ::testing::Test
{
protected:
    void SetUp() override { platform::RegisterResources(&TestResources()); }
    static void Pump()
    {
        for (int i = 0; i < 3; ++i)
            QApplication::processEvents();
    }
};

// ---------------------------------------------------------------------------
// Message maps

class Base : public CWnd
{
public:
    const MessageMap* GetMessageMap() const override
    {
        static const MessageMap map(CWnd::GetMessageMap(), {
                                                               msgmap::OnPaint(&Base::OnPaint),
                                                               msgmap::Command(5, BN_CLICKED, &Base::OnFive),
                                                               msgmap::Notify(7, NM_DBLCLK, &Base::OnSeven),
                                                               msgmap::OnTimer(&Base::OnTimer),
                                                           });
        return &map;
    }
    LRESULT DefWindowProc(UINT, WPARAM, LPARAM) override
    {
        log.push_back("default");
        return 0;
    }
    std::vector<std::string> log;

protected:
    void OnPaint() { log.push_back("Base paint"); }
    void OnFive() { log.push_back("Base five"); }
    void OnSeven(NMHDR*, LRESULT* result)
    {
        log.push_back("Base seven");
        *result = 77;
    }
    void OnTimer(UINT_PTR) { log.push_back("Base timer"); }
};

class Derived : public Base
{
public:
    const MessageMap* GetMessageMap() const override
    {
        static const MessageMap map(Base::GetMessageMap(), {
                                                               msgmap::OnPaint(&Derived::OnPaintToo),
                                                               msgmap::Command(5, EN_CHANGE, &Derived::OnFiveChanged),
                                                               msgmap::OnPaint(&Derived::OnPaintThird),
                                                           });
        return &map;
    }

private:
    void OnPaintToo() { log.push_back("Derived paint"); }
    void OnPaintThird() { log.push_back("Derived second paint entry"); }
    void OnFiveChanged() { log.push_back("Derived five changed"); }
};

TEST(MessageMap, DerivedFirstThenBaseThenDefaultProcessing)
{
    NMHDR dbl{nullptr, 7, NM_DBLCLK};
    NMHDR rclick{nullptr, 7, NM_RCLICK};
    NMHDR otherId{nullptr, 8, NM_DBLCLK};
    const struct {
        const char* name;
        UINT message;
        WPARAM wParam;
        LPARAM lParam;
        const char* handled;
        LRESULT result;
    } cases[] = {
        {"derived entry hides the base's", WM_PAINT, 0, 0, "Derived paint", 0},
        {"command matched on id and code in the derived map", WM_COMMAND, MAKEWPARAM(5, EN_CHANGE), 0,
         "Derived five changed", 0},
        {"command found in the base map", WM_COMMAND, MAKEWPARAM(5, BN_CLICKED), 0, "Base five", 0},
        {"command of another id falls through", WM_COMMAND, MAKEWPARAM(6, BN_CLICKED), 0, "default", 0},
        {"command of another code falls through", WM_COMMAND, MAKEWPARAM(5, CBN_SELCHANGE), 0, "default", 0},
        {"notification matched on id and code", WM_NOTIFY, 7, LPARAM(&dbl), "Base seven", 77},
        {"notification of another code", WM_NOTIFY, 7, LPARAM(&rclick), "default", 0},
        {"notification of another id", WM_NOTIFY, 8, LPARAM(&otherId), "default", 0},
        {"message only the base handles", WM_TIMER, 3, 0, "Base timer", 0},
        {"message nobody maps", WM_KEYDOWN, VK_SPACE, 0, "default", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Derived w;
        EXPECT_EQ(w.WindowProc(c.message, c.wParam, c.lParam), c.result);
        EXPECT_EQ(w.log, std::vector<std::string>{c.handled});
    }
}

// ---------------------------------------------------------------------------
// Reflection: a control's notification goes to the control first

class Reflecting : public CButton
{
public:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == OCM_COMMAND) {
            reflected.push_back(wParam);
            return answer;
        }
        return CButton::WindowProc(message, wParam, lParam);
    }
    LRESULT answer = 0;
    std::vector<WPARAM> reflected;
};

TEST_F(WindowLayer, NotificationIsReflectedToTheControlBeforeTheParent)
{
    for (const LRESULT answer : {LRESULT(1), LRESULT(0)}) {
        SCOPED_TRACE(answer ? "the control handles it" : "the control passes it on");
        Host host;
        ASSERT_TRUE(host.Create());
        Reflecting button;
        ASSERT_TRUE(button.Create("Neu", WS_VISIBLE | WS_TABSTOP, RECT{10, 40, 60, 54}, &host, 42));
        button.answer = answer;
        host.commands.clear();
        button.Click();
        EXPECT_EQ(button.reflected, std::vector<WPARAM>{MAKEWPARAM(42, BN_CLICKED)});
        if (answer) {
            EXPECT_TRUE(host.commands.empty());
        } else {
            ASSERT_EQ(host.commands.size(), 1u);
            EXPECT_EQ(host.commands[0].id, 42u);
            EXPECT_EQ(host.commands[0].code, BN_CLICKED);
            EXPECT_EQ(host.commands[0].from, LPARAM(button.m_hWnd));
        }
        host.DestroyWindow();
    }
}

// ---------------------------------------------------------------------------
// A dialog with a sizing frame

class Sizing : public CDialog
{
public:
    Sizing() : CDialog(kSizingTemplateId) {}
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_SIZE)
            sizes.push_back({LOWORD(std::uintptr_t(lParam)), HIWORD(std::uintptr_t(lParam))});
        if (message == WM_GETMINMAXINFO)
            reinterpret_cast<MINMAXINFO*>(lParam)->ptMinTrackSize = {300, 200};
        return CDialog::WindowProc(message, wParam, lParam);
    }
    std::vector<std::pair<int, int>> sizes;
};

TEST_F(WindowLayer, ASizingFrameLetsTheUserResizeDownToTheSizeTheDialogNames)
{
    Sizing dialog;
    ASSERT_TRUE(dialog.Create());
    Pump();
    QWidget* w = platform::test::WidgetOfHandle(dialog.m_hWnd);
    ASSERT_NE(w, nullptr);
    const QSize frame = w->frameGeometry().size() - w->size();
    EXPECT_EQ(w->minimumSize(), QSize(300, 200) - frame);
    EXPECT_NE(w->maximumSize(), w->minimumSize()); // not of fixed size
    // The user drags the frame: the dialog hears of its new client size.
    dialog.sizes.clear();
    w->resize(640, 420);
    Pump();
    ASSERT_FALSE(dialog.sizes.empty());
    EXPECT_EQ(dialog.sizes.back(), std::make_pair(640, 420));
    RECT client{};
    dialog.GetClientRect(&client);
    EXPECT_EQ(client.right, 640);
    // Never below the minimum.
    w->resize(100, 50);
    Pump();
    EXPECT_EQ(w->size(), QSize(300, 200) - frame);
    dialog.DestroyWindow();
}

// ---------------------------------------------------------------------------
// Destruction

class Logger : public CWnd
{
public:
    Logger(std::string name, std::vector<std::string>& log) : m_name(std::move(name)), m_log(log) {}
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_DESTROY || message == WM_NCDESTROY)
            m_log.push_back(m_name + " " + Name(message));
        return CWnd::WindowProc(message, wParam, lParam);
    }

private:
    std::string m_name;
    std::vector<std::string>& m_log;
};

TEST_F(WindowLayer, WindowHearsOfItsEndBeforeItsChildrenAndLastOfAll)
{
    std::vector<std::string> log;
    Host host(&log);
    ASSERT_TRUE(host.Create());
    Logger first("edit 10", log), button("button 11", log), second("edit 12", log);
    ASSERT_TRUE(first.SubclassDlgItem(kFirstEdit, &host));
    ASSERT_TRUE(button.SubclassDlgItem(kButton, &host));
    ASSERT_TRUE(second.SubclassDlgItem(kSecondEdit, &host));
    host.m_children = {first.m_hWnd, button.m_hWnd, second.m_hWnd};
    const HWND dialog = host.m_hWnd;

    ASSERT_TRUE(host.DestroyWindow());
    EXPECT_EQ(log, (std::vector<std::string>{"dialog WM_DESTROY", "edit 10 WM_DESTROY", "edit 10 WM_NCDESTROY",
                                             "button 11 WM_DESTROY", "button 11 WM_NCDESTROY", "edit 12 WM_DESTROY",
                                             "edit 12 WM_NCDESTROY", "dialog WM_NCDESTROY"}));
    EXPECT_EQ(host.childrenAtNcDestroy, 0) << "a child outlived its parent's WM_NCDESTROY";
    EXPECT_FALSE(::IsWindow(dialog));
    EXPECT_EQ(host.m_hWnd, nullptr);
    EXPECT_EQ(first.m_hWnd, nullptr);
}

// ---------------------------------------------------------------------------
// Handles and the queue

TEST_F(WindowLayer, HandlesAreNeverReusedAndPostsToAGoneWindowAreDropped)
{
    std::set<HWND> handles;
    for (int i = 0; i < 50; ++i) {
        auto old = std::make_unique<Host>();
        ASSERT_TRUE(old->Create());
        const HWND stale = old->m_hWnd;
        const HWND staleChild = old->GetDlgItem(kFirstEdit)->m_hWnd;
        EXPECT_TRUE(handles.insert(stale).second) << "handle reused after " << i << " windows";
        EXPECT_TRUE(handles.insert(staleChild).second);
        ASSERT_TRUE(::PostMessage(stale, kProbe, 0, 0));
        old->DestroyWindow();
        old.reset();

        Host next;
        ASSERT_TRUE(next.Create());
        EXPECT_NE(next.m_hWnd, stale);
        EXPECT_FALSE(::IsWindow(stale));
        EXPECT_FALSE(::IsWindow(staleChild));
        EXPECT_EQ(CWnd::FromHandle(stale), nullptr);
        EXPECT_FALSE(::PostMessage(stale, kProbe, 0, 0));
        EXPECT_EQ(::SendMessage(stale, kProbe, 0, 0), 0);
        Pump();
        EXPECT_TRUE(next.seen.empty()) << "message for a destroyed window reached another";
        next.DestroyWindow();
    }
}

TEST_F(WindowLayer, SystemMenuOfAGoneWindowIsNotHandedOn)
{
    Host first;
    ASSERT_TRUE(first.Create());
    CMenu* menu = first.GetSystemMenu(FALSE);
    ASSERT_NE(menu, nullptr);
    const HMENU stale = menu->m_hMenu;
    ASSERT_TRUE(menu->AppendMenu(MF_STRING, 0x10, "Info"));
    first.DestroyWindow();

    Host second;
    ASSERT_TRUE(second.Create());
    CMenu* fresh = second.GetSystemMenu(FALSE);
    ASSERT_NE(fresh, nullptr);
    EXPECT_NE(fresh->m_hMenu, stale);
    EXPECT_EQ(fresh->GetMenuItemCount(), 5) << "the new window's menu has only its own items";
    EXPECT_FALSE(AppendMenuA(stale, MF_STRING, 0x20, "alt"));
    EXPECT_EQ(fresh->GetMenuItemCount(), 5);
    second.DestroyWindow();
}

TEST_F(WindowLayer, QueuedTimerMessageIsDroppedOnceTheTimerIsKilledOrArmedAgain)
{
    Host host;
    ASSERT_TRUE(host.Create());
    const HWND h = host.m_hWnd;
    const UINT_PTR id = 7;

    // Killed and armed again while its WM_TIMER waits in the queue.
    ASSERT_EQ(::SetTimer(h, id, 60000, nullptr), id);
    platform::test::ExpireTimer(h, id);
    ASSERT_TRUE(::KillTimer(h, id));
    ASSERT_EQ(::SetTimer(h, id, 60000, nullptr), id);
    Pump();
    EXPECT_TRUE(host.seen.empty()) << "a stale WM_TIMER was delivered";

    // The new arming's own tick still arrives, once.
    platform::test::ExpireTimer(h, id);
    platform::test::ExpireTimer(h, id);
    Pump();
    EXPECT_EQ(host.seen, std::vector<std::string>{"WM_TIMER"});

    // Armed again without a kill: the queued tick belongs to the old arming.
    host.seen.clear();
    platform::test::ExpireTimer(h, id);
    ASSERT_EQ(::SetTimer(h, id, 60000, nullptr), id);
    Pump();
    EXPECT_TRUE(host.seen.empty());

    // Killed for good.
    platform::test::ExpireTimer(h, id);
    ASSERT_TRUE(::KillTimer(h, id));
    Pump();
    EXPECT_TRUE(host.seen.empty());
    EXPECT_FALSE(::KillTimer(h, id));
    host.DestroyWindow();
}

// Each arming's tick has its place in the queue: when the timer is armed
// again while the old arming's tick waits, and the new arming's wait is over
// after another message was posted, the one WM_TIMER delivered comes after
// that message, where the new arming queued it.
TEST_F(WindowLayer, TimerMessageOfANewArmingKeepsItsPlaceInTheQueue)
{
    for (const bool kill : {false, true}) {
        SCOPED_TRACE(kill ? "killed and armed again" : "armed again");
        Host host;
        ASSERT_TRUE(host.Create());
        const HWND h = host.m_hWnd;
        const UINT_PTR id = 8;
        ASSERT_EQ(::SetTimer(h, id, 60000, nullptr), id);
        platform::test::ExpireTimer(h, id);
        if (kill) {
            ASSERT_TRUE(::KillTimer(h, id));
        }
        ASSERT_EQ(::SetTimer(h, id, 60000, nullptr), id);
        ASSERT_TRUE(::PostMessage(h, kProbe, 0, 0));
        platform::test::ExpireTimer(h, id);
        Pump();
        EXPECT_EQ(host.seen, (std::vector<std::string>{"probe", "WM_TIMER"}));
        host.DestroyWindow();
    }
}

TEST_F(WindowLayer, TimerOfAGoneWindowReachesNobody)
{
    auto old = std::make_unique<Host>();
    ASSERT_TRUE(old->Create());
    const HWND stale = old->m_hWnd;
    ASSERT_EQ(::SetTimer(stale, 3, 60000, nullptr), 3u);
    platform::test::ExpireTimer(stale, 3);
    old->DestroyWindow();
    old.reset();
    Host next;
    ASSERT_TRUE(next.Create());
    ASSERT_EQ(::SetTimer(next.m_hWnd, 3, 60000, nullptr), 3u);
    Pump();
    EXPECT_TRUE(next.seen.empty());
    EXPECT_EQ(::SetTimer(stale, 3, 100, nullptr), 0u);
    EXPECT_FALSE(::KillTimer(stale, 3));
    next.DestroyWindow();
}

// ---------------------------------------------------------------------------
// Edit text

TEST_F(WindowLayer, EveryWmSetTextOnAnEditSendsEnChange)
{
    Host host;
    ASSERT_TRUE(host.Create());
    CWnd* edit = host.GetDlgItem(kFirstEdit);
    const struct {
        const char* name;
        const char* text;
    } steps[] = {
        {"new text", "12,50"}, {"the same text again", "12,50"}, {"another text", "7"}, {"empty", ""},
        {"empty again", ""},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.name);
        host.commands.clear();
        edit->SetWindowText(s.text);
        // EN_UPDATE first, as the system's edit sends it, then EN_CHANGE.
        ASSERT_EQ(host.commands.size(), 2u);
        for (const auto& c : host.commands) {
            EXPECT_EQ(c.id, UINT(kFirstEdit));
            EXPECT_EQ(c.from, LPARAM(edit->m_hWnd));
        }
        EXPECT_EQ(host.commands[0].code, EN_UPDATE);
        EXPECT_EQ(host.commands[1].code, EN_CHANGE);
        CString now;
        edit->GetWindowText(now);
        EXPECT_EQ(now, s.text);
    }
    host.DestroyWindow();
}

// A read-only edit is drawn on the dialog's background, as Windows draws it,
// and an editable one on the field colour again.
TEST_F(WindowLayer, AReadOnlyEditLooksReadOnly)
{
    Host host;
    ASSERT_TRUE(host.Create());
    CEdit edit;
    ASSERT_TRUE(edit.SubclassDlgItem(kFirstEdit, &host));
    QWidget* w = platform::test::WidgetOfHandle(edit.m_hWnd);
    const QPalette app = QApplication::palette(w);
    ASSERT_NE(app.color(QPalette::Base), app.color(QPalette::Window));
    for (const bool readOnly : {true, false, true}) {
        edit.SetReadOnly(readOnly);
        EXPECT_EQ(w->palette().color(QPalette::Base), app.color(readOnly ? QPalette::Window : QPalette::Base))
            << readOnly;
    }
    edit.UnsubclassWindow();
    host.DestroyWindow();
}

TEST_F(WindowLayer, GetWindowTextNeverCutsAUtf8Sequence)
{
    Host host;
    ASSERT_TRUE(host.Create());
    CWnd* edit = host.GetDlgItem(kFirstEdit);
    edit->SetWindowText("Gr\xC3\xB6\xC3\x9F"
                        "e"); // "Größe": 7 bytes
    EXPECT_EQ(edit->GetWindowTextLength(), 7);
    const struct {
        int size;
        const char* expected;
    } cases[] = {
        {1, ""},
        {2, "G"},
        {3, "Gr"},
        {4, "Gr"},
        {5, "Gr\xC3\xB6"},
        {6, "Gr\xC3\xB6"},
        {7, "Gr\xC3\xB6\xC3\x9F"},
        {8, "Gr\xC3\xB6\xC3\x9F"
            "e"},
        {64, "Gr\xC3\xB6\xC3\x9F"
             "e"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.size);
        std::vector<char> buffer(std::size_t(c.size) + 4, 'x');
        const int n = edit->GetWindowText(buffer.data(), c.size);
        EXPECT_EQ(std::string(buffer.data()), c.expected);
        EXPECT_EQ(n, int(std::string(c.expected).size()));
    }
    host.DestroyWindow();
}

// ---------------------------------------------------------------------------
// The toolkit's own texts

TEST_F(WindowLayer, ToolkitDialogsAndButtonsSpeakGermanOnceTheBackendRuns)
{
    if (!QFileInfo::exists(QLibraryInfo::path(QLibraryInfo::TranslationsPath) + "/qtbase_de.qm"))
        GTEST_SKIP() << "Qt's German translation is not installed (qt6-translations-l10n)";
    Host host;
    ASSERT_TRUE(host.Create());
    QDialogButtonBox box(QDialogButtonBox::Save | QDialogButtonBox::Cancel);
    EXPECT_EQ(box.button(QDialogButtonBox::Save)->text().toStdString(), "Speichern");
    EXPECT_EQ(box.button(QDialogButtonBox::Cancel)->text().toStdString(), "Abbrechen");
    // The save dialog's question before it replaces a file.
    EXPECT_EQ(
        QCoreApplication::translate("QFileDialog", "%1 already exists.\nDo you want to replace it?").toStdString(),
        "Die Datei %1 existiert bereits.\nSoll sie überschrieben werden?");
    host.DestroyWindow();
}

} // namespace
