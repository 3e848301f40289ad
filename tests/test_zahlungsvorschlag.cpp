// The window "Zahlungsvorschlag" and its dialog "Auftraggeber" as a user meets
// them, written once against the backend-neutral driver and run on both
// backends. The fixture folder holds the three invoices of the payment run's
// worked example and one without an IBAN, planned for an execution on
// Thursday 26 March 2026:
//   Müller Bürobedarf GmbH  RE-2026-0815  Skonto 2 % until 30.03.  now
//   Schmidt & Söhne KG      2026-133      Skonto 3 % until 01.04.  now
//   Kaiser Holz GmbH        K-2026-0042   Skonto 2 % until 10.04.  later
//   Neumann Werkzeuge AG    N-2026-0007   no IBAN                  never
#include <filesystem>
#include <functional>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/datev_export_dlg.h"
#include "app/payer_dlg.h"
#include "app/payment_dlg.h"
#include "app/take_back_dlg.h"
#include "app/quorvel_app.h"
#include "app/quorvel_dlg.h"
#include "banner/banner_scheduler.h"
#include "platform/app.h"
#include "platform/resources.h"
#include "res/resources.h"
#include "platform/filedialog.h"
#include "platform/filedrop.h"
#include "support/bank_statement.h"
#include "support/dialog_driver.h"
#include "support/extf_reader.h"
#include "support/program_folders.h"
#include "support/layer_test.h"
#include "support/pay_fixture.h"
#include "support/temp_dir.h"

namespace
{

const std::string kFolder = ZALVIMO_FIXTURES "/zahlungsvorschlag";
const char kPayerIban[] = "DE44500105175407324931";

struct Box {
    std::string text;
    UINT type;
};

class PaymentWindow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        driver = MakeDialogDriver();
        platform::RegisterResources(&ProgramResources());
        folders.Use(*driver);
        app.m_pszAppName = CString();
        app.InitNames();
        previousBox = SetMessageBoxService([this](HWND, const CString& text, const CString&, UINT type) {
            boxes.push_back({text.str(), type});
            return answer;
        });
        previousFiles =
            platform::SetFileDialogService([this](const platform::FileDialogRequest& request, std::string& path) {
                fileDialogs.push_back(request);
                path = savePath;
                return !savePath.empty();
            });
    }

    void TearDown() override
    {
        pay.reset();
        main.reset();
        app.m_pMainWnd = nullptr;
        SetMessageBoxService(previousBox);
        platform::SetFileDialogService(previousFiles);
        driver->ResetFolders();
        BannerList.RemoveAll();
    }

    void WriteSettings(const std::string& text) const { folders.WriteSettings(text); }
    std::string SettingsText() const { return folders.SettingsText(); }

    // The window on the fixtures, modeless, on Thursday 26.03.2026 for an
    // execution that day (none: the window's default).
    CPaymentDlg& Start(std::optional<einvoice::Date> execution = payfix::D("2026-03-26"),
                       const std::string& folder = kFolder)
    {
        pay = std::make_unique<CPaymentDlg>();
        pay->m_sources = {folder};
        pay->m_today = payfix::D("2026-03-26");
        pay->m_execution = execution;
        pay->m_journalPath = dataDir.Path("zahllaeufe.csv");
        pay->m_onOpenInvoice = [this](const std::string& file, const einvoice::Invoice& invoice) {
            opened.push_back(file + " " + invoice.number);
        };
        pay->Create();
        driver->Activate(pay->m_hWnd);
        return *pay;
    }

    // Runs `step` on the modal dialog of class T once it has the focus (the
    // loop that shows it runs after the step was scheduled). Start that
    // loop directly (SendMessage), not through the driver's input, whose
    // pump would run the retries out before the dialog comes.
    template <class T> void WhenShown(std::function<void(T&)> step, int tries = 100)
    {
        driver->RunSoon([this, step, tries] {
            HWND focus = ::GetFocus();
            auto* dialog = focus ? dynamic_cast<T*>(CWnd::FromHandle(::GetParent(focus))) : nullptr;
            if (dialog)
                step(*dialog);
            else if (tries > 0)
                WhenShown<T>(step, tries - 1);
            else
                ADD_FAILURE() << "the dialog did not come";
        });
    }

    HWND Item(int id) const { return pay->GetDlgItem(id)->m_hWnd; }
    std::string Text(int id) const
    {
        CString s;
        pay->GetDlgItem(id)->GetWindowText(s);
        return s.str();
    }

    // The list item of the invoice with `number`.
    int ItemOf(const std::string& number) const
    {
        for (int i = 0; i < pay->m_list.GetItemCount(); ++i)
            if (pay->m_list.GetItemText(i, 1).str() == number)
                return i;
        ADD_FAILURE() << "no row for " << number;
        return -1;
    }
    // The check box of the invoice's row: 0 none, 1 unchecked, 2 checked.
    UINT Check(const std::string& number) const
    {
        return pay->m_list.GetItemState(ItemOf(number), LVIS_STATEIMAGEMASK) >> 12;
    }
    std::vector<std::string> Column(int column) const
    {
        std::vector<std::string> texts;
        for (int i = 0; i < pay->m_list.GetItemCount(); ++i)
            texts.push_back(pay->m_list.GetItemText(i, column).str());
        return texts;
    }

    std::unique_ptr<DialogDriver> driver;
    ProgramFolders folders;
    TempDir dataDir{"zalvimo-data"};
    CQuorvelApp app;
    std::unique_ptr<CQuorvelDlg> main;
    std::unique_ptr<CPaymentDlg> pay;
    std::vector<Box> boxes;
    int answer = IDOK;
    std::vector<std::string> opened;
    std::string savePath;
    std::vector<platform::FileDialogRequest> fileDialogs;
    MessageBoxService previousBox;
    platform::FileDialogService previousFiles;
};

const char kTwoNow[] = "2 Überweisungen: 3.696,62 EUR, Skonto 87,58 EUR";

// The transfer file against its schema; `kept` names the copy that
// scripts/windows validates, since xmllint is a Linux program.
void CheckSchema(const std::string& file, const std::string& kept)
{
#ifdef _WIN32
    std::filesystem::create_directories(ZALVIMO_SEPA_KEEP_DIR);
    std::filesystem::copy_file(file, std::string(ZALVIMO_SEPA_KEEP_DIR) + "/" + kept,
                               std::filesystem::copy_options::overwrite_existing);
#else
    (void)kept;
    EXPECT_EQ(payfix::SchemaErrors(file, "09"), "");
#endif
}

TEST_F(PaymentWindow, OpensOnTheFolderWithWhatIsDueNowChecked)
{
    Start();
    EXPECT_TRUE(boxes.empty()) << boxes[0].text;
    EXPECT_EQ(Text(IDC_PAY_EXECUTION), "26.03.2026");
    EXPECT_EQ(Text(IDC_PAY_NEXT), "02.04.2026");
    // By the latest execution date; the row that is never paid last.
    EXPECT_EQ(Column(1), (std::vector<std::string>{"RE-2026-0815", "2026-133", "K-2026-0042", "N-2026-0007"}));
    const int mueller = ItemOf("RE-2026-0815");
    const std::vector<std::string> row{
        "Müller Bürobedarf GmbH",  "RE-2026-0815", "30.03.2026", "27.03.2026", "2.594,20", "51,88", "2.542,32",
        "Skonto 2,00 %, neue IBAN"};
    for (int col = 0; col < int(row.size()); ++col)
        EXPECT_EQ(pay->m_list.GetItemText(mueller, col).str(), row[std::size_t(col)]) << "column " << col;
    EXPECT_EQ(Check("RE-2026-0815"), 2u);
    EXPECT_EQ(Check("2026-133"), 2u);
    EXPECT_EQ(Check("K-2026-0042"), 1u);
    EXPECT_EQ(Check("N-2026-0007"), 0u);
    // No earlier run: every IBAN is new.
    EXPECT_EQ(pay->m_list.GetItemText(ItemOf("K-2026-0042"), 7).str(), "später, neue IBAN");
    EXPECT_EQ(pay->m_list.GetItemText(ItemOf("N-2026-0007"), 7).str(), "IBAN fehlt");
    EXPECT_EQ(Text(IDC_PAY_SUM), kTwoNow);
    EXPECT_TRUE(pay->m_buttonSave.IsWindowEnabled());
}

