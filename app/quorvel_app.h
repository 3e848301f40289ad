#pragma once
// CQuorvelApp: the application. It runs the main dialog modally and ends
// the program when the dialog ends.

#include "platform/app.h"

class CQuorvelApp : public CWinApp {
public:
    CQuorvelApp();
    const MessageMap* GetMessageMap() const override;
    BOOL InitInstance() override;
};


