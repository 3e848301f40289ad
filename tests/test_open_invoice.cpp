// Opening an e-invoice in the real dialog: by dropping the file, by naming it
// on the command line and through the system menu's file dialog; what it
// fills, what it leaves, the caption, and what a screen reader is told.
#include <QAccessible>
#include <QComboBox>
#include <QDropEvent>
#include <QMenu>
#include <QMimeData>
#include <QTimer>
#include <QUrl>

#include "app/payment_dlg.h"
#include "calc/credit_line.h"
#include "einvoice/invoice.h"
#include "platform/filedialog.h"
#include "support/layer_test.h"
#include "support/dialog_fixture.h"
#include "support/modal_watchdog.h"
#include "support/einvoice_pdf.h"

namespace
{

// XRechnung UBL: two Skonto lines (the first counts), 19 % written "19.00",
// a due date 30 days after the invoice date.
const char kUbl[] = R"(<?xml version="1.0" encoding="UTF-8"?>
<Invoice xmlns="urn:oasis:names:&#115;pecification:ubl:schema:xsd:Invoice-2"
         xmlns:cac="urn:oasis:names:&#115;pecification:ubl:schema:xsd:CommonAggregateComponents-2"
         xmlns:cbc="urn:oasis:names:&#115;pecification:ubl:schema:xsd:CommonBasicComponents-2">
  <cbc:CustomizationID>urn:cen.eu:en16931:2017#compliant#urn:xeinkauf.de:kosit:xrechnung_3.0</cbc:CustomizationID>
  <cbc:ID>R-2026-0815</cbc:ID>
  <cbc:IssueDate>2026-12-01</cbc:IssueDate>
  <cbc:DueDate>2026-12-31</cbc:DueDate>
  <cbc:InvoiceTypeCode>380</cbc:InvoiceTypeCode>
  <cbc:DocumentCurrencyCode>EUR</cbc:DocumentCurrencyCode>
  <cac:AccountingSupplierParty><cac:Party><cac:PartyLegalEntity>
    <cbc:RegistrationName>Holzbau Lindner GmbH</cbc:RegistrationName>
  </cac:PartyLegalEntity></cac:Party></cac:AccountingSupplierParty>
  <cac:PaymentTerms><cbc:Note>#SKONTO#TAGE=14#PROZENT=2.00#
#SKONTO#TAGE=30#PROZENT=1.00#
</cbc:Note></cac:PaymentTerms>
  <cac:TaxTotal>
    <cbc:TaxAmount currencyID="EUR">414.20</cbc:TaxAmount>
    <cac:TaxSubtotal>
      <cbc:TaxableAmount currencyID="EUR">2180.00</cbc:TaxableAmount>
      <cbc:TaxAmount currencyID="EUR">414.20</cbc:TaxAmount>
      <cac:TaxCategory><cbc:ID>S</cbc:ID><cbc:Percent>19.00</cbc:Percent>
        <cac:TaxScheme><cbc:ID>VAT</cbc:ID></cac:TaxScheme></cac:TaxCategory>
    </cac:TaxSubtotal>
  </cac:TaxTotal>
  <cac:LegalMonetaryTotal>
    <cbc:LineExtensionAmount currencyID="EUR">2180.00</cbc:LineExtensionAmount>
    <cbc:TaxExclusiveAmount currencyID="EUR">2180.00</cbc:TaxExclusiveAmount>
    <cbc:TaxInclusiveAmount currencyID="EUR">2594.20</cbc:TaxInclusiveAmount>
    <cbc:PayableAmount currencyID="EUR">2594.20</cbc:PayableAmount>
  </cac:LegalMonetaryTotal>
</Invoice>
)";

