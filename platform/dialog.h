#pragma once
// CDialog: a window built from a dialog template (positions in dialog units of
// the template font), run modally by DoModal. The dialog manager: Tab and
// Shift+Tab walk the visible, enabled tab stops in template order; Enter sends
// IDOK unless a push button has the focus (then it presses that button);
// Escape and every close request send IDCANCEL.

#include "platform/wnd.h"

class CDataExchange;

class CDialog : public CWnd
{
public:
    explicit CDialog(UINT templateId, CWnd* parent = nullptr);
    ~CDialog() override;

    const MessageMap* GetMessageMap() const override;
    BOOL PreTranslateMessage(MSG* msg) override;
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    // Creates the window, runs the modal loop until EndDialog, destroys the
    // window and returns the end code (-1 when the template is missing).
    virtual intptr_t DoModal();
    // Creates the window modelessly: built, initialised and shown at once,
    // without a loop of its own. Kept for the tests alone, which host the
    // controls in such a dialog; the program shows its dialogs modally.
    BOOL Create(CWnd* parent = nullptr);
    void EndDialog(int result);

    virtual BOOL OnInitDialog();
    virtual void OnOK();
    virtual void OnCancel();

    BOOL UpdateData(BOOL saveAndValidate = TRUE);

    UINT GetTemplateId() const { return m_templateId; }

    // The dialog manager's keyboard handling; true when the key was consumed.
    BOOL IsDialogMessage(MSG* msg);

protected:
    virtual void DoDataExchange(CDataExchange* dx);
    void OnOkCommand() { OnOK(); }
    void OnCancelCommand() { OnCancel(); }

    CWnd* m_pParentWnd;

private:
    // The window a modal run belongs to: the parent given, else the main
    // window (unless this is it); null for none.
    HWND ModalOwner() const;

    UINT m_templateId;
    int m_result = 0;
    bool m_ended = false;
    bool m_inModalLoop = false; // DoModal is running the backend's modal loop
};

namespace platform
{
// The message a dialog posts itself while it is created: it is shown when the
// queue reaches it, so a close request posted during initialisation ends it
// before it ever appears. In the application's range (WM_APP + 0x3F01),
// the same on every system.
inline constexpr UINT kShowDialogMessage = 0x8000 + 0x3F01;
} // namespace platform

// Data exchange: binds template controls to member objects.
class CDataExchange
{
public:
    CDataExchange(CDialog* dlg, BOOL save) : m_pDlgWnd(dlg), m_bSaveAndValidate(save) {}
    CDialog* m_pDlgWnd;
    BOOL m_bSaveAndValidate;
};

void DDX_Control(CDataExchange* dx, int id, CWnd& control);
