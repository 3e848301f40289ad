#pragma once
// CPaymentDlg "Zahlungsvorschlag": the payment run over a folder of
// e-invoices (or the files given), in a modal, resizable window.
//
// The window keeps one pay::Proposal and shows it in the list, one item per
// proposal row (the item's data is the row's index, so sorting the items
// never loses a row). Every change of the execution date, the next run, the
// credit rate or the state plans the rows anew and keeps the user's checks;
// a toggled check box goes to the proposal first, which may refuse it (rows
// without a check box) or ask for a confirmation (an invoice paid before, a
// changed IBAN). The sum line and the save button follow every change.
// Settings: section [ZAHLLAUF] of the settings file (NAME, IBAN, BIC: the
// payer; JOURNAL, ORDNER, SPEICHERORDNER, BUNDESLAND, VORLAUF, BREITE, HOEHE). The command
// reads NAME, IBAN, BIC, JOURNAL, BUNDESLAND and VORLAUF as its defaults.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "inbox/walk.h"
#include "einvoice/invoice.h"
#include "pay/journal.h"
#include "pay/journal_file.h"
#include "pay/proposal.h"
#include "pay/sepa.h"
#include "pay/statement_match.h"
#include "platform/controls.h"
#include "platform/dialog.h"
#include "platform/filedrop.h"
#include "statement/statement.h"

// The settings section of the payment run.
inline constexpr const char kPaymentSection[] = "ZAHLLAUF";

// True when `path` (UTF-8) names a folder.
bool IsFolderPath(const std::string& path);

class CPaymentDlg : public CDialog
{
public:
    explicit CPaymentDlg(CWnd* parent = nullptr);

    const MessageMap* GetMessageMap() const override;
    BOOL OnInitDialog() override;
    // Enter: with the list in the focus, its focused row opens in the main
    // dialog; elsewhere nothing (the window stays).
    void OnOK() override;

    // Set before DoModal. What to read: folders and e-invoices (none: the
    // folder of the last run).
    std::vector<std::string> m_sources;
    // "Kontokredit in %:" as the main dialog has it.
    CString m_strCredit;
    // The execution date to start with; none: today, or the next bank day.
    std::optional<einvoice::Date> m_execution;
    // Today, for the tests; none: the system's date, asked anew each time.
    std::optional<einvoice::Date> m_today;
    // The journal of earlier runs; empty: [ZAHLLAUF] JOURNAL=, else the one
    // in the user's data folder.
    std::string m_journalPath;
    // Called with a row's file and invoice when the user opens it (double
    // click, Enter): the main dialog fills its inputs from it.
    std::function<void(const std::string& file, const einvoice::Invoice& invoice)> m_onOpenInvoice;

    // The rows as planned, in proposal order (what the list shows, sorted).
    const pay::Proposal& Proposal() const { return m_proposal; }
    // The list item showing proposal row `row`, or -1.
    int ItemOfRow(std::size_t row) const;
    // The files that could not be read (grey rows after the invoices).
    const std::vector<skonto::FileError>& Unreadable() const { return m_unreadable; }
    // The tooltip of a list item, also its accessible description and what
    // "Details kopieren" copies: the row's whole detail, one fact a line, or
    // why a file could not be read.
    std::string ItemTip(int item) const;

    CEdit m_editFolder;
    CButton m_checkRecursive;
    CEdit m_editExecution;
    CEdit m_editNext;
    CEdit m_editCredit;
    CComboBox m_comboState;
    CListCtrl m_list;
    CStatic m_staticSum;
    CButton m_buttonSave;
    CButton m_checkSingle; // "Einzeln buchen": one booking per transfer

