// The dialog as a user meets it, and the dialog manager's rules, written once
// against the backend-neutral driver (support/dialog_driver.h) and run on
// both backends: Qt on the offscreen platform, and the system's own windows
// under Windows (Wine in CI), whose dialog manager is the reference.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/quorvel_app.h"
#include "app/quorvel_dlg.h"
#include "banner/banner_scheduler.h"
#include "build_settings.h"
#include "calc/credit_line.h"
#include "platform/app.h"
#include "platform/dialog.h"
#include "platform/gdi.h"
#include "support/layer_test.h"
#include "platform/resources.h"
#include "res/resources.h"
#include "support/dialog_driver.h"
#include "support/program_folders.h"

namespace
{

// Drives the real program dialog, and then a bare spy dialog, with synthetic keys, clicks and
// pointer moves. The base fixture prepares resources, folders and program names and diverts
// message boxes into a list, so a test acts through the driver and then reads control texts,
// boxes, saved settings or opened addresses. The derived fixture adds the spy, which records
// commands and cursor messages reaching its window procedure. The item helpers need a created
// window, so Start or StartSpy has to come first.
struct Box {
    std::string text;
    std::string caption;
    UINT type;
};

class DialogBehaviour : public ::testing::Test
{
protected:
    void SetUp() override
    {
        driver = MakeDialogDriver();
        platform::RegisterResources(&ProgramResources());
        folders.Use(*driver);
        app.m_pszAppName = CString();
        app.InitNames();
        // Boxes are recorded and answered with IDOK at once; a real one would wait for a user and
        // stall the test.
        previous = SetMessageBoxService([this](HWND, const CString& text, const CString& caption, UINT type) {
            boxes.push_back({text.str(), caption.str(), type});
            return IDOK;
        });
    }

    // The dialog goes first, while the message box list and the test folders are still in place
    // for whatever it does on closing. BannerList lives outside the fixture, so it is emptied for
    // the next test.
    void TearDown() override
    {
        dlg.reset();
        app.m_pMainWnd = nullptr;
        SetMessageBoxService(previous);
        driver->ResetFolders();
        BannerList.RemoveAll();
    }

    CQuorvelDlg& Start()
    {
        dlg = std::make_unique<CQuorvelDlg>();
        app.m_pMainWnd = dlg.get();
        dlg->Create();
        driver->Activate(dlg->m_hWnd);
        return *dlg;
    }

    HWND Item(int id) const { return dlg->GetDlgItem(id)->m_hWnd; }
    std::string Text(int id) const
    {
        CString s;
        dlg->GetDlgItem(id)->GetWindowText(s);
        return s.str();
    }
    void Focus(int id)
    {
        dlg->GetDlgItem(id)->SetFocus();
        driver->Pump();
    }

    std::string SettingsText() const { return folders.SettingsText(); }

    std::unique_ptr<DialogDriver> driver;
    ProgramFolders folders;
    CQuorvelApp app;
    std::unique_ptr<CQuorvelDlg> dlg;
    std::vector<Box> boxes;
    MessageBoxService previous;
};

TEST_F(DialogBehaviour, ResultsFollowTheKeystrokesAndTheVatChoice)
{
    Start();
    driver->Type(Item(IDC_BRUTTO), "1190");
    EXPECT_EQ(Text(IDC_BRUTTO_END), "1.190,00"); // no rate yet
    driver->Type(Item(IDC_SKONTO), "2");
    // 2 % of 1.190,00 is 23,80, which leaves 1.166,20; divided by 1,19 that is 980,00 net and
    // 186,20 VAT.
    EXPECT_EQ(Text(IDC_BRUTTO_END), "1.166,20");
    EXPECT_EQ(Text(IDC_SKONTO_BETRAG), "23,80");
    EXPECT_EQ(Text(IDC_NETTO_END), "980,00"); // the first run's 19 %
    EXPECT_EQ(Text(IDC_MWST_BETRAG), "186,20");

    // The closed list: one up from 19 is 16.
    Focus(IDC_MWST);
    driver->Key(VK_UP);
    EXPECT_EQ(dlg->m_comboMwst.GetCurSel(), 2);
    // The same 1.166,20 divided by 1,16 gives 1.005,34, and the remainder is 160,86.
    EXPECT_EQ(Text(IDC_NETTO_END), "1.005,34");
    EXPECT_EQ(Text(IDC_MWST_BETRAG), "160,86");
    EXPECT_TRUE(boxes.empty());
}

TEST_F(DialogBehaviour, BerechnenAndEnterTellTheVerdict)
{
    Start();
    driver->Click(Item(IDC_BERECHNEN));
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, kMsgFillAll);
    EXPECT_EQ(boxes[0].caption, "Zalvimo");

