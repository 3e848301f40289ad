/*
 * Keeps the amount, rate, VAT and term inputs in controls and passes those controls to two
 * calculation functions outside the window code. Start-up binds the controls, restores the saved
 * inputs, computes once and then sets up the banner; a file named at start waits in a message the
 * window posts to itself. Paths from a drop, the file dialog or the start lead to OpenInvoiceFile
 * or OpenPaymentRun, and ShowInvoice puts invoice values into the inputs. Two flags tie this
 * together: m_programEdit marks changes made by code, and m_invoiceCaption tells whether a user's
 * edit must bring the plain caption back.
 */
#include "app/quorvel_dlg.h"

#include <array>
#include <cstdlib>
#include <ctime>
#include <optional>

#include "app/about_dlg.h"
#include "app/invoice_fill.h"
#include "app/own_change.h"
#include "app/payment_dlg.h"
#include "app/number_field.h"
#include "build_settings.h"
#include "calc/discount.h"
#include "einvoice/invoice.h"
#include "einvoice/messages.h"
#include "image/jpeg_loader.h"
#include "platform/app.h"
#include "platform/environment.h"
#include "platform/filedialog.h"
#include "platform/shell.h"
#include "res/resources.h"

CPoint g_lastMousePos(0, 0);

namespace
{
constexpr const char kSection[] = "MAIN";
constexpr const char kBannerTip[] = "Merowind's Homepage";
// Posted by the dialog to itself: open the file named on the command line.
constexpr UINT kOpenAtStart = WM_USER + 0x100;

CString LoadText(UINT id)
{
    CString text;
    text.LoadString(id);
    return text;
}

} // namespace

CQuorvelDlg::CQuorvelDlg(CWnd* parent) : CDialog(IDD_QUORVEL_DIALOG, parent)
{
    m_hIcon = LoadIconA(IDR_MAINFRAME);
}

// The dialog owns the tooltip that SetUpBanner allocates. If initialisation ended early the
// pointer is still null, which delete accepts.
CQuorvelDlg::~CQuorvelDlg()
{
    delete m_pToolTip;
    m_pToolTip = nullptr;
}

const MessageMap* CQuorvelDlg::GetMessageMap() const
{
    // Built on the first call and shared afterwards; messages not listed here go on to the base
    // map. Amount inputs and term inputs have separate handlers because only the amounts are
    // recalculated on each change.
    static const MessageMap map(CDialog::GetMessageMap(),
                                {
                                    msgmap::OnSysCommand(&CQuorvelDlg::OnSysCommand),
                                    msgmap::OnPaint(&CQuorvelDlg::OnPaint),
                                    msgmap::OnQueryDragIcon(&CQuorvelDlg::OnQueryDragIcon),
                                    msgmap::Command(IDC_USE_KP, BN_CLICKED, &CQuorvelDlg::Recalculate),
                                    msgmap::OnDestroy(&CQuorvelDlg::OnDestroy),
                                    msgmap::Command(IDC_BERECHNEN, BN_CLICKED, &CQuorvelDlg::OnBerechnen),
                                    msgmap::Command(IDC_BRUTTO, EN_CHANGE, &CQuorvelDlg::OnAmountInputChange),
                                    msgmap::Command(IDC_SKONTO, EN_CHANGE, &CQuorvelDlg::OnAmountInputChange),
                                    msgmap::Command(IDC_MWST, CBN_SELCHANGE, &CQuorvelDlg::OnAmountInputChange),
                                    msgmap::Command(IDC_SK, EN_CHANGE, &CQuorvelDlg::OnTermInputChange),
                                    msgmap::Command(IDC_SKZ, EN_CHANGE, &CQuorvelDlg::OnTermInputChange),
                                    msgmap::Command(IDC_ZZ, EN_CHANGE, &CQuorvelDlg::OnTermInputChange),
                                    msgmap::OnDropFiles(&CQuorvelDlg::OnDropFiles),
                                    msgmap::Raw(kOpenAtStart, &CQuorvelDlg::OnOpenAtStart),
                                    msgmap::Mouse(WM_LBUTTONDOWN, &CQuorvelDlg::OnLButtonDown),
                                    msgmap::Mouse(WM_MOUSEMOVE, &CQuorvelDlg::OnMouseMove),
                                    msgmap::OnSetCursor(&CQuorvelDlg::OnSetCursor),
                                    msgmap::OnTimer(&CQuorvelDlg::OnTimer),
                                });
    return &map;
}

