#pragma once
// CPayerDlg "Auftraggeber": the payer's account a transfer file is written
// for: name, IBAN and an optional BIC. "OK" is enabled only while the IBAN
// is valid; on OK the IBAN is kept in its electronic form and the BIC in
// capitals. The caller fills the three values before DoModal and reads them
// after IDOK.

#include "platform/controls.h"
#include "platform/dialog.h"

class CPayerDlg : public CDialog
{
public:
    explicit CPayerDlg(CWnd* parent = nullptr);

    const MessageMap* GetMessageMap() const override;
    BOOL OnInitDialog() override;
    void OnOK() override;

    CString m_strName;
    CString m_strIban;
    CString m_strBic;

    CEdit m_editName;
    CEdit m_editIban;
    CEdit m_editBic;

protected:
    void DoDataExchange(CDataExchange* dx) override;
    void OnIbanChange();
};

// The text of `edit` without blanks at either end.
CString TrimmedText(CWnd& edit);