TEST_F(PaymentWindow, ClicksAndSpaceToggleTheRowsAndTheSumFollows)
{
    Start();
    driver->ClickListCheckBox(pay->m_list.m_hWnd, ItemOf("K-2026-0042"));
    EXPECT_EQ(Check("K-2026-0042"), 2u);
    EXPECT_EQ(Text(IDC_PAY_SUM), "3 Überweisungen: 4.862,82 EUR, Skonto 111,38 EUR");

    // A row without a check box gets none.
    driver->ClickListCheckBox(pay->m_list.m_hWnd, ItemOf("N-2026-0007"));
    driver->ClickListItem(pay->m_list.m_hWnd, ItemOf("N-2026-0007"), 1);
    driver->Key(VK_SPACE);
    EXPECT_EQ(Check("N-2026-0007"), 0u);
    EXPECT_EQ(Text(IDC_PAY_SUM), "3 Überweisungen: 4.862,82 EUR, Skonto 111,38 EUR");

    driver->ClickListItem(pay->m_list.m_hWnd, ItemOf("2026-133"), 0);
    driver->Key(VK_SPACE);
    EXPECT_EQ(Check("2026-133"), 1u);
    driver->ClickListCheckBox(pay->m_list.m_hWnd, ItemOf("RE-2026-0815"));
    driver->ClickListCheckBox(pay->m_list.m_hWnd, ItemOf("K-2026-0042"));
    EXPECT_EQ(Text(IDC_PAY_SUM), "0 Überweisungen: 0,00 EUR, Skonto 0,00 EUR");
    EXPECT_FALSE(pay->m_buttonSave.IsWindowEnabled());
    driver->ClickListCheckBox(pay->m_list.m_hWnd, ItemOf("2026-133"));
    EXPECT_EQ(Text(IDC_PAY_SUM), "1 Überweisung: 1.154,30 EUR, Skonto 35,70 EUR");
    EXPECT_TRUE(pay->m_buttonSave.IsWindowEnabled());
    EXPECT_TRUE(boxes.empty());
}

TEST_F(PaymentWindow, HeaderClicksSortAndReverse)
{
    Start();
    // The header's arrow says the order: at opening by the latest execution, ascending.
    const auto arrow = [&] {
        bool ascending = false;
        const int column = driver->ListSortColumn(pay->m_list.m_hWnd, ascending);
        return std::pair(column, ascending);
    };
    EXPECT_EQ(arrow(), std::pair(3, true));
    // Within the plan's groups (now, later, never), whichever the direction.
    driver->ClickListHeader(pay->m_list.m_hWnd, 0);
    EXPECT_EQ(Column(0), (std::vector<std::string>{"Müller Bürobedarf GmbH", "Schmidt & Söhne KG", "Kaiser Holz GmbH",
                                                   "Neumann Werkzeuge AG"}));
    // A click elsewhere first, so that the second is no double click.
    driver->ClickListItem(pay->m_list.m_hWnd, 0, 1);
    EXPECT_EQ(arrow(), std::pair(0, true));
    driver->ClickListHeader(pay->m_list.m_hWnd, 0);
    EXPECT_EQ(Column(1), (std::vector<std::string>{"2026-133", "RE-2026-0815", "K-2026-0042", "N-2026-0007"}));
    EXPECT_EQ(arrow(), std::pair(0, false));
    driver->ClickListHeader(pay->m_list.m_hWnd, 4); // by amount, smallest first
    EXPECT_EQ(arrow(), std::pair(4, true));
    EXPECT_EQ(Column(1), (std::vector<std::string>{"2026-133", "RE-2026-0815", "K-2026-0042", "N-2026-0007"}));
    EXPECT_EQ(Column(4), (std::vector<std::string>{"1.190,00", "2.594,20", "1.190,00", "1.190,00"}));
    // The user's tick moves no row to another group.
    driver->ClickListCheckBox(pay->m_list.m_hWnd, ItemOf("K-2026-0042"));
    driver->ClickListCheckBox(pay->m_list.m_hWnd, ItemOf("2026-133"));
    driver->ClickListItem(pay->m_list.m_hWnd, 0, 1);
    driver->ClickListHeader(pay->m_list.m_hWnd, 4);
    EXPECT_EQ(Column(1), (std::vector<std::string>{"RE-2026-0815", "2026-133", "K-2026-0042", "N-2026-0007"}));
    EXPECT_EQ(Check("K-2026-0042"), 2u);
    EXPECT_EQ(Check("2026-133"), 1u);
    driver->ClickListCheckBox(pay->m_list.m_hWnd, ItemOf("K-2026-0042"));
    driver->ClickListCheckBox(pay->m_list.m_hWnd, ItemOf("2026-133"));
    // Sorting moves items, never their checks.
    EXPECT_EQ(Check("RE-2026-0815"), 2u);
    EXPECT_EQ(Check("K-2026-0042"), 1u);
}

TEST_F(PaymentWindow, ANewPlanKeepsTheUsersChecks)
{
    Start();
    driver->ClickListCheckBox(pay->m_list.m_hWnd, ItemOf("RE-2026-0815"));
    driver->ClickListCheckBox(pay->m_list.m_hWnd, ItemOf("K-2026-0042"));
    // The next run follows the execution date.
    driver->Type(Item(IDC_PAY_EXECUTION), "27.03.2026");
    EXPECT_EQ(Text(IDC_PAY_NEXT), "03.04.2026");
    EXPECT_EQ(Check("RE-2026-0815"), 1u);
    EXPECT_EQ(Check("K-2026-0042"), 2u);
    EXPECT_EQ(Check("2026-133"), 2u);
    // Until the user types one there.
    driver->Type(Item(IDC_PAY_NEXT), "10.04.2026");
    driver->Type(Item(IDC_PAY_EXECUTION), "30.03.2026");
    EXPECT_EQ(Text(IDC_PAY_NEXT), "10.04.2026");
    // Müller's Skonto is out of reach by 30.03. (latest execution 27.03.).
    EXPECT_EQ(pay->m_list.GetItemText(ItemOf("RE-2026-0815"), 7).str(), "später, neue IBAN");
    EXPECT_EQ(Check("RE-2026-0815"), 1u);
    EXPECT_EQ(Check("K-2026-0042"), 2u);
    // The credit rate plans anew as well; the checks stay.
    driver->Type(Item(IDC_PAY_CREDIT), "12");
    EXPECT_EQ(Check("K-2026-0042"), 2u);
    EXPECT_TRUE(boxes.empty());
}