// Ties the members to their control ids and moves no values; the texts are read and written
// through the controls themselves.
void CQuorvelDlg::DoDataExchange(CDataExchange* dx)
{
    CDialog::DoDataExchange(dx);
    DDX_Control(dx, IDC_BANNER, m_picBanner);
    DDX_Control(dx, IDC_MWST_BETRAG, m_editMwstBetrag);
    DDX_Control(dx, IDC_NETTO_END, m_editNettoEnd);
    DDX_Control(dx, IDC_MWST, m_comboMwst);
    DDX_Control(dx, IDC_SKONTO_BETRAG, m_editSkontoBetrag);
    DDX_Control(dx, IDC_BRUTTO_END, m_editBruttoEnd);
    DDX_Control(dx, IDC_SKONTO, m_editSkonto);
    DDX_Control(dx, IDC_BRUTTO, m_editBrutto);
    DDX_Control(dx, IDC_ZINSSATZ, m_editZinssatz);
    DDX_Control(dx, IDC_ZZ, m_editZz);
    DDX_Control(dx, IDC_SKZ, m_editSkz);
    DDX_Control(dx, IDC_SK, m_editSk);
    DDX_Control(dx, IDC_ZKK, m_editZkk);
    DDX_Control(dx, IDC_USE_KP, m_checkUseKp);
    DDX_Control(dx, IDC_LINK_HOMEPAGE, m_linkHomepage);
    DDX_Control(dx, IDC_LINK_PARTNER, m_linkPartner);
    DDX_Control(dx, IDC_LINK_MAKER, m_linkMaker);
}

BOOL CQuorvelDlg::OnInitDialog()
{
    CDialog::OnInitDialog();

    SetUpLinks();
    AppendSystemMenuItems();
    // Taken before an invoice can replace the caption, since OnInputEdited and ShowInvoice both
    // build on this text.
    GetWindowText(m_strCaption);
    DragAcceptFiles(m_hWnd, TRUE);

    SetIcon(m_hIcon, TRUE);
    SetIcon(m_hIcon, FALSE);

    // Must come before the file check below: closing the dialog runs SaveSettings, which would
    // otherwise store untouched controls over the saved inputs.
    RestoreSettings();
    Recalculate();

    EnvironmentInfo env;
    // The file name is appended directly, so m_strProgramDir has to end with a separator.
    const CString required = env.m_strProgramDir + "berechnung1.dat";
    if (!FileExists(required)) {
        CString text;
        text.Format("Die Datei\n\n'%s'\n\nkonnte nicht gefunden werden!", required.GetString());
        MessageBox(text, "Fehler", MB_ICONERROR);
        // Posted rather than sent, so initialisation returns before the dialog closes. The banner
        // and its tooltip are never created on this path.
        PostMessage(WM_CLOSE);
        return FALSE;
    }

    CenterWindow(this);
    SetUpBanner();
    LoadBannerList(*this);
    if (!m_strFileToOpen.IsEmpty())
        PostMessage(kOpenAtStart);
    return TRUE;
}