    driver->Type(Item(IDC_ZKK), "12");
    driver->Type(Item(IDC_SK), "2");
    driver->Type(Item(IDC_SKZ), "14");
    driver->Type(Item(IDC_ZZ), "30");
    // Enter is tried from edits and from the list but not from a push button, which would take
    // Enter for itself. The boxes are cleared each round to prove exactly one answer per key
    // press.
    for (int id : {IDC_BRUTTO, IDC_MWST, IDC_ZKK, IDC_ZZ}) {
        SCOPED_TRACE(id);
        boxes.clear();
        Focus(id);
        driver->Key(VK_RETURN);
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text, kMsgWorthIt);
        EXPECT_EQ(boxes[0].caption, "Zalvimo");
        EXPECT_EQ(boxes[0].type & MB_ICONMASK, UINT(MB_ICONEXCLAMATION));
        EXPECT_TRUE(dlg->IsWindowVisible());
    }
    // 2 × 360 / (30 − 14) = 45,00, well above the 12 typed into IDC_ZKK.
    EXPECT_EQ(Text(IDC_ZINSSATZ), "45,00");
}

TEST_F(DialogBehaviour, TabWalksTheInputsAndSelectsWhatItEnters)
{
    Start();
    ASSERT_EQ(::GetFocus(), Item(IDC_BRUTTO));
    // The walk ends where it began, so it also proves that Tab wraps from the Cancel button to the
    // first field.
    const int order[] = {IDC_SKONTO, IDC_MWST, IDC_ZKK, IDC_SK, IDC_SKZ, IDC_ZZ, IDC_BERECHNEN, IDCANCEL, IDC_BRUTTO};
    for (int id : order) {
        driver->Key(VK_TAB);
        EXPECT_EQ(::GetFocus(), Item(id)) << "expected " << id;
    }
    driver->Key(VK_TAB, true);
    EXPECT_EQ(::GetFocus(), Item(IDCANCEL));

    // Tabbing into a field selects its text: what is typed next replaces it.
    driver->Type(Item(IDC_BRUTTO), "250");
    driver->Key(VK_TAB, true);
    driver->Key(VK_TAB);
    ASSERT_EQ(::GetFocus(), Item(IDC_BRUTTO));
    // No control is named, so the key goes to the focused field, where the selected 250 gives way
    // to 7.
    driver->Type(nullptr, "7");
    EXPECT_EQ(Text(IDC_BRUTTO), "7");
}

TEST_F(DialogBehaviour, EscapeEndsTheModalDialogAndKeepsTheInputs)
{
    CQuorvelDlg d;
    app.m_pMainWnd = &d;
    bool enterKept = false;
    // DoModal does not return until the dialog ends, so the keystrokes are queued beforehand and
    // run inside its message loop. The visibility after Enter is kept in a variable because the
    // window is gone by the time the checks run.
    driver->RunSoon([&] {
        driver->Activate(d.m_hWnd);
        driver->Type(d.m_editBrutto.m_hWnd, "1190");
        driver->Key(VK_RETURN); // Enter never ends it
        enterKept = d.IsWindowVisible() != FALSE;
        driver->Key(VK_ESCAPE);
    });
    EXPECT_EQ(d.DoModal(), IDCANCEL);
    EXPECT_TRUE(enterKept);
    EXPECT_EQ(d.m_hWnd, nullptr);
    EXPECT_NE(SettingsText().find("BRUTTO=1190"), std::string::npos) << SettingsText();
}