// CII: a structured discount without a period (its block's due date is the
// deadline, 10 days after the invoice date), a net block with the due date,
// 7 %.
const char kCii[] = R"(<?xml version="1.0" encoding="UTF-8"?>
<rsm:CrossIndustryInvoice xmlns:rsm="urn:un:unece:uncefact:data:standard:CrossIndustryInvoice:100"
    xmlns:ram="urn:un:unece:uncefact:data:standard:ReusableAggregateBusinessInformationEntity:100"
    xmlns:udt="urn:un:unece:uncefact:data:standard:UnqualifiedDataType:100">
  <rsm:ExchangedDocumentContext><ram:GuidelineSpecifiedDocumentContextParameter>
    <ram:ID>urn:cen.eu:en16931:2017#conformant#urn:factur-x.eu:1p0:extended</ram:ID>
  </ram:GuidelineSpecifiedDocumentContextParameter></rsm:ExchangedDocumentContext>
  <rsm:ExchangedDocument>
    <ram:ID>CII-77</ram:ID><ram:TypeCode>380</ram:TypeCode>
    <ram:IssueDateTime><udt:DateTimeString format="102">20261201</udt:DateTimeString></ram:IssueDateTime>
  </rsm:ExchangedDocument>
  <rsm:SupplyChainTradeTransaction>
    <ram:ApplicableHeaderTradeAgreement>
      <ram:SellerTradeParty><ram:Name>Druckerei Weiß</ram:Name></ram:SellerTradeParty>
    </ram:ApplicableHeaderTradeAgreement>
    <ram:ApplicableHeaderTradeDelivery/>
    <ram:ApplicableHeaderTradeSettlement>
      <ram:InvoiceCurrencyCode>EUR</ram:InvoiceCurrencyCode>
      <ram:ApplicableTradeTax><ram:CalculatedAmount>70.00</ram:CalculatedAmount><ram:TypeCode>VAT</ram:TypeCode>
        <ram:BasisAmount>1000.00</ram:BasisAmount><ram:CategoryCode>S</ram:CategoryCode>
        <ram:RateApplicablePercent>7</ram:RateApplicablePercent></ram:ApplicableTradeTax>
      <ram:SpecifiedTradePaymentTerms>
        <ram:Description>Skonto</ram:Description>
        <ram:DueDateDateTime><udt:DateTimeString format="102">20261211</udt:DateTimeString></ram:DueDateDateTime>
        <ram:ApplicableTradePaymentDiscountTerms>
          <ram:BasisAmount>1070.00</ram:BasisAmount><ram:CalculationPercent>3</ram:CalculationPercent>
        </ram:ApplicableTradePaymentDiscountTerms>
      </ram:SpecifiedTradePaymentTerms>
      <ram:SpecifiedTradePaymentTerms>
        <ram:Description>Netto</ram:Description>
        <ram:DueDateDateTime><udt:DateTimeString format="102">20261231</udt:DateTimeString></ram:DueDateDateTime>
      </ram:SpecifiedTradePaymentTerms>
      <ram:SpecifiedTradeSettlementHeaderMonetarySummation>
        <ram:LineTotalAmount>1000.00</ram:LineTotalAmount><ram:TaxBasisTotalAmount>1000.00</ram:TaxBasisTotalAmount>
        <ram:TaxTotalAmount currencyID="EUR">70.00</ram:TaxTotalAmount><ram:GrandTotalAmount>1070.00</ram:GrandTotalAmount>
        <ram:DuePayableAmount>1070.00</ram:DuePayableAmount>
      </ram:SpecifiedTradeSettlementHeaderMonetarySummation>
    </ram:ApplicableHeaderTradeSettlement>
  </rsm:SupplyChainTradeTransaction>
</rsm:CrossIndustryInvoice>
)";

// UBL without payment terms and without a due date; 0 %.
const char kNoSkonto[] = R"(<?xml version="1.0" encoding="UTF-8"?>
<Invoice xmlns="urn:oasis:names:&#115;pecification:ubl:schema:xsd:Invoice-2"
         xmlns:cac="urn:oasis:names:&#115;pecification:ubl:schema:xsd:CommonAggregateComponents-2"
         xmlns:cbc="urn:oasis:names:&#115;pecification:ubl:schema:xsd:CommonBasicComponents-2">
  <cbc:ID>K-9</cbc:ID>
  <cbc:IssueDate>2026-12-01</cbc:IssueDate>
  <cbc:DocumentCurrencyCode>EUR</cbc:DocumentCurrencyCode>
  <cac:TaxTotal><cac:TaxSubtotal><cac:TaxCategory><cbc:ID>Z</cbc:ID><cbc:Percent>0</cbc:Percent>
    <cac:TaxScheme><cbc:ID>VAT</cbc:ID></cac:TaxScheme></cac:TaxCategory></cac:TaxSubtotal></cac:TaxTotal>
  <cac:LegalMonetaryTotal>
    <cbc:TaxInclusiveAmount currencyID="EUR">1234.5</cbc:TaxInclusiveAmount>
    <cbc:PayableAmount currencyID="EUR">1234.5</cbc:PayableAmount>
  </cac:LegalMonetaryTotal>
</Invoice>
)";

// The date 15.12.2026 is the invoice date 01.12.2026 plus the 14 days of the first #SKONTO# line.
// The second line's 30 days would give 31.12.2026, so the caption also shows which term was taken.
constexpr const char kUblCaption[] = "Skonto-Berechnung – Rechnung R-2026-0815, Skonto bis 15.12.2026";
// TypeInputs pairs these with its texts by position, so both lists must keep the same order and
// length: IDC_ZKK stands third and gets "12".
constexpr int kInputs[] = {IDC_BRUTTO, IDC_SKONTO, IDC_ZKK, IDC_SK, IDC_SKZ, IDC_ZZ};

class OpenInvoice : public DialogFixture
{
protected:
    void SetUp() override
    {
        DialogFixture::SetUp();
        // The call hands back the service it replaces, which is kept so that TearDown can put it
        // back.
        previousFileDialog =
            platform::SetFileDialogService([this](const platform::FileDialogRequest& r, std::string& path) {
                fileRequests.push_back(r);
                path = fileDialogAnswer;
                return !path.empty();
            });
    }
    // Undoes SetUp in reverse order. The installed service holds a pointer to this fixture, which
    // would dangle if it stayed in place, and a command line left set could reach a later test
    // that runs InitInstance.
    void TearDown() override
    {
        platform::SetFileDialogService(previousFileDialog);
        platform::test::SetCommandLineOverride(std::nullopt);
        DialogFixture::TearDown();
    }

