// The window "Zahlungsvorschlag": its messages, its layout and what it keeps
// in the settings.
#include <algorithm>
#include <cstdint>

#include "app/payer_dlg.h"
#include "app/payment_dlg.h"
#include "app/payment_parts.h"
#include "pay/calendar.h"
#include "platform/app.h"
#include "res/resources.h"

// Without an application object the address is empty, as it is when none of the keys are set.
pay::PostalAddress PayerAddressSetting()
{
    CWinApp* app = AfxGetApp();
    if (!app)
        return {};
    const auto get = [&](const char* key) { return app->GetProfileString(kPaymentSection, key, "").str(); };
    pay::PostalAddress a{get("STRASSE"), get("PLZ"), get("ORT"), get("LAND")};
    // Raises only the letters a to z, whatever the locale: "de" becomes "DE", other bytes stay.
    for (char& c : a.country)
        c = c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c;
    return a;
}

CPaymentDlg::CPaymentDlg(CWnd* parent) : CDialog(IDD_PAYMENT, parent) {}

const MessageMap* CPaymentDlg::GetMessageMap() const
{
    // Built once and shared by all windows of the class; it is chained to the base map, so
    // messages not listed here are looked up there.
    static const MessageMap map(CDialog::GetMessageMap(),
                                {
                                    msgmap::OnDestroy(&CPaymentDlg::OnDestroy),
                                    msgmap::Raw(WM_SIZE, &CPaymentDlg::OnSize),
                                    msgmap::Raw(WM_GETMINMAXINFO, &CPaymentDlg::OnGetMinMaxInfo),
                                    msgmap::Raw(kConfirmRow, &CPaymentDlg::OnConfirmRow),
                                    msgmap::Command(IDC_PAY_CHOOSE, BN_CLICKED, &CPaymentDlg::OnChooseFolder),
                                    msgmap::Command(IDC_PAY_RECURSIVE, BN_CLICKED, &CPaymentDlg::OnRecursive),
                                    msgmap::Command(IDC_PAY_PAYER, BN_CLICKED, &CPaymentDlg::OnPayer),
                                    msgmap::Command(IDC_PAY_SAVE, BN_CLICKED, &CPaymentDlg::OnSave),
                                    msgmap::Command(IDC_PAY_TAKE_BACK, BN_CLICKED, &CPaymentDlg::OnTakeBack),
                                    msgmap::Command(IDC_PAY_DATEV, BN_CLICKED, &CPaymentDlg::OnDatevExport),
                                    msgmap::Command(IDC_PAY_STATEMENT, BN_CLICKED, &CPaymentDlg::OnReadStatements),
                                    msgmap::Command(IDC_PAY_SINGLE, BN_CLICKED, &CPaymentDlg::OnSingle),
                                    msgmap::OnDropFiles(&CPaymentDlg::OnDropFiles),
                                    msgmap::Command(IDC_PAY_EXECUTION, EN_CHANGE, &CPaymentDlg::OnDateChange),
                                    msgmap::Command(IDC_PAY_NEXT, EN_CHANGE, &CPaymentDlg::OnNextChange),
                                    msgmap::Command(IDC_PAY_CREDIT, EN_CHANGE, &CPaymentDlg::OnPlanInputChange),
                                    msgmap::Command(IDC_PAY_STATE, CBN_SELCHANGE, &CPaymentDlg::OnPlanInputChange),
                                    msgmap::Notify(IDC_PAY_LIST, LVN_ITEMCHANGING, &CPaymentDlg::OnItemChanging),
                                    msgmap::Notify(IDC_PAY_LIST, LVN_ITEMCHANGED, &CPaymentDlg::OnItemChanged),
                                    msgmap::Notify(IDC_PAY_LIST, LVN_COLUMNCLICK, &CPaymentDlg::OnColumnClick),
                                    msgmap::Notify(IDC_PAY_LIST, NM_DBLCLK, &CPaymentDlg::OnDoubleClick),
                                    msgmap::Notify(IDC_PAY_LIST, NM_CUSTOMDRAW, &CPaymentDlg::OnCustomDraw),
                                    msgmap::Notify(IDC_PAY_LIST, LVN_GETINFOTIPA, &CPaymentDlg::OnGetInfoTip),
                                });
    return &map;
}

void CPaymentDlg::DoDataExchange(CDataExchange* dx)
{
    CDialog::DoDataExchange(dx);
    DDX_Control(dx, IDC_PAY_FOLDER, m_editFolder);
    DDX_Control(dx, IDC_PAY_RECURSIVE, m_checkRecursive);
    DDX_Control(dx, IDC_PAY_EXECUTION, m_editExecution);
    DDX_Control(dx, IDC_PAY_NEXT, m_editNext);
    DDX_Control(dx, IDC_PAY_CREDIT, m_editCredit);
    DDX_Control(dx, IDC_PAY_STATE, m_comboState);
    DDX_Control(dx, IDC_PAY_LIST, m_list);
    DDX_Control(dx, IDC_PAY_SUM, m_staticSum);
    DDX_Control(dx, IDC_PAY_SAVE, m_buttonSave);
    DDX_Control(dx, IDC_PAY_SINGLE, m_checkSingle);
}

