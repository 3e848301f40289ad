/*
 * Runs the main dialog once, handing it the command line's file before DoModal because
 * OnInitDialog already looks at it.
 */
#include "app/quorvel_app.h"

#include "app/quorvel_dlg.h"
#include "platform/cmdline.h"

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
    CCommandLineInfo cmdInfo;
    ParseCommandLine(cmdInfo);
    CQuorvelDlg dlg;
    if (cmdInfo.m_nShellCommand == CCommandLineInfo::FileOpen)
        dlg.m_strFileToOpen = cmdInfo.m_strFileName;
    m_pMainWnd = &dlg;
    dlg.DoModal();
    m_pMainWnd = nullptr;
    // FALSE skips the message loop, as the dialog has already ended.
    return FALSE;
}