    std::string Invoice(const std::string& name, const std::string& xml)
    {
        WriteFile(name, xml);
        return programDir.filePath(QString::fromStdString(name)).toStdString();
    }
    // Sets the inputs the program fills to texts of the user's.
    void TypeInputs()
    {
        // The day counts differ from what the invoices bring (9 against 14 and 10, 99 against 30),
        // so a field the program filled can be told from one it left alone.
        const char* texts[] = {"5", "1", "12", "1", "9", "99"};
        for (std::size_t i = 0; i < std::size(kInputs); ++i)
            Type(kInputs[i], texts[i]);
    }
    QWidget* Window() { return Widget(dlg->m_hWnd); }
    // Drags `data` onto `w` and drops it there, as the toolkit does; true
    // when the drop was taken. The window hears of it through its queue.
    static bool DragAndDrop(QWidget* w, const QMimeData& data)
    {
        QDragEnterEvent enter(QPoint(3, 3), Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
        // The event starts out refused, so an accepted one afterwards can only come from a handler
        // that took the drag.
        enter.ignore();
        QApplication::sendEvent(w, &enter);
        // Ends without a drop, as a real drag over a refusing target does. Qt hands the drop to
        // the widget that took the enter event, so the two events must be sent in this order.
        if (!enter.isAccepted())
            return false;
        // The source also offers a move, which would let it delete the file after the drop, so the
        // dialog has to settle on a copy.
        EXPECT_EQ(enter.dropAction(), Qt::CopyAction);
        QDropEvent drop(QPointF(3, 3), Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(w, &drop);
        // Runs what the drop queued, so that callers can check the fields right away. If the drop
        // opens a modal window, that window comes and goes inside this function, and the caller
        // must have arranged its closing beforehand.
        QCoreApplication::processEvents();
        return drop.isAccepted();
    }
    std::string Caption() { return Window()->windowTitle().toStdString(); }
    // Once this name is set, Qt reports it to screen readers instead of the window title, so a
    // caption changed alone would leave an old name behind.
    std::string AccessibleName() { return Window()->accessibleName().toStdString(); }

    // The inputs, the VAT choice, the results and the caption, for comparing.
    std::vector<std::string> State()
    {
        // Holds the results as well as the inputs, so an opening that stops halfway or
        // recalculates without need shows up as a difference.
        std::vector<std::string> s;
        for (int id : {IDC_BRUTTO, IDC_SKONTO, IDC_ZKK, IDC_SK, IDC_SKZ, IDC_ZZ, IDC_BRUTTO_END, IDC_SKONTO_BETRAG,
                       IDC_NETTO_END, IDC_MWST_BETRAG})
            s.push_back(Get(id).str());
        s.push_back(std::to_string(dlg->m_comboMwst.GetCurSel()));
        s.push_back(Caption());
        return s;
    }

    // The 2 % goes into both IDC_SKONTO and IDC_SK. The 14 comes from the first term, the 30 from
    // the days between 01.12. and the due date 31.12. IDC_ZKK is not checked here because the
    // invoice does not bring it; callers check it where it matters.
    void ExpectUblFilled()
    {
        EXPECT_EQ(Get(IDC_BRUTTO).str(), "2.594,20");
        EXPECT_EQ(Get(IDC_SKONTO).str(), "2,00");
        EXPECT_EQ(Get(IDC_SK).str(), "2,00");
        EXPECT_EQ(Get(IDC_SKZ).str(), "14");
        EXPECT_EQ(Get(IDC_ZZ).str(), "30");
        // The file's rate of 19.00 selects entry 3; the 7 % of kCii selects entry 1.
        EXPECT_EQ(dlg->m_comboMwst.GetCurSel(), 3);
        EXPECT_EQ(Caption(), kUblCaption);
    }

    std::vector<platform::FileDialogRequest> fileRequests;
    std::string fileDialogAnswer;
    platform::FileDialogService previousFileDialog;
};

// Covers three kinds of drag that the dialog tells apart: text goes into the field, a local file
// opens as an invoice wherever it lands, and a web address is refused.
TEST_F(OpenInvoice, DroppingAFileOnTheDialogOrAFieldOpensIt)
{
    const std::string path = Invoice("rechnung.xml", kUbl);
    Start();
    // A drag of text still goes into the field under the mouse.
    QMimeData text;
    text.setText("12");
    EXPECT_TRUE(DragAndDrop(Item(IDC_ZKK), text));
    EXPECT_EQ(Text(IDC_ZKK), "12");

    // 0 stands for the window itself, so the second pass drops beside the fields instead of on
    // one.
    for (int target : {IDC_BRUTTO, 0}) {
        SCOPED_TRACE(target);
        // Overwrites the amount that the previous pass filled. An edit like this also takes the
        // invoice out of the caption, so both must be filled anew for the pass to succeed.
        Type(IDC_BRUTTO, "5");
        QMimeData files;
        files.setUrls({QUrl::fromLocalFile(QString::fromStdString(path))});
        EXPECT_TRUE(DragAndDrop(target ? Item(target) : Window(), files));
        ExpectUblFilled();
        // The rate dropped as text above outlasts both openings, because an invoice does not set
        // this field.
        EXPECT_EQ(Get(IDC_ZKK).str(), "12");
    }
    // A web address is no file: nothing is fetched, the drag is not taken.
    QMimeData web;
    web.setUrls({QUrl("https://example.org/rechnung.xml")});
    EXPECT_FALSE(DragAndDrop(Window(), web));
    EXPECT_TRUE(boxes.empty());
}

// A folder, or more than one file at once, is a payment run: the window
// "Zahlungsvorschlag" opens on it, and the inputs stay as they are.
TEST_F(OpenInvoice, DroppingAFolderOrSeveralInvoicesOpensThePaymentWindow)
{
    const std::string folder = ZALVIMO_FIXTURES "/zahlungsvorschlag";
    const struct {
        const char* name;
        std::vector<std::string> paths;
        int rows;
    } cases[] = {
        {"a folder", {folder}, 4},
        {"two invoices", {folder + "/mueller.xml", folder + "/kaiser.xml"}, 2},
    };
    Start();
    Type(IDC_BRUTTO, "5");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Stays at -1 if the payment window never came up, which the comparison with c.rows then
        // shows.
        int rows = -1;
        // Closes the window once it runs.
        QTimer closer;
        // The drop does not return while the payment window is open, so the closing has to come
        // from a timer that fires in the window's event loop. It keeps polling until the window is
        // there, and the cast passes over any other modal window.
        QObject::connect(&closer, &QTimer::timeout, [&] {
            QWidget* modal = QApplication::activeModalWidget();
            HWND h = modal ? platform::test::HandleOfWidget(modal) : nullptr;
            auto* window = h ? dynamic_cast<CPaymentDlg*>(CWnd::FromHandle(h)) : nullptr;
            if (!window || !window->IsWindowVisible())
                return;
            // Stopped before the cancel is sent, so the callback cannot run again while the window
            // is closing.
            closer.stop();
            rows = window->m_list.GetItemCount();
            window->SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
        });
        closer.start(10);
        ModalWatchdog watchdog("the payment window");
        QMimeData files;
        QList<QUrl> urls;
        for (const std::string& p : c.paths)
            urls.push_back(QUrl::fromLocalFile(QString::fromStdString(p)));
        files.setUrls(urls);
        EXPECT_TRUE(DragAndDrop(Window(), files));
        EXPECT_EQ(rows, c.rows);
        EXPECT_EQ(Get(IDC_BRUTTO).str(), "5");
    }
}

// The CII text is embedded under the name factur-x.xml and must give the same values as the plain
// XML does in the table further down: 1.070,00 gross and 10 days, counted from 01.12. to the
// deadline 11.12.
TEST_F(OpenInvoice, APdfWithTheInvoiceEmbeddedOpensLikeTheXml)
{
    const std::string pdf = einvoice::test::MakePdf({{"factur-x.xml", kCii}});
    const std::string path = Invoice("rechnung.pdf", pdf);
    Start();
    QMimeData files;
    files.setUrls({QUrl::fromLocalFile(QString::fromStdString(path))});
    EXPECT_TRUE(DragAndDrop(Window(), files));
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(Get(IDC_BRUTTO).str(), "1.070,00");
    EXPECT_EQ(Get(IDC_SKZ).str(), "10");
    EXPECT_EQ(Caption(), "Skonto-Berechnung – Rechnung CII-77, Skonto bis 11.12.2026");
}

// The settings hold other values than the invoice, so the order shows: if they were restored last,
// IDC_BRUTTO would end as 5. IDC_ZKK keeps the restored 12.
TEST_F(OpenInvoice, AFileOnTheCommandLineOpensAfterTheSettingsAreRestored)
{
    WriteSettings("[MAIN]\nZKK=12\nBRUTTO=5\nSKONTO=1\nMWST=0\n");
    platform::test::SetCommandLineOverride(std::vector<std::string>{Invoice("rechnung.xml", kUbl)});
    bool checked = false;
    // InitInstance does not return before the dialog is closed, so the checks are queued first and
    // run inside its event loop.
    QTimer::singleShot(30, [&] {
        auto* d = static_cast<CQuorvelDlg*>(app.m_pMainWnd);
        // A failed ASSERT leaves only this lambda, not the test. The flag checked, set after the
        // last check, tells the test that all of them were reached.
        ASSERT_NE(d, nullptr);
        dlg.reset(d); // lets the fixture's helpers read it; released below
        EXPECT_TRUE(QTest::qWaitFor([&] { return Caption() == kUblCaption; }, 3000));
        ExpectUblFilled();
        EXPECT_EQ(Get(IDC_ZKK).str(), "12");
        EXPECT_EQ(Get(IDC_BRUTTO_END).str(), "2.542,32");
        checked = true;
        // The dialog belongs to InitInstance. The fixture has to let go of it before the cancel
        // ends it, or it would be destroyed twice.
        dlg.release();
        d->SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    });
    {
        ModalWatchdog watchdog("the dialog opened with a file");
        // FALSE is the usual answer of a dialog-based MFC program: the dialog has already run, so
        // no message loop is to follow.
        EXPECT_FALSE(app.InitInstance());
    }
    EXPECT_TRUE(checked);
    EXPECT_TRUE(boxes.empty());
    // Closing saves the fields as they stand, so the invoice's values replace the ones the test
    // began with: BRUTTO goes from 5 to 2.594,20 and MWST from 0 to 3, the index of the chosen
    // entry.
    const std::string saved = SettingsText();
    EXPECT_NE(saved.find("ZKK=12\n"), std::string::npos);
    EXPECT_NE(saved.find("BRUTTO=2.594,20\n"), std::string::npos);
    EXPECT_NE(saved.find("MWST=3\n"), std::string::npos);
}

// The restored rate 8,5 must turn up in the payment window's credit field, which requires the
// settings to be read before the folder is opened.
TEST_F(OpenInvoice, AFolderOnTheCommandLineOpensThePaymentWindowOverTheDialog)
{
    WriteSettings("[MAIN]\nZKK=8,5\n");
    platform::test::SetCommandLineOverride(std::vector<std::string>{ZALVIMO_FIXTURES "/zahlungsvorschlag"});
    int rows = -1;
    bool mainShown = false;
    std::string credit;
    QTimer closer;
    // Two modal windows lie on top of each other, so one timer works in two steps: it reads and
    // cancels the payment window, then cancels the main dialog. A count in rows instead of -1
    // marks the end of the first step; without that test the main dialog could be cancelled before
    // the payment window had opened.
    QObject::connect(&closer, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        HWND h = modal ? platform::test::HandleOfWidget(modal) : nullptr;
        auto* window = h ? dynamic_cast<CPaymentDlg*>(CWnd::FromHandle(h)) : nullptr;
        if (window && window->IsWindowVisible()) {
            rows = window->m_list.GetItemCount();
            // Has to be read while the payment window is still open; later it would say nothing
            // about which of the two was shown first.
            mainShown = app.m_pMainWnd && app.m_pMainWnd->IsWindowVisible();
            CString text;
            window->m_editCredit.GetWindowText(text);
            credit = text.str();
            window->SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
        } else if (rows >= 0 && app.m_pMainWnd) {
            closer.stop();
            app.m_pMainWnd->SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
        }
    });
    closer.start(10);
    {
        ModalWatchdog watchdog("the dialog opened with a folder");
        EXPECT_FALSE(app.InitInstance());
    }
    EXPECT_EQ(rows, 4);
    EXPECT_TRUE(mainShown);
    EXPECT_EQ(credit, "8,5");
    // The settings were written without this entry, so it comes from the payment run.
    EXPECT_NE(SettingsText().find("ORDNER="), std::string::npos) << SettingsText();
}