TEST_F(PaymentWindow, SavingWritesAValidFileAndTheRowsCountAsPaid)
{
    WriteSettings(std::string("[ZAHLLAUF]\r\nNAME=Muster Handel GmbH\r\nIBAN=") + kPayerIban + "\r\n");
    Start();
    savePath = dataDir.Path("Zahllauf-2026-03-26.xml");
    driver->Click(Item(IDC_PAY_SAVE));
    ASSERT_EQ(fileDialogs.size(), 1u);
    EXPECT_EQ(fileDialogs[0].kind, platform::FileDialogKind::Save);
    EXPECT_EQ(fileDialogs[0].fileName, "Zahllauf-2026-03-26.xml");
    EXPECT_TRUE(fileDialogs[0].overwritePrompt);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Die Datei 'Zahllauf-2026-03-26.xml' enthält 2 Überweisungen über 3.696,62 EUR.");
    ASSERT_TRUE(std::filesystem::exists(savePath));
    CheckSchema(savePath, "Zahllauf-2026-03-26.xml");
    // The journal has them now.
    EXPECT_EQ(Check("RE-2026-0815"), 1u);
    EXPECT_EQ(pay->m_list.GetItemText(ItemOf("RE-2026-0815"), 7).str(), "bereits überwiesen am 26.03.2026");
    // Its tip says more: the earlier run in full.
    const std::string tip = pay->ItemTip(ItemOf("RE-2026-0815"));
    EXPECT_NE(tip.find("\nbereits überwiesen am 26.03.2026\n"), std::string::npos) << tip;
    // Paid rows are never to pay: after the rows still open, whatever the order.
    EXPECT_EQ(Column(1), (std::vector<std::string>{"K-2026-0042", "RE-2026-0815", "2026-133", "N-2026-0007"}));
    driver->ClickListHeader(pay->m_list.m_hWnd, 1);
    EXPECT_EQ(Column(1).front(), "K-2026-0042");
    driver->ClickListItem(pay->m_list.m_hWnd, 0, 1);
    driver->ClickListHeader(pay->m_list.m_hWnd, 1);
    EXPECT_EQ(Column(1).front(), "K-2026-0042");
    EXPECT_EQ(Text(IDC_PAY_SUM), "0 Überweisungen: 0,00 EUR, Skonto 0,00 EUR");
    EXPECT_FALSE(pay->m_buttonSave.IsWindowEnabled());

    // Paying one again takes a confirmation that names the earlier run.
    boxes.clear();
    answer = IDNO;
    driver->ClickListCheckBox(pay->m_list.m_hWnd, ItemOf("RE-2026-0815"));
    driver->Pump();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].text.find("26.03.2026"), std::string::npos) << boxes[0].text;
    EXPECT_EQ(Check("RE-2026-0815"), 1u);
    answer = IDYES;
    driver->ClickListItem(pay->m_list.m_hWnd, ItemOf("2026-133"), 1); // no double click
    driver->ClickListCheckBox(pay->m_list.m_hWnd, ItemOf("RE-2026-0815"));
    driver->Pump();
    EXPECT_EQ(Check("RE-2026-0815"), 2u);
    EXPECT_EQ(Text(IDC_PAY_SUM), "1 Überweisung: 2.542,32 EUR, Skonto 51,88 EUR");
}

// A run's file is never replaced, though the save dialog asked: its
// invoices would stay "paid" with no file that pays them. The next name
// is suggested instead.
TEST_F(PaymentWindow, ARunsFileIsNeverReplaced)
{
    WriteSettings(std::string("[ZAHLLAUF]\r\nNAME=Muster Handel GmbH\r\nIBAN=") + kPayerIban + "\r\n");
    Start();
    savePath = dataDir.Path("Zahllauf-2026-03-26.xml");
    driver->Click(Item(IDC_PAY_SAVE));
    ASSERT_EQ(boxes.size(), 1u);
    ASSERT_TRUE(std::filesystem::exists(savePath));
    CheckSchema(savePath, "Zahllauf-2026-03-26-replace.xml");
    std::ifstream in(savePath, std::ios::binary);
    const std::string first(std::istreambuf_iterator<char>(in), {});

    // One more row checked, saved under the same name, "replace?" answered yes.
    answer = IDYES;
    driver->ClickListItem(pay->m_list.m_hWnd, ItemOf("2026-133"), 1);
    driver->ClickListCheckBox(pay->m_list.m_hWnd, ItemOf("K-2026-0042"));
    driver->Pump();
    ASSERT_EQ(Check("K-2026-0042"), 2u);
    boxes.clear();
    driver->Click(Item(IDC_PAY_SAVE));
    ASSERT_EQ(fileDialogs.size(), 2u);
    EXPECT_EQ(fileDialogs[1].fileName, "Zahllauf-2026-03-26-2.xml");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text,
              "Die Datei 'Zahllauf-2026-03-26.xml' gehört zum Zahllauf vom 26.03.2026. Bitte wählen Sie einen anderen "
              "Namen.");
    std::ifstream again(savePath, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(again), {}), first);
    EXPECT_EQ(Check("K-2026-0042"), 2u); // still to be paid
}

// "Zahllauf zurücknehmen…" lists the runs by date, file, count and sum; the
// run taken back is open again and its file renamed.
TEST_F(PaymentWindow, ARunTakenBackIsOpenAgain)
{
    WriteSettings(std::string("[ZAHLLAUF]\r\nNAME=Muster Handel GmbH\r\nIBAN=") + kPayerIban + "\r\n");
    Start();
    savePath = dataDir.Path("Zahllauf-2026-03-26.xml");
    driver->Click(Item(IDC_PAY_SAVE));
    ASSERT_TRUE(std::filesystem::exists(savePath));
    CheckSchema(savePath, "Zahllauf-2026-03-26-back.xml");
    ASSERT_EQ(Check("RE-2026-0815"), 1u);
    boxes.clear();
    std::vector<std::string> listed;
    WhenShown<CTakeBackDlg>([&](CTakeBackDlg& dialog) {
        for (const CTakeBackDlg::Entry& e : dialog.m_runs)
            listed.push_back(e.text);
        driver->Click(dialog.GetDlgItem(IDOK)->m_hWnd);
    });
    pay->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_PAY_TAKE_BACK, BN_CLICKED), LPARAM(Item(IDC_PAY_TAKE_BACK)));
    EXPECT_EQ(listed, std::vector<std::string>{"26.03.2026  Zahllauf-2026-03-26.xml  2 Überweisungen  3.696,62 EUR"});
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].text.find("zurückgenommen: 2 Überweisungen über 3.696,62 EUR sind wieder offen."),
              std::string::npos)
        << boxes[0].text;
    EXPECT_FALSE(std::filesystem::exists(savePath));
    EXPECT_TRUE(std::filesystem::exists(savePath + ".zurueckgenommen"));
    EXPECT_EQ(Check("RE-2026-0815"), 2u);
    EXPECT_EQ(Text(IDC_PAY_SUM), kTwoNow);
}