void CQuorvelDlg::SetUpLinks()
{
    m_linkHomepage.SetLinkText(ZALVIMO_HOMEPAGE_URL);
    m_linkHomepage.SetURL(ZALVIMO_HOMEPAGE_URL);
    m_linkHomepage.SetToolTipText("Merowind's Homepage");

    m_linkPartner.SetLinkText(ZALVIMO_PARTNER_HOST);
    m_linkPartner.SetURL(ZALVIMO_PARTNER_URL);
    CString partnerTip(ZALVIMO_PARTNER_HOST);
    partnerTip.MakeLower();
    m_linkPartner.SetToolTipText(partnerTip);

    m_linkMaker.SetLinkText(ZALVIMO_MAKER_HOST);
    m_linkMaker.SetURL(ZALVIMO_MAKER_URL);
    m_linkMaker.SetToolTipText("Tennvik Gmbh");
}

// GetSystemMenu(FALSE) gives this window's own copy of the system menu, which may be extended. An
// item whose text is empty is left out, and the separator appears only if at least one item
// follows it.
void CQuorvelDlg::AppendSystemMenuItems()
{
    CMenu* sysMenu = GetSystemMenu(FALSE);
    if (!sysMenu)
        return;
    const CString open = LoadText(IDS_OPEN_INVOICE);
    const CString payment = LoadText(IDS_PAYMENT_RUN);
    const CString about = LoadText(IDS_ABOUTBOX);
    if (!open.IsEmpty() || !payment.IsEmpty() || !about.IsEmpty())
        sysMenu->AppendMenu(MF_SEPARATOR);
    if (!open.IsEmpty())
        sysMenu->AppendMenu(MF_STRING, IDM_OPEN_INVOICE, open);
    if (!payment.IsEmpty())
        sysMenu->AppendMenu(MF_STRING, IDM_PAYMENT_RUN, payment);
    if (!about.IsEmpty())
        sysMenu->AppendMenu(MF_STRING, IDM_ABOUTBOX, about);
}

void CQuorvelDlg::SetUpBanner()
{
    // The control gets its fixed size before it is measured. The rectangle is then turned from
    // screen to client coordinates, because the mouse handlers and the tooltip compare it with
    // client positions.
    m_picBanner.SetWindowPos(nullptr, 0, 0, CPicStatic::kControlWidth, CPicStatic::kControlHeight,
                             SWP_NOMOVE | SWP_NOZORDER);
    m_picBanner.GetWindowRect(&m_rcBanner);
    ScreenToClient(&m_rcBanner);

    std::srand(unsigned(std::time(nullptr)));

    CString firstImage;
    // The number completes the name to "berechnung13.dat" in the program directory.
    firstImage.Format("%sberechnung%d.dat", EnvironmentInfo().m_strProgramDir.GetString(), 13);
    // The old picture is deleted and the pointer cleared first, so a failed load leaves no picture
    // instead of a dangling pointer.
    delete m_picBanner.m_pDib;
    m_picBanner.m_pDib = nullptr;
    if (HGLOBAL block = LoadJpegAsDib(firstImage))
        m_picBanner.m_pDib = new _TDIB(block);

    m_pToolTip = new CToolTipCtrl;
    m_pToolTip->Create(this);
    // The tool is registered under kBannerToolId, and later calls must use the same id and window
    // to reach it.
    m_pToolTip->AddTool(this, kBannerTip, &m_rcBanner, kBannerToolId);
    m_pToolTip->SetToolRect(this, kBannerToolId, &m_rcBanner);
    m_pToolTip->SendMessage(TTM_ACTIVATE, TRUE);
}

// The base version is not called, so Enter calculates and leaves the dialog open.
void CQuorvelDlg::OnOK()
{
    OnBerechnen();
}

void CQuorvelDlg::Recalculate()
{
    RunSimpleDiscount({m_editBrutto, m_editSkonto, m_comboMwst, m_editBruttoEnd, m_editSkontoBetrag, m_editNettoEnd,
                       m_editMwstBetrag});
}

void CQuorvelDlg::OnBerechnen()
{
    // Cleaning the inputs is no edit of the user's.
    OwnChangeGuard programEdit(m_programEdit);
    RunCreditLineComparison({m_editZkk, m_editSk, m_editSkz, m_editZz, m_editZinssatz});
}

