// CDialog on every system: construction, the OK and Cancel commands, data
// exchange and the binding of controls. Building the window, the modal run
// and the dialog manager's keys are the system's: platform/linux/dialog_manager.cpp
// on the layer's own window tree, platform/win32/dialog.cpp on the system's
// dialog manager.
#include "platform/dialog.h"

#include "platform/app.h"

CDialog::CDialog(UINT templateId, CWnd* parent) : m_pParentWnd(parent), m_templateId(templateId) {}

CDialog::~CDialog()
{
    if (m_hWnd && IsWindow(m_hWnd))
        DestroyWindow();
}

const MessageMap* CDialog::GetMessageMap() const
{
    static const MessageMap map(CWnd::GetMessageMap(),
                                {
                                    msgmap::Command(IDOK, BN_CLICKED, &CDialog::OnOkCommand),
                                    msgmap::Command(IDCANCEL, BN_CLICKED, &CDialog::OnCancelCommand),
                                });
    return &map;
}

BOOL CDialog::OnInitDialog()
{
    UpdateData(FALSE);
    return TRUE;
}

void CDialog::OnOK()
{
    if (!UpdateData(TRUE))
        return;
    EndDialog(IDOK);
}

void CDialog::OnCancel()
{
    EndDialog(IDCANCEL);
}

BOOL CDialog::UpdateData(BOOL save)
{
    CDataExchange dx(this, save);
    DoDataExchange(&dx);
    return TRUE;
}

void CDialog::DoDataExchange(CDataExchange*) {}

HWND CDialog::ModalOwner() const
{
    if (m_pParentWnd)
        return m_pParentWnd->m_hWnd;
    if (CWnd* main = AfxGetMainWnd(); main && main != this)
        return main->m_hWnd;
    return nullptr;
}

BOOL CDialog::PreTranslateMessage(MSG* msg)
{
    return IsDialogMessage(msg);
}

void DDX_Control(CDataExchange* dx, int id, CWnd& control)
{
    if (!dx || dx->m_bSaveAndValidate || control.m_hWnd)
        return;
    control.SubclassDlgItem(UINT(id), dx->m_pDlgWnd);
}