// "DATEV-Export…" asks for the period (the last calendar month to start
// with), then for the file, exports the run's payments as the command does
// and says what it wrote; a second export finds them exported and asks for
// no file. Settings missing from [DATEV] are named before anything is asked.
TEST_F(PaymentWindow, TheDatevExportWritesTheRunsPaymentsOnce)
{
    WriteSettings(std::string("[ZAHLLAUF]\r\nNAME=Muster Handel GmbH\r\nIBAN=") + kPayerIban +
                  "\r\n[DATEV]\r\nSKR=03\r\n");
    Start();
    savePath = dataDir.Path("Zahllauf-2026-03-26.xml");
    driver->Click(Item(IDC_PAY_SAVE));
    ASSERT_TRUE(std::filesystem::exists(savePath));
    boxes.clear();
    const auto exportNow = [&](bool unbooked, std::vector<std::string>* shown = nullptr) {
        WhenShown<CDatevExportDlg>([&, unbooked, shown](CDatevExportDlg& dialog) {
            if (shown) {
                CString from, to;
                dialog.m_editFrom.GetWindowText(from);
                dialog.m_editTo.GetWindowText(to);
                *shown = {from.str(), to.str()};
            }
            driver->Type(dialog.m_editFrom.m_hWnd, "01.03.2026");
            driver->Type(dialog.m_editTo.m_hWnd, "31.03.2026");
            if (unbooked)
                driver->Click(dialog.m_checkUnbooked.m_hWnd);
            driver->Click(dialog.GetDlgItem(IDOK)->m_hWnd);
        });
        pay->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_PAY_DATEV, BN_CLICKED), LPARAM(Item(IDC_PAY_DATEV)));
    };
    // Without the adviser's and the client's numbers nothing is asked.
    pay->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_PAY_DATEV, BN_CLICKED), LPARAM(Item(IDC_PAY_DATEV)));
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].text.find("BERATER"), std::string::npos) << boxes[0].text;
    EXPECT_EQ(fileDialogs.size(), 1u);

    WriteSettings(std::string("[ZAHLLAUF]\r\nNAME=Muster Handel GmbH\r\nIBAN=") + kPayerIban +
                  "\r\n[DATEV]\r\nBERATER=29098\r\nMANDANT=55003\r\nKREDITOR=70000\r\nSKONTO_OHNE_SATZ=19\r\n");
    // Not booked by the bank yet: nothing in March, and no file asked for.
    boxes.clear();
    std::vector<std::string> shown;
    exportNow(false, &shown);
    EXPECT_EQ(shown, (std::vector<std::string>{"01.02.2026", "28.02.2026"}));
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Keine Zahlungen vom 01.03.2026 bis 31.03.2026 zu exportieren.");
    EXPECT_EQ(fileDialogs.size(), 1u);

    boxes.clear();
    savePath = dataDir.Path("EXTF_Buchungsstapel_20260301-20260331.csv");
    exportNow(true);
    ASSERT_EQ(fileDialogs.size(), 2u);
    EXPECT_EQ(fileDialogs[1].kind, platform::FileDialogKind::Save);
    EXPECT_EQ(fileDialogs[1].fileName, "EXTF_Buchungsstapel_20260301-20260331.csv");
    EXPECT_FALSE(fileDialogs[1].overwritePrompt); // a batch is never written over a file
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].type & MB_ICONMASK, UINT(MB_ICONINFORMATION)) << boxes[0].text;
    for (const std::string& part : {"DATEV-Buchungsstapel: " + savePath, std::string("2 Zahlungen, 4 Buchungszeilen"),
                                    std::string("Überweisungen 3.696,62 EUR, Skonto 87,58 EUR")})
        EXPECT_NE(boxes[0].text.find(part), std::string::npos) << part << "\n" << boxes[0].text;
    const Bytes raw = ReadAll(savePath);
    const std::string bytes(raw.begin(), raw.end());
    extf::CheckBatch(bytes, {}, books::Settings{});
    EXPECT_EQ(extf::ReadBack(bytes).size(), 6u);

    boxes.clear();
    exportNow(true);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Keine Zahlungen vom 01.03.2026 bis 31.03.2026 zu exportieren.");
    EXPECT_EQ(fileDialogs.size(), 2u);
}

// Saving plans again under the journal's lock: a row paid elsewhere in the
// meantime loses its check, the window names it and saves nothing.
TEST_F(PaymentWindow, RowsPaidElsewhereMeanwhileAreUncheckedAndNothingIsSaved)
{
    WriteSettings(std::string("[ZAHLLAUF]\r\nNAME=Muster Handel GmbH\r\nIBAN=") + kPayerIban + "\r\n");
    Start();
    ASSERT_EQ(Check("RE-2026-0815"), 2u);
    std::ofstream(dataDir.Path("zahllaeufe.csv"), std::ios::binary)
        << "Ausführung;Lieferant;USt-IdNr;Rechnungsnummer;Betrag;IBAN\n"
           "2026-03-25;MUELLER BUEROBEDARF GMBH;DE 123456789;RE-2026-0815;2542.32;DE89370400440532013000\n";
    savePath = dataDir.Path("Zahllauf.xml");
    driver->Click(Item(IDC_PAY_SAVE));
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].text.find("RE-2026-0815 von Müller Bürobedarf GmbH"), std::string::npos) << boxes[0].text;
    EXPECT_NE(boxes[0].text.find("Es wurde nichts gespeichert."), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(savePath));
    EXPECT_EQ(Check("RE-2026-0815"), 1u);
    EXPECT_EQ(Check("2026-133"), 2u);
    // Saved again knowingly: the other row alone.
    boxes.clear();
    driver->Click(Item(IDC_PAY_SAVE));
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Die Datei 'Zahllauf.xml' enthält 1 Überweisung über 1.154,30 EUR.");
    CheckSchema(savePath, "Zahllauf-meanwhile.xml");
}

// A journal that cannot be read must not let a payment out twice: the window
// says so once (not on every re-plan) and saves nothing.
TEST_F(PaymentWindow, ADamagedJournalIsToldOnceAndStopsSaving)
{
    std::ofstream(dataDir.Path("zahllaeufe.csv"), std::ios::binary)
        << "Ausführung;Lieferant;USt-IdNr.;Rechnung;Betrag;IBAN\nkein Datum;x;;1;abc;DE00\n";
    Start();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].type & MB_ICONMASK, UINT(MB_ICONEXCLAMATION));
    EXPECT_EQ(Text(IDC_PAY_SUM), kTwoNow);
    EXPECT_FALSE(pay->m_buttonSave.IsWindowEnabled());
    driver->Type(Item(IDC_PAY_EXECUTION), "27.03.2026");
    EXPECT_EQ(boxes.size(), 1u);
    EXPECT_FALSE(pay->m_buttonSave.IsWindowEnabled());
}

// Amounts beyond what a bank takes (and where their sum would leave the
// range the window counts in) are grey rows: nothing to check, nothing saved.
TEST_F(PaymentWindow, AmountsNoBankTakesAreGreyAndNothingIsSaved)
{
    TempDir invoices{"zalvimo-gross"};
    std::ofstream(invoices.Path("liste.csv"), std::ios::binary)
        << "Rechnungsnummer;Lieferant;Betrag;IBAN\n"
           "G-1;Groß AG;90.000.000.000.000.000,00;DE02120300000000202051\n"
           "G-2;Groß AG;90.000.000.000.000.000,00;DE02120300000000202051\n";
    Start(payfix::D("2026-03-26"), invoices.Path(""));
    EXPECT_EQ(Check("G-1"), 0u);
    EXPECT_EQ(Check("G-2"), 0u);
    EXPECT_EQ(Text(IDC_PAY_SUM), "0 Überweisungen: 0,00 EUR, Skonto 0,00 EUR");
    EXPECT_FALSE(pay->m_buttonSave.IsWindowEnabled());
}

