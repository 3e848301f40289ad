#pragma once
// CAboutDlg: "Info über Zalvimo", template 100. Nothing to exchange; OK,
// Escape and the close box end it.

#include "platform/dialog.h"

class CAboutDlg : public CDialog
{
public:
    CAboutDlg();
    const MessageMap* GetMessageMap() const override;

protected:
    void DoDataExchange(CDataExchange* dx) override;
};
