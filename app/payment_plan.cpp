// The window "Zahlungsvorschlag" planning: the sources read, the inputs
// (execution date, next run, credit rate, state) turned into the run's
// settings, and the rows planned anew whenever one of them changes.
#include <algorithm>
#include <ctime>
#include <filesystem>
#include <system_error>

#include "app/payment_dlg.h"
#include "platform/app.h"
#include "app/payment_parts.h"
#include "calc/number_text.h"
#include "inbox/file_name.h"
#include "inbox/read_invoices.h"
#include "pay/calendar.h"
#include "platform/clock.h"
#include "platform/filedialog.h"

namespace
{

// Reads the local clock on each call; tm counts years from 1900 and months from 0, so tm_year 125
// and tm_mon 5 become June 2025.
einvoice::Date Today()
{
    const std::tm t = platform::LocalTime(std::time(nullptr));
    return {t.tm_year + 1900, t.tm_mon + 1, t.tm_mday};
}

} // namespace

bool IsFolderPath(const std::string& path)
{
    // With an error_code, is_directory answers false for a missing or unreachable path instead of
    // throwing.
    std::error_code ec;
    return !path.empty() && std::filesystem::is_directory(skonto::PathFromName(path), ec);
}

// Gives nothing when a date does not parse or the next run is not after the execution. Load then
// keeps the proposal's settings, Replan leaves the list as it stands, and OnSave asks for valid
// dates.
std::optional<pay::RunSettings> CPaymentDlg::SettingsFromFields() const
{
    pay::RunSettings s;
    const std::optional<einvoice::Date> execution = einvoice::Date::ParseGerman(FieldText(m_editExecution));
    const std::optional<einvoice::Date> next = einvoice::Date::ParseGerman(FieldText(m_editNext));
    if (!execution || !next || *next <= *execution)
        return std::nullopt;
    // Banks execute on bank days only.
    s.execution = pay::NextBankDay(*execution, m_state);
    s.nextRun = *next;
    // Checked again because the move to a bank day can reach the next run: Saturday with a next
    // run on Monday passes the first test, but the execution then falls on Monday at the earliest.
    if (s.nextRun <= s.execution)
        return std::nullopt;
    // A field of blanks leaves creditRate as RunSettings sets it; a negative number counts as 0.
    const std::string credit = FieldText(m_editCredit);
    // Read as the main dialog reads its fields; empty: no rate.
    if (credit.find_first_not_of(" \t") != std::string::npos)
        s.creditRate = std::max(0.0, ReadNumberText(credit, 2, false));
    s.leadDays = m_leadDays;
    s.state = m_state;
    s.payerAddress = PayerAddressSetting().Complete();
    return s;
}

// Reads the files again and plans from scratch, whereas Replan keeps the invoices already read.
void CPaymentDlg::Load()
{
    std::string shown;
    for (const std::string& s : m_sources)
        shown += (shown.empty() ? "" : "; ") + s;
    {
        OwnChangeGuard ownChange(m_inOwnChange);
        m_editFolder.SetWindowText(shown.c_str());
    }
    std::vector<std::pair<std::string, einvoice::Invoice>> invoices;
    std::vector<skonto::FileError> errors;
    if (!m_sources.empty())
        errors = skonto::ReadInvoiceFiles(m_sources, m_checkRecursive.GetCheck() == BST_CHECKED,
                                          [&](const std::string& file, const einvoice::Invoice& invoice) {
                                              invoices.emplace_back(file, invoice);
                                              return true;
                                          });
    pay::Journal journal;
    // A failed read does not stop the planning, but the flag must be set before FillList, whose
    // UpdateSum keeps the save button off by it.
    m_journalOk = LoadJournal(journal);
    const pay::RunSettings settings = SettingsFromFields().value_or(m_proposal.Settings());
    // OnSave compares this day with the current one to notice that midnight has passed.
    m_plannedOn = TodayNow();
    // Must be in place before FillList, which numbers these files after the rows: with 5 rows, two
    // files get item data 5 and 6.
    m_unreadable = std::move(errors);
    m_proposal.Plan(std::move(invoices), settings, journal);
    FillList();
}