TEST_F(OpenInvoice, AWrongFileOnTheCommandLineIsReportedOverTheShownDialog)
{
    platform::test::SetCommandLineOverride(std::vector<std::string>{"fehlt.xml"});
    bool visibleAtBox = false;
    // Replaces the fixture's recorder in order to look at the main window at the moment the
    // message comes up, and therefore fills boxes itself. Returning IDOK stands for the user's
    // click.
    auto inner = SetMessageBoxService([&](HWND, const CString& text, const CString& caption, UINT type) {
        boxes.push_back({text.str(), caption.str(), type});
        visibleAtBox = app.m_pMainWnd && app.m_pMainWnd->IsWindowVisible();
        return IDOK;
    });
    QTimer::singleShot(30, [&] {
        // Waits for the message, since a dialog cancelled too early might not get to report the
        // file. After 3 seconds it cancels anyway, so a missing message fails the test and does
        // not hang it.
        EXPECT_TRUE(QTest::qWaitFor([&] { return !boxes.empty(); }, 3000));
        app.m_pMainWnd->SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    });
    {
        ModalWatchdog watchdog("the dialog opened with a wrong file");
        app.InitInstance();
    }
    // The replacement refers to locals of this test, so it is taken out before the ASSERT below
    // can leave the function.
    SetMessageBoxService(inner);
    ASSERT_EQ(boxes.size(), 1u);
    // The opening quote directly before the name shows that the file is named as the user gave it,
    // with no folder put in front.
    EXPECT_NE(boxes[0].text.find("'fehlt.xml'"), std::string::npos) << boxes[0].text;
    EXPECT_EQ(boxes[0].caption, "Zalvimo");
    EXPECT_TRUE(visibleAtBox);
}