// Also runs when code writes the gross amount or rate, because SetWindowText on an edit control
// raises EN_CHANGE. OnInputEdited ignores such changes while m_programEdit is set, but the totals
// still follow.
void CQuorvelDlg::OnAmountInputChange()
{
    OnInputEdited();
    Recalculate();
}

// Only the caption reacts here; the comparison waits for OnBerechnen.
void CQuorvelDlg::OnTermInputChange()
{
    OnInputEdited();
}

void CQuorvelDlg::OnInputEdited()
{
    // Clearing the flag makes this a one-time step: the first user edit after an invoice restores
    // the caption, and later ones return here.
    if (m_programEdit || !m_invoiceCaption)
        return;
    m_invoiceCaption = false;
    SetWindowText(m_strCaption);
}

void CQuorvelDlg::OpenInvoiceFile(const std::string& path)
{
    const einvoice::ReadResult read = einvoice::ReadInvoiceFile(path);
    if (!read.invoice) {
        AfxMessageBox(einvoice::ShownText(read.error ? read.error->message : std::string()).c_str(),
                      MB_ICONEXCLAMATION);
        return;
    }
    ShowInvoice(path, *read.invoice);
}

// A credit note returns before anything is touched, so the inputs and caption keep their former
// state. Otherwise the inputs are filled, the totals computed and the caption set, in that order.
void CQuorvelDlg::ShowInvoice(const std::string& path, const einvoice::Invoice& invoice)
{
    if (invoice.IsCreditNote()) {
        // Money owed to the buyer: nothing to compute a payment from.
        AfxMessageBox(einvoice::ShownText(einvoice::CreditNoteMessage(path)).c_str(), MB_ICONINFORMATION);
        return;
    }
    const InvoiceFill fill = FillFromInvoice(invoice);
    {
        // The block ends the guard's life before the message box below. EN_CHANGE arrives during
        // SetWindowText, so the notifications from the fill fall within the guard.
        OwnChangeGuard programEdit(m_programEdit);
        auto put = [](CEdit& edit, const std::optional<CString>& text) {
            // A value the invoice does not supply leaves the present input as it is.
            if (text)
                edit.SetWindowText(*text);
        };
        put(m_editBrutto, fill.gross);
        put(m_editSkonto, fill.rate);
        // The same rate serves both calculations: m_editSkonto feeds the simple discount, m_editSk
        // the credit-line comparison.
        put(m_editSk, fill.rate);
        put(m_editSkz, fill.discountDays);
        put(m_editZz, fill.paymentDays);
        if (fill.vatPosition)
            m_comboMwst.SetCurSel(*fill.vatPosition);
        // Needed even though the edits recalculate on their own: selecting a combo entry from code
        // sends no CBN_SELCHANGE, so the totals would still use the former VAT choice.
        Recalculate();

        CString caption;
        // The format texts must take their arguments in this order: caption, invoice number and,
        // with a deadline, its date.
        if (fill.deadline)
            caption.Format(LoadText(IDS_INVOICE_CAPTION_SKONTO), m_strCaption.GetString(), invoice.number.c_str(),
                           fill.deadline->German().c_str());
        else
            caption.Format(LoadText(IDS_INVOICE_CAPTION), m_strCaption.GetString(), invoice.number.c_str());
        if (fill.fromWords)
            caption += LoadText(IDS_INVOICE_FROM_WORDS);
        SetWindowText(caption);
        m_invoiceCaption = true;
    }
    // Shown after the fill, so the other values of an invoice without Skonto are already in place.
    if (!fill.hasSkonto)
        AfxMessageBox(einvoice::ShownText(einvoice::NoSkontoMessage(path)).c_str(), MB_ICONINFORMATION);
}

