#include "app/payment_dlg.h"

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <stdexcept>
#include <system_error>

#include "app/payer_dlg.h"
#include "calc/number_text.h"
#include "inbox/data_folder.h"
#include "inbox/file_name.h"
#include "inbox/read_invoices.h"
#include "einvoice/iban.h"
#include "einvoice/messages.h"
#include "pay/calendar.h"
#include "pay/save_run.h"
#include "pay/sepa.h"
#include "platform/app.h"
#include "platform/clock.h"
#include "platform/filedialog.h"
#include "platform/gdi.h"
#include "platform/regional.h"
#include "res/resources.h"
#ifdef _WIN32
#include "platform/win32/wide.h"
#endif

namespace
{

// Posted by a click on the check box of a row that asks first.
constexpr UINT kConfirmRow = WM_USER + 0x110;

// The columns, in order, with their share of the list's width in percent.
struct Column {
    const char* heading;
    int format;
    int share;
};
constexpr Column kColumns[] = {
    {"Lieferant", LVCFMT_LEFT, 19},    {"Rechnung", LVCFMT_LEFT, 10},
    {"Frist", LVCFMT_LEFT, 9},         {"Ausführung spätestens", LVCFMT_LEFT, 15},
    {"Betrag", LVCFMT_RIGHT, 9},       {"Skonto", LVCFMT_RIGHT, 7},
    {"Überweisung", LVCFMT_RIGHT, 10}, {"Hinweis", LVCFMT_LEFT, 21},
};
constexpr int kColumnCount = int(std::size(kColumns));

// As the dialog writes amounts: the user's decimal mark, thousands grouped.
std::string Amount(const einvoice::Decimal& d)
{
    return FormatNumber(d.ToDouble(), 2, true, true, platform::DecimalMark());
}

std::string DateText(const std::optional<einvoice::Date>& d)
{
    return d ? d->German() : std::string();
}

einvoice::Date Today()
{
    const std::tm t = platform::LocalTime(std::time(nullptr));
    return {t.tm_year + 1900, t.tm_mon + 1, t.tm_mday};
}

} // namespace

pay::PostalAddress PayerAddressSetting()
{
    CWinApp* app = AfxGetApp();
    if (!app)
        return {};
    const auto get = [&](const char* key) { return app->GetProfileString(kPaymentSection, key, "").str(); };
    pay::PostalAddress a{get("STRASSE"), get("PLZ"), get("ORT"), get("LAND")};
    for (char& c : a.country)
        c = c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c;
    return a;
}

namespace
{

std::string FieldText(const CWnd& field)
{
    CString text;
    field.GetWindowText(text);
    return text.str();
}

// Marks, for as long as it lives, a change the window makes itself (to its
// fields or its list), so that the notifications it causes are not taken
// for the user's.
class OwnChangeGuard
{
public:
    explicit OwnChangeGuard(bool& flag) : m_flag(flag), m_old(flag) { m_flag = true; }
    ~OwnChangeGuard() { m_flag = m_old; }
    OwnChangeGuard(const OwnChangeGuard&) = delete;
    OwnChangeGuard& operator=(const OwnChangeGuard&) = delete;

private:
    bool& m_flag;
    bool m_old;
};

UINT StateImage(const pay::ProposalRow& row)
{
    return row.checkable ? (row.checked ? 2u : 1u) : 0u;
}

// The order of two rows by a column; 0 when they are equal there.
int CompareRows(const pay::ProposalRow& a, const pay::ProposalRow& b, int column)
{
    const auto cmp = [](const auto& x, const auto& y) { return x < y ? -1 : y < x ? 1 : 0; };
    // Rows without a date come last.
    const auto cmpDate = [&](const std::optional<einvoice::Date>& x, const std::optional<einvoice::Date>& y) {
        if (x && y)
            return cmp(*x, *y);
        return x ? -1 : y ? 1 : 0;
    };
    switch (column) {
    case 0:
        return cmp(a.supplier, b.supplier);
    case 1:
        return cmp(a.number, b.number);
    case 2:
        return cmpDate(a.deadline, b.deadline);
    case 3:
        // "sofort" before every date.
        if (a.immediately != b.immediately)
            return a.immediately ? -1 : 1;
        return cmpDate(a.latestExecution, b.latestExecution);
    case 4:
        return cmp(a.amount, b.amount);
    case 5:
        return cmp(a.discount, b.discount);
    case 6:
        return cmp(a.transfer, b.transfer);
    default:
        return cmp(a.hint, b.hint);
    }
}

struct SortContext {
    const std::vector<pay::ProposalRow>* rows;
    int column;
    bool ascending;
};

int CALLBACK CompareItems(LPARAM a, LPARAM b, LPARAM context)
{
    const auto* c = reinterpret_cast<const SortContext*>(context);
    const std::size_t ra = std::size_t(a), rb = std::size_t(b);
    // The files that could not be read stay last, in their order.
    const std::size_t count = c->rows->size();
    if (ra >= count || rb >= count)
        return ra < rb ? -1 : ra > rb ? 1 : 0;
    int r = CompareRows((*c->rows)[ra], (*c->rows)[rb], c->column);
    if (r == 0)
        r = CompareRows((*c->rows)[ra], (*c->rows)[rb], 3);
    if (r == 0)
        r = ra < rb ? -1 : ra > rb ? 1 : 0;
    return c->ascending ? r : -r;
}

} // namespace