TEST_F(OpenInvoice, SystemMenuItemIsReadByScreenReadersAndOpensTheFileDialog)
{
    // Chosen in advance: the file dialog service returns this path as if the user had picked it.
    fileDialogAnswer = Invoice("rechnung.xml", kUbl);
    Start();
    std::vector<std::pair<QAccessible::Role, QString>> items;
    // The menu keeps control until it closes, so reading its items and pressing the key are queued
    // to happen while it is open.
    QTimer::singleShot(50, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_NE(menu, nullptr);
        QAccessibleInterface* a = QAccessible::queryAccessibleInterface(menu);
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(a->role(), QAccessible::PopupMenu);
        for (int i = 0; i < a->childCount(); ++i)
            items.emplace_back(a->child(i)->role(), a->child(i)->text(QAccessible::Name));
        QTest::keyClick(menu, Qt::Key_E); // the item's access key
    });
    // Alt+Space opens the system menu from the keyboard.
    {
        ModalWatchdog watchdog("the system menu");
        QTest::keyClick(Item(IDC_BRUTTO), Qt::Key_Space, Qt::AltModifier);
    }
    // Also keeps n - 4 below from wrapping round, as n is unsigned.
    ASSERT_GE(items.size(), 4u);
    const std::size_t n = items.size();
    EXPECT_EQ(items[n - 4].first, QAccessible::Separator);
    // The menu text has an '&' before the E to mark the access key; the name given to screen
    // readers must not contain it.
    EXPECT_EQ(items[n - 3], std::make_pair(QAccessible::MenuItem, QString("E-Rechnung öffnen…")));
    EXPECT_EQ(items[n - 2], std::make_pair(QAccessible::MenuItem, QString("Zahlungsvorschlag…")));
    EXPECT_EQ(items[n - 1], std::make_pair(QAccessible::MenuItem, QString("Info über Zalvimo...")));

    // The command may be handled after the menu has closed, so the test waits for its effect
    // before it looks at the request.
    EXPECT_TRUE(QTest::qWaitFor([&] { return Caption() == kUblCaption; }, 3000));
    ASSERT_EQ(fileRequests.size(), 1u);
    EXPECT_EQ(fileRequests[0].owner, dlg->m_hWnd);
    EXPECT_EQ(fileRequests[0].title, "E-Rechnung öffnen");
    ASSERT_FALSE(fileRequests[0].filters.empty());
    // Both patterns belong to one filter, so XML and PDF invoices are listed together without
    // switching.
    EXPECT_EQ(fileRequests[0].filters[0].patterns, (std::vector<std::string>{"*.xml", "*.pdf"}));
    ExpectUblFilled();
    // The screen reader's name of the window is its caption.
    EXPECT_EQ(AccessibleName(), kUblCaption);
    QAccessibleInterface* window = QAccessible::queryAccessibleInterface(Window());
    EXPECT_EQ(window->text(QAccessible::Name).toStdString(), kUblCaption);
}

