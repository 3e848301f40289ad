#include "pay/save_run.h"

#include <filesystem>
#include <stdexcept>
#include <system_error>

#include "pay/files.h"
#include "pay/journal.h"
#include "pay/sepa_text.h"

namespace pay
{

namespace
{

std::filesystem::path PathOf(const std::string& name)
{
    return std::filesystem::path(std::u8string(name.begin(), name.end()));
}

std::string Utf8(const std::filesystem::path& path)
{
    const std::u8string name = path.u8string();
    return std::string(name.begin(), name.end());
}

// The journal's folder and its parents, private to the user where the system
// has such rights.
bool MakeFolderOf(const std::string& journal)
{
    const std::filesystem::path folder = PathOf(journal).parent_path();
    std::error_code ec;
    if (folder.empty() || std::filesystem::is_directory(folder, ec))
        return true;
    std::filesystem::create_directories(folder, ec);
    if (ec)
        return false;
    std::filesystem::permissions(folder, std::filesystem::perms::owner_all, std::filesystem::perm_options::replace, ec);
    return std::filesystem::is_directory(folder, ec);
}

SaveOutcome Fail(SaveStatus status, std::string message)
{
    SaveOutcome out;
    out.status = status;
    out.message = std::move(message);
    return out;
}

// Puts the journal back as it was before this run's rows.
void RestoreJournal(const std::string& path, const std::string& previous)
{
    if (previous.empty())
        RemoveFile(path);
    else
        WriteReplacing(path, previous);
}

} // namespace

SaveOutcome SaveRun(const SaveRequest& request, const std::vector<PlannedInvoice>& plan)
{
    const std::string notWritten = " Es wurde keine SEPA-Datei geschrieben.";
    const std::vector<Transfer> transfers = TransfersOf(plan);
    if (transfers.empty())
        return Fail(SaveStatus::Nothing, "Es gibt nichts zu überweisen.");

    SaveOutcome out;
    out.status = SaveStatus::Saved;
    out.transfers = transfers.size();
    out.messageId = request.messageId.empty() ? NewMessageId() : request.messageId;
    const RunTotals totals = TotalsOf(plan);
    if (!totals.InRange())
        return Fail(SaveStatus::Failed,
                    "Die Summe der Überweisungen liegt außerhalb des Bereichs, in dem gerechnet wird." + notWritten);
    out.sum = totals.amount;
    std::string document;
    try {
        document = SepaDocument(request.version, out.messageId, request.createdAt, request.payer, request.execution,
                                transfers);
    } catch (const std::invalid_argument& e) {
        return Fail(SaveStatus::Failed, e.what() + notWritten);
    }

    std::vector<JournalRow> rows;
    for (const PlannedInvoice& p : plan)
        if (p.decision == Decision::Now)
            rows.push_back(
                {request.execution, p.invoice.seller, p.invoice.sellerVatId, p.invoice.number, p.amount, p.iban});
    const auto journalFailed = [&](std::string& error) {
        return error.empty()
                   ? "Der Ordner '" + Utf8(PathOf(request.journal).parent_path()) + "' lässt sich nicht anlegen."
                   : error;
    };

    StagedFile file;
    if (!file.Write(request.file, document))
        return Fail(SaveStatus::Failed, "Die Datei '" + request.file + "' lässt sich nicht schreiben.");
    std::string error;
    if (!request.replace) {
        // A new file: it takes its name first (the name may be taken by
        // now); when its journal rows cannot be written, it goes again.
        switch (file.Commit(false)) {
        case WriteResult::Ok:
            break;
        case WriteResult::Exists:
            return Fail(SaveStatus::Exists,
                        "Die Datei '" + request.file + "' gibt es schon; eine SEPA-Datei wird nie überschrieben.");
        case WriteResult::Failed:
            return Fail(SaveStatus::Failed, "Die Datei '" + request.file + "' lässt sich nicht schreiben.");
        }
        if (!MakeFolderOf(request.journal) || !AppendToJournal(request.journal, rows, error)) {
            RemoveFile(request.file);
            return Fail(SaveStatus::Failed, journalFailed(error) + " Die SEPA-Datei wurde wieder entfernt.");
        }
    } else {
        // Replacing: the journal first, so that the old file stays whole
        // when it fails; a failed replacement takes the rows back out.
        std::string previous;
        if (!MakeFolderOf(request.journal) || !AppendToJournal(request.journal, rows, error, &previous))
            return Fail(SaveStatus::Failed, journalFailed(error) + notWritten);
        if (file.Commit(true) != WriteResult::Ok) {
            RestoreJournal(request.journal, previous);
            return Fail(SaveStatus::Failed, "Die Datei '" + request.file + "' lässt sich nicht schreiben.");
        }
    }
    out.message = "Die Datei '" + Utf8(PathOf(request.file).filename()) + "' enthält " + std::to_string(out.transfers) +
                  (out.transfers == 1 ? " Überweisung" : " Überweisungen") + " über " + GermanAmount(out.sum) + " EUR.";
    return out;
}

} // namespace pay