// The folder is shown, not typed; the save dialog opens where it saved last.
TEST_F(PaymentWindow, TheFolderIsReadOnlyAndTheSaveDialogKeepsItsFolder)
{
    WriteSettings(std::string("[ZAHLLAUF]\r\nNAME=Muster Handel GmbH\r\nIBAN=") + kPayerIban + "\r\n");
    Start();
    EXPECT_NE(GetWindowLong(Item(IDC_PAY_FOLDER), GWL_STYLE) & ES_READONLY, 0);
    driver->Type(Item(IDC_PAY_FOLDER), "/anderswo");
    EXPECT_EQ(Text(IDC_PAY_FOLDER), kFolder);
    TempDir saved("zahllauf-ablage");
    savePath = saved.Path("Zahllauf-2026-03-26.xml");
    driver->ClickListCheckBox(pay->m_list.m_hWnd, ItemOf("2026-133")); // left for the next window
    driver->Click(Item(IDC_PAY_SAVE));
    ASSERT_EQ(fileDialogs.size(), 1u);
    EXPECT_EQ(fileDialogs[0].folder, ""); // nothing saved yet, no run
    pay->DestroyWindow();
    EXPECT_NE(SettingsText().find("SPEICHERORDNER="), std::string::npos) << SettingsText();
    Start();
    savePath.clear();
    driver->Click(Item(IDC_PAY_SAVE));
    ASSERT_EQ(fileDialogs.size(), 2u);
    EXPECT_EQ(std::filesystem::path(fileDialogs[1].folder), std::filesystem::path(saved.Path("")).parent_path());
}

TEST_F(PaymentWindow, TheFirstSaveAsksForThePayer)
{
    Start();
    savePath = dataDir.Path("Zahllauf.xml");
    bool okBefore = true, okAfter = false;
    std::vector<std::string> reasons;
    WhenShown<CPayerDlg>([&](CPayerDlg& payer) {
        HWND ok = payer.GetDlgItem(IDOK)->m_hWnd;
        // Under the field, why what is typed is no IBAN, at every keystroke.
        const auto reason = [&] {
            CString text;
            payer.GetDlgItem(IDC_PAYER_IBAN_PROBLEM)->GetWindowText(text);
            return text.str();
        };
        reasons.push_back(reason());
        driver->Type(payer.m_editName.m_hWnd, "Muster Handel GmbH");
        driver->Type(payer.m_editIban.m_hWnd, "DE44 5001");
        reasons.push_back(reason());
        driver->Type(payer.m_editIban.m_hWnd, "DE44 5001 0517 5407 3249 32"); // one digit off
        reasons.push_back(reason());
        okBefore = CWnd::FromHandle(ok)->IsWindowEnabled() != FALSE;
        driver->Type(payer.m_editIban.m_hWnd, "de44 5001 0517 5407 3249 31");
        reasons.push_back(reason());
        driver->Type(payer.m_editBic.m_hWnd, "coba de ff xxx"); // as the command's --bic takes it
        okAfter = CWnd::FromHandle(ok)->IsWindowEnabled() != FALSE;
        driver->Click(ok);
    });
    // The button's command as a click sends it: the step above waits inside
    // the dialog's loop (a real click's input pump would spend its tries).
    pay->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_PAY_SAVE, BN_CLICKED), LPARAM(Item(IDC_PAY_SAVE)));
    EXPECT_FALSE(okBefore);
    EXPECT_TRUE(okAfter);
    EXPECT_EQ(reasons, (std::vector<std::string>{
                           "Bitte geben Sie die IBAN ein.", "Eine IBAN aus DE hat 22 Stellen, diese hat 8.",
                           "Die Prüfziffern passen nicht: bitte Stelle für Stelle vergleichen.", ""}));
    EXPECT_NE(SettingsText().find(std::string("IBAN=") + kPayerIban), std::string::npos) << SettingsText();
    EXPECT_NE(SettingsText().find("NAME=Muster Handel GmbH"), std::string::npos);
    EXPECT_NE(SettingsText().find("BIC=COBADEFFXXX"), std::string::npos) << SettingsText();
    EXPECT_EQ(fileDialogs.size(), 1u);
    EXPECT_TRUE(std::filesystem::exists(savePath));
}

// The BIC of the settings counts as the command counts it: blanks and small
// letters are taken; one that is no BIC asks for the payer before the file.
TEST_F(PaymentWindow, TheSettingsBicIsTakenAsTheCommandTakesIt)
{
    const auto payerAgent = [&] {
        std::ifstream in(savePath, std::ios::binary);
        const std::string xml((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const std::size_t at = xml.find("<DbtrAgt>");
        return at == std::string::npos ? std::string() : xml.substr(at, xml.find("</DbtrAgt>") - at);
    };
    const std::string account = std::string("[ZAHLLAUF]\r\nNAME=Muster Handel GmbH\r\nIBAN=") + kPayerIban;
    WriteSettings(account + "\r\nBIC=coba deff xxx\r\n");
    Start();
    savePath = dataDir.Path("Zahllauf.xml");
    driver->Click(Item(IDC_PAY_SAVE));
    EXPECT_EQ(payerAgent(), "<DbtrAgt><FinInstnId><BICFI>COBADEFFXXX</BICFI></FinInstnId>");
}

TEST_F(PaymentWindow, ASettingsBicThatIsNoneAsksForThePayer)
{
    const std::string account = std::string("[ZAHLLAUF]\r\nNAME=Muster Handel GmbH\r\nIBAN=") + kPayerIban;
    WriteSettings(account + "\r\nBIC=KEINE\r\n");
    Start();
    savePath = dataDir.Path("Zahllauf.xml");
    std::string shownBic;
    WhenShown<CPayerDlg>([&](CPayerDlg& payer) {
        CString text;
        payer.m_editBic.GetWindowText(text);
        shownBic = text.str();
        driver->Type(payer.m_editBic.m_hWnd, "COBADEFFXXX");
        driver->Click(payer.GetDlgItem(IDOK)->m_hWnd);
    });
    pay->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_PAY_SAVE, BN_CLICKED), LPARAM(Item(IDC_PAY_SAVE)));
    EXPECT_EQ(shownBic, "KEINE");
    EXPECT_NE(SettingsText().find("BIC=COBADEFFXXX"), std::string::npos) << SettingsText();
    ASSERT_TRUE(std::filesystem::exists(savePath));
    CheckSchema(savePath, "Zahllauf-bic.xml");
}

