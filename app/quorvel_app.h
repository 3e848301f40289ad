#pragma once
// CQuorvelApp: the application. It runs the main dialog modally, with the
// e-invoice named on the command line, and ends the program when the dialog
// ends.

#include "platform/app.h"

class CQuorvelApp : public CWinApp
{
public:
    CQuorvelApp();
    const MessageMap* GetMessageMap() const override;
    BOOL InitInstance() override;
};
