/*
 * Lists the runs in the order of m_runs with the first selected, and on OK turns the selected
 * position back into a run id.
 */
#include "app/take_back_dlg.h"

#include "res/resources.h"

CTakeBackDlg::CTakeBackDlg(CWnd* parent) : CDialog(IDD_TAKE_BACK, parent) {}

void CTakeBackDlg::DoDataExchange(CDataExchange* dx)
{
    CDialog::DoDataExchange(dx);
    DDX_Control(dx, IDC_TAKE_BACK_RUN, m_comboRun);
}

BOOL CTakeBackDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    // Positions double as indexes into m_runs, so the combo box must keep insertion order.
    for (const Entry& e : m_runs)
        m_comboRun.AddString(e.text.c_str());
    m_comboRun.SetCurSel(0);
    return TRUE;
}

void CTakeBackDlg::OnOK()
{
    const int chosen = m_comboRun.GetCurSel();
    // With nothing selected GetCurSel gives -1, and the dialog stays open.
    if (chosen < 0 || chosen >= int(m_runs.size()))
        return;
    m_chosen = m_runs[std::size_t(chosen)].id;
    CDialog::OnOK();
}