BOOL CPaymentDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    // Held until the function returns, so the notices caused by filling the fields and by Load are
    // not taken for the user's typing or clicking.
    OwnChangeGuard ownChange(m_inOwnChange);
    // Has to run before RestoreSettings, which may resize the window: the anchors and the least
    // size are measured at the template's size.
    SetUpLayout();
    SetUpList();

    // The entry for no state comes first, so a state's list position is its index in AllStates
    // plus one; RestoreSettings counts on that.
    m_comboState.AddString(pay::StateName(pay::State::None).c_str());
    for (pay::State s : pay::AllStates())
        m_comboState.AddString(pay::StateName(s).c_str());
    // Comes after the list of states is filled, as it selects one, and before the execution date,
    // which needs m_state for the bank days.
    RestoreSettings();

    m_plannedOn = TodayNow();
    // A day that is no bank day shows as the next one.
    const einvoice::Date execution = pay::NextBankDay(m_execution.value_or(m_plannedOn), m_state);
    m_editExecution.SetWindowText(execution.German().c_str());
    // The next run is proposed a week after the execution date shown, not after today. Opened on
    // Saturday, 9 March 2024, the window shows 11 March and 18 March.
    m_editNext.SetWindowText(execution.PlusDays(7).German().c_str());
    m_editCredit.SetWindowText(m_strCredit);
    CenterWindow();
    DragAcceptFiles(m_hWnd, TRUE);

    // Comes last, as planning takes its inputs from the fields set above.
    Load();
    return TRUE;
}

void CPaymentDlg::SetUpLayout()
{
    CRect client;
    GetClientRect(&client);
    m_templateClient = CSize(client.Width(), client.Height());
    CRect window;
    GetWindowRect(&window);
    m_minSize = CSize(window.Width(), window.Height());
    // What moves or grows with the window: the list takes the extra room.
    const struct {
        int id;
        bool moveX, moveY, growX, growY;
    } anchors[] = {
        {IDC_PAY_FOLDER, false, false, true, false},    {IDC_PAY_CHOOSE, true, false, false, false},
        {IDC_PAY_RECURSIVE, true, false, false, false}, {IDC_PAY_LIST, false, false, true, true},
        {IDC_PAY_SUM, false, true, true, false},        {IDC_PAY_PAYER, false, true, false, false},
        {IDC_PAY_TAKE_BACK, false, true, false, false}, {IDC_PAY_STATEMENT, false, true, false, false},
        {IDC_PAY_DATEV, false, true, false, false},     {IDC_PAY_SINGLE, true, true, false, false},
        {IDC_PAY_SAVE, true, true, false, false},       {IDCANCEL, true, true, false, false},
    };
    for (const auto& a : anchors) {
        CWnd* item = GetDlgItem(a.id);
        if (!item)
            continue;
        CRect rc;
        // The rectangle comes in screen coordinates, but OnSize places the controls in client
        // coordinates.
        item->GetWindowRect(&rc);
        ScreenToClient(&rc);
        m_anchors.push_back({a.id, a.moveX, a.moveY, a.growX, a.growY, rc});
    }
}

// Each position is worked out from the rectangle at the template's size, not from the current one,
// so repeated resizing adds up no drift. With a template of 600 by 400 and a client area of 700 by
// 450, dx is 100 and dy 50: the list grows by both, the save button moves by both, and the folder
// field only gets 100 wider.
LRESULT CPaymentDlg::OnSize(WPARAM, LPARAM lParam)
{
    const int cx = LOWORD(std::uintptr_t(lParam));
    const int cy = HIWORD(std::uintptr_t(lParam));
    if (m_anchors.empty() || cx == 0 || cy == 0)
        return 0; // before the controls are bound, or minimized
    // Below the template's size the differences stay at 0, so controls never shrink or move over
    // each other.
    const int dx = std::max(0, cx - int(m_templateClient.cx));
    const int dy = std::max(0, cy - int(m_templateClient.cy));
    for (const Anchor& a : m_anchors) {
        CWnd* item = GetDlgItem(a.id);
        if (!item)
            continue;
        const int x = a.rect.left + (a.moveX ? dx : 0);
        const int y = a.rect.top + (a.moveY ? dy : 0);
        const int w = a.rect.Width() + (a.growX ? dx : 0);
        const int h = a.rect.Height() + (a.growY ? dy : 0);
        item->SetWindowPos(nullptr, x, y, w, h, SWP_NOZORDER);
    }
    // Follows the loop because the column has to fit the list's new width.
    FitHintColumn();
    Invalidate();
    return 0;
}