TEST_F(DialogBehaviour, TheBannerAndTheLinksOpenTheirAddresses)
{
    Start();
    // Taking the addresses also empties the list, so this discards anything opened while starting.
    driver->TakeOpenedAddresses();
    driver->Click(Item(IDC_BANNER));
    EXPECT_EQ(driver->TakeOpenedAddresses(), std::vector<std::string>{dlg->m_picBanner.m_strURL.str()});
    driver->Click(Item(IDC_LINK_HOMEPAGE));
    EXPECT_EQ(driver->TakeOpenedAddresses(), std::vector<std::string>{ZALVIMO_HOMEPAGE_URL});
}

// ---- the dialog manager, on a dialog without the program's logic

struct Command {
    int id;
    int code;
    HWND from;
};

// Records each command before the base class handles it. OnOK and OnCancel do nothing, so Enter
// and Escape leave the dialog open and one test can send many keys.
class SpyDialog : public CDialog
{
public:
    SpyDialog() : CDialog(IDD_QUORVEL_DIALOG) {}
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_COMMAND)
            commands.push_back({LOWORD(wParam), HIWORD(wParam), reinterpret_cast<HWND>(lParam)});
        if (message == WM_SETCURSOR)
            log.push_back("dialog WM_SETCURSOR");
        return CDialog::WindowProc(message, wParam, lParam);
    }
    void OnOK() override {}
    void OnCancel() override {}
    std::vector<Command> commands;
    std::vector<std::string> log;
};

// Writes into the log it is given, so with the spy dialog's own log the messages to control and
// dialog line up in one sequence. Only a reference is kept, so the log must outlive the control.
class SpyControl : public CWnd
{
public:
    explicit SpyControl(std::vector<std::string>& log) : m_log(log) {}
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_SETCURSOR)
            m_log.push_back("control WM_SETCURSOR");
        if (message == WM_MOUSEMOVE)
            m_log.push_back("control WM_MOUSEMOVE");
        return CWnd::WindowProc(message, wParam, lParam);
    }

private:
    std::vector<std::string>& m_log;
};

class DialogManager : public DialogBehaviour
{
protected:
    void StartSpy()
    {
        spy = std::make_unique<SpyDialog>();
        ASSERT_TRUE(spy->Create());
        driver->Activate(spy->m_hWnd);
        // Creation and activation can send commands of their own; a test should see only those it
        // causes.
        spy->commands.clear();
    }
    HWND SpyItem(int id) const { return spy->GetDlgItem(id)->m_hWnd; }
    std::vector<int> CodesFrom(int id) const
    {
        std::vector<int> codes;
        for (const Command& c : spy->commands)
            if (c.id == id)
                codes.push_back(c.code);
        return codes;
    }
    void TearDown() override
    {
        spy.reset();
        DialogBehaviour::TearDown();
    }
    std::unique_ptr<SpyDialog> spy;
};

TEST_F(DialogManager, EveryWindowTextOnAnEditReportsAChangeOnce)
{
    StartSpy();
    CWnd* edit = spy->GetDlgItem(IDC_BRUTTO);
    // The second 12 leaves the text as it was and must still be reported, as must clearing the
    // field.
    for (const char* text : {"12", "12", ""}) {
        SCOPED_TRACE(text);
        spy->commands.clear();
        edit->SetWindowText(text);
        driver->Pump();
        EXPECT_EQ(CodesFrom(IDC_BRUTTO), (std::vector<int>{EN_UPDATE, EN_CHANGE}));
    }
}

