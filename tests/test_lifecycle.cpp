// Start-up, settings file and the error path, run end to end from a program
// directory in a temporary folder.
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>

#include <sys/stat.h>

#include "banner/banner_scheduler.h"
#include "platform/profile.h"
#include "support/dialog_fixture.h"
#include "support/modal_watchdog.h"
#include "support/layer_test.h"

namespace
{

// Runs the calculation dialog against a settings file and data files in temporary folders and
// checks what start-up reads, shows and writes back. A test prepares the files, calls Start, reads
// the controls through dlg and calls Close where it wants the settings saved. The settings file
// carries values from one Start to the next, so several tests open the dialog twice. The error
// path calls DoModal directly with its own message box service and examines the dialog while the
// box is up.
class Lifecycle : public DialogFixture
{
protected:
    // Runs the dialog modally; `body` runs once it is up, then it is closed
    // with Escape. Returns the end code.
    intptr_t RunModal(const std::function<void(CQuorvelDlg&)>& body = {})
    {
        CQuorvelDlg d;
        app.m_pMainWnd = &d;
        QTimer::singleShot(30, [&] {
            if (!d.m_hWnd)
                return;
            if (body)
                body(d);
            if (d.m_hWnd)
                d.SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
        });
        ModalWatchdog watchdog("the modal dialog");
        intptr_t code = d.DoModal();
        app.m_pMainWnd = nullptr;
        return code;
    }
};

TEST_F(Lifecycle, FirstRunStartsEmptyWithTodaysVatAndWritesAllEightKeys)
{
    Start();
    for (int id : {IDC_ZKK, IDC_SK, IDC_SKZ, IDC_ZZ, IDC_BRUTTO, IDC_SKONTO})
        EXPECT_EQ(Get(id), "") << id;
    EXPECT_EQ(dlg->m_comboMwst.GetCurSel(), 3); // 19 %
    for (int id : {IDC_BRUTTO_END, IDC_SKONTO_BETRAG, IDC_NETTO_END, IDC_MWST_BETRAG})
        EXPECT_EQ(Get(id), "0,00") << id;
    Close();
    EXPECT_EQ(SettingsText(), "[MAIN]\nUSE_KP=0\nZKK=\nSK=\nSKZ=\nZZ=\nBRUTTO=\nSKONTO=\nMWST=3\n");
}

TEST_F(Lifecycle, TypedInputsAreSavedExactlyAndRestoredNextTime)
{
    Start();
    Type(IDC_BRUTTO, "1190");
    Type(IDC_SKONTO, "2");
    Close();
    EXPECT_EQ(SettingsText(), "[MAIN]\nUSE_KP=0\nZKK=\nSK=\nSKZ=\nZZ=\nBRUTTO=1190\nSKONTO=2\nMWST=3\n");

    Start();
    EXPECT_EQ(Get(IDC_BRUTTO), "1190");
    EXPECT_EQ(Get(IDC_SKONTO), "2");
    // 1190 less 2 % is 1166.20. That sum includes 19 % tax, so the net part is 1166.20 / 1.19 =
    // 980.00 and the tax the remaining 186.20.
    EXPECT_EQ(Get(IDC_BRUTTO_END), "1.166,20");
    EXPECT_EQ(Get(IDC_MWST_BETRAG), "186,20");
}

TEST_F(Lifecycle, ResultsUseAllRestoredInputsIncludingTheVatPosition)
{
    // 3 % of 1234.56 is 37.0368, shown as 37,04, which leaves 1197.5232. Position 1 means 7 %, so
    // the net amount is 1197.5232 / 1.07 = 1119.18 and the tax 78.34.
    WriteSettings("[MAIN]\nUSE_KP=1\nZKK=12\nSK=2\nSKZ=10\nZZ=30\nBRUTTO=1.234,56\nSKONTO=3\nMWST=1\n");
    Start();
    EXPECT_EQ(dlg->m_checkUseKp.GetCheck(), BST_CHECKED);
    EXPECT_EQ(dlg->m_comboMwst.GetCurSel(), 1);
    EXPECT_EQ(Get(IDC_BRUTTO_END), "1.197,52");
    EXPECT_EQ(Get(IDC_SKONTO_BETRAG), "37,04");
    EXPECT_EQ(Get(IDC_NETTO_END), "1.119,18");
    EXPECT_EQ(Get(IDC_MWST_BETRAG), "78,34");
    EXPECT_EQ(Get(IDC_ZKK), "12");
    EXPECT_EQ(Get(IDC_ZZ), "30");
    EXPECT_TRUE(boxes.empty());
}

// Files of earlier versions keep their meaning: 0, 1, 2 are still 0, 7, 16 %.
TEST_F(Lifecycle, EveryStoredVatPositionRestoresItsRate)
{
    // Each row starts from 1000 less 2 %, so 980.00 including tax. For position 1 the net amount
    // is 980 / 1.07 = 915.89 and the tax the other 64.11.
    const struct {
        const char* mwst;
        int position;
        const char* net;
        const char* vat;
    } cases[] = {
        {"0", 0, "980,00", "0,00"},
        {"1", 1, "915,89", "64,11"},
        {"2", 2, "844,83", "135,17"}, // an old file's default
        {"3", 3, "823,53", "156,47"},
    };
    for (const auto& c : cases) {
        WriteSettings(std::string("[MAIN]\nBRUTTO=1000\nSKONTO=2\nMWST=") + c.mwst + "\n");
        Start();
        EXPECT_EQ(dlg->m_comboMwst.GetCurSel(), c.position) << c.mwst;
        EXPECT_EQ(Get(IDC_NETTO_END), c.net) << c.mwst;
        EXPECT_EQ(Get(IDC_MWST_BETRAG), c.vat) << c.mwst;
        Close();
        // The line break belongs to the search text: it ends the value, so that MWST=1 cannot
        // match a longer number.
        EXPECT_NE(SettingsText().find(std::string("MWST=") + c.mwst + "\n"), std::string::npos) << c.mwst;
    }
}

TEST_F(Lifecycle, VatPositionOutsideTheListMeansNoSelectionAndIsSavedAsMinusOne)
{
    // The list has no position 5, yet a result is still calculated: 980 / 1.16 = 844.83, the same
    // net amount as for position 2.
    WriteSettings("[MAIN]\nBRUTTO=1000\nSKONTO=2\nMWST=5\n");
    Start();
    EXPECT_EQ(dlg->m_comboMwst.GetCurSel(), -1);
    EXPECT_EQ(Get(IDC_NETTO_END), "844,83"); // factor 1.16
    Close();
    EXPECT_NE(SettingsText().find("MWST=-1\n"), std::string::npos);
    // The saved -1 has to survive a second start as "no selection" and must not turn into a
    // default position.
    Start();
    EXPECT_EQ(dlg->m_comboMwst.GetCurSel(), -1);
}

TEST_F(Lifecycle, LongInputIsStoredWholeAndComesBackCutTo4095)
{
    const std::string longText(5000, '7');
    Start();
    // Saving must not shorten the text. The cut happens on the way back in, so the last 905
    // characters are still in the file after Close.
    dlg->m_editZkk.SetWindowText(longText.c_str());
    Close();
    EXPECT_NE(SettingsText().find("ZKK=" + longText + "\n"), std::string::npos);
    Start();
    EXPECT_EQ(Get(IDC_ZKK).str(), longText.substr(0, 4095));
}

TEST_F(Lifecycle, MissingRequiredFileShowsTheErrorAndLeavesTheSettingsAsTheyWere)
{
    const std::string stored = "[MAIN]\nUSE_KP=0\nZKK=5\nSK=\nSKZ=\nZZ=\nBRUTTO=99\nSKONTO=\nMWST=0\n";
    WriteSettings(stored);
    QFile::remove(programDir.filePath("berechnung1.dat"));
    CQuorvelDlg* seen = nullptr;
    // Both start values contradict the checks below, so the test fails if the message box service
    // is not called.
    bool tooltip = true;
    std::size_t timers = 99;
    // The state is captured inside the service because the dialog's window still exists while the
    // box is up. After DoModal the owner handle could no longer be asked for its timers.
    previousService = SetMessageBoxService([&](HWND owner, const CString& text, const CString& caption, UINT type) {
        boxes.push_back({text.str(), caption.str(), type});
        seen = static_cast<CQuorvelDlg*>(CWnd::FromHandle(owner));
        tooltip = seen && seen->m_pToolTip != nullptr;
        timers = platform::test::PendingTimers(owner).size();
        return IDOK;
    });
    CQuorvelDlg d;
    app.m_pMainWnd = &d;
    ModalWatchdog watchdog("the dialog on the error path");
    // Nothing in this test closes the dialog, so DoModal has to end by itself once the box is
    // answered.
    EXPECT_EQ(d.DoModal(), IDCANCEL);
    app.m_pMainWnd = nullptr;

    ASSERT_EQ(boxes.size(), 1u);
    const std::string path = programDir.path().toStdString() + "/berechnung1.dat";
    EXPECT_EQ(boxes[0].text, "Die Datei\n\n'" + path + "'\n\nkonnte nicht gefunden werden!");
    EXPECT_EQ(boxes[0].caption, "Fehler");
    EXPECT_EQ(boxes[0].type & MB_ICONMASK, MB_ICONERROR);
    EXPECT_EQ(seen, &d);
    // No tooltip, no timer and an empty banner rectangle together show that the banner had not
    // been set up when the missing file was reported.
    EXPECT_FALSE(tooltip);
    EXPECT_EQ(timers, 0u);
    EXPECT_TRUE(d.m_rcBanner.IsRectEmpty());
    EXPECT_EQ(SettingsText(), stored);
}

TEST_F(Lifecycle, UnwritableSettingsDirectoryFailsQuietlyAndKeepsTheOldValues)
{
    // Written while the folder still permits it. Mode 0555 then blocks new files but leaves the
    // old one readable for the check at the end.
    WriteSettings("[MAIN]\nBRUTTO=42\n");
    ::chmod(configDir.path().toUtf8().constData(), 0555);
    // Root writes into read-only directories: make the write itself fail.
    if (::geteuid() == 0)
        platform::test::SetProfileWriteFailAfter(0);
    Start();
    Type(IDC_BRUTTO, "77");
    Close();
    platform::test::SetProfileWriteFailAfter(-1);
    ::chmod(configDir.path().toUtf8().constData(), 0755);
    EXPECT_EQ(SettingsText(), "[MAIN]\nBRUTTO=42\n");
    EXPECT_TRUE(boxes.empty());
}

TEST_F(Lifecycle, StartUpSizesTheBannerShowsTheFirstImageAndItsTooltip)
{
    QFile::copy(QString(ZALVIMO_DATA_DIR) + "/berechnung13.dat", programDir.filePath("berechnung13.dat"));
    Start();
    CRect outer;
    // These are screen coordinates, so only the size is compared. The position is checked through
    // m_rcBanner, which is relative to the dialog like the widget's x and y.
    dlg->m_picBanner.GetWindowRect(&outer);
    EXPECT_EQ(outer.Width(), 83);
    EXPECT_EQ(outer.Height(), 554);
    EXPECT_EQ(dlg->m_rcBanner.Width(), 83);
    EXPECT_EQ(dlg->m_rcBanner.Height(), 554);
    QWidget* banner = Item(IDC_BANNER);
    EXPECT_EQ(dlg->m_rcBanner.left, banner->x());
    EXPECT_EQ(dlg->m_rcBanner.top, banner->y());
    ASSERT_NE(dlg->m_picBanner.m_pDib, nullptr);
    EXPECT_EQ(dlg->m_picBanner.m_pDib->m_nWidth, 79);
    ASSERT_NE(dlg->m_pToolTip, nullptr);
    EXPECT_EQ(dlg->m_pToolTip->GetToolText(dlg.get(), kBannerToolId), "Merowind's Homepage");
    EXPECT_TRUE(platform::test::PendingTimers(dlg->m_hWnd).empty()); // no banner1.txt
}

TEST_F(Lifecycle, WithoutTheFirstImageTheRotationStillStarts)
{
    // The image file is not copied here, but one entry in the list is enough to start the timer.
    WriteFile("banner1.txt", "1;a.jpg;https://a.example/;5000;1.1.2026;A;0\n");
    Start();
    EXPECT_EQ(dlg->m_picBanner.m_pDib, nullptr);
    const auto timers = platform::test::PendingTimers(dlg->m_hWnd);
    ASSERT_EQ(timers.size(), 1u);
    EXPECT_EQ(timers[0].id, kBannerTimerId);
    EXPECT_EQ(timers[0].elapse, 3000u);
}

TEST_F(Lifecycle, SystemMenuEndsWithTheAboutItemAndTheDialogIsCentred)
{
    Start();
    // FALSE returns the menu as it stands; TRUE would reset it to the default and drop the added
    // items.
    CMenu* menu = dlg->GetSystemMenu(FALSE);
    ASSERT_NE(menu, nullptr);
    const int n = menu->GetMenuItemCount();
    ASSERT_GE(n, 4);
    // Positions count from the end, so the standard entries in front do not matter. With n = 10
    // the separator is at 6 and the about item at 9.
    EXPECT_EQ(menu->GetMenuItemID(n - 4), 0u); // separator
    EXPECT_EQ(menu->GetMenuItemID(n - 3), IDM_OPEN_INVOICE);
    EXPECT_EQ(menu->GetMenuItemID(n - 2), IDM_PAYMENT_RUN);
    EXPECT_EQ(menu->GetMenuString(n - 1), "Inf&o über Zalvimo...");
    EXPECT_EQ(menu->GetMenuItemID(n - 1), IDM_ABOUTBOX);

    QWidget* w = Widget(dlg->m_hWnd);
    const QRect work = QGuiApplication::primaryScreen()->availableGeometry();
    // The frame includes title bar and borders. With a work area 800 wide from 0 and a frame 1000
    // wide the centring gives -100, which max raises to 0.
    const QRect frame = w->frameGeometry();
    // Centred in the work area; a dialog larger than it keeps to its left
    // and top edges (the offscreen screen is small).
    EXPECT_EQ(frame.x(), std::max(work.x(), work.x() + (work.width() - frame.width()) / 2));
    EXPECT_EQ(frame.y(), std::max(work.y(), work.y() + (work.height() - frame.height()) / 2));
    EXPECT_EQ(w->windowTitle(), "Skonto-Berechnung");
}

} // namespace