    // Handlers, public so tests can reach them the way the message map does.
    void OnChooseFolder();
    void OnPayer();
    void OnSave();
    // "Zahllauf zurücknehmen…".
    void OnTakeBack();
    // "DATEV-Export…" (app/datev_export_dlg.cpp).
    void OnDatevExport();
    // "Kontoauszug einlesen…": statements chosen in the open dialog.
    void OnReadStatements();
    // Dropped files: statements are read in; invoices and folders become
    // what the window plans.
    void OnDropFiles(HDROP drop);

protected:
    void DoDataExchange(CDataExchange* dx) override;
    void OnDestroy();
    LRESULT OnSize(WPARAM, LPARAM);
    LRESULT OnGetMinMaxInfo(WPARAM, LPARAM);
    LRESULT OnConfirmRow(WPARAM, LPARAM);
    void OnRecursive();
    void OnSingle();
    void OnDateChange();
    void OnNextChange();
    void OnPlanInputChange();
    void OnItemChanging(NMHDR* nm, LRESULT* result);
    void OnItemChanged(NMHDR* nm, LRESULT* result);
    void OnColumnClick(NMHDR* nm, LRESULT* result);
    void OnDoubleClick(NMHDR* nm, LRESULT* result);
    void OnCustomDraw(NMHDR* nm, LRESULT* result);
    void OnGetInfoTip(NMHDR* nm, LRESULT* result);

private:
    // The member functions are defined by job: payment_dlg.cpp (messages,
    // layout, settings), payment_plan.cpp (reading and planning),
    // payment_list.cpp (the list and the sum line), payment_save.cpp (the
    // journal, saving, taking back), payment_statement.cpp (bank statements),
    // datev_export_dlg.cpp (the DATEV export).
    struct Anchor {
        int id;
        bool moveX, moveY, growX, growY;
        CRect rect; // at the template's size, client coordinates
    };

    void SetUpList();
    void SetUpLayout();
    void RestoreSettings();
    void SaveSettings();
    // Reads the sources and plans them anew (user checks are lost).
    void Load();
    // The journal of earlier runs: where it is, and read without the lock
    // for the list; a failure is said once.
    bool FindJournal(pay::JournalPlace& place, std::string& error) const;
    bool LoadJournal(pay::Journal& journal);
    // Saving: the plan checked again under the lock.
    std::vector<pay::PlannedInvoice> RecheckUnderLock(const pay::RunSettings& settings, const pay::Journal& journal,
                                                      std::string& stop);
    // The run's file name, and the folder the save dialog opens in.
    std::string SuggestedFile(const einvoice::Date& execution, std::string& folder);
    // The folder the save dialogs used last ([ZAHLLAUF] SPEICHERORDNER), if
    // it is still there; kept for `file` once one is chosen.
    std::string SaveFolder() const;
    void KeepSaveFolder(const std::string& file) const;
    // The planning inputs as the fields have them; none while one is not valid.
    std::optional<pay::RunSettings> SettingsFromFields() const;
    void Replan();
    void FillList();
    void ShowRow(int item, std::size_t row, bool fresh = false);
    void SortList();
    void FitHintColumn();
    void UpdateSum();
    void OpenRow(int item);
    einvoice::Date TodayNow() const;
    // Open over midnight: the default day moves on and the list is planned
    // for `today` before anything is saved.
    void PlanForNewDay(const einvoice::Date& today);
    // Says so and gives true when the execution date typed lies before `today`.
    bool RefusePastExecution(const einvoice::Date& today);
    // Asks for the payer's account; false when the user cancelled.
    bool AskPayer();
    // Records what the statements show in the journal under its lock, says
    // what was recorded (and which files were not read) and plans anew
    // (payment_statement.cpp).
    void ImportStatements(std::vector<statement::Statement> statements, std::vector<std::string> unread);
    pay::MatchSettings StatementSettings() const;

    pay::Proposal m_proposal;
    pay::State m_state = pay::State::None;
    int m_leadDays = 1;
    bool m_journalOk = true;
    bool m_inOwnChange = false;    // the window itself is changing its fields or list, not the user
    bool m_nextTyped = false;      // the user typed the next run's date
    bool m_executionTyped = false; // the user typed the execution date
    einvoice::Date m_plannedOn;    // the day the plan was made for
    std::vector<skonto::FileError> m_unreadable;
    int m_sortColumn = 3; // "Ausführung spätestens"
    bool m_sortAscending = true;
    std::vector<Anchor> m_anchors;
    CSize m_templateClient; // the client size the anchors were taken at
    CSize m_minSize;        // the window at the template's size
};

// The payer's postal address from the settings ([ZAHLLAUF] STRASSE, PLZ, ORT,
// LAND), for transfers outside the EEA.
pay::PostalAddress PayerAddressSetting();