// A file that cannot be read is a grey row of its own, without a check box
// and without a message box; the others are planned as ever.
TEST_F(PaymentWindow, UnreadableFilesAreGreyRows)
{
    TempDir folder("zahlungsvorschlag-kaputt");
    for (const auto& entry : std::filesystem::directory_iterator(kFolder))
        std::filesystem::copy_file(entry.path(), folder.Path(entry.path().filename().string()));
    const std::string broken = folder.Path("kaputt.xml");
    std::ofstream(broken, std::ios::binary) << "<Invoice";
    Start(payfix::D("2026-03-26"), folder.Path(""));
    EXPECT_TRUE(boxes.empty()) << boxes[0].text;
    ASSERT_EQ(pay->Unreadable().size(), 1u);
    const int item = ItemOf(pay->Unreadable()[0].file);
    EXPECT_NE(pay->Unreadable()[0].file.find("kaputt.xml"), std::string::npos);
    EXPECT_EQ(item, pay->m_list.GetItemCount() - 1); // after every invoice
    EXPECT_EQ(pay->m_list.GetItemText(item, 0).str(), "");
    EXPECT_EQ(pay->m_list.GetItemText(item, 7).str(), pay->Unreadable()[0].message);
    EXPECT_NE(pay->Unreadable()[0].message.find("kaputt.xml"), std::string::npos);
    EXPECT_EQ(pay->m_list.GetItemState(item, LVIS_STATEIMAGEMASK) >> 12, 0u);
    EXPECT_EQ(Text(IDC_PAY_SUM), kTwoNow);

    // It takes no check, stays last whatever the order, and a double click opens nothing.
    driver->ClickListCheckBox(pay->m_list.m_hWnd, item);
    EXPECT_EQ(pay->m_list.GetItemState(item, LVIS_STATEIMAGEMASK) >> 12, 0u);
    EXPECT_EQ(Text(IDC_PAY_SUM), kTwoNow);
    driver->ClickListHeader(pay->m_list.m_hWnd, 1);
    driver->ClickListHeader(pay->m_list.m_hWnd, 1);
    EXPECT_EQ(ItemOf(pay->Unreadable()[0].file), pay->m_list.GetItemCount() - 1);
    driver->DoubleClickListItem(pay->m_list.m_hWnd, ItemOf(pay->Unreadable()[0].file));
    EXPECT_TRUE(opened.empty());
    // A new plan keeps it.
    driver->Type(Item(IDC_PAY_EXECUTION), "27.03.2026");
    EXPECT_EQ(pay->m_list.GetItemText(pay->m_list.GetItemCount() - 1, 1).str(), pay->Unreadable()[0].file);
}

// The rows by the command's rules: a name as the text output shows it
// (escaped), a missing amount "–", a credit note without deadline and
// transfer and with a minus sign, a paid row with what its run paid.
TEST_F(PaymentWindow, RowsShowFiguresAndNamesAsTheyAre)
{
    TempDir folder("zahlungsvorschlag-zahlen");
    for (const auto& entry : std::filesystem::directory_iterator(kFolder))
        std::filesystem::copy_file(entry.path(), folder.Path(entry.path().filename().string()));
    std::ofstream(folder.Path("liste.csv"), std::ios::binary)
        << "Rechnungsnummer;Lieferant;USt-IdNr;Rechnungsdatum;Betrag;IBAN\n"
           "E-1;Evil \xE2\x80\xAEHbmG\x1b[2J;;20.03.2026;100,00;\n"
           "GS-9;Gut GmbH;;20.03.2026;-119,00;DE75512108001245126199\n";
    std::ifstream in(kFolder + "/schmidt.xml", std::ios::binary);
    std::string xml((std::istreambuf_iterator<char>(in)), {});
    for (const auto& [from, to] :
         {std::pair<std::string, std::string>{"<ram:ID>2026-133</ram:ID>", "<ram:ID>S-0</ram:ID>"},
          {"<ram:DuePayableAmount>1190.00</ram:DuePayableAmount>", ""}}) {
        ASSERT_NE(xml.find(from), std::string::npos) << from;
        xml.replace(xml.find(from), from.size(), to);
    }
    std::ofstream(folder.Path("ohne-betrag.xml"), std::ios::binary) << xml;
    WriteSettings(std::string("[ZAHLLAUF]\r\nNAME=Muster Handel GmbH\r\nIBAN=") + kPayerIban + "\r\n");
    Start(payfix::D("2026-03-26"), folder.Path(""));

    const struct {
        const char* number;
        std::vector<std::pair<int, std::string>> cells;
    } cases[] = {
        {"E-1", {{0, "Evil <U+202E>HbmG\\x1b[2J"}, {4, "100,00"}, {7, "IBAN fehlt"}}},
        {"GS-9", {{2, ""}, {3, ""}, {4, "-119,00"}, {6, ""}, {7, "Gutschrift"}}},
        {"S-0", {{4, "–"}, {5, ""}, {6, ""}, {7, "unvollständig"}}},
    };
    for (const auto& c : cases)
        for (const auto& [column, text] : c.cells)
            EXPECT_EQ(pay->m_list.GetItemText(ItemOf(c.number), column).str(), text) << c.number << " " << column;
    EXPECT_NE(pay->ItemTip(ItemOf("E-1")).find("\nEmpfänger: Evil <U+202E>HbmG\\x1b[2J"), std::string::npos)
        << pay->ItemTip(ItemOf("E-1"));

    // Paid on 26 March with 2 % Skonto; on 30 March that Skonto is out of
    // reach, and the row still shows what was paid.
    savePath = dataDir.Path("Zahllauf-2026-03-26.xml");
    driver->Click(Item(IDC_PAY_SAVE));
    ASSERT_TRUE(std::filesystem::exists(savePath));
    driver->Type(Item(IDC_PAY_EXECUTION), "30.03.2026");
    const int paid = ItemOf("RE-2026-0815");
    EXPECT_EQ(pay->m_list.GetItemText(paid, 7).str(), "bereits überwiesen am 26.03.2026");
    EXPECT_EQ(pay->m_list.GetItemText(paid, 5).str(), "51,88");
    EXPECT_EQ(pay->m_list.GetItemText(paid, 6).str(), "2.542,32");
}

// Every row's tooltip is its whole detail: the invoice, its file, whom the
// bank is told to pay, and why the row is where it is.
TEST_F(PaymentWindow, EveryRowsTipIsItsWholeDetail)
{
    Start();
    // The file as the folder's walk names it, with the system's separator.
    const auto file = [](const char* name) { return (std::filesystem::path(kFolder) / name).string(); };
    const struct {
        const char* number;
        std::string tip;
    } cases[] = {
        {"RE-2026-0815", "Müller Bürobedarf GmbH, Rechnung RE-2026-0815\nDatei: " + file("mueller.xml") +
                             "\nEmpfänger: Müller Bürobedarf GmbH\nIBAN: DE89 3704 0044 0532 0130 00, BIC "
                             "COBADEFFXXX\nSkonto 2,00 %, neue IBAN"},
        {"K-2026-0042", "Kaiser Holz GmbH, Rechnung K-2026-0042\nDatei: " + file("kaiser.xml")},
        {"N-2026-0007", "Neumann Werkzeuge AG, Rechnung N-2026-0007\nDatei: " + file("neumann-ohne-iban.xml")},
    };
    // As the list asks for it, in a buffer of the system's size.
    const auto asked = [&](int item) {
        std::string text(1024, 'x');
        NMLVGETINFOTIPA nm{};
        nm.hdr.hwndFrom = pay->m_list.m_hWnd;
        nm.hdr.idFrom = IDC_PAY_LIST;
        nm.hdr.code = UINT(LVN_GETINFOTIPA);
        nm.pszText = text.data();
        nm.cchTextMax = int(text.size());
        nm.iItem = item;
        pay->SendMessage(WM_NOTIFY, WPARAM(IDC_PAY_LIST), LPARAM(&nm));
        return std::string(text.c_str());
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.number);
        const std::string tip = pay->ItemTip(ItemOf(c.number));
        EXPECT_EQ(tip.substr(0, c.tip.size()), c.tip);
        EXPECT_EQ(asked(ItemOf(c.number)), tip);
    }
    EXPECT_EQ(pay->ItemTip(ItemOf("RE-2026-0815")), cases[0].tip);
    // The reason in full where the cell has it short.
    const std::string neumann = pay->ItemTip(ItemOf("N-2026-0007"));
    EXPECT_NE(neumann.find("\nIBAN fehlt"), std::string::npos) << neumann;
    EXPECT_EQ(asked(-1), "");
    EXPECT_NE(pay->m_list.GetExtendedStyle() & LVS_EX_INFOTIP, 0u);
}

