#pragma once
// CTakeBackDlg "Zahllauf zurücknehmen": one of the journal's runs that still
// has live payments, listed by date, file, count and sum, newest first. The
// caller fills m_runs before DoModal and reads m_chosen after IDOK.

#include <string>
#include <vector>

#include "platform/controls.h"
#include "platform/dialog.h"

class CTakeBackDlg : public CDialog
{
public:
    struct Entry {
        std::string id;   // the run's id
        std::string text; // "26.03.2026  Zahllauf-2026-03-26.xml  2 Überweisungen  3.696,62 EUR"
    };

    explicit CTakeBackDlg(CWnd* parent = nullptr);

    BOOL OnInitDialog() override;
    void OnOK() override;

    std::vector<Entry> m_runs;
    std::string m_chosen; // the id taken back

    CComboBox m_comboRun;

protected:
    void DoDataExchange(CDataExchange* dx) override;
};