// Windows uses the low four bits of a WM_SYSCOMMAND command for itself, so the handler has to mask
// them out and the program's own IDs must have them clear. IDM_OPEN_INVOICE | 0x3 must open the
// file dialog just as the plain ID does.
TEST_F(OpenInvoice, MenuEndsWithOpenPaymentRunAndAboutAndTheLowBitsOfTheCommandAreMasked)
{
    Start();
    CMenu* menu = dlg->GetSystemMenu(FALSE);
    ASSERT_NE(menu, nullptr);
    const int n = menu->GetMenuItemCount();
    ASSERT_GE(n, 4);
    EXPECT_EQ(menu->GetMenuItemID(n - 4), 0u); // separator
    EXPECT_EQ(menu->GetMenuString(n - 3), "&E-Rechnung öffnen…");
    EXPECT_EQ(menu->GetMenuItemID(n - 3), IDM_OPEN_INVOICE);
    EXPECT_EQ(menu->GetMenuString(n - 2), "&Zahlungsvorschlag…");
    EXPECT_EQ(menu->GetMenuItemID(n - 2), IDM_PAYMENT_RUN);
    EXPECT_EQ(menu->GetMenuItemID(n - 1), IDM_ABOUTBOX);
    EXPECT_EQ(IDM_OPEN_INVOICE & 0xFu, 0u);
    EXPECT_EQ(IDM_PAYMENT_RUN & 0xFu, 0u);

    struct Row {
        UINT command;
        bool opensFileDialog;
        bool opensAbout;
    };
    const Row rows[] = {
        {IDM_OPEN_INVOICE, true, false},
        {IDM_OPEN_INVOICE | 0x3, true, false},
        {IDM_ABOUTBOX, false, true},
        {IDM_ABOUTBOX | 0xF, false, true},
    };
    // fileDialogAnswer is empty in this test, so each file dialog counts as cancelled and no
    // invoice is opened.
    for (const Row& r : rows) {
        SCOPED_TRACE(r.command);
        fileRequests.clear();
        QString modal;
        // Closes the About dialog once it runs; stopped when nothing modal came.
        QTimer closer;
        closer.setSingleShot(true);
        QObject::connect(&closer, &QTimer::timeout, [&] {
            // The main dialog can be the active modal widget itself; without the comparison the
            // timer could close it instead of the About dialog.
            if (QWidget* m = QApplication::activeModalWidget(); m && m != Window()) {
                modal = m->windowTitle();
                m->close();
            }
        });
        // Started before the command is sent, because SendMessage does not return while the About
        // dialog is open; the timer then fires in that dialog's event loop.
        closer.start(50);
        {
            ModalWatchdog watchdog("the About dialog");
            dlg->SendMessage(WM_SYSCOMMAND, r.command, 0);
        }
        closer.stop();
        QCoreApplication::processEvents();
        EXPECT_EQ(fileRequests.size(), r.opensFileDialog ? 1u : 0u);
        EXPECT_EQ(modal, r.opensAbout ? "Info über Zalvimo" : "");
    }
    EXPECT_EQ(Caption(), "Skonto-Berechnung"); // the dialog was cancelled
}