bool IsFolderPath(const std::string& path)
{
    std::error_code ec;
    return !path.empty() && std::filesystem::is_directory(skonto::PathFromName(path), ec);
}

CPaymentDlg::CPaymentDlg(CWnd* parent) : CDialog(IDD_PAYMENT, parent) {}

const MessageMap* CPaymentDlg::GetMessageMap() const
{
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
#ifdef _WIN32
                                    msgmap::Notify(IDC_PAY_LIST, LVN_GETINFOTIPW, &CPaymentDlg::OnGetInfoTipW),
#endif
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
}

BOOL CPaymentDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    OwnChangeGuard ownChange(m_inOwnChange);
    SetUpLayout();
    SetUpList();

    m_comboState.AddString(pay::StateName(pay::State::None).c_str());
    for (pay::State s : pay::AllStates())
        m_comboState.AddString(pay::StateName(s).c_str());
    RestoreSettings();

    m_plannedOn = TodayNow();
    // A day that is no bank day shows as the next one.
    const einvoice::Date execution = pay::NextBankDay(m_execution.value_or(m_plannedOn), m_state);
    m_editExecution.SetWindowText(execution.German().c_str());
    m_editNext.SetWindowText(execution.PlusDays(7).German().c_str());
    m_editCredit.SetWindowText(m_strCredit);
    CenterWindow();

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
        {IDC_PAY_TAKE_BACK, false, true, false, false}, {IDC_PAY_SAVE, true, true, false, false},
        {IDCANCEL, true, true, false, false},
    };
    for (const auto& a : anchors) {
        CWnd* item = GetDlgItem(a.id);
        if (!item)
            continue;
        CRect rc;
        item->GetWindowRect(&rc);
        ScreenToClient(&rc);
        m_anchors.push_back({a.id, a.moveX, a.moveY, a.growX, a.growY, rc});
    }
}

void CPaymentDlg::SetUpList()
{
    m_list.SetExtendedStyle(LVS_EX_CHECKBOXES | LVS_EX_FULLROWSELECT | LVS_EX_DOUBLEBUFFER | LVS_EX_INFOTIP);
    CRect rc;
    m_list.GetClientRect(&rc);
    // The shares of the width a vertical scroll bar leaves.
    const int width = std::max(200, int(rc.Width()) - 22);
    for (int i = 0; i < kColumnCount; ++i)
        m_list.InsertColumn(i, kColumns[i].heading, kColumns[i].format, width * kColumns[i].share / 100);
}

LRESULT CPaymentDlg::OnSize(WPARAM, LPARAM lParam)
{
    const int cx = LOWORD(std::uintptr_t(lParam));
    const int cy = HIWORD(std::uintptr_t(lParam));
    if (m_anchors.empty() || cx == 0 || cy == 0)
        return 0; // before the controls are bound, or minimized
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
    Invalidate();
    return 0;
}

LRESULT CPaymentDlg::OnGetMinMaxInfo(WPARAM, LPARAM lParam)
{
    // The template's client area with the frame the window has now.
    auto* info = reinterpret_cast<MINMAXINFO*>(lParam);
    if (!info || m_templateClient.cx <= 0)
        return 0;
    CRect window, client;
    GetWindowRect(&window);
    GetClientRect(&client);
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
    m_state = state.value_or(pay::State::None);
    int position = 0;
    const auto& states = pay::AllStates();
    for (std::size_t i = 0; i < states.size(); ++i)
        if (states[i] == m_state)
            position = int(i) + 1;
    m_comboState.SetCurSel(position);
    m_leadDays = std::clamp(int(app->GetProfileInt(kPaymentSection, "VORLAUF", 1)), 0, 30);
    if (m_sources.empty()) {
        const CString folder = app->GetProfileString(kPaymentSection, "ORDNER", "");
        if (!folder.IsEmpty())
            m_sources.push_back(folder.str());
    }
    const int width = int(app->GetProfileInt(kPaymentSection, "BREITE", 0));
    const int height = int(app->GetProfileInt(kPaymentSection, "HOEHE", 0));
    if (width > 0 && height > 0)
        SetWindowPos(nullptr, 0, 0, std::max(width, int(m_minSize.cx)), std::max(height, int(m_minSize.cy)),
                     SWP_NOMOVE | SWP_NOZORDER);
}