void CPaymentDlg::Replan()
{
    const std::optional<pay::RunSettings> settings = SettingsFromFields();
    if (!settings)
        return; // a date or the rate is being typed
    // Read afresh each time, so that runs recorded since the last plan count.
    pay::Journal journal;
    m_journalOk = LoadJournal(journal);
    m_proposal.Replan(*settings, journal);
    m_plannedOn = TodayNow();
    FillList();
}

void CPaymentDlg::OnDateChange()
{
    if (m_inOwnChange)
        return;
    m_executionTyped = true;
    if (!m_nextTyped) {
        // The next run follows the day the bank executes until the user sets it.
        if (const auto execution = einvoice::Date::ParseGerman(FieldText(m_editExecution))) {
            // Without the guard, setting the text would reach OnNextChange, which would mark the
            // date as the user's and end the following.
            OwnChangeGuard ownChange(m_inOwnChange);
            // Counted from the moved day: Saturday 14.06.2025 moves to Monday 16.06.2025 and gives
            // 23.06.2025.
            m_editNext.SetWindowText(pay::NextBankDay(*execution, m_state).PlusDays(7).German().c_str());
        }
    }
    Replan();
}

void CPaymentDlg::OnNextChange()
{
    if (m_inOwnChange)
        return;
    m_nextTyped = true;
    Replan();
}

void CPaymentDlg::OnPlanInputChange()
{
    if (m_inOwnChange)
        return;
    // Position 0 and CB_ERR (-1) both mean no state; position 3 is states[2].
    const int position = m_comboState.GetCurSel();
    const auto& states = pay::AllStates();
    m_state =
        position > 0 && std::size_t(position) <= states.size() ? states[std::size_t(position) - 1] : pay::State::None;
    Replan();
}

void CPaymentDlg::OnRecursive()
{
    // Replan would not do, since the check box changes which files are read.
    Load();
}

void CPaymentDlg::OnChooseFolder()
{
    // Where it chose last: the folder shown, else the one the settings keep.
    std::string current = m_sources.size() == 1 && IsFolderPath(m_sources.front()) ? m_sources.front() : "";
    if (CWinApp* app = AfxGetApp(); current.empty() && app)
        current = app->GetProfileString(kPaymentSection, "ORDNER", "").str();
    // The kept folder may be gone by now; the picker then gets no starting folder.
    if (!IsFolderPath(current))
        current.clear();
    CFolderPickerDialog picker(current.empty() ? nullptr : current.c_str(), 0, this);
    if (picker.DoModal() != IDOK)
        return;
    m_sources = {picker.GetPathName().str()};
    Load();
}

einvoice::Date CPaymentDlg::TodayNow() const
{
    // A set m_today stands in for the clock; otherwise each call reads it anew, so a window left
    // open sees the new day.
    return m_today.value_or(Today());
}

// Moves only dates the user has not typed; a typed execution date now past is left to
// RefusePastExecution.
void CPaymentDlg::PlanForNewDay(const einvoice::Date& today)
{
    if (!m_executionTyped) {
        // Keeps OnDateChange from marking the date as typed; the guard ends with this block,
        // before the one Replan.
        OwnChangeGuard ownChange(m_inOwnChange);
        const einvoice::Date execution = pay::NextBankDay(today, m_state);
        m_editExecution.SetWindowText(execution.German().c_str());
        if (!m_nextTyped)
            m_editNext.SetWindowText(execution.PlusDays(7).German().c_str());
    }
    Replan();
}

bool CPaymentDlg::RefusePastExecution(const einvoice::Date& today)
{
    const auto typed = einvoice::Date::ParseGerman(FieldText(m_editExecution));
    // Today itself passes, and an unreadable date is left to SettingsFromFields. The typed day
    // counts, not the bank day: a typed Saturday is refused on Sunday.
    if (!typed || !(*typed < today))
        return false;
    const std::string text = "Das Ausführungsdatum " + typed->German() + " liegt in der Vergangenheit.";
    MessageBox(text.c_str(), nullptr, MB_ICONEXCLAMATION);
    return true;
}