TEST_F(DialogManager, EnterAndEscapeSendTheDialogsCommands)
{
    // Enter means IDOK unless a push button has the focus, which then sends its own id; Escape
    // means IDCANCEL in both places tried.
    const struct {
        const char* name;
        int focus;
        UINT key;
        int id;      // the command sent
        int control; // the control named in lParam
    } cases[] = {
        {"Enter on an edit", IDC_BRUTTO, VK_RETURN, IDOK, IDOK},
        {"Enter on the closed list", IDC_MWST, VK_RETURN, IDOK, IDOK},
        {"Enter on a push button", IDC_BERECHNEN, VK_RETURN, IDC_BERECHNEN, IDC_BERECHNEN},
        {"Enter on Cancel", IDCANCEL, VK_RETURN, IDCANCEL, IDCANCEL},
        {"Escape on an edit", IDC_ZKK, VK_ESCAPE, IDCANCEL, IDCANCEL},
        {"Escape on a push button", IDC_BERECHNEN, VK_ESCAPE, IDCANCEL, IDCANCEL},
    };
    StartSpy();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The focus arrives the way the keyboard moves it.
        for (int i = 0; i < 20 && ::GetFocus() != SpyItem(c.focus); ++i)
            driver->Key(VK_TAB);
        // The loop gives up after 20 Tabs, so an unreachable control fails here instead of hanging
        // the test.
        ASSERT_EQ(::GetFocus(), SpyItem(c.focus));
        spy->commands.clear();
        driver->Key(c.key);
        // WM_COMMAND also carries notifications such as focus changes, so only the clicks are
        // counted.
        std::vector<Command> clicks;
        for (const Command& cmd : spy->commands)
            if (cmd.code == BN_CLICKED)
                clicks.push_back(cmd);
        ASSERT_EQ(clicks.size(), 1u);
        EXPECT_EQ(clicks[0].id, c.id);
        EXPECT_EQ(clicks[0].from, SpyItem(c.control));
    }
}

TEST_F(DialogManager, ThePointerAsksForTheCursorBeforeItMoves)
{
    StartSpy();
    SpyControl button(spy->log);
    ASSERT_TRUE(button.SubclassDlgItem(IDC_BERECHNEN, spy.get()));
    // The pointer first rests in the dialog's corner so that the later move really enters the
    // button; what this first move logs is thrown away.
    driver->MoveMouse(spy->m_hWnd, POINT{2, 2});
    spy->log.clear();
    RECT rc{};
    button.GetClientRect(&rc);
    driver->MoveMouse(button.m_hWnd, POINT{rc.right / 2, rc.bottom / 2});
    ASSERT_GE(spy->log.size(), 3u);
    EXPECT_EQ(spy->log[0], "control WM_SETCURSOR");
    // The control's default handling passes WM_SETCURSOR on to its parent, which is why the dialog
    // logs it second, still ahead of the move.
    EXPECT_EQ(spy->log[1], "dialog WM_SETCURSOR");
    EXPECT_EQ(spy->log[2], "control WM_MOUSEMOVE");
    // The button is a local while the dialog lives until TearDown, so the window must be detached
    // before the object goes.
    button.UnsubclassWindow();
}

#ifdef _WIN32
// The system erases with a device context of its own; a handler gets it in a
// CDC (not the bare handle taken for one).
class EraseSpy : public CWnd
{
public:
    // Chains to the base map, so messages other than the erase still find the handlers of CWnd.
    const MessageMap* GetMessageMap() const override
    {
        static const MessageMap map(CWnd::GetMessageMap(), {msgmap::OnEraseBkgnd(&EraseSpy::OnEraseBkgnd)});
        return &map;
    }
    BOOL OnEraseBkgnd(CDC* dc)
    {
        seen = dc ? dc->GetSafeHdc() : nullptr;
        return TRUE;
    }
    HDC seen = nullptr;
};

TEST_F(DialogManager, EraseHandlersGetTheSystemsDeviceContext)
{
    StartSpy();
    EraseSpy banner;
    ASSERT_TRUE(banner.SubclassDlgItem(IDC_BANNER, spy.get()));
    HDC dc = ::GetDC(banner.m_hWnd);
    banner.SendMessage(WM_ERASEBKGND, WPARAM(dc), 0);
    EXPECT_EQ(banner.seen, dc);
    ::ReleaseDC(banner.m_hWnd, dc);
    banner.UnsubclassWindow();
}
#endif

} // namespace