void CQuorvelDlg::OnOpenInvoice()
{
    CFileDialog dialog(TRUE, nullptr, nullptr, OFN_HIDEREADONLY | OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST,
                       LoadText(IDS_OPEN_INVOICE_FILTER), this);
    // lpstrTitle stores only a pointer, so the title must stay in a local variable until DoModal
    // returns.
    const CString title = LoadText(IDS_OPEN_INVOICE_TITLE);
    dialog.m_ofn.lpstrTitle = title;
    if (dialog.DoModal() == IDOK)
        OpenInvoiceFile(dialog.GetPathName().str());
}

void CQuorvelDlg::OnDropFiles(HDROP drop)
{
    // One file fills the inputs; a folder or several files are a payment run.
    std::vector<std::string> names = platform::DroppedFileNames(drop);
    DragFinish(drop);
    // Empty names must go before counting: an empty name plus "a.xml" leaves one entry, which
    // opens as a single invoice and not as a payment run.
    std::erase(names, std::string());
    if (names.size() > 1 || (names.size() == 1 && IsFolderPath(names.front())))
        OpenPaymentRun(names);
    else if (names.size() == 1)
        OpenInvoiceFile(names.front());
}

void CQuorvelDlg::OpenPaymentRun(const std::vector<std::string>& sources)
{
    CPaymentDlg payment(this);
    payment.m_sources = sources;
    m_editZkk.GetWindowText(payment.m_strCredit);
    // Capturing this is sound because the payment window is a local, modal dialog that ends before
    // this method returns.
    payment.m_onOpenInvoice = [this](const std::string& file, const einvoice::Invoice& invoice) {
        ShowInvoice(file, invoice);
    };
    payment.DoModal();
}

LRESULT CQuorvelDlg::OnOpenAtStart(WPARAM, LPARAM)
{
    // Posted during initialisation, this comes before the dialog is shown;
    // once more through the queue, and a message box has the dialog behind it.
    if (!IsWindowVisible() && !m_openDeferred) {
        // Allows one deferral only; if the window is still hidden the second time, the file is
        // opened anyway instead of posting forever.
        m_openDeferred = true;
        PostMessage(kOpenAtStart);
        return 0;
    }
    // The path is copied and the member emptied before opening. Opening can run a modal window
    // that dispatches messages, and a repeated kOpenAtStart then finds an empty path and does
    // nothing.
    const std::string path = m_strFileToOpen.str();
    m_strFileToOpen.Empty();
    if (IsFolderPath(path))
        OpenPaymentRun({path});
    else if (!path.empty())
        OpenInvoiceFile(path);
    return 0;
}

// The entries refer to the dialog's own controls, so the array must not outlive it. Restoring and
// saving share this table, which keeps their keys the same.
std::array<CQuorvelDlg::TextSetting, 6> CQuorvelDlg::TextSettings()
{
    return {{{"ZKK", m_editZkk},
             {"SK", m_editSk},
             {"SKZ", m_editSkz},
             {"ZZ", m_editZz},
             {"BRUTTO", m_editBrutto},
             {"SKONTO", m_editSkonto}}};
}

void CQuorvelDlg::RestoreSettings()
{
    CWinApp* app = AfxGetApp();
    if (!app)
        return;
    m_checkUseKp.SetCheck(int(app->GetProfileInt(kSection, "USE_KP", 0)));
    // Writing the gross amount and rate below triggers Recalculate, so a VAT entry is selected
    // beforehand. The stored position follows at the end without a notification, which is why
    // OnInitDialog recalculates afterwards.
    m_comboMwst.SetCurSel(kVatPositionFirstRun);
    for (const TextSetting& t : TextSettings())
        t.edit.SetWindowText(app->GetProfileString(kSection, t.key, ""));
    m_comboMwst.SetCurSel(int(app->GetProfileInt(kSection, "MWST", kVatPositionFirstRun)));
}