void CPaymentDlg::SaveSettings()
{
    CWinApp* app = AfxGetApp();
    if (!app)
        return;
    if (m_sources.size() == 1 && IsFolderPath(m_sources.front()))
        app->WriteProfileString(kPaymentSection, "ORDNER", m_sources.front().c_str());
    app->WriteProfileString(kPaymentSection, "BUNDESLAND", pay::StateCode(m_state).c_str());
    app->WriteProfileInt(kPaymentSection, "VORLAUF", m_leadDays);
    if (!IsIconic()) {
        CRect rc;
        GetWindowRect(&rc);
        app->WriteProfileInt(kPaymentSection, "BREITE", rc.Width());
        app->WriteProfileInt(kPaymentSection, "HOEHE", rc.Height());
    }
}

void CPaymentDlg::OnDestroy()
{
    SaveSettings();
    Default();
}

std::optional<pay::RunSettings> CPaymentDlg::SettingsFromFields() const
{
    pay::RunSettings s;
    const std::optional<einvoice::Date> execution = einvoice::Date::ParseGerman(FieldText(m_editExecution));
    const std::optional<einvoice::Date> next = einvoice::Date::ParseGerman(FieldText(m_editNext));
    if (!execution || !next || *next <= *execution)
        return std::nullopt;
    // Banks execute on bank days only.
    s.execution = pay::NextBankDay(*execution, m_state);
    s.nextRun = *next;
    if (s.nextRun <= s.execution)
        return std::nullopt;
    const std::string credit = FieldText(m_editCredit);
    // Read as the main dialog reads its fields; empty: no rate.
    if (credit.find_first_not_of(" \t") != std::string::npos)
        s.creditRate = std::max(0.0, ReadNumberText(credit, 2, false));
    s.leadDays = m_leadDays;
    s.state = m_state;
    s.payerAddress = PayerAddressSetting().Complete();
    return s;
}

void CPaymentDlg::Load()
{
    std::string shown;
    for (const std::string& s : m_sources)
        shown += (shown.empty() ? "" : "; ") + s;
    {
        OwnChangeGuard ownChange(m_inOwnChange);
        m_editFolder.SetWindowText(shown.c_str());
    }
    std::vector<std::pair<std::string, einvoice::Invoice>> invoices;
    std::vector<skonto::FileError> errors;
    if (!m_sources.empty())
        errors = skonto::ReadInvoiceFiles(m_sources, m_checkRecursive.GetCheck() == BST_CHECKED,
                                          [&](const std::string& file, const einvoice::Invoice& invoice) {
                                              invoices.emplace_back(file, invoice);
                                              return true;
                                          });
    pay::Journal journal;
    m_journalOk = LoadJournal(journal);
    const pay::RunSettings settings = SettingsFromFields().value_or(m_proposal.Settings());
    m_plannedOn = TodayNow();
    m_unreadable = std::move(errors);
    m_proposal.Plan(std::move(invoices), settings, journal);
    FillList();
}

void CPaymentDlg::Replan()
{
    const std::optional<pay::RunSettings> settings = SettingsFromFields();
    if (!settings)
        return; // a date or the rate is being typed
    pay::Journal journal;
    m_journalOk = LoadJournal(journal);
    m_proposal.Replan(*settings, journal);
    m_plannedOn = TodayNow();
    FillList();
}