// A Saturday is executed on the Monday after, and said so; a past day is
// never saved; a window left open over midnight plans for the new day.
TEST_F(PaymentWindow, ExecutionDatesABankExecutes)
{
    WriteSettings(std::string("[ZAHLLAUF]\r\nNAME=Muster Handel GmbH\r\nIBAN=") + kPayerIban + "\r\n");
    Start(payfix::D("2026-03-28"));
    EXPECT_EQ(Text(IDC_PAY_EXECUTION), "30.03.2026");
    EXPECT_EQ(Text(IDC_PAY_NEXT), "06.04.2026");
    driver->Type(Item(IDC_PAY_EXECUTION), "04.04.2026"); // Easter Saturday
    EXPECT_EQ(Text(IDC_PAY_NEXT), "14.04.2026");
    EXPECT_NE(Text(IDC_PAY_SUM)
                  .find("Der 04.04.2026 ist ein Samstag, kein Bankarbeitstag: ausgeführt wird am "
                        "07.04.2026."),
              std::string::npos)
        << Text(IDC_PAY_SUM);
    savePath = dataDir.Path("Ostern.xml");
    driver->Click(Item(IDC_PAY_SAVE));
    ASSERT_EQ(fileDialogs.size(), 1u);
    EXPECT_EQ(fileDialogs[0].fileName, "Zahllauf-2026-04-07.xml");
    ASSERT_TRUE(std::filesystem::exists(savePath));
    std::ifstream in(savePath, std::ios::binary);
    const std::string xml(std::istreambuf_iterator<char>(in), {});
    EXPECT_NE(xml.find("<ReqdExctnDt><Dt>2026-04-07</Dt></ReqdExctnDt>"), std::string::npos);

    // A day before today: refused, no file asked for.
    boxes.clear();
    fileDialogs.clear();
    driver->Type(Item(IDC_PAY_EXECUTION), "25.03.2026");
    driver->Click(Item(IDC_PAY_SAVE));
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Das Ausführungsdatum 25.03.2026 liegt in der Vergangenheit.");
    EXPECT_TRUE(fileDialogs.empty());
}

TEST_F(PaymentWindow, OpenOverMidnightPlansForTheNewDayBeforeSaving)
{
    WriteSettings(std::string("[ZAHLLAUF]\r\nNAME=Muster Handel GmbH\r\nIBAN=") + kPayerIban + "\r\n");
    Start(std::nullopt);
    EXPECT_EQ(Text(IDC_PAY_EXECUTION), "26.03.2026");
    pay->m_today = payfix::D("2026-03-27");
    savePath = dataDir.Path("Freitag.xml");
    driver->Click(Item(IDC_PAY_SAVE));
    ASSERT_EQ(fileDialogs.size(), 1u);
    EXPECT_EQ(fileDialogs[0].fileName, "Zahllauf-2026-03-27.xml");
    EXPECT_EQ(Text(IDC_PAY_EXECUTION), "27.03.2026");
    EXPECT_EQ(Text(IDC_PAY_NEXT), "03.04.2026");
    std::ifstream in(savePath, std::ios::binary);
    const std::string xml(std::istreambuf_iterator<char>(in), {});
    EXPECT_NE(xml.find("<ReqdExctnDt><Dt>2026-03-27</Dt></ReqdExctnDt>"), std::string::npos);
    // Planned for Friday: Müller's term (latest 27.03.) is still reached.
    EXPECT_NE(xml.find("<InstdAmt Ccy=\"EUR\">2542.32</InstdAmt>"), std::string::npos) << xml;
}

TEST_F(PaymentWindow, TheMenuOpensItOnTheLastFolderAndADoubleClickFillsTheMainDialog)
{
    WriteSettings("[ZAHLLAUF]\r\nORDNER=" + kFolder + "\r\n");
    main = std::make_unique<CQuorvelDlg>();
    app.m_pMainWnd = main.get();
    main->Create();
    driver->Activate(main->m_hWnd);
    int rows = 0;
    bool stayed = false;
    WhenShown<CPaymentDlg>([&](CPaymentDlg& window) {
        rows = window.m_list.GetItemCount();
        int schmidt = -1;
        for (int i = 0; i < rows; ++i)
            if (window.m_list.GetItemText(i, 1).str() == "2026-133")
                schmidt = i;
        driver->DoubleClickListItem(window.m_list.m_hWnd, schmidt);
        stayed = window.IsWindowVisible() != FALSE;
        driver->Key(VK_ESCAPE);
    });
    main->SendMessage(WM_SYSCOMMAND, IDM_PAYMENT_RUN, 0);
    EXPECT_EQ(rows, 4);
    EXPECT_TRUE(stayed);
    CString gross;
    main->m_editBrutto.GetWindowText(gross);
    EXPECT_EQ(gross.str(), "1.190,00");
    CString caption;
    main->GetWindowText(caption);
    EXPECT_NE(caption.str().find("2026-133"), std::string::npos) << caption.str();
}

TEST_F(PaymentWindow, EnterOnTheListOpensTheFocusedRow)
{
    Start();
    driver->ClickListItem(pay->m_list.m_hWnd, ItemOf("K-2026-0042"), 0);
    driver->Key(VK_RETURN);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_NE(opened[0].find("kaiser.xml K-2026-0042"), std::string::npos) << opened[0];
    EXPECT_TRUE(pay->IsWindowVisible());
    // Enter elsewhere neither opens a row nor ends the window.
    pay->m_editCredit.SetFocus();
    driver->Key(VK_RETURN);
    EXPECT_EQ(opened.size(), 1u);
    EXPECT_TRUE(pay->IsWindowVisible());
}

TEST_F(PaymentWindow, TheListGrowsWithTheWindowAndTheSettingsAreKept)
{
    WriteSettings("[ZAHLLAUF]\r\nBUNDESLAND=BY\r\n");
    Start();
    EXPECT_EQ(Text(IDC_PAY_STATE), "Bayern"); // the settings keep the code
    CRect window, list, sum, close;
    pay->GetWindowRect(&window);
    // "Hinweis" takes the width the other columns leave, at every size (Qt's
    // view keeps a frame of its own inside the client area).
    const auto expectColumnsFill = [&] {
        int columns = 0;
        for (int col = 0; col < 8; ++col)
            columns += pay->m_list.GetColumnWidth(col);
        CRect client;
        pay->m_list.GetClientRect(&client);
        EXPECT_LE(columns, client.Width());
        EXPECT_GE(columns, client.Width() - 4);
    };
    expectColumnsFill();
    const int hint = pay->m_list.GetColumnWidth(7);
    pay->m_list.GetWindowRect(&list);
    pay->m_staticSum.GetWindowRect(&sum);
    pay->GetDlgItem(IDCANCEL)->GetWindowRect(&close);
    pay->SetWindowPos(nullptr, 0, 0, window.Width() + 100, window.Height() + 60, SWP_NOMOVE | SWP_NOZORDER);
    driver->Pump();
    CRect list2, sum2, close2;
    pay->m_list.GetWindowRect(&list2);
    pay->m_staticSum.GetWindowRect(&sum2);
    pay->GetDlgItem(IDCANCEL)->GetWindowRect(&close2);
    EXPECT_EQ(list2.Width(), list.Width() + 100);
    EXPECT_EQ(list2.Height(), list.Height() + 60);
    EXPECT_EQ(sum2.top - sum.top, 60);
    EXPECT_EQ(close2.left - close.left, 100);
    expectColumnsFill();
    EXPECT_EQ(pay->m_list.GetColumnWidth(7), hint + 100);
    // Never smaller than the template.
    MINMAXINFO info{};
    pay->SendMessage(WM_GETMINMAXINFO, 0, LPARAM(&info));
    EXPECT_EQ(info.ptMinTrackSize.x, window.Width());
    EXPECT_EQ(info.ptMinTrackSize.y, window.Height());
    pay->DestroyWindow();
    EXPECT_NE(SettingsText().find("BREITE=" + std::to_string(window.Width() + 100)), std::string::npos)
        << SettingsText();
    EXPECT_NE(SettingsText().find("HOEHE=" + std::to_string(window.Height() + 60)), std::string::npos);
    EXPECT_NE(SettingsText().find("BUNDESLAND=BY"), std::string::npos);
    EXPECT_NE(SettingsText().find("VORLAUF=1"), std::string::npos);
}

} // namespace