LRESULT CPaymentDlg::OnGetMinMaxInfo(WPARAM, LPARAM lParam)
{
    // The template's client area with the frame the window has now.
    auto* info = reinterpret_cast<MINMAXINFO*>(lParam);
    // Windows also sends this message while the window is being created, before SetUpLayout has
    // measured the template.
    if (!info || m_templateClient.cx <= 0)
        return 0;
    CRect window, client;
    GetWindowRect(&window);
    GetClientRect(&client);
    // Window size less client size is the frame. With a template 600 wide, a window of 716 and a
    // client area of 700, the least width is 616.
    info->ptMinTrackSize = {m_templateClient.cx + window.Width() - client.Width(),
                            m_templateClient.cy + window.Height() - client.Height()};
    return 0;
}

void CPaymentDlg::RestoreSettings()
{
    CWinApp* app = AfxGetApp();
    if (!app)
        return;
    const std::optional<pay::State> state =
        pay::StateFromCode(app->GetProfileString(kPaymentSection, "BUNDESLAND", "").str());
    // A missing or unknown code plans without a state.
    m_state = state.value_or(pay::State::None);
    // Stays 0, the entry for no state, unless the loop finds m_state; the state at index 1 gives
    // position 2.
    int position = 0;
    const auto& states = pay::AllStates();
    for (std::size_t i = 0; i < states.size(); ++i)
        if (states[i] == m_state)
            position = int(i) + 1;
    m_comboState.SetCurSel(position);
    // A missing value gives 1 day; values outside the range are pulled to its ends, so 99 becomes
    // 30.
    m_leadDays = std::clamp(int(app->GetProfileInt(kPaymentSection, "VORLAUF", 1)), 0, 30);
    // As the command reads it.
    m_checkSingle.SetCheck(app->GetProfileString(kPaymentSection, "EINZELBUCHUNG", "").str() == "1" ? BST_CHECKED
                                                                                                    : BST_UNCHECKED);
    // Sources given by the caller take precedence over the folder kept from the last run.
    if (m_sources.empty()) {
        const CString folder = app->GetProfileString(kPaymentSection, "ORDNER", "");
        if (!folder.IsEmpty())
            m_sources.push_back(folder.str());
    }
    const int width = int(app->GetProfileInt(kPaymentSection, "BREITE", 0));
    const int height = int(app->GetProfileInt(kPaymentSection, "HOEHE", 0));
    // Both sizes must have been saved; 0 stands for a missing one. They are sizes of the whole
    // window, as SaveSettings writes them, and are raised to the template's size when smaller. The
    // position is left alone, since OnInitDialog centers the window afterwards.
    if (width > 0 && height > 0)
        SetWindowPos(nullptr, 0, 0, std::max(width, int(m_minSize.cx)), std::max(height, int(m_minSize.cy)),
                     SWP_NOMOVE | SWP_NOZORDER);
}

void CPaymentDlg::SaveSettings()
{
    CWinApp* app = AfxGetApp();
    if (!app)
        return;
    // Only a single folder is worth starting from next time; with single files or several sources
    // the folder kept earlier stays.
    if (m_sources.size() == 1 && IsFolderPath(m_sources.front()))
        app->WriteProfileString(kPaymentSection, "ORDNER", m_sources.front().c_str());
    app->WriteProfileString(kPaymentSection, "BUNDESLAND", pay::StateCode(m_state).c_str());
    app->WriteProfileInt(kPaymentSection, "VORLAUF", m_leadDays);
    // A minimized window has the rectangle of its icon, which must not replace the saved size.
    if (!IsIconic()) {
        CRect rc;
        GetWindowRect(&rc);
        app->WriteProfileInt(kPaymentSection, "BREITE", rc.Width());
        app->WriteProfileInt(kPaymentSection, "HOEHE", rc.Height());
    }
}

void CPaymentDlg::OnDestroy()
{
    // Saved here because the window and its rectangle still exist; Default then hands the message
    // on.
    SaveSettings();
    Default();
}

// The settings are the only store for the account: the dialog starts from them, and they are
// written only after OK. Without an application object the question is still asked and answered
// with true, but nothing is kept.
bool CPaymentDlg::AskPayer()
{
    CWinApp* app = AfxGetApp();
    CPayerDlg payer(this);
    if (app) {
        payer.m_strName = app->GetProfileString(kPaymentSection, "NAME", "");
        payer.m_strIban = app->GetProfileString(kPaymentSection, "IBAN", "");
        payer.m_strBic = app->GetProfileString(kPaymentSection, "BIC", "");
    }
    if (payer.DoModal() != IDOK)
        return false;
    if (app) {
        app->WriteProfileString(kPaymentSection, "NAME", payer.m_strName);
        app->WriteProfileString(kPaymentSection, "IBAN", payer.m_strIban);
        app->WriteProfileString(kPaymentSection, "BIC", payer.m_strBic);
    }
    return true;
}

void CPaymentDlg::OnPayer()
{
    // The result is not needed, as an accepted account is already in the settings.
    AskPayer();
}
