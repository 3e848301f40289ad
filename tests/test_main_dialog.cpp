// The main dialog driven like a user would: typing into real fields,
// pressing real keys, clicking real buttons on the offscreen platform.
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include "calc/credit_line.h"
#include "support/dialog_fixture.h"
#include "support/modal_watchdog.h"

namespace
{

// Start() gives a test its live dialog, Type() and Get() reach fields by control id, and boxes
// collects each message box as text, caption and type. The modal test is the exception: it builds
// its own dialogs and leaves Start() out.
class MainDialog : public DialogFixture
{
};

TEST_F(MainDialog, ResultsFollowEveryKeystrokeAndTheVatChoice)
{
    Start();
    Type(IDC_BRUTTO, "1000");
    EXPECT_EQ(Get(IDC_BRUTTO_END), "1.000,00"); // no rate yet
    Type(IDC_SKONTO, "2");
    // 2 % of 1000 is 20, which leaves 980. Typing alone brings this about; no button is pressed.
    EXPECT_EQ(Get(IDC_BRUTTO_END), "980,00");
    EXPECT_EQ(Get(IDC_SKONTO_BETRAG), "20,00");
    // The 980 includes the tax, so the net amount is 980 / 1.19 = 823.529, shown as 823,53, and
    // the tax is the remaining 156,47.
    EXPECT_EQ(Get(IDC_NETTO_END), "823,53"); // the first run's 19 %
    EXPECT_EQ(Get(IDC_MWST_BETRAG), "156,47");

    // "16" is one up from the default "19", "7" one more.
    auto* combo = qobject_cast<QComboBox*>(Item(IDC_MWST));
    combo->setFocus();
    QTest::keyClick(combo, Qt::Key_Up);
    EXPECT_EQ(combo->currentText(), "16");
    // The same 980 is split again at the new rate: 980 / 1.16 = 844.83 leaves 135.17, and below
    // 980 / 1.07 = 915.89 leaves 64.11. Gross amount and discount are untouched by this choice.
    EXPECT_EQ(Get(IDC_NETTO_END), "844,83");
    EXPECT_EQ(Get(IDC_MWST_BETRAG), "135,17");
    QTest::keyClick(combo, Qt::Key_Up);
    EXPECT_EQ(combo->currentText(), "7");
    EXPECT_EQ(Get(IDC_NETTO_END), "915,89");
    EXPECT_EQ(Get(IDC_MWST_BETRAG), "64,11");
    // Recomputing while the user types must stay silent; a message box here would interrupt every
    // keystroke.
    EXPECT_TRUE(boxes.empty());
}

TEST_F(MainDialog, VatListOffersExactlyFourItemsAndNoFreeText)
{
    Start();
    auto* combo = qobject_cast<QComboBox*>(Item(IDC_MWST));
    ASSERT_EQ(combo->count(), 4);
    EXPECT_EQ(combo->itemText(0), "0");
    EXPECT_EQ(combo->itemText(1), "7");
    EXPECT_EQ(combo->itemText(2), "16");
    EXPECT_EQ(combo->itemText(3), "19");
    EXPECT_FALSE(combo->isEditable());
    // The dialog's own combo member must agree with the Qt widget: index 3 is "19", the choice on
    // a first run.
    EXPECT_EQ(dlg->m_comboMwst.GetCurSel(), 3);
}

TEST_F(MainDialog, EnterInAnyInputRunsTheComparisonAndKeepsTheDialogOpen)
{
    Start();
    // These inputs give 2 * 360 / (30 - 10) = 36 %, which is above the 12 entered first, so each
    // Enter must report that the discount is worth it.
    Type(IDC_ZKK, "12");
    Type(IDC_SK, "2");
    Type(IDC_SKZ, "10");
    Type(IDC_ZZ, "30");
    for (int id : {IDC_BRUTTO, IDC_SKONTO, IDC_MWST, IDC_ZKK, IDC_SK, IDC_SKZ, IDC_ZZ}) {
        SCOPED_TRACE(id);
        // Emptied for each field, so that the count of one below belongs to this key press and not
        // to an earlier one.
        boxes.clear();
        QWidget* w = Item(id);
        w->setFocus();
        QTest::keyClick(w, Qt::Key_Return);
        // Must stop the test on failure, since boxes[0] is read right after.
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text, kMsgWorthIt);
        EXPECT_EQ(boxes[0].caption, "Zalvimo");
        // The type also carries button and default-button bits; the mask leaves the icon bits to
        // compare.
        EXPECT_EQ(boxes[0].type & MB_ICONMASK, MB_ICONEXCLAMATION);
        EXPECT_TRUE(dlg->IsWindowVisible());
    }
    EXPECT_EQ(Get(IDC_ZINSSATZ), "36,00");
}

