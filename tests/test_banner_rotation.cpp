// The banner rotation driven by firing the banner timer, not by waiting,
// and the dialog's window behaviours around the banner.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QImage>
#include <QTimer>

#include <cstdlib>
#include <set>

#include "banner/banner_scheduler.h"
#include "support/dialog_fixture.h"
#include "support/modal_watchdog.h"
#include "support/opened_urls.h"

namespace
{

// Drives the banner rotation and the window behaviour around it by hand. Tests that need banner
// lines write banner1.txt and its images into the program directory before the dialog starts,
// because the list has to be there when the rotation begins. Firing the timer then takes one step
// of the rotation, and the test reads back what that step left: picture, address, tooltip text and
// the interval of the next pending timer. The later tests send mouse moves, clicks and system
// commands to the same dialog and check cursor, opened addresses, the About box and the minimised
// icon.
class BannerRotation : public DialogFixture
{
protected:
    // Copies one stock JPEG under the given name. QFile::copy makes no directories, so a name such
    // as "sub/a.jpg" needs its directory created first.
    void CopyImage(const char* name)
    {
        QFile::copy(QString(ZALVIMO_DATA_DIR) + "/banner_skonto.jpg", programDir.filePath(name));
    }
    std::vector<platform::test::PendingTimer> Timers() { return platform::test::PendingTimers(dlg->m_hWnd); }
    // ASSERT_TRUE returns from Fire alone: a missing timer marks the test as failed, but the
    // caller still runs its next lines.
    void Fire() { ASSERT_TRUE(platform::test::FireTimer(dlg->m_hWnd, kBannerTimerId)); }
    // Reads the text registered for the banner, whether or not a tip is on screen at the moment.
    CString Tip() { return dlg->m_pToolTip->GetToolText(dlg.get(), kBannerToolId); }
};

// The first interval is 3000, not the line's 5000: the start-up picture has a time of its own.
// After the switch no timer is left, since a single line has nothing to rotate to.
TEST_F(BannerRotation, OneLineWithItsImageReplacesTheFirstBannerOnceAndStays)
{
    CopyImage("one.jpg");
    WriteFile("banner1.txt", "1;one.jpg;https://one.example/;5000;31.12.2026;Eins;0\r\n");
    Start();
    EXPECT_EQ(dlg->m_picBanner.m_pDib, nullptr);
    ASSERT_EQ(Timers().size(), 1u);
    EXPECT_EQ(Timers()[0].elapse, 3000u);
    Fire();
    ASSERT_NE(dlg->m_picBanner.m_pDib, nullptr);
    EXPECT_EQ(dlg->m_picBanner.m_strURL, "https://one.example/");
    EXPECT_EQ(Tip(), "Eins");
    EXPECT_TRUE(Timers().empty());
}

// The picture's address and the tooltip stay at their defaults, and the timer still ends after
// this one attempt.
TEST_F(BannerRotation, OneLineWithoutItsImageChangesNothingEver)
{
    WriteFile("banner1.txt", "1;missing.jpg;https://one.example/;5000;31.12.2026;Eins;0\n");
    Start();
    const CString url = dlg->m_picBanner.m_strURL;
    Fire();
    EXPECT_EQ(dlg->m_picBanner.m_strURL, url);
    EXPECT_EQ(Tip(), "Merowind's Homepage");
    EXPECT_TRUE(Timers().empty());
}

TEST_F(BannerRotation, EachBannerStaysForItsOwnTime)
{
    CopyImage("a.jpg");
    CopyImage("b.jpg");
    WriteFile("banner1.txt",
              "1;a.jpg;https://a.example/;5000;1.1.2026;A;0\n2;b.jpg;https://b.example/;8000;1.1.2026;B;0\n");
    Start();
    std::set<std::string> seen;
    // Seeded after Start, so a seed set during start-up cannot replace this one and the picks
    // repeat from run to run.
    std::srand(1);
    for (int i = 0; i < 40; ++i) {
        Fire();
        const auto timers = Timers();
        ASSERT_EQ(timers.size(), 1u);
        const std::string url = dlg->m_picBanner.m_strURL.str();
        seen.insert(url);
        // The pending interval must belong to the banner now on show: 5000 while A is up, 8000
        // while B is up.
        EXPECT_EQ(timers[0].elapse, url == "https://a.example/" ? 5000u : 8000u);
        EXPECT_EQ(Tip(), url == "https://a.example/" ? "A" : "B");
    }
    EXPECT_EQ(seen.size(), 2u);
}

TEST_F(BannerRotation, MissingImageKeepsThePreviousBannerForTheMissingOnesTime)
{
    CopyImage("a.jpg");
    WriteFile("banner1.txt",
              "1;a.jpg;https://a.example/;5000;1.1.2026;A;0\n2;gone.jpg;https://b.example/;8000;1.1.2026;B;0\n");
    Start();
    std::srand(2);
    bool sawMissing = false;
    for (int i = 0; i < 40; ++i) {
        // Taken before the firing, because the address may still be the default one or already
        // a.jpg's.
        const CString before = dlg->m_picBanner.m_strURL;
        Fire();
        const auto timers = Timers();
        ASSERT_EQ(timers.size(), 1u);
        // The interval tells which line was picked: 8000 belongs to gone.jpg alone, while the
        // picture itself gives no sign of a failed pick.
        if (timers[0].elapse == 8000u) {
            sawMissing = true;
            EXPECT_EQ(dlg->m_picBanner.m_strURL, before);
        } else {
            EXPECT_EQ(dlg->m_picBanner.m_strURL, "https://a.example/");
        }
    }
    EXPECT_TRUE(sawMissing);
}

TEST_F(BannerRotation, OddFieldsGiveTheirQuietOutcomes)
{
    struct Row {
        const char* name;
        const char* line; // listed twice, so every pick shows it
        UINT elapse;
        const char* tip;
        bool image;
    };
    // A time that is no number gives 10, and -1 gives the largest signed 32-bit value. An empty
    // name or a file that is no JPEG still changes the tooltip, only without a picture; a path
    // that leaves the program directory changes neither.
    const Row rows[] = {
        {"empty tooltip", "2;a.jpg;https://b.example/;4000;1.1.2026;;0", 4000, "", true},
        {"time not a number", "2;a.jpg;https://b.example/;bald;1.1.2026;B;0", 10, "B", true},
        {"negative time waits the longest", "2;a.jpg;https://b.example/;-1;1.1.2026;B;0", 0x7FFFFFFFu, "B", true},
        {"no image name", "2;;https://b.example/;4000;1.1.2026;B;0", 4000, "B", false},
        {"not a JPEG", "2;banner1.txt;https://b.example/;4000;1.1.2026;B;0", 4000, "B", false},
        {"Windows separators", "2;sub\\a.jpg;https://b.example/;4000;1.1.2026;B;0", 4000, "B", true},
        {"outside the program directory", "2;../a.jpg;https://b.example/;4000;1.1.2026;B;0", 4000,
         "Merowind's Homepage", false},
        {"absolute path", "2;/etc/passwd;https://b.example/;4000;1.1.2026;B;0", 4000, "Merowind's Homepage", false},
    };
    CopyImage("a.jpg");
    QDir(programDir.path()).mkdir("sub");
    CopyImage("sub/a.jpg");
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // Two equal lines rather than one, since a single line would end the timer and leave no
        // interval to check.
        WriteFile("banner1.txt", std::string(r.line) + "\n" + r.line + "\n");
        Start();
        Fire();
        const auto timers = Timers();
        ASSERT_EQ(timers.size(), 1u);
        EXPECT_EQ(timers[0].elapse, r.elapse);
        EXPECT_EQ(Tip(), r.tip);
        EXPECT_EQ(dlg->m_picBanner.m_pDib != nullptr, r.image);
        Close();
        // The list outlives the dialog, so it is emptied here; otherwise lines of this row could
        // be picked in the next.
        BannerList.RemoveAll();
    }
}

