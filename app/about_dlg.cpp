/*
 * Leaves the box to CDialog: the message map adds no entries and the data exchange binds no
 * fields.
 */
#include "app/about_dlg.h"

#include "res/resources.h"

CAboutDlg::CAboutDlg() : CDialog(IDD_ABOUTBOX) {}

const MessageMap* CAboutDlg::GetMessageMap() const
{
    static const MessageMap map(CDialog::GetMessageMap(), {});
    return &map;
}

void CAboutDlg::DoDataExchange(CDataExchange* dx)
{
    CDialog::DoDataExchange(dx);
}