TEST_F(MainDialog, BerechnenFillsTheRateAndTellsTheVerdict)
{
    struct Row {
        const char* name;
        const char *zkk, *sk, *skz, *zz;
        const char* rate; // text of 1002 afterwards
        const char* message;
        const char* skShown; // text of 1009 afterwards
    };
    // The rate is sk * 360 / (zz - skz): the first row gives 3 * 360 / 46 = 23.48, the third 2.5 *
    // 360 / 20 = 45. The second row gives exactly 36 against an entered 36, and a tie counts as
    // not worth it. Equal days would make the divisor zero, so that row expects a message and an
    // empty rate. The third row also shows the field text losing its minus sign and taking a
    // comma.
    const Row rows[] = {
        {"worth it", "10", "3", "14", "60", "23,48", kMsgWorthIt, "3"},
        {"equal is not worth it", "36", "2", "10", "30", "36,00", kMsgNotWorthIt, "2"},
        {"cleaned input", "12", "-2.5", "10", "30", "45,00", kMsgWorthIt, "2,5"},
        {"days not in order", "10", "2", "30", "30", "", kMsgNetAfterDiscount, "2"},
        {"an empty input", "10", "", "10", "30", "", kMsgFillAll, ""},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // Each row gets a new dialog, so an expected empty rate cannot be confused with a result
        // left by the row before.
        Start();
        Type(IDC_ZKK, r.zkk);
        Type(IDC_SK, r.sk);
        Type(IDC_SKZ, r.skz);
        Type(IDC_ZZ, r.zz);
        QTest::mouseClick(Item(IDC_BERECHNEN), Qt::LeftButton);
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text, r.message);
        EXPECT_EQ(Get(IDC_ZINSSATZ), r.rate);
        EXPECT_EQ(Get(IDC_SK), r.skShown);
        Close();
        // The recorded boxes are cleared along with the closed dialog, because the next row again
        // expects exactly one.
        boxes.clear();
    }
}

TEST_F(MainDialog, TabVisitsTheInputsInTemplateOrder)
{
    Start();
    ASSERT_EQ(QApplication::focusWidget(), Item(IDC_BRUTTO));
    // Focus already sits on the first input, so the list begins with the second stop and ends with
    // the wrap back to the first. The read-only outputs are not part of the chain.
    const int order[] = {IDC_SKONTO, IDC_MWST, IDC_ZKK, IDC_SK, IDC_SKZ, IDC_ZZ, IDC_BERECHNEN, IDCANCEL, IDC_BRUTTO};
    for (int id : order) {
        // The key goes to whichever widget has the focus now, so each step starts from where the
        // previous one really ended.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), Item(id)) << "expected " << id;
    }
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
    EXPECT_EQ(QApplication::focusWidget(), Item(IDCANCEL));
}

TEST_F(MainDialog, OutputsAreReadOnlyButCanBeCopied)
{
    Start();
    Type(IDC_BRUTTO, "250");
    for (int id : {IDC_BRUTTO_END, IDC_SKONTO_BETRAG, IDC_NETTO_END, IDC_MWST_BETRAG, IDC_ZINSSATZ}) {
        auto* edit = qobject_cast<QLineEdit*>(Item(id));
        ASSERT_TRUE(edit);
        EXPECT_TRUE(edit->isReadOnly());
        // ClickFocus lets the mouse reach an output to select its text while Tab passes it by.
        EXPECT_EQ(edit->focusPolicy(), Qt::ClickFocus);
    }
    auto* out = qobject_cast<QLineEdit*>(Item(IDC_BRUTTO_END));
    out->setFocus();
    // The output has the focus here, so the keys do arrive; the text stays 250,00 because the
    // field is read-only.
    QTest::keyClicks(out, "99");
    EXPECT_EQ(out->text(), "250,00");
    out->selectAll();
    QTest::keyClick(out, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), "250,00");
}

