// The window "Zahlungsvorschlag" saving its run: the journal found as the
// command finds it, the list planned again under the journal's lock (rows
// paid elsewhere meanwhile lose their check and nothing is saved), and the
// transfer file written by the same steps as the command's.
#include <algorithm>
#include <ctime>

#include "app/payment_dlg.h"
#include "app/take_back_dlg.h"
#include "einvoice/iban.h"
#include "inbox/data_folder.h"
#include "pay/journal_lookup.h"
#include "pay/paths.h"
#include "pay/save_run.h"
#include "pay/sepa.h"
#include "pay/sepa_text.h"
#include "platform/app.h"
#include "platform/clock.h"
#include "platform/filedialog.h"
#include "res/resources.h"

bool CPaymentDlg::FindJournal(pay::JournalPlace& place, std::string& error) const
{
    CWinApp* app = AfxGetApp();
    const std::string setting = app ? app->GetProfileString(kPaymentSection, "JOURNAL", "").str() : std::string();
    return pay::FindJournal(m_journalPath, setting, skonto::UserDataFolder(), place, error);
}

bool CPaymentDlg::LoadJournal(pay::Journal& journal)
{
    const bool wasOk = m_journalOk;
    pay::JournalPlace place;
    std::string error;
    if (FindJournal(place, error) && pay::ReadJournal(place, journal, error))
        return true;
    // Said once, not again on every keystroke of a re-plan; saving stays off.
    if (wasOk)
        MessageBox(error.c_str(), nullptr, MB_ICONEXCLAMATION);
    return false;
}

std::vector<pay::PlannedInvoice> CPaymentDlg::RecheckUnderLock(const pay::RunSettings& settings,
                                                               const pay::Journal& journal, std::string& stop)
{
    std::vector<std::size_t> checked;
    for (std::size_t i = 0; i < m_proposal.Rows().size(); ++i)
        if (m_proposal.Rows()[i].checked)
            checked.push_back(i);
    m_proposal.Replan(settings, journal);
    std::string lost;
    for (std::size_t i : checked) {
        const pay::ProposalRow& row = m_proposal.Rows()[i];
        if (!row.checked)
            lost += "\n" + row.number + " von " + row.supplier + ": " + row.hint;
    }
    if (!lost.empty())
        stop = "Inzwischen wurden Rechnungen anderswo überwiesen oder ihre IBAN hat sich geändert; sie sind nicht "
               "mehr angehakt:\n" +
               lost + "\n\nEs wurde nichts gespeichert. Bitte prüfen Sie die Liste und speichern Sie noch einmal.";
    return m_proposal.Checked();
}

std::string CPaymentDlg::SuggestedFile(const einvoice::Date& execution, std::string& folder)
{
    // The save dialog opens where it saved last, else where the last run was
    // saved.
    pay::Journal journal;
    pay::JournalPlace place;
    std::string error;
    folder.clear();
    if (FindJournal(place, error) && pay::ReadJournal(place, journal, error) && !journal.Runs().empty())
        folder = pay::Utf8(pay::PathOf(journal.Runs().back().file).parent_path());
    if (const std::string saved = SaveFolder(); !saved.empty())
        folder = saved;
    return pay::BaseName(pay::SuggestedRunFile(folder, execution, journal));
}

std::string CPaymentDlg::SaveFolder() const
{
    CWinApp* app = AfxGetApp();
    const std::string folder = app ? app->GetProfileString(kPaymentSection, "SPEICHERORDNER", "").str() : "";
    return IsFolderPath(folder) ? folder : std::string();
}

void CPaymentDlg::KeepSaveFolder(const std::string& file) const
{
    if (CWinApp* app = AfxGetApp())
        app->WriteProfileString(kPaymentSection, "SPEICHERORDNER", pay::Utf8(pay::PathOf(file).parent_path()).c_str());
}