TEST_F(BannerRotation, HandCursorFollowsThePreviousMoveInsideTheBanner)
{
    Start();
    QWidget* w = Widget(dlg->m_hWnd);
    const CRect rc = dlg->m_rcBanner;
    auto move = [&](int x, int y) { QTest::mouseMove(w, QPoint(x, y)); };
    auto shape = [&] { return w->cursor().shape(); };
    // Two moves outside, so that the stored previous position is outside before the first move
    // into the banner.
    move(rc.right + 20, rc.top + 10);
    move(rc.right + 21, rc.top + 10);
    EXPECT_EQ(shape(), Qt::ArrowCursor);
    move(rc.left, rc.top); // first move inside: decided by the old position
    EXPECT_EQ(shape(), Qt::ArrowCursor);
    move(rc.left + 1, rc.top + 1);
    EXPECT_EQ(shape(), Qt::PointingHandCursor);
    // The pointer has already left, but the hand stays because the previous move was inside; the
    // next move brings the arrow back.
    move(rc.right, rc.top + 1); // the column right of the banner is outside
    EXPECT_EQ(shape(), Qt::PointingHandCursor);
    move(rc.right + 1, rc.top + 1);
    EXPECT_EQ(shape(), Qt::ArrowCursor);
}

TEST_F(BannerRotation, ClickOnTheBannerOpensItsAddressAndNothingOutside)
{
    OpenedUrls catcher;
    Start();
    QWidget* w = Widget(dlg->m_hWnd);
    const CRect rc = dlg->m_rcBanner;
    const struct {
        const char* name;
        QPoint at;
        // The rectangle is half open: left and top belong to the banner, right and bottom do not.
        bool opens;
    } clicks[] = {
        {"one pixel left", QPoint(rc.left - 1, rc.top + 5), false},
        {"one pixel above", QPoint(rc.left + 5, rc.top - 1), false},
        {"top-left pixel", QPoint(rc.left, rc.top), true},
        {"right edge column", QPoint(rc.right, rc.top + 5), false},
        {"last pixel inside", QPoint(rc.right - 1, rc.bottom - 1), true},
    };
    for (const auto& c : clicks) {
        SCOPED_TRACE(c.name);
        catcher.urls.clear();
        QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, c.at);
        if (c.opens) {
            // Must stop here on failure, as the next check indexes the first address.
            ASSERT_EQ(catcher.urls.size(), 1u);
            // Before any banner line is shown, the control's default address.
            EXPECT_EQ(catcher.urls[0], dlg->m_picBanner.m_strURL.str());
        } else {
            EXPECT_TRUE(catcher.urls.empty());
        }
    }
}

