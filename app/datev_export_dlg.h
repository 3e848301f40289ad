#pragma once
// CDatevExportDlg "DATEV-Export": the period of the payments to export for
// the tax adviser, both days as fields (default: the last calendar month),
// and whether payments not booked yet go too. The window "Zahlungsvorschlag"
// asks for it, then for the file, and exports through books/ as the command
// `skonto datev` does (CPaymentDlg::OnDatevExport).

#include "einvoice/invoice.h"
#include "platform/controls.h"
#include "platform/dialog.h"

class CDatevExportDlg : public CDialog
{
public:
    explicit CDatevExportDlg(CWnd* parent = nullptr);

    BOOL OnInitDialog() override;
    // Takes the days when both are dates and the first is not after the
    // second; says why not otherwise and stays.
    void OnOK() override;

    // Set before DoModal (the fields show them), read after IDOK.
    einvoice::Date m_from, m_to;
    bool m_unbooked = false;

    CEdit m_editFrom, m_editTo;
    CButton m_checkUnbooked;

protected:
    void DoDataExchange(CDataExchange* dx) override;
};

// The calendar month before the one of `today`: its first and last day.
std::pair<einvoice::Date, einvoice::Date> LastCalendarMonth(const einvoice::Date& today);