void CPaymentDlg::FillList()
{
    OwnChangeGuard ownChange(m_inOwnChange);
    const auto& rows = m_proposal.Rows();
    // Drawn once when all rows are in and sorted.
    m_list.SendMessage(WM_SETREDRAW, FALSE);
    m_list.DeleteAllItems();
    for (std::size_t row = 0; row < rows.size(); ++row) {
        const int item = m_list.InsertItem(int(row), einvoice::ShownText(rows[row].supplier).c_str());
        m_list.SetItemData(item, DWORD_PTR(row));
        ShowRow(item, row, true);
    }
    // A file that could not be read: its name under "Rechnung", why under
    // "Hinweis", no check box.
    for (std::size_t i = 0; i < m_unreadable.size(); ++i) {
        const int item = m_list.InsertItem(int(rows.size() + i), "");
        m_list.SetItemData(item, DWORD_PTR(rows.size() + i));
        m_list.SetItemText(item, 1, einvoice::ShownText(m_unreadable[i].file).c_str());
        m_list.SetItemText(item, 7, einvoice::ShownText(m_unreadable[i].message).c_str());
        m_list.SetItemState(item, INDEXTOSTATEIMAGEMASK(0), LVIS_STATEIMAGEMASK);
    }
    SortList();
    m_list.SendMessage(WM_SETREDRAW, TRUE);
    m_list.Invalidate();
    UpdateSum();
}

void CPaymentDlg::ShowRow(int item, std::size_t row, bool fresh)
{
    const pay::ProposalRow& r = m_proposal.Rows()[row];
    // A missing figure is "–"; a row paid before shows what was paid until
    // it is checked to be paid again; a credit note has no deadline and no
    // transfer, and its amount a minus sign.
    const auto figure = [](const std::optional<einvoice::Decimal>& d) { return d ? Amount(*d) : std::string("–"); };
    const bool paid = (r.paidDiscount || r.paidAmount) && !r.checked;
    const einvoice::Decimal owed =
        r.creditNote && r.amount > einvoice::Decimal{} ? einvoice::Decimal{} - r.amount : r.amount;
    const std::string texts[kColumnCount] = {
        einvoice::ShownText(r.supplier),
        einvoice::ShownText(r.number),
        r.creditNote ? std::string() : DateText(r.deadline),
        r.creditNote    ? std::string()
        : r.immediately ? std::string("sofort")
                        : DateText(r.latestExecution),
        r.amountMissing ? std::string("–") : Amount(owed),
        paid                                               ? figure(r.paidDiscount)
        : r.checkable && r.discount != einvoice::Decimal{} ? Amount(r.discount)
                                                           : std::string(),
        paid          ? figure(r.paidAmount)
        : r.checkable ? Amount(r.transfer)
                      : std::string(),
        einvoice::ShownText(r.hint),
    };
    // A fresh item has its first text and no others; a shown one changes
    // only where its text does.
    for (int col = fresh ? 1 : 0; col < kColumnCount; ++col)
        if (fresh ? !texts[col].empty() : m_list.GetItemText(item, col).str() != texts[col])
            m_list.SetItemText(item, col, texts[col].c_str());
    const UINT image = INDEXTOSTATEIMAGEMASK(StateImage(r));
    if (m_list.GetItemState(item, LVIS_STATEIMAGEMASK) != image)
        m_list.SetItemState(item, image, LVIS_STATEIMAGEMASK);
}

void CPaymentDlg::SortList()
{
    SortContext context{&m_proposal.Rows(), m_sortColumn, m_sortAscending};
    m_list.SortItems(&CompareItems, DWORD_PTR(&context));
}

int CPaymentDlg::ItemOfRow(std::size_t row) const
{
    const int count = m_list.GetItemCount();
    for (int item = 0; item < count; ++item)
        if (m_list.GetItemData(item) == DWORD_PTR(row))
            return item;
    return -1;
}

void CPaymentDlg::UpdateSum()
{
    pay::RunTotals totals = m_proposal.Totals();
    std::string text;
    if (totals.InRange()) {
        text = std::to_string(totals.transfers) + (totals.transfers == 1 ? " Überweisung: " : " Überweisungen: ") +
               Amount(totals.amount) + " EUR, Skonto " + Amount(totals.discount) + " EUR";
    } else {
        text = "Die Summe ist zu groß.";
        totals.transfers = 0;
    }
    // The day the bank executes, when it is not the one typed.
    const auto typed = einvoice::Date::ParseGerman(FieldText(m_editExecution));
    if (typed && pay::NextBankDay(*typed, m_state) != *typed)
        text += " – " + pay::MovedExecutionNote(*typed, pay::NextBankDay(*typed, m_state));
    m_staticSum.SetWindowText(text.c_str());
    m_buttonSave.EnableWindow(totals.transfers > 0 && m_journalOk);
}

