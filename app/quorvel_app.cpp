#include "app/quorvel_app.h"

#include "app/quorvel_dlg.h"

CQuorvelApp::CQuorvelApp() = default;

const MessageMap* CQuorvelApp::GetMessageMap() const
{
    static const MessageMap map(CWinApp::GetMessageMap(), {});
    return &map;
}

BOOL CQuorvelApp::InitInstance()
{
    AfxEnableControlContainer();
    Enable3dControlsStatic();
    CQuorvelDlg dlg;
    m_pMainWnd = &dlg;
    dlg.DoModal();
    m_pMainWnd = nullptr;
    return FALSE;
}