// Statements made from the window's own run: "Kontoauszug einlesen…" takes
// several files from the open dialog and records them under the journal's
// lock; the rows say "gebucht" and "zurückgekommen", and the returned row is
// checked only after the question that names the reason.
class StatementWindow : public PaymentWindow
{
protected:
    // Saves the run of the two rows due now and gives its transfers.
    bankfix::Pain SaveRun(const std::string& name)
    {
        savePath = dataDir.Path(name);
        driver->Click(Item(IDC_PAY_SAVE));
        std::ifstream in(savePath, std::ios::binary);
        const std::string xml{std::istreambuf_iterator<char>(in), {}};
        boxes.clear();
        fileDialogs.clear();
        return bankfix::ReadPain(xml);
    }
    std::string Write(const std::string& name, const std::string& text) const
    {
        std::ofstream(dataDir.Path(name), std::ios::binary) << text;
        return dataDir.Path(name);
    }
    std::string Hint(const std::string& number) const { return pay->m_list.GetItemText(ItemOf(number), 7).str(); }
};

TEST_F(StatementWindow, TheButtonReadsSeveralStatementsAndTheRowsSayWhatTheBankDid)
{
    WriteSettings(std::string("[ZAHLLAUF]\r\nNAME=Muster Handel GmbH\r\nIBAN=") + kPayerIban + "\r\n");
    Start();
    const bankfix::Pain pain = SaveRun("Zahllauf-2026-03-26.xml");
    ASSERT_EQ(pain.transfers.size(), 2u);
    const std::size_t schmidt = pain.transfers[0].remittance.find("2026-133") != std::string::npos ? 0 : 1;
    const std::string booked = Write("auszug.xml", bankfix::Camt053(pain, true, bankfix::Form::Single, "2026-03-27"));
    const std::string back =
        Write("rueck.xml", bankfix::Return(pain, schmidt, pain.transfers[schmidt].amount, "AC04", "2026-03-31"));
    const std::string broken = Write("kaputt.sta", ":20:STARTUMSE\r\n:25:");
    savePath = booked + '\0' + back + '\0' + broken + '\0';
    driver->Click(Item(IDC_PAY_STATEMENT));
    ASSERT_EQ(fileDialogs.size(), 1u);
    EXPECT_EQ(fileDialogs[0].kind, platform::FileDialogKind::Open);
    EXPECT_TRUE(fileDialogs[0].multiple);
    ASSERT_EQ(boxes.size(), 1u);
    const std::string& said = boxes[0].text;
    for (const char* part : {"Nicht gelesen: ", "kaputt.sta", "Gebucht: 2\n", "Zurückgekommen: 1\n",
                             "Nicht zugeordnet: 0\n", "Eingetragen: 3"})
        EXPECT_NE(said.find(part), std::string::npos) << part << " in " << said;

    EXPECT_EQ(Hint("RE-2026-0815"), "gebucht am 27.03.2026");
    EXPECT_EQ(Hint("2026-133"), "zurückgekommen am 31.03.2026: Konto erloschen");
    EXPECT_EQ(Check("2026-133"), 1u);
    boxes.clear();
    answer = IDNO;
    driver->ClickListCheckBox(pay->m_list.m_hWnd, ItemOf("2026-133"));
    driver->Pump();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].text.find("Konto erloschen"), std::string::npos) << boxes[0].text;
    EXPECT_EQ(Check("2026-133"), 1u);
    answer = IDYES;
    driver->ClickListItem(pay->m_list.m_hWnd, ItemOf("RE-2026-0815"), 1); // no double click
    driver->ClickListCheckBox(pay->m_list.m_hWnd, ItemOf("2026-133"));
    driver->Pump();
    EXPECT_EQ(Check("2026-133"), 2u);

    // Read again: nothing new is recorded.
    boxes.clear();
    savePath = booked + '\0';
    driver->Click(Item(IDC_PAY_STATEMENT));
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].text.find("Eingetragen: 0"), std::string::npos) << boxes[0].text;
}

// "Einzeln buchen" is the setting the command reads, and the saved file
// asks for one booking per transfer; statements dropped on the window are
// read in, an e-invoice dropped there is planned.
TEST_F(StatementWindow, SingleBookingsReachTheFileAndDroppedStatementsAreRead)
{
    WriteSettings(std::string("[ZAHLLAUF]\r\nNAME=Muster Handel GmbH\r\nIBAN=") + kPayerIban + "\r\n");
    Start();
    EXPECT_EQ(pay->m_checkSingle.GetCheck(), BST_UNCHECKED);
    driver->Click(Item(IDC_PAY_SINGLE));
    EXPECT_EQ(pay->m_checkSingle.GetCheck(), BST_CHECKED);
    EXPECT_NE(SettingsText().find("EINZELBUCHUNG=1"), std::string::npos) << SettingsText();
    const bankfix::Pain pain = SaveRun("Zahllauf-einzeln.xml");
    CheckSchema(savePath, "Zahllauf-einzeln.xml");
    {
        std::ifstream in(savePath, std::ios::binary);
        const std::string xml{std::istreambuf_iterator<char>(in), {}};
        EXPECT_NE(xml.find("<BtchBookg>false</BtchBookg>"), std::string::npos);
    }

    const std::string mt940 = Write("umsaetze.sta", bankfix::Mt940(pain, false, "2026-03-27"));
    HDROP drop = platform::MakeDropFiles({mt940}, POINT{20, 20});
    pay->SendMessage(WM_DROPFILES, WPARAM(drop), 0);
    driver->Pump();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].text.find("Gebucht: 2\n"), std::string::npos) << boxes[0].text;
    EXPECT_EQ(Hint("RE-2026-0815"), "gebucht am 27.03.2026");
    EXPECT_EQ(Hint("2026-133"), "gebucht am 27.03.2026");

    // An e-invoice: the window plans it, nothing is read as a statement.
    boxes.clear();
    const std::string invoice =
        kFolder + "/" + std::filesystem::path(pay->Proposal().Rows()[0].plan.file).filename().string();
    drop = platform::MakeDropFiles({invoice}, POINT{20, 20});
    pay->SendMessage(WM_DROPFILES, WPARAM(drop), 0);
    driver->Pump();
    EXPECT_TRUE(boxes.empty()) << boxes[0].text;
    EXPECT_EQ(pay->m_list.GetItemCount(), 1);
    EXPECT_EQ(Text(IDC_PAY_FOLDER), invoice);
}
