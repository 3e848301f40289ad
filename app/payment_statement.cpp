// The window "Zahlungsvorschlag" and bank statements: "Kontoauszug
// einlesen…" and statements dropped on the window are read in as the
// command `skonto kontoauszug` reads them, through the same pay/ functions,
// under the journal's lock, with the window's journal, state and lead days.
// The window's invoices are the open invoices an entry may have paid
// outside a run. Then the window says what was recorded and plans anew.
#include <utility>

#include "app/payment_dlg.h"
#include "app/payment_parts.h"
#include "einvoice/iban.h"
#include "inbox/read_invoices.h"
#include "pay/statement_match.h"
#include "platform/app.h"
#include "platform/filedialog.h"
#include "res/resources.h"
#include "statement/statement.h"

namespace
{

// Statements read whole, and the messages of the files that were not.
struct ReadStatements {
    std::vector<statement::Statement> statements;
    std::vector<std::string> unread;

    void Add(statement::ReadResult read)
    {
        if (!read) {
            unread.push_back(read.error->message);
            return;
        }
        for (statement::Statement& s : read.statements)
            statements.push_back(std::move(s));
    }
};

// Whether the e-invoice reader takes `file`.
bool IsInvoiceFile(const std::string& file)
{
    bool read = false;
    const std::vector<skonto::FileError> errors =
        skonto::ReadInvoiceFiles({file}, false, [&](const std::string&, const einvoice::Invoice&) {
            read = true;
            return true;
        });
    return read && errors.empty();
}

// What the window says after an import: the files not read, statements of
// other accounts, then the counts as the text output ends with them.
std::string ImportReport(const pay::ImportOutcome& outcome, const std::vector<std::string>& unread)
{
    std::string text;
    for (const std::string& message : unread)
        text += "Nicht gelesen: " + message + "\n";
    for (const auto& a : outcome.result.otherAccounts)
        text += a.file + ": Der Auszug gehört zum Konto " + a.account +
                "; im Journal gibt es keine Zahlungen von diesem Konto.\n";
    if (!text.empty())
        text += "\n";
    for (const auto& [label, value] : pay::ImportCounts(outcome.result, outcome.recorded, false))
        text += label + ": " + value + "\n";
    text.pop_back();
    return text;
}

} // namespace

void CPaymentDlg::OnSingle()
{
    // The command reads the same setting.
    if (CWinApp* app = AfxGetApp())
        app->WriteProfileString(kPaymentSection, "EINZELBUCHUNG", m_checkSingle.GetCheck() == BST_CHECKED ? "1" : "0");
}

void CPaymentDlg::OnReadStatements()
{
    platform::FileDialogRequest request;
    request.kind = platform::FileDialogKind::Open;
    request.owner = m_hWnd;
    request.title = "Kontoauszug einlesen";
    request.filters = {
        {"Kontoauszüge (*.xml;*.zip;*.sta;*.txt;*.mt940)", {"*.xml", "*.zip", "*.sta", "*.txt", "*.mt940"}},
        {"Alle Dateien (*.*)", {"*.*"}}};
    request.multiple = true;
    std::string chosen;
    if (!platform::ShowOpenFileDialog(request, chosen))
        return;
    ReadStatements read;
    for (const std::string& file : platform::ChosenFiles(chosen))
        read.Add(statement::ReadStatementFile(file));
    ImportStatements(std::move(read.statements), std::move(read.unread));
}

void CPaymentDlg::OnDropFiles(HDROP drop)
{
    std::vector<std::string> names = platform::DroppedFileNames(drop);
    DragFinish(drop);
    std::erase(names, std::string());
    // The readers tell statements from invoices: what the statement reader
    // takes is a statement; what it calls no statement, and a folder, is
    // the invoices'; a damaged file is the invoices' only when their reader
    // takes it.
    ReadStatements read;
    std::vector<std::string> invoices;
    for (const std::string& name : names) {
        if (IsFolderPath(name)) {
            invoices.push_back(name);
            continue;
        }
        statement::ReadResult result = statement::ReadStatementFile(name);
        const bool invoice = !result && (result.error->kind == statement::ErrorKind::NotAStatement ||
                                         result.error->kind == statement::ErrorKind::CannotOpen || IsInvoiceFile(name));
        if (invoice)
            invoices.push_back(name);
        else
            read.Add(std::move(result));
    }
    if (!invoices.empty()) {
        m_sources = std::move(invoices);
        Load();
    }
    if (!read.statements.empty() || !read.unread.empty())
        ImportStatements(std::move(read.statements), std::move(read.unread));
}

pay::MatchSettings CPaymentDlg::StatementSettings() const
{
    pay::MatchSettings settings;
    settings.state = m_state;
    settings.leadDays = m_leadDays;
    settings.today = TodayNow();
    if (CWinApp* app = AfxGetApp())
        if (const std::string own = einvoice::NormalizeIban(app->GetProfileString(kPaymentSection, "IBAN", "").str());
            einvoice::IsValidIban(own))
            settings.accounts.push_back(own);
    return settings;
}

void CPaymentDlg::ImportStatements(std::vector<statement::Statement> statements, std::vector<std::string> unread)
{
    if (statements.empty()) {
        // Nothing was read whole: nothing is matched.
        std::string text;
        for (const std::string& message : unread)
            text += (text.empty() ? "" : "\n") + message;
        if (!text.empty())
            MessageBox(text.c_str(), "Kontoauszug einlesen", MB_ICONEXCLAMATION);
        return;
    }
    pay::JournalPlace place;
    if (std::string error; !FindJournal(place, error)) {
        MessageBox(error.c_str(), "Kontoauszug einlesen", MB_ICONEXCLAMATION);
        return;
    }
    // The window's invoices may have been paid outside a run.
    std::vector<pay::OpenInvoice> invoices;
    for (const pay::ProposalRow& row : m_proposal.Rows())
        invoices.push_back({row.plan.file, row.plan.invoice});
    const pay::ImportOutcome outcome = pay::ImportStatements(place, statements, invoices, StatementSettings(), false);
    if (outcome.status != pay::ImportOutcome::Done) {
        MessageBox(outcome.message.c_str(), "Kontoauszug einlesen", MB_ICONEXCLAMATION);
        return;
    }
    const bool clean = unread.empty() && outcome.result.different.empty();
    MessageBox(ImportReport(outcome, unread).c_str(), "Kontoauszug einlesen",
               clean ? MB_ICONINFORMATION : MB_ICONEXCLAMATION);
    Replan(); // booked, returned and paid outside show in the rows
}