// The expected results follow from the inputs. For kUbl, 2 % of 2594.20 is 51.884, shown as 51,88;
// the remaining 2542.316 is shown as 2.542,32 and, divided by 1.19, gives 2.136,40 net and 405,92
// VAT.
TEST_F(OpenInvoice, FillsFromTheFirstTermAndLeavesWhatTheFileLacks)
{
    struct Row {
        const char* name;
        const char* xml;
        const char *brutto, *skonto, *sk, *skz, *zz;
        int vat;
        const char *bruttoEnd, *skontoBetrag, *nettoEnd, *mwstBetrag;
        const char* caption;
        const char* box; // the message, NAME standing for the path
    };
    // In the last row entry 2 stays chosen although the file states 0 %, and the figures are those
    // of 16 %: 1222.155 / 1.16 gives 1053.58 net. Each result is rounded on its own, so 12.345
    // becomes 12,35 and 1222.155 becomes 1.222,16, together a cent more than the gross amount.
    const Row rows[] = {
        {"UBL, first of two terms, 19 %", kUbl, "2.594,20", "2,00", "2,00", "14", "30", 3, "2.542,32", "51,88",
         "2.136,40", "405,92", kUblCaption, nullptr},
        {"CII, days up to the structured term's deadline, 7 %", kCii, "1.070,00", "3,00", "3,00", "10", "30", 1,
         "1.037,90", "32,10", "970,00", "67,90", "Skonto-Berechnung – Rechnung CII-77, Skonto bis 11.12.2026", nullptr},
        {"no Skonto: only the amount", kNoSkonto, "1.234,50", "1", "1", "9", "99", 2, "1.222,16", "12,35", "1.053,58",
         "168,57", "Skonto-Berechnung – Rechnung K-9", "Die Datei 'NAME' enthält keine Skonto-Angabe."},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        const std::string path = Invoice("rechnung.xml", r.xml);
        Start();
        TypeInputs();
        // Neither the 3 of kUbl nor the 1 of kCii, so a choice made by the program is visible.
        dlg->m_comboMwst.SetCurSel(2);
        // No button is pressed afterwards: the opening itself has to bring the four results up to
        // date.
        dlg->OpenInvoiceFile(path);
        EXPECT_EQ(Get(IDC_BRUTTO).str(), r.brutto);
        EXPECT_EQ(Get(IDC_SKONTO).str(), r.skonto);
        EXPECT_EQ(Get(IDC_SK).str(), r.sk);
        EXPECT_EQ(Get(IDC_SKZ).str(), r.skz);
        EXPECT_EQ(Get(IDC_ZZ).str(), r.zz);
        EXPECT_EQ(Get(IDC_ZKK).str(), "12");
        EXPECT_EQ(dlg->m_comboMwst.GetCurSel(), r.vat);
        EXPECT_EQ(Get(IDC_BRUTTO_END).str(), r.bruttoEnd);
        EXPECT_EQ(Get(IDC_SKONTO_BETRAG).str(), r.skontoBetrag);
        EXPECT_EQ(Get(IDC_NETTO_END).str(), r.nettoEnd);
        EXPECT_EQ(Get(IDC_MWST_BETRAG).str(), r.mwstBetrag);
        EXPECT_EQ(Caption(), r.caption);
        if (r.box) {
            ASSERT_EQ(boxes.size(), 1u);
            // The expected text is built for this row's path. The icon is the one for information,
            // as the amount was still filled; the mask strips the other bits of the type.
            EXPECT_EQ(boxes[0].text, einvoice::NoSkontoMessage(path));
            EXPECT_EQ(boxes[0].type & MB_ICONMASK, MB_ICONINFORMATION);
        } else {
            EXPECT_TRUE(boxes.empty());
        }
        // Each row gets a new dialog and an empty message list, since the checks count messages
        // from zero.
        Close();
        boxes.clear();
    }
}