TEST_F(BannerRotation, OnTheErrorPathAClickWhereTheBannerWouldBeOpensNothing)
{
    OpenedUrls catcher;
    // Without this file the dialog takes its error path, which the single message box below
    // confirms.
    QFile::remove(programDir.filePath("berechnung1.dat"));
    dlg = std::make_unique<CQuorvelDlg>();
    app.m_pMainWnd = dlg.get();
    dlg->Create();
    ASSERT_EQ(boxes.size(), 1u);
    // The window never shows on this path; the click arrives as the message.
    const QPoint c = Item(IDC_BANNER)->geometry().center();
    dlg->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(c.x(), c.y()));
    EXPECT_TRUE(catcher.urls.empty());
}

TEST_F(BannerRotation, TooltipAppearsOverTheBannerOnly)
{
    Start();
    QWidget* w = Widget(dlg->m_hWnd);
    const CRect rc = dlg->m_rcBanner;
    QTest::mouseMove(w, QPoint(rc.left + 10, rc.top + 10));
    QTest::mouseMove(w, QPoint(rc.left + 11, rc.top + 11));
    // The tip comes up after a delay, so its state is polled for up to three seconds; leaving the
    // banner hides it at once, without a wait.
    ASSERT_TRUE(QTest::qWaitFor([&] { return dlg->m_pToolTip->IsTipShown(); }, 3000));
    EXPECT_EQ(dlg->m_pToolTip->ShownText(), "Merowind's Homepage");
    QTest::mouseMove(w, QPoint(rc.right + 30, rc.top + 10));
    EXPECT_FALSE(dlg->m_pToolTip->IsTipShown());
}

TEST_F(BannerRotation, AboutDialogOpensFromTheSystemMenuAndClosesByOkAndEscape)
{
    CopyImage("a.jpg");
    CopyImage("b.jpg");
    WriteFile("banner1.txt",
              "1;a.jpg;https://a.example/;5000;1.1.2026;A;0\n2;b.jpg;https://b.example/;8000;1.1.2026;B;0\n");
    Start();
    for (const char* how : {"OK", "Escape"}) {
        SCOPED_TRACE(how);
        QString title;
        bool rotated = false;
        // Queued before the command is sent: SendMessage returns only when the modal box has
        // closed, so the lambda has to run inside the box's own event loop.
        QTimer::singleShot(50, [&] {
            QWidget* about = QApplication::activeModalWidget();
            ASSERT_NE(about, nullptr);
            title = about->windowTitle();
            // The banner goes on turning behind the About dialog.
            rotated = platform::test::FireTimer(dlg->m_hWnd, kBannerTimerId);
            if (std::string(how) == "OK") {
                for (QObject* child : about->children())
                    if (auto* b = qobject_cast<QPushButton*>(child); b && b->text() == "OK")
                        QTest::mouseClick(b, Qt::LeftButton);
            } else {
                // The key goes to the focused widget if there is one, else to the box itself.
                QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : about, Qt::Key_Escape);
            }
        });
        ModalWatchdog watchdog("the About dialog");
        dlg->SendMessage(WM_SYSCOMMAND, IDM_ABOUTBOX, 0);
        EXPECT_EQ(title, "Info über Zalvimo");
        EXPECT_TRUE(rotated);
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
        EXPECT_TRUE(dlg->IsWindowVisible());
    }
}

TEST_F(BannerRotation, MinimisedWindowDrawsTheIconCentred)
{
    Start();
    QWidget* w = Widget(dlg->m_hWnd);
    w->showMinimized();
    ASSERT_TRUE(dlg->IsIconic());
    // The window itself, without its controls (a minimised window shows none).
    QImage img(w->size(), QImage::Format_RGB32);
    // Black, so that pixels nobody paints cannot count as yellow.
    img.fill(Qt::black);
    w->render(&img, QPoint(), QRegion(), QWidget::DrawWindowBackground);
    // The coin's yellow face fills the middle of the client area, and only it.
    int yellow = 0;
    QRect box;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (QColor(img.pixel(x, y)) == QColor(255, 255, 0)) {
                ++yellow;
                // Grows a bounding box around the yellow pixels; a stray one elsewhere would pull
                // its centre away from the middle.
                box |= QRect(x, y, 1, 1);
            }
    EXPECT_GT(yellow, 300);
    EXPECT_LE(std::abs(box.center().x() - img.width() / 2), 2);
    EXPECT_LE(std::abs(box.center().y() - img.height() / 2), 2);
    EXPECT_EQ(dlg->SendMessage(WM_QUERYDRAGICON), LRESULT(dlg->m_hIcon));
}

} // namespace