TEST_F(MainDialog, HiddenControlsStayHidden)
{
    Start();
    for (int id : {IDC_LINK_PARTNER, IDOK, IDC_USE_KP})
        EXPECT_FALSE(Item(id)->isVisible()) << id;
    // isVisible() is also false for a child of a hidden window. These visible controls prove that
    // the dialog is showing, which gives the checks above their meaning.
    for (int id : {IDC_LINK_HOMEPAGE, IDC_LINK_MAKER, IDC_BANNER, IDCANCEL, IDC_BERECHNEN})
        EXPECT_TRUE(Item(id)->isVisible()) << id;
}

TEST_F(MainDialog, CheckBoxOnlyRecomputes)
{
    Start();
    Type(IDC_BRUTTO, "1234567");
    const CString before = Get(IDC_BRUTTO_END);
    // The box changes its own state, but the amount has to come out of the recomputation
    // unchanged.
    dlg->m_checkUseKp.Click();
    EXPECT_EQ(dlg->m_checkUseKp.GetCheck(), BST_CHECKED);
    EXPECT_EQ(Get(IDC_BRUTTO_END), before);
    EXPECT_EQ(before, "1.234.567,00");
}

// Modal runs: every way out ends the dialog through its cancel command.
TEST_F(MainDialog, EscapeCloseAndBeendenEndTheModalDialog)
{
    const struct {
        const char* name;
        std::function<void(CQuorvelDlg&)> leave;
    } ways[] = {
        {"Escape", [](CQuorvelDlg& d) { QTest::keyClick(Widget(d.m_editBrutto.m_hWnd), Qt::Key_Escape); }},
        {"close box", [](CQuorvelDlg& d) { Widget(d.m_hWnd)->close(); }},
        {"Beenden", [](CQuorvelDlg& d) { QTest::mouseClick(Widget(d.GetDlgItem(IDCANCEL)->m_hWnd), Qt::LeftButton); }},
        {"system menu close", [](CQuorvelDlg& d) { d.SendMessage(WM_SYSCOMMAND, SC_CLOSE, 0); }},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.name);
        CQuorvelDlg d;
        // The application points at a local dialog here, so the pointer is taken back at the end
        // of each round, before d is destroyed.
        app.m_pMainWnd = &d;
        bool enterKept = false;
        // Has to be scheduled before DoModal(), which blocks until the dialog ends; the timer then
        // fires inside the dialog's own event loop. The captured references stay valid because
        // this scope is still waiting there.
        QTimer::singleShot(50, [&] {
            auto* brutto = qobject_cast<QLineEdit*>(Widget(d.m_editBrutto.m_hWnd));
            brutto->setFocus();
            // Selecting everything makes the typed digits replace whatever the field holds instead
            // of being added to it.
            brutto->selectAll();
            QTest::keyClicks(brutto, "1190");
            QTest::keyClick(brutto, Qt::Key_Return); // Enter never ends it
            // Noted now and checked after DoModal() returns, when the window no longer exists.
            enterKept = d.IsWindowVisible();
            way.leave(d);
        });
        ModalWatchdog watchdog("the modal dialog");
        EXPECT_EQ(d.DoModal(), IDCANCEL);
        EXPECT_TRUE(enterKept);
        EXPECT_EQ(d.m_hWnd, nullptr);
        // The amount is stored as typed, without grouping or decimals, whichever way the dialog
        // was left.
        EXPECT_NE(SettingsText().find("BRUTTO=1190\n"), std::string::npos);
        app.m_pMainWnd = nullptr;
    }
}

TEST_F(MainDialog, LabelsNameTheirFields)
{
    Start();
    // The accessible name is what a screen reader announces, so each field has to carry the text
    // of its label.
    EXPECT_EQ(Item(IDC_BRUTTO)->accessibleName(), "Bruttobetrag in EUR:");
    EXPECT_EQ(Item(IDC_MWST)->accessibleName(), "Mehrwertsteuer in %:");
    EXPECT_EQ(Item(IDC_ZINSSATZ)->accessibleName(), "errechneter Zinssatz %");
    EXPECT_EQ(Item(IDC_BERECHNEN)->accessibleName(), "Berechnen");
}

} // namespace