TEST_F(OpenInvoice, AWrongFileIsReportedAndChangesNothing)
{
    // The broken file ends after 400 bytes, so its root element is never closed. A folder is
    // refused here although dropping one opens the payment window, because OpenInvoiceFile takes a
    // single invoice.
    const struct {
        const char* name;
        std::string path;
    } files[] = {
        {"missing", programDir.filePath("fehlt.xml").toStdString()},
        {"no invoice", Invoice("notiz.xml", "<notiz>Bitte zahlen</notiz>")},
        {"broken", Invoice("kaputt.xml", std::string(kUbl).substr(0, 400))},
        {"a folder", programDir.path().toStdString()},
    };
    Start();
    // Begins with a filled dialog, so that a failed opening which emptied fields or reset the
    // caption would be noticed.
    dlg->OpenInvoiceFile(Invoice("rechnung.xml", kUbl));
    for (const auto& f : files) {
        SCOPED_TRACE(f.name);
        boxes.clear();
        const auto before = State();
        dlg->OpenInvoiceFile(f.path);
        EXPECT_EQ(State(), before);
        ASSERT_EQ(boxes.size(), 1u);
        // The dialog must show the reader's own message unchanged; reading the same path again
        // supplies the text to compare with.
        EXPECT_EQ(boxes[0].text, einvoice::ReadInvoiceFile(f.path).error->message);
        EXPECT_NE(boxes[0].text.find("'" + f.path + "'"), std::string::npos) << boxes[0].text;
        EXPECT_EQ(boxes[0].caption, "Zalvimo");
    }
}

TEST_F(OpenInvoice, ACreditNoteFillsNothingAndTermsInWordsAreMarked)
{
    std::string credit = kUbl;
    // Type code 380 marks an invoice, 381 a credit note. The angle brackets tie the match to an
    // element's content, and 5 is the length of the text replaced. All else equals kUbl, so the
    // code alone decides.
    credit.replace(credit.find(">380<"), 5, ">381<");
    Start();
    dlg->OpenInvoiceFile(Invoice("rechnung.xml", kUbl));
    const auto before = State();
    const std::string path = Invoice("gutschrift.xml", credit);
    dlg->OpenInvoiceFile(path);
    EXPECT_EQ(State(), before);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text,
              "Die Datei '" + path + "' ist eine Gutschrift, keine Rechnung: es ist nichts zu bezahlen.");
    boxes.clear();

    std::string words = kNoSkonto;
    // kNoSkonto has no due date, so all three numbers must come from these words: 3 %, 10 days,
    // which lead from 01.12. to 11.12.2026, and 30 days net.
    words.insert(words.find("  <cac:TaxTotal>"),
                 "  <cac:PaymentTerms><cbc:Note>10 Tage 3% Skonto, 30 Tage netto</cbc:Note></cac:PaymentTerms>\n");
    dlg->OpenInvoiceFile(Invoice("worte.xml", words));
    EXPECT_EQ(Get(IDC_SKONTO).str(), "3,00");
    EXPECT_EQ(Get(IDC_SKZ).str(), "10");
    EXPECT_EQ(Get(IDC_ZZ).str(), "30");
    EXPECT_EQ(Caption(), "Skonto-Berechnung – Rechnung K-9, Skonto bis 11.12.2026 (aus dem Rechnungstext)");
    EXPECT_TRUE(boxes.empty());
}

TEST_F(OpenInvoice, CaptionReturnsWhenTheUserEditsAnInputNotWhenTheProgramDoes)
{
    const std::string path = Invoice("rechnung.xml", kUbl);
    // The edits look up their widgets when they run, not here, because each pass of the loop below
    // works on a new dialog.
    const struct {
        const char* name;
        std::function<void()> edit;
    } edits[] = {
        {"Bruttobetrag", [this] { Type(IDC_BRUTTO, "100"); }},
        {"Skontosatz", [this] { Type(IDC_SKONTO, "3"); }},
        {"Skonto des Lieferanten", [this] { Type(IDC_SK, "3"); }},
        {"bei Zahlung innerhalb von Tagen", [this] { Type(IDC_SKZ, "7"); }},
        {"innerhalb von Tagen", [this] { Type(IDC_ZZ, "60"); }},
        {"Mehrwertsteuer",
         [this] {
             QWidget* combo = Item(IDC_MWST);
             combo->setFocus();
             // A key press is a user's change, unlike SetCurSel. The invoice has chosen entry 3,
             // so the Up key has an entry above to move to.
             QTest::keyClick(combo, Qt::Key_Up);
         }},
    };
    for (const auto& e : edits) {
        SCOPED_TRACE(e.name);
        Start();
        // Differs from the 14 that the invoice brings, so the first opening really changes this
        // input and still must not count as an edit by the user.
        Type(IDC_SKZ, "9");
        dlg->OpenInvoiceFile(path);
        ASSERT_EQ(Caption(), kUblCaption);
        // The program's own changes keep it: a second opening, the comparison
        // (which may rewrite the inputs), the credit line's own rate.
        dlg->OpenInvoiceFile(path);
        // Typed by hand, yet the caption stays, because this rate does not come from the invoice.
        // The calculation then rewrites -12.5 as 12,5, without the sign and with a decimal comma.
        Type(IDC_ZKK, "-12.5");
        QTest::mouseClick(Item(IDC_BERECHNEN), Qt::LeftButton);
        EXPECT_EQ(Get(IDC_ZKK).str(), "12,5");
        EXPECT_EQ(Caption(), kUblCaption);
        e.edit();
        EXPECT_EQ(Caption(), "Skonto-Berechnung");
        // The name for screen readers has to go back together with the caption, or they would
        // still announce the invoice.
        EXPECT_EQ(AccessibleName(), "Skonto-Berechnung");
        Close();
    }
}

} // namespace
