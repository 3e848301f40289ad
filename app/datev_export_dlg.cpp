// The DATEV export of the window "Zahlungsvorschlag": the settings of
// [DATEV] as the command reads them, the period asked in a dialog of its
// own, the file in the save dialog, and the export made by books/ under the
// journal's lock, as `skonto datev` makes it.
#include "app/datev_export_dlg.h"

#include <sstream>

#include "app/payment_dlg.h"
#include "app/payment_parts.h"
#include "books/journal_export.h"
#include "books/journal_source.h"
#include "platform/app.h"
#include "platform/filedialog.h"
#include "res/resources.h"

// Gets the month by counting back from the first of this one, so month lengths, leap years and the
// turn of the year are left to PlusDays. For 15 March 2024 `first` is 1 March and `last` 29
// February, which gives 1 to 29 February 2024; for a day in January it gives December of the year
// before.
std::pair<einvoice::Date, einvoice::Date> LastCalendarMonth(const einvoice::Date& today)
{
    const einvoice::Date first{today.year, today.month, 1};
    const einvoice::Date last = first.PlusDays(-1);
    return {{last.year, last.month, 1}, last};
}

CDatevExportDlg::CDatevExportDlg(CWnd* parent) : CDialog(IDD_DATEV_EXPORT, parent) {}

void CDatevExportDlg::DoDataExchange(CDataExchange* dx)
{
    CDialog::DoDataExchange(dx);
    DDX_Control(dx, IDC_DATEV_FROM, m_editFrom);
    DDX_Control(dx, IDC_DATEV_TO, m_editTo);
    DDX_Control(dx, IDC_DATEV_UNBOOKED, m_checkUnbooked);
}

BOOL CDatevExportDlg::OnInitDialog()
{
    // The base call comes first because it runs the data exchange that ties the members to their
    // controls; the lines below write to those controls.
    CDialog::OnInitDialog();
    m_editFrom.SetWindowText(m_from.German().c_str());
    m_editTo.SetWindowText(m_to.German().c_str());
    m_checkUnbooked.SetCheck(m_unbooked ? BST_CHECKED : BST_UNCHECKED);
    return TRUE;
}

// The members are set only once both checks have passed, so a refused entry leaves them as the
// caller set them.
void CDatevExportDlg::OnOK()
{
    const std::optional<einvoice::Date> from = einvoice::Date::ParseGerman(FieldText(m_editFrom));
    const std::optional<einvoice::Date> to = einvoice::Date::ParseGerman(FieldText(m_editTo));
    // The focus goes to the field that failed; when both failed, to the first one.
    if (!from || !to) {
        MessageBox("Bitte geben Sie beide Tage als TT.MM.JJJJ ein.", nullptr, MB_ICONEXCLAMATION);
        (from ? m_editTo : m_editFrom).SetFocus();
        return;
    }
    // Equal days pass, which makes a period of one day.
    if (*to < *from) {
        MessageBox("Der erste Tag liegt nach dem letzten.", nullptr, MB_ICONEXCLAMATION);
        m_editTo.SetFocus();
        return;
    }
    m_from = *from;
    m_to = *to;
    m_unbooked = m_checkUnbooked.GetCheck() == BST_CHECKED;
    CDialog::OnOK();
}

namespace
{

constexpr const char* kCaption = "DATEV-Export";

// The [DATEV] keys of the settings file, as the command reads them.
books::SettingTexts DatevSettingTexts(CWinApp& app)
{
    books::SettingTexts texts;
    // An empty value is left out of the map, so a key with nothing after it counts the same as a
    // key that is absent.
    for (const char* key : books::kSettingKeys)
        if (std::string value = app.GetProfileString("DATEV", key, "").str(); !value.empty())
            texts[key] = value;
    return texts;
}

std::string Summary(const books::Export& e)
{
    std::ostringstream text;
    books::WriteTextSummary(text, e);
    std::string s = text.str();
    // The line ends at the end of the summary would show as blank lines in the message box.
    while (!s.empty() && s.back() == '\n')
        s.pop_back();
    return s;
}

} // namespace

// Each step can end the command with its own message, and the settings come first so that nobody
// types a period that could not be exported anyway.
void CPaymentDlg::OnDatevExport()
{
    CWinApp* app = AfxGetApp();
    if (!app)
        return;
    const auto parsed = books::ParseSettings(DatevSettingTexts(*app));
    if (const auto* message = std::get_if<std::string>(&parsed)) {
        MessageBox((*message + "\n\nDie Einstellungen stehen im Abschnitt [DATEV] von Zalvimo.INI.").c_str(), kCaption,
                   MB_ICONEXCLAMATION);
        return;
    }
    // Refers into `parsed`, which therefore has to live until the export is done.
    const books::Settings& settings = std::get<books::Settings>(parsed);

    CDatevExportDlg period(this);
    std::tie(period.m_from, period.m_to) = LastCalendarMonth(TodayNow());
    if (period.DoModal() != IDOK)
        return;
    // The dialog has checked only the order of the days; here the period is held against the
    // settings, and a returned text is the reason for refusing it.
    if (const auto refused = books::CheckPeriod(period.m_from, period.m_to, settings)) {
        MessageBox(refused->c_str(), kCaption, MB_ICONEXCLAMATION);
        return;
    }
    books::ExportRequest request;
    request.query = {period.m_from, period.m_to, period.m_unbooked, false};
    // The place found goes into the request itself, so the look ahead below and the export use the
    // same journal.
    if (std::string error; !FindJournal(request.journal, error)) {
        MessageBox(error.c_str(), kCaption, MB_ICONEXCLAMATION);
        return;
    }
    // Nothing to write: said before a file is asked for (the export itself
    // looks again under the lock).
    const books::Creditors creditors;
    {
        pay::Journal journal;
        std::string error;
        if (!pay::ReadJournal(request.journal, journal, error)) {
            MessageBox(error.c_str(), kCaption, MB_ICONEXCLAMATION);
            return;
        }
        const books::Export preview = books::BookPayments(books::PaymentsOf(journal, request.query), period.m_from,
                                                          period.m_to, creditors, settings);
        // An empty period is plain information; payments that were found but could not be exported
        // make it a warning.
        if (preview.exported.empty()) {
            MessageBox(Summary(preview).c_str(), kCaption,
                       preview.notExported.empty() ? MB_ICONINFORMATION : MB_ICONEXCLAMATION);
            return;
        }
    }

    CString filter;
    filter.LoadString(IDS_SAVE_DATEV_FILTER);
    CFileDialog dialog(FALSE, "csv", books::BatchFileName(period.m_from, period.m_to).c_str(),
                       OFN_HIDEREADONLY | OFN_PATHMUSTEXIST, filter, this);
    if (dialog.DoModal() != IDOK)
        return;
    request.file = dialog.GetPathName().str();
    // Time and day are taken after the last dialog has closed, since the user may have left it
    // open for a while.
    request.created = books::CreationTimeNow();
    request.today = TodayNow();
    const books::ExportOutcome outcome = books::ExportFromJournal(request, creditors, settings);
    // Nothing also counts as done: the journal may have changed between the look ahead and the
    // export under the lock. A written file with one payment left out is done but not whole, so
    // its summary comes with the warning icon; with other statuses the outcome's own message is
    // shown.
    const bool done = outcome.status == books::ExportStatus::Written || outcome.status == books::ExportStatus::Nothing;
    const bool whole = done && outcome.result.notExported.empty();
    MessageBox((done ? Summary(outcome.result) : outcome.message).c_str(), kCaption,
               whole ? MB_ICONINFORMATION : MB_ICONEXCLAMATION);
}