void CPaymentDlg::OnSave()
{
    CWinApp* app = AfxGetApp();
    if (!app)
        return;
    // The payer's account as the command takes it from the settings: the
    // IBAN and the BIC without blanks, in capitals.
    const auto payerIban = [&] {
        return einvoice::NormalizeIban(app->GetProfileString(kPaymentSection, "IBAN", "").str());
    };
    const auto payerBic = [&] {
        return einvoice::NormalizeBic(app->GetProfileString(kPaymentSection, "BIC", "").str());
    };
    const bool bicOk = payerBic().empty() || pay::IsBicForm(payerBic());
    if ((!einvoice::IsValidIban(payerIban()) || !bicOk) && !AskPayer())
        return;
    const einvoice::Date today = TodayNow();
    if (today != m_plannedOn)
        PlanForNewDay(today); // open over midnight: the plan is made for the new day first
    if (RefusePastExecution(today))
        return;
    const std::optional<pay::RunSettings> settings = SettingsFromFields();
    if (!settings) {
        MessageBox("Bitte geben Sie gültige Daten für die Ausführung und den nächsten Zahllauf ein.", nullptr,
                   MB_ICONEXCLAMATION);
        return;
    }
    CString filter;
    filter.LoadString(IDS_SAVE_SEPA_FILTER);
    std::string folder;
    CFileDialog dialog(FALSE, "xml", SuggestedFile(settings->execution, folder).c_str(),
                       OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY | OFN_PATHMUSTEXIST, filter, this);
    dialog.m_ofn.lpstrInitialDir = folder.empty() ? nullptr : folder.c_str();
    if (dialog.DoModal() != IDOK)
        return;
    KeepSaveFolder(dialog.GetPathName().str());

    pay::SaveRequest request;
    request.file = dialog.GetPathName().str();
    request.replace = true; // the save dialog asked; a run's file is refused all the same
    request.payer = {app->GetProfileString(kPaymentSection, "NAME", "").str(), payerIban(), payerBic(),
                     PayerAddressSetting()};
    request.execution = settings->execution;
    request.batchBooking = m_checkSingle.GetCheck() != BST_CHECKED;
    request.today = today;
    request.createdAt = pay::CreationTime(platform::LocalTime(std::time(nullptr)));
    if (std::string error; !FindJournal(request.journal, error)) {
        MessageBox(error.c_str(), nullptr, MB_ICONEXCLAMATION);
        return;
    }
    const pay::SaveOutcome outcome = pay::SaveRun(request, [&](const pay::Journal& journal, std::string& stop) {
        return RecheckUnderLock(*settings, journal, stop);
    });
    std::string text = outcome.message;
    for (const std::string& note : outcome.unfinished)
        text += "\n\n" + note;
    const bool saved = outcome.status == pay::SaveStatus::Saved;
    MessageBox(text.c_str(), "Zahlungsvorschlag", saved ? MB_ICONINFORMATION : MB_ICONEXCLAMATION);
    Replan(); // the journal now has them ("bereits überwiesen"), or the rows unchecked are shown
}

namespace
{

// The runs that can be taken back, newest first.
std::vector<CTakeBackDlg::Entry> RunsToTakeBack(const pay::Journal& journal)
{
    std::vector<const pay::Journal::Run*> runs;
    for (const pay::Journal::Run& run : journal.Runs())
        if (run.live > 0)
            runs.push_back(&run);
    std::stable_sort(runs.begin(), runs.end(), [](const pay::Journal::Run* a, const pay::Journal::Run* b) {
        return a->execution > b->execution;
    });
    std::vector<CTakeBackDlg::Entry> out;
    for (const pay::Journal::Run* run : runs)
        out.push_back({run->id, run->execution.German() + "  " + pay::BaseName(run->file) + "  " +
                                    std::to_string(run->live) +
                                    (run->live == 1 ? " Überweisung  " : " Überweisungen  ") +
                                    pay::GermanAmount(run->liveSum) + " EUR"});
    return out;
}

} // namespace

void CPaymentDlg::OnTakeBack()
{
    pay::JournalPlace place;
    pay::Journal journal;
    std::string error;
    if (!FindJournal(place, error) || !pay::ReadJournal(place, journal, error)) {
        MessageBox(error.c_str(), nullptr, MB_ICONEXCLAMATION);
        return;
    }
    CTakeBackDlg dialog(this);
    dialog.m_runs = RunsToTakeBack(journal);
    if (dialog.m_runs.empty()) {
        MessageBox("Das Journal nennt keinen Zahllauf, der sich zurücknehmen lässt.", "Zahlungsvorschlag",
                   MB_ICONINFORMATION);
        return;
    }
    if (dialog.DoModal() != IDOK)
        return;
    const pay::TakeBackOutcome outcome = pay::TakeBackRun(place, dialog.m_chosen, TodayNow());
    MessageBox(outcome.message.c_str(), "Zahlungsvorschlag",
               outcome.status == pay::TakeBackOutcome::Done ? MB_ICONINFORMATION : MB_ICONEXCLAMATION);
    Replan(); // its invoices are open again
}
