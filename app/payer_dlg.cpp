/*
 * Asks for the payer's account and closes with OK only when the IBAN is valid and the BIC is empty
 * or well formed. The caller's strings go into the fields at the start and are overwritten only at
 * the end of a successful OK, so a cancelled dialog leaves them untouched. Each change of the IBAN
 * field runs the check that switches the OK button and shows the problem; OnOK checks again by
 * itself.
 */
#include "app/payer_dlg.h"

#include <string>

#include "einvoice/iban.h"
#include "pay/sepa.h"
#include "res/resources.h"

// Only spaces and tabs count as blanks. A text of nothing but blanks is emptied by the first loop
// and comes back empty.
CString TrimmedText(CWnd& edit)
{
    CString text;
    edit.GetWindowText(text);
    std::string s = text.str();
    const auto blank = [](char c) { return c == ' ' || c == '\t'; };
    while (!s.empty() && blank(s.back()))
        s.pop_back();
    std::size_t start = 0;
    while (start < s.size() && blank(s[start]))
        ++start;
    return CString(s.substr(start));
}

CPayerDlg::CPayerDlg(CWnd* parent) : CDialog(IDD_PAYER, parent) {}

const MessageMap* CPayerDlg::GetMessageMap() const
{
    static const MessageMap map(CDialog::GetMessageMap(),
                                {msgmap::Command(IDC_PAYER_IBAN, EN_CHANGE, &CPayerDlg::OnIbanChange)});
    return &map;
}

void CPayerDlg::DoDataExchange(CDataExchange* dx)
{
    CDialog::DoDataExchange(dx);
    DDX_Control(dx, IDC_PAYER_NAME, m_editName);
    DDX_Control(dx, IDC_PAYER_IBAN, m_editIban);
    DDX_Control(dx, IDC_PAYER_BIC, m_editBic);
}

BOOL CPayerDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_editName.SetWindowText(m_strName);
    m_editIban.SetWindowText(m_strIban);
    m_editBic.SetWindowText(m_strBic);
    // Puts the button and the problem line in step with the starting IBAN, before anything is
    // typed.
    OnIbanChange();
    return TRUE;
}

void CPayerDlg::OnIbanChange()
{
    CString text;
    m_editIban.GetWindowText(text);
    // An empty text means that the IBAN has no problem.
    const std::string problem = einvoice::IbanProblem(einvoice::NormalizeIban(text.str()));
    if (CWnd* ok = GetDlgItem(IDOK))
        ok->EnableWindow(problem.empty());
    if (CWnd* why = GetDlgItem(IDC_PAYER_IBAN_PROBLEM))
        why->SetWindowText(problem.c_str());
}

void CPayerDlg::OnOK()
{
    CString iban;
    m_editIban.GetWindowText(iban);
    const std::string electronic = einvoice::NormalizeIban(iban.str());
    if (!einvoice::IsValidIban(electronic))
        return; // Enter in a field while OK is disabled
    const std::string bic = einvoice::NormalizeBic(TrimmedText(m_editBic).str());
    if (!bic.empty() && !pay::IsBicForm(bic)) {
        MessageBox("Die BIC hat nicht die Form einer BIC (8 oder 11 Zeichen).", nullptr, MB_ICONEXCLAMATION);
        m_editBic.SetFocus();
        return;
    }
    m_strName = TrimmedText(m_editName);
    m_strIban = CString(electronic);
    m_strBic = CString(bic);
    EndDialog(IDOK);
}
