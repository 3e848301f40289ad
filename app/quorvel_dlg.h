#pragma once
// CQuorvelDlg: the main dialog "Skonto-Berechnung". Its message map is the
// only entry into the program's logic: the simple discount follows every
// change of the gross amount, the rate and the VAT choice; "Berechnen" and
// Enter run the credit-line comparison; the banner timer rotates the banner.
// The inputs are restored at start and saved when the window goes.
// An e-invoice fills the inputs from its first Skonto term, whether it is
// dropped onto the dialog, named on the command line or chosen through the
// system menu's "E-Rechnung öffnen…"; the caption names the invoice while its
// values stand and returns to "Skonto-Berechnung" once the user edits one.
// A folder or several e-invoices (dropped, or a folder named on the command
// line) and the system menu's "Zahlungsvorschlag…" open the payment window.

#include <array>
#include <string>
#include <vector>

#include "banner/banner_scheduler.h"
#include "einvoice/invoice.h"
#include "image/pic_static.h"
#include "linkctrl/prax_link_ctrl.h"
#include "platform/controls.h"
#include "platform/dialog.h"
#include "platform/filedrop.h"
#include "platform/gdi.h"

class CQuorvelDlg : public CDialog, public IBannerHost
{
public:
    explicit CQuorvelDlg(CWnd* parent = nullptr);
    ~CQuorvelDlg() override;

    const MessageMap* GetMessageMap() const override;
    BOOL PreTranslateMessage(MSG* msg) override;
    BOOL OnInitDialog() override;
    void OnOK() override;

    // IBannerHost
    CWnd& BannerWindow() override { return *this; }
    CPicStatic& BannerPicture() override { return m_picBanner; }
    CToolTipCtrl* BannerToolTip() override { return m_pToolTip; }

    // Handlers, public so tests can reach them the way the message map does.
    void Recalculate();
    void OnBerechnen();

    // Reads the e-invoice at `path` (the name its messages show) and fills
    // the inputs from it; a file that is no invoice is reported in a message
    // box and changes nothing. Every way of opening ends here.
    void OpenInvoiceFile(const std::string& path);
    // Fills the inputs from an invoice already read from `path`.
    void ShowInvoice(const std::string& path, const einvoice::Invoice& invoice);
    // Opens the payment window on folders and e-invoices (none: the folder
    // of its last run).
    void OpenPaymentRun(const std::vector<std::string>& sources);
    // Asks for an e-invoice with the file dialog and opens it.
    void OnOpenInvoice();

    // A file named on the command line: opened once the dialog has restored
    // its settings and is shown.
    CString m_strFileToOpen;

    CToolTipCtrl* m_pToolTip = nullptr;
    CRect m_rcBanner;
    CPicStatic m_picBanner;
    CEdit m_editMwstBetrag;
    CEdit m_editNettoEnd;
    CComboBox m_comboMwst;
    CEdit m_editSkontoBetrag;
    CEdit m_editBruttoEnd;
    CEdit m_editSkonto;
    CEdit m_editBrutto;
    CEdit m_editZinssatz;
    CEdit m_editZz;
    CEdit m_editSkz;
    CEdit m_editSk;
    CEdit m_editZkk;
    CButton m_checkUseKp;
    CPraxLinkCtrl m_linkHomepage;
    CPraxLinkCtrl m_linkPartner;
    CPraxLinkCtrl m_linkMaker;
    HICON m_hIcon = nullptr;

protected:
    void DoDataExchange(CDataExchange* dx) override;

    void OnSysCommand(UINT id, LPARAM lParam);
    void OnPaint();
    HCURSOR OnQueryDragIcon();
    void OnDestroy();
    void OnLButtonDown(UINT flags, CPoint point);
    void OnMouseMove(UINT flags, CPoint point);
    BOOL OnSetCursor(CWnd* wnd, UINT hitTest, UINT message);
    void OnTimer(UINT_PTR id);
    void OnDropFiles(HDROP drop);
    LRESULT OnOpenAtStart(WPARAM, LPARAM);
    void OnAmountInputChange();
    void OnTermInputChange();

private:
    // The six input texts and their keys, in the order they are stored.
    struct TextSetting {
        const char* key;
        CEdit& edit;
    };
    std::array<TextSetting, 6> TextSettings();
    void RestoreSettings();
    void SaveSettings();
    // An input changed: by the user, the caption no longer names an invoice.
    void OnInputEdited();
    // Parts of OnInitDialog: the three links, the system menu's own items,
    // the banner with its first picture and its tooltip.
    void SetUpLinks();
    void AppendSystemMenuItems();
    void SetUpBanner();

    CString m_strCaption;          // the template's caption
    bool m_invoiceCaption = false; // the caption names an opened invoice
    bool m_programEdit = false;    // the program itself is changing inputs
    bool m_openDeferred = false;   // the start-up file waits for the window
};

// Where the mouse last moved over the dialog's own surface, in its client
// coordinates; the banner's cursor rule reads it.
extern CPoint g_lastMousePos;