void CQuorvelDlg::SaveSettings()
{
    CWinApp* app = AfxGetApp();
    if (!app)
        return;
    app->WriteProfileInt(kSection, "USE_KP", m_checkUseKp.GetCheck());
    const auto settings = TextSettings();
    std::array<CString, settings.size()> values;
    for (std::size_t i = 0; i < settings.size(); ++i)
        settings[i].edit.GetWindowText(values[i]);
    for (std::size_t i = 0; i < settings.size(); ++i)
        app->WriteProfileString(kSection, settings[i].key, values[i]);
    app->WriteProfileInt(kSection, "MWST", m_comboMwst.GetCurSel());
}

// WM_DESTROY reaches the dialog while its child controls still exist, so their texts can still be
// read here.
void CQuorvelDlg::OnDestroy()
{
    SaveSettings();
    Default();
}

void CQuorvelDlg::OnSysCommand(UINT id, LPARAM lParam)
{
    // Windows uses the low four bits of a system command internally, so they are masked off:
    // 0xF012 becomes 0xF010. The dialog's own command ids must therefore have those bits clear.
    switch (id & 0xFFF0u) {
    case IDM_ABOUTBOX: {
        CAboutDlg about;
        about.DoModal();
        break;
    }
    case IDM_OPEN_INVOICE:
        OnOpenInvoice();
        break;
    case IDM_PAYMENT_RUN:
        OpenPaymentRun({});
        break;
    default:
        Default();
        break;
    }
    (void)lParam;
}

void CQuorvelDlg::OnPaint()
{
    // The paint DC is created only for the minimised window. Creating it earlier would validate
    // the update region and leave Default() nothing to paint.
    if (!IsIconic()) {
        Default();
        return;
    }
    CPaintDC dc(this);
    SendMessage(WM_ICONERASEBKGND, WPARAM(dc.GetSafeHdc()), 0);
    const int cx = GetSystemMetrics(SM_CXICON);
    const int cy = GetSystemMetrics(SM_CYICON);
    CRect rect;
    GetClientRect(&rect);
    // Centres the icon, rounding an odd remainder up: a width of 41 with a 32-pixel icon gives (41
    // - 32 + 1) / 2 = 5.
    const int x = (rect.Width() - cx + 1) / 2;
    const int y = (rect.Height() - cy + 1) / 2;
    dc.DrawIcon(x, y, m_hIcon);
}

HCURSOR CQuorvelDlg::OnQueryDragIcon()
{
    return m_hIcon;
}

BOOL CQuorvelDlg::PreTranslateMessage(MSG* msg)
{
    // The tooltip learns of mouse messages only through this relay, and it comes before the base
    // class, which may consume the message. The pointer is null until SetUpBanner has run.
    if (m_pToolTip)
        m_pToolTip->SendMessage(TTM_RELAYEVENT, 0, LPARAM(msg));
    return CDialog::PreTranslateMessage(msg);
}

void CQuorvelDlg::OnMouseMove(UINT, CPoint point)
{
    // WM_SETCURSOR carries no coordinates, so the position is kept here for OnSetCursor.
    g_lastMousePos = point;
    Default();
}

BOOL CQuorvelDlg::OnSetCursor(CWnd*, UINT, UINT)
{
    // The shape follows the position of the previous mouse move.
    if (m_rcBanner.PtInRect(g_lastMousePos)) {
        SetCursor(LoadCursorA(IDC_HAND));
        return FALSE;
    }
    return BOOL(Default());
}

void CQuorvelDlg::OnLButtonDown(UINT, CPoint point)
{
    if (m_rcBanner.PtInRect(point))
        OpenWebAddress(m_hWnd, m_picBanner.m_strURL);
    Default();
}

void CQuorvelDlg::OnTimer(UINT_PTR id)
{
    // Makes each tick a single shot. The timer must be stopped before ShowRandomBanner arms it
    // again for the next display time; stopping it afterwards would end the rotation.
    KillTimer(id);
    ShowRandomBanner(*this);
    Default();
}