void CPaymentDlg::OnItemChanging(NMHDR* nm, LRESULT* result)
{
    const auto* lv = reinterpret_cast<const NMLISTVIEW*>(nm);
    *result = FALSE;
    if (m_inOwnChange || !(lv->uChanged & LVIF_STATE) || lv->iItem < 0)
        return;
    if (((lv->uNewState ^ lv->uOldState) & LVIS_STATEIMAGEMASK) == 0)
        return; // selection or focus
    const std::size_t row = std::size_t(m_list.GetItemData(lv->iItem));
    if (row >= m_proposal.Rows().size()) {
        *result = TRUE; // a file that could not be read
        return;
    }
    const pay::ProposalRow& r = m_proposal.Rows()[row];
    const bool check = (lv->uNewState & LVIS_STATEIMAGEMASK) == INDEXTOSTATEIMAGEMASK(2);
    if (!r.checkable) {
        *result = TRUE;
        return;
    }
    if (check && r.needsConfirmation && !r.checked) {
        // Asked once the list is done with the click.
        *result = TRUE;
        PostMessage(kConfirmRow, WPARAM(row));
    }
}

void CPaymentDlg::OnItemChanged(NMHDR* nm, LRESULT* result)
{
    const auto* lv = reinterpret_cast<const NMLISTVIEW*>(nm);
    *result = 0;
    if (m_inOwnChange || !(lv->uChanged & LVIF_STATE) || lv->iItem < 0)
        return;
    if (((lv->uNewState ^ lv->uOldState) & LVIS_STATEIMAGEMASK) == 0)
        return;
    const std::size_t row = std::size_t(m_list.GetItemData(lv->iItem));
    if (row >= m_proposal.Rows().size())
        return;
    const bool check = (lv->uNewState & LVIS_STATEIMAGEMASK) == INDEXTOSTATEIMAGEMASK(2);
    m_proposal.SetChecked(row, check);
    OwnChangeGuard ownChange(m_inOwnChange);
    ShowRow(lv->iItem, row); // the proposal has the last word
    UpdateSum();
}

LRESULT CPaymentDlg::OnConfirmRow(WPARAM wParam, LPARAM)
{
    const std::size_t row = std::size_t(wParam);
    if (row >= m_proposal.Rows().size())
        return 0;
    const std::string question = m_proposal.ConfirmationText(row);
    if (MessageBox(question.c_str(), "Zahlungsvorschlag", MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) != IDYES)
        return 0;
    m_proposal.SetChecked(row, true, true);
    OwnChangeGuard ownChange(m_inOwnChange);
    if (const int item = ItemOfRow(row); item >= 0)
        ShowRow(item, row);
    UpdateSum();
    return 0;
}

void CPaymentDlg::OnColumnClick(NMHDR* nm, LRESULT* result)
{
    const auto* lv = reinterpret_cast<const NMLISTVIEW*>(nm);
    *result = 0;
    if (lv->iSubItem < 0 || lv->iSubItem >= kColumnCount)
        return;
    if (lv->iSubItem == m_sortColumn)
        m_sortAscending = !m_sortAscending;
    else {
        m_sortColumn = lv->iSubItem;
        m_sortAscending = true;
    }
    SortList();
}

void CPaymentDlg::OnDoubleClick(NMHDR* nm, LRESULT* result)
{
    *result = 0;
    OpenRow(reinterpret_cast<const NMITEMACTIVATE*>(nm)->iItem);
}

void CPaymentDlg::OnOK()
{
    if (::GetFocus() != m_list.m_hWnd)
        return;
    int item = m_list.GetNextItem(-1, LVNI_FOCUSED);
    if (item < 0)
        item = m_list.GetNextItem(-1, LVNI_SELECTED);
    OpenRow(item);
}

void CPaymentDlg::OpenRow(int item)
{
    if (item < 0 || item >= m_list.GetItemCount() || !m_onOpenInvoice)
        return;
    const std::size_t row = std::size_t(m_list.GetItemData(item));
    if (row >= m_proposal.Rows().size())
        return;
    const pay::PlannedInvoice& plan = m_proposal.Rows()[row].plan;
    m_onOpenInvoice(plan.file, plan.invoice);
}

void CPaymentDlg::OnCustomDraw(NMHDR* nm, LRESULT* result)
{
    // Windows draws the list itself: rows without a check box in grey text.
    auto* cd = reinterpret_cast<NMLVCUSTOMDRAW*>(nm);
    *result = CDRF_DODEFAULT;
    if (cd->nmcd.dwDrawStage == CDDS_PREPAINT) {
        *result = CDRF_NOTIFYITEMDRAW;
        return;
    }
    if (cd->nmcd.dwDrawStage != CDDS_ITEMPREPAINT)
        return;
    const std::size_t row = std::size_t(cd->nmcd.lItemlParam);
    if (row >= m_proposal.Rows().size() || !m_proposal.Rows()[row].checkable)
        cd->clrText = GetSysColor(COLOR_GRAYTEXT);
}

void CPaymentDlg::OnDateChange()
{
    if (m_inOwnChange)
        return;
    m_executionTyped = true;
    if (!m_nextTyped) {
        // The next run follows the day the bank executes until the user sets it.
        if (const auto execution = einvoice::Date::ParseGerman(FieldText(m_editExecution))) {
            OwnChangeGuard ownChange(m_inOwnChange);
            m_editNext.SetWindowText(pay::NextBankDay(*execution, m_state).PlusDays(7).German().c_str());
        }
    }
    Replan();
}

void CPaymentDlg::OnNextChange()
{
    if (m_inOwnChange)
        return;
    m_nextTyped = true;
    Replan();
}

void CPaymentDlg::OnPlanInputChange()
{
    if (m_inOwnChange)
        return;
    const int position = m_comboState.GetCurSel();
    const auto& states = pay::AllStates();
    m_state =
        position > 0 && std::size_t(position) <= states.size() ? states[std::size_t(position) - 1] : pay::State::None;
    Replan();
}

void CPaymentDlg::OnRecursive()
{
    Load();
}

void CPaymentDlg::OnChooseFolder()
{
    const std::string current = m_sources.size() == 1 && IsFolderPath(m_sources.front()) ? m_sources.front() : "";
    CFolderPickerDialog picker(current.empty() ? nullptr : current.c_str(), 0, this);
    if (picker.DoModal() != IDOK)
        return;
    m_sources = {picker.GetPathName().str()};
    Load();
}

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
    AskPayer();
}

einvoice::Date CPaymentDlg::TodayNow() const
{
    return m_today.value_or(Today());
}

void CPaymentDlg::PlanForNewDay(const einvoice::Date& today)
{
    if (!m_executionTyped) {
        OwnChangeGuard ownChange(m_inOwnChange);
        const einvoice::Date execution = pay::NextBankDay(today, m_state);
        m_editExecution.SetWindowText(execution.German().c_str());
        if (!m_nextTyped)
            m_editNext.SetWindowText(execution.PlusDays(7).German().c_str());
    }
    Replan();
}

bool CPaymentDlg::RefusePastExecution(const einvoice::Date& today)
{
    const auto typed = einvoice::Date::ParseGerman(FieldText(m_editExecution));
    if (!typed || !(*typed < today))
        return false;
    const std::string text = "Das Ausführungsdatum " + typed->German() + " liegt in der Vergangenheit.";
    MessageBox(text.c_str(), nullptr, MB_ICONEXCLAMATION);
    return true;
}

std::string CPaymentDlg::ItemTip(int item) const
{
    if (item < 0 || item >= m_list.GetItemCount())
        return {};
    const std::size_t row = std::size_t(m_list.GetItemData(item));
    const auto& rows = m_proposal.Rows();
    if (row < rows.size())
        return "Empfänger: " + einvoice::ShownText(rows[row].plan.payeeName);
    if (row - rows.size() < m_unreadable.size())
        return einvoice::ShownText(m_unreadable[row - rows.size()].message);
    return {};
}

void CPaymentDlg::OnGetInfoTip(NMHDR* nm, LRESULT* result)
{
    auto* tip = reinterpret_cast<NMLVGETINFOTIPA*>(nm);
    *result = 0;
    const std::string text = ItemTip(tip->iItem);
    if (tip->pszText && tip->cchTextMax > 0) {
        const std::size_t n = std::min(text.size(), std::size_t(tip->cchTextMax - 1));
        text.copy(tip->pszText, n);
        tip->pszText[n] = '\0';
    }
}

#ifdef _WIN32
void CPaymentDlg::OnGetInfoTipW(NMHDR* nm, LRESULT* result)
{
    auto* tip = reinterpret_cast<NMLVGETINFOTIPW*>(nm);
    *result = 0;
    const std::wstring text = platform::win32::Widen(ItemTip(tip->iItem));
    if (tip->pszText && tip->cchTextMax > 0) {
        const std::size_t n = std::min(text.size(), std::size_t(tip->cchTextMax - 1));
        text.copy(tip->pszText, n);
        tip->pszText[n] = L'\0';
    }
}
#endif
