/*
 * Saves a payment run so that its transfer file and the journal agree, and takes a run back.
 * SaveRun opens the journal session, has the plan made from the journal read there, and builds the
 * document; WriteRun then writes a temporary file, appends the payments to the journal and only
 * after that gives the file its name. An interruption between the last two leaves payments without
 * a file, which UnfinishedRuns finds at a later save. TakeBackRun works in the opposite order: it
 * renames the file first and then appends the events that reopen the payments.
 */
#include "pay/save_run.h"

#include <algorithm>
#include <ctime>
#include <optional>
#include <set>
#include <stdexcept>
#include <system_error>

#include "pay/paths.h"
#include "pay/sepa_text.h"
#include "platform/clock.h"
#include "platform/environment.h"
#include "platform/safe_file.h"

namespace pay
{

namespace
{

// The events' date: the one asked for, else today's in the user's zone.
Date EventDate(const Date& asked)
{
    // Year 0 marks a date that was not given.
    if (asked.year != 0)
        return asked;
    const std::tm now = platform::LocalTime(std::time(nullptr));
    // std::tm counts years from 1900 and months from 0: 126, 11, 17 becomes 17.12.2026.
    return {now.tm_year + 1900, now.tm_mon + 1, now.tm_mday};
}

const std::string kNotWritten = " Es wurde keine SEPA-Datei geschrieben.";

// For failures before there is a plan; later ones use Failed, which keeps what the outcome already
// holds.
SaveOutcome Fail(SaveStatus status, std::string message)
{
    SaveOutcome out;
    out.status = status;
    out.message = std::move(message);
    return out;
}

std::string Unwritable(const std::string& file)
{
    return "Die Datei '" + file + "' lässt sich nicht schreiben.";
}

bool Exists(const std::string& file)
{
    std::error_code ec;
    // symlink_status does not follow links, so a link whose target is gone still counts as a taken
    // name.
    return std::filesystem::exists(std::filesystem::symlink_status(PathOf(file), ec));
}

std::string FolderOf(const std::string& file)
{
    return Utf8(PathOf(file).parent_path());
}

// Runs of this computer with live payments, no `gespeichert` and no file.
std::vector<const Journal::Run*> UnfinishedRuns(const Journal& journal, const std::string& computer)
{
    std::vector<const Journal::Run*> out;
    // Runs of other computers are left out because their file names cannot be checked from here: a
    // path missing on this machine may well exist on theirs.
    for (const Journal::Run& run : journal.Runs())
        if (!run.saved && run.live > 0 && run.computer == computer && !run.file.empty() && !Exists(run.file))
            out.push_back(&run);
    return out;
}

std::string UnfinishedText(const Journal::Run& run)
{
    return "Der Zahllauf vom " + run.execution.German() +
           " wurde nicht zu Ende gespeichert; seine Datei gibt es nicht. Nehmen Sie ihn zurück: skonto zahllauf "
           "--zuruecknehmen " +
           run.id;
}

// What earlier runs left: temporary files beside this run's file and beside
// the files of runs that were not saved to the end.
void RemoveLeftovers(const Journal& journal, const SaveRequest& request)
{
    // A set, so a folder shared by many runs is cleaned once.
    std::set<std::string> folders{FolderOf(AbsoluteName(request.file))};
    for (const Journal::Run& run : journal.Runs())
        if (!run.saved && !run.file.empty())
            folders.insert(FolderOf(run.file));
    // The journal's own folder is cleaned as well. SaveRun calls this only with the session open,
    // so another save on the same journal cannot be in the middle of its work.
    folders.insert(FolderOf(request.journal.file));
    for (const std::string& folder : folders)
        platform::RemoveLeftoverTemporaries(folder);
}

std::vector<JournalRow> TransferRows(const SaveRequest& request, const std::string& runId, const std::string& file,
                                     const std::vector<PlannedInvoice>& plan, const std::vector<Transfer>& transfers)
{
    std::vector<JournalRow> rows;
    const std::string computer = platform::ComputerName();
    // Counts only the plans paid now, as `transfers` must hold one entry for each of them in the
    // same order. With the plans Now, Later, Now the third plan takes transfers[1]; a missing
    // entry makes at() throw instead of giving a row a wrong reference.
    std::size_t k = 0;
    for (const PlannedInvoice& p : plan) {
        if (p.decision != Decision::Now)
            continue;
        JournalRow r;
        r.event = Event::Transferred;
        r.date = request.today;
        r.run = runId;
        r.execution = request.execution;
        r.file = file;
        r.computer = computer;
        r.reference = transfers.at(k++).endToEndId;
        r.seller = p.invoice.seller;
        r.vatId = p.invoice.sellerVatId;
        r.number = p.invoice.number;
        r.invoiceDate = p.invoice.issueDate;
        r.amountDue = p.amountDue;
        // Without a term the discount, its deadline and the VAT split stay empty, which tells "no
        // Skonto taken" apart from a Skonto of 0.
        if (p.term) {
            r.discount = p.discount;
            r.discountDeadline = p.term->deadline;
            if (const auto& split = p.invoice.terms[p.term->index].vatSplit)
                r.vatSplit = VatSplitText(*split);
        }
        r.amount = p.amount;
        r.iban = p.iban;
        r.bic = p.bic;
        r.payerIban = request.payer.iban;
        rows.push_back(std::move(r));
    }
    return rows;
}

// An event of `kind` for each of `payments`, dated `today`.
std::vector<JournalRow> EventRows(std::vector<JournalRow> payments, Event kind, const Date& today)
{
    // Everything but kind and date is kept, above all run and reference, so the event names the
    // same payment as the row it is made from.
    for (JournalRow& r : payments) {
        r.event = kind;
        r.date = today;
    }
    return payments;
}

// Stands for the run as a whole, so it names no invoice, reference or amount.
JournalRow SavedRow(const SaveRequest& request, const std::string& runId, const std::string& file)
{
    JournalRow r;
    r.event = Event::Saved;
    r.date = request.today;
    r.run = runId;
    r.execution = request.execution;
    r.file = file;
    r.computer = platform::ComputerName();
    r.payerIban = request.payer.iban;
    return r;
}

std::string TransfersText(std::size_t n, const Decimal& sum)
{
    return std::to_string(n) + (n == 1 ? " Überweisung" : " Überweisungen") + " über " + GermanAmount(sum) + " EUR";
}

} // namespace

// Empty when no run in the journal has this file. The journal alone decides, so a name stays taken
// even after its file was moved or deleted.
std::string RunFileMessage(const Journal& journal, const std::string& file)
{
    const std::vector<const Journal::Run*> runs = journal.RunsOfFile(AbsoluteName(file));
    if (runs.empty())
        return {};
    return "Die Datei '" + BaseName(file) + "' gehört zum Zahllauf vom " + runs.back()->execution.German() +
           ". Bitte wählen Sie einen anderen Namen.";
}

std::string SuggestedRunFile(const std::string& folder, const Date& execution, const Journal& journal)
{
    const std::filesystem::path dir = PathOf(folder);
    // Tries Zahllauf-2026-12-17.xml, then Zahllauf-2026-12-17-2.xml, -3 and so on. The result is
    // only a suggestion: nothing reserves the name, and DocumentOf checks it again when the run is
    // saved.
    for (int n = 1;; ++n) {
        const std::string name =
            "Zahllauf-" + execution.Iso() + (n == 1 ? std::string() : "-" + std::to_string(n)) + ".xml";
        const std::string file = folder.empty() ? name : Utf8(dir / PathOf(name));
        // Only the base name is compared, so a name used by a run in another folder is passed over
        // too.
        const bool known = std::any_of(journal.Runs().begin(), journal.Runs().end(),
                                       [&](const Journal::Run& run) { return BaseName(run.file) == name; });
        if (!known && !Exists(file))
            return file;
    }
}

namespace
{

// Lets the caller make a single step fail; without a check each step passes.
bool Passes(const SaveRequest& request, SaveStep step)
{
    return !request.check || request.check(step);
}

// Changes `out` in place, so the plan and the notes on unfinished runs still reach the caller
// along with the failure.
SaveOutcome& Failed(SaveOutcome& out, SaveStatus status, std::string message)
{
    out.status = status;
    out.message = std::move(message);
    return out;
}

// The transfer file for the plan made under the lock; none, with `out` set,
// when there is nothing to pay or the file must not be written.
std::optional<std::string> DocumentOf(const SaveRequest& request, const Journal& journal,
                                      const std::vector<Transfer>& transfers, SaveOutcome& out)
{
    // The comma operator first records the failure in `out`, then yields the empty result.
    if (transfers.empty())
        return Failed(out, SaveStatus::Nothing, "Es gibt nichts zu überweisen."), std::nullopt;
    // Asked before the look at the disk and regardless of `replace`: even a caller who may
    // overwrite files must not take the file of a recorded run.
    if (std::string taken = RunFileMessage(journal, request.file); !taken.empty())
        return Failed(out, SaveStatus::Exists, taken), std::nullopt;
    // An early answer, before anything is written. The file may still appear afterwards, so Commit
    // gets `replace` too and has the last word.
    if (!request.replace && Exists(request.file))
        return Failed(out, SaveStatus::Exists,
                      "Die Datei '" + request.file + "' gibt es schon; eine SEPA-Datei wird nie überschrieben."),
               std::nullopt;
    out.transfers = transfers.size();
    // This id is also the run's id in the journal and the MsgId in the file; TakeBackRun finds the
    // run by it, and MoveAside recognises the file by it.
    out.messageId = request.messageId.empty() ? NewMessageId() : request.messageId;
    const RunTotals totals = TotalsOf(out.plan);
    if (!totals.InRange())
        return Failed(out, SaveStatus::Failed,
                      "Die Summe der Überweisungen liegt außerhalb des Bereichs, in dem gerechnet wird." + kNotWritten),
               std::nullopt;
    out.sum = totals.amount;
    try {
        return SepaDocument(request.version, out.messageId, request.createdAt, request.payer, request.execution,
                            transfers);
    } catch (const std::invalid_argument& e) {
        // Data the document cannot be built from ends as a message to the user; exceptions of
        // other types pass through.
        Failed(out, SaveStatus::Failed, e.what() + kNotWritten);
    }
    return std::nullopt;
}

// Steps 2 to 5, under the lock.
SaveOutcome& WriteRun(const SaveRequest& request, JournalSession& session, const std::vector<Transfer>& transfers,
                      const std::string& document, SaveOutcome& out)
{
    // 2. The file under a temporary name, synced.
    platform::StagedFile staged;
    // A failure here leaves the journal untouched, as no row has been appended yet.
    if (!staged.Write(request.file, document) || !Passes(request, SaveStep::TemporaryFile))
        return Failed(out, SaveStatus::Failed, Unwritable(request.file) + kNotWritten);

    // 3. The rows, synced; cut back when they fail.
    const std::string file = AbsoluteName(request.file);
    const std::vector<JournalRow> rows = TransferRows(request, out.messageId, file, out.plan, transfers);
    std::string error;
    if (!session.Append(rows, error, [&] { return Passes(request, SaveStep::JournalRows); }))
        return Failed(out, SaveStatus::Failed, error + kNotWritten);

    // 4. The file's name; the run is taken back when it cannot have it.
    const platform::SafeWriteResult named =
        Passes(request, SaveStep::Name) ? staged.Commit(request.replace) : platform::SafeWriteResult::Failed;
    // A failed check counts like a failed Commit, which is then not even tried.
    if (named != platform::SafeWriteResult::Ok) {
        staged.Discard();
        const bool exists = named == platform::SafeWriteResult::Exists;
        std::string message =
            exists ? "Die Datei '" + request.file + "' gibt es schon; eine SEPA-Datei wird nie überschrieben."
                   : Unwritable(request.file);
        // The payments are in the journal by now, so they are cancelled by further events, not
        // removed. Should that fail too, they would keep counting as paid; the message therefore
        // gives the user the id needed to take the run back by hand.
        if (!session.Append(EventRows(rows, Event::TakenBack, request.today), error))
            message += " Das Journal nennt die Zahlungen noch; nehmen Sie den Zahllauf zurück: skonto zahllauf "
                       "--zuruecknehmen " +
                       out.messageId;
        return Failed(out, exists ? SaveStatus::Exists : SaveStatus::Failed, message + kNotWritten);
    }

    // 5. The run is saved. A lost `gespeichert` leaves a run whose file
    // exists, which counts as saved all the same.
    session.Append({SavedRow(request, out.messageId, file)}, error, [&] { return Passes(request, SaveStep::Saved); });
    out.status = SaveStatus::Saved;
    out.message = "Die Datei '" + BaseName(request.file) + "' enthält " + TransfersText(out.transfers, out.sum) + ".";
    return out;
}

} // namespace

SaveOutcome SaveRun(const SaveRequest& asked, const PlanUnderLock& makePlan)
{
    SaveRequest request = asked;
    // Settled once for the whole run, so its rows bear the same date even when saving passes
    // midnight.
    request.today = EventDate(asked.today);

    // 1. The lock, the journal read under it, the plan made again.
    JournalSession session;
    std::string error;
    switch (session.Open(request.journal, request.wait, error)) {
    case JournalSession::Status::Ok:
        break;
    case JournalSession::Status::Busy:
        return Fail(SaveStatus::Busy, error);
    case JournalSession::Status::Failed:
        return Fail(SaveStatus::Failed, error + kNotWritten);
    }
    if (!Passes(request, SaveStep::Lock))
        return Fail(SaveStatus::Failed,
                    "Das Journal '" + request.journal.given + "' lässt sich nicht sperren." + kNotWritten);
    const Journal& journal = session.Read();
    SaveOutcome out;
    // Gathered before this run adds its own rows, so it cannot report itself.
    for (const Journal::Run* run : UnfinishedRuns(journal, platform::ComputerName()))
        out.unfinished.push_back(UnfinishedText(*run));
    RemoveLeftovers(journal, request);

    std::string stop;
    // The plan the user saw may rest on an older journal. The caller plans again from the one just
    // read and sets `stop` when the result must not be saved; nothing has been written for the run
    // at that point.
    out.plan = makePlan(journal, stop);
    if (!stop.empty())
        return Failed(out, SaveStatus::Changed, stop);
    const std::vector<Transfer> transfers = TransfersOf(out.plan);
    const std::optional<std::string> document = DocumentOf(request, journal, transfers, out);
    if (!document)
        return out;
    return WriteRun(request, session, transfers, *document, out);
}

namespace
{

// The run `which` names: its message id, else its file; the one with live
// payments when several had that file.
const Journal::Run* RunNamed(const Journal& journal, const std::string& which, std::string& error)
{
    // The id goes first because it names one run, while several runs may have had the same file.
    if (const Journal::Run* run = journal.FindRun(which))
        return run;
    std::vector<const Journal::Run*> runs = journal.RunsOfFile(AbsoluteName(which));
    if (runs.empty()) {
        error = "Einen Zahllauf '" + which + "' kennt das Journal nicht.";
        return nullptr;
    }
    std::vector<const Journal::Run*> live;
    for (const Journal::Run* r : runs)
        if (r->live > 0)
            live.push_back(r);
    if (live.size() > 1) {
        error = "Zur Datei '" + which + "' gehören mehrere Zahlläufe; nennen Sie einen von ihnen:";
        for (const Journal::Run* r : live)
            error += "\n  " + r->id + " (Zahllauf vom " + r->execution.German() + ")";
        return nullptr;
    }
    // With no live run the latest one is returned all the same, so that TakeBackRun can say it has
    // nothing left to take back.
    return live.empty() ? runs.back() : live.front();
}

// NAME.zurueckgenommen (-2, …) for the run's file, when it still holds this
// run. False when it holds it and cannot be renamed.
bool MoveAside(const Journal::Run& run, std::string& movedTo)
{
    std::string text;
    // Reads up to 2^30 bytes, 1 GiB.
    if (!platform::ReadFilePrefix(run.file.c_str(), std::size_t(1) << 30, text))
        return true; // gone, or not this program's to rename
    // Another file may have taken the name since. It is left alone, and the empty movedTo tells
    // the caller that nothing was renamed.
    if (text.find("<MsgId>" + run.id + "</MsgId>") == std::string::npos)
        return true;
    // For run.xml this tries run.xml.zurueckgenommen, then run.xml.zurueckgenommen-2, and so on,
    // without replacing a file from an earlier take-back. No name in the end means the rename
    // failed.
    movedTo = UnderFreeName(
        [&](int n) { return run.file + ".zurueckgenommen" + (n == 1 ? std::string() : "-" + std::to_string(n)); },
        [&](const std::string& to) { return platform::RenameWithoutReplacing(run.file, to); });
    return !movedTo.empty();
}

} // namespace

TakeBackOutcome TakeBackRun(const JournalPlace& place, const std::string& which, const Date& today,
                            std::chrono::milliseconds wait)
{
    TakeBackOutcome out;
    JournalSession session;
    std::string error;
    switch (session.Open(place, wait, error)) {
    case JournalSession::Status::Ok:
        break;
    case JournalSession::Status::Busy:
        return {TakeBackOutcome::Busy, error};
    case JournalSession::Status::Failed:
        return {TakeBackOutcome::Failed, error};
    }
    const Journal& journal = session.Read();
    const Journal::Run* run = RunNamed(journal, which, error);
    if (!run)
        return {TakeBackOutcome::Unknown, error};
    const std::string name = "Zahllauf vom " + run->execution.German() + " (" + run->file + ")";
    if (run->live == 0)
        return {TakeBackOutcome::Unknown,
                "Der " + name + " hat keine offene Zahlung mehr; es gibt nichts zurückzunehmen."};

    // Only live payments get an event; one that is already settled otherwise must not be reopened
    // a second time.
    std::vector<JournalRow> rows;
    for (std::size_t k : run->payments)
        if (journal.Payments()[k].live)
            rows.push_back(journal.RowOf(journal.Payments()[k]));
    std::string movedTo;
    // Renamed before the journal is changed: the other way round, a failed rename would leave
    // payments open again while their file still lay ready under its usual name.
    if (!MoveAside(*run, movedTo))
        return {TakeBackOutcome::Failed,
                "Die Datei '" + run->file + "' lässt sich nicht umbenennen; der Zahllauf wurde nicht zurückgenommen."};
    if (!session.Append(EventRows(rows, Event::TakenBack, EventDate(today)), error)) {
        // The payments still count as transferred, so the file gets its old name back, unless
        // something else has taken it meanwhile.
        if (!movedTo.empty())
            platform::RenameWithoutReplacing(movedTo, run->file);
        return {TakeBackOutcome::Failed, error + " Der Zahllauf wurde nicht zurückgenommen."};
    }
    const bool one = run->live == 1;
    out.status = TakeBackOutcome::Done;
    out.message = name + " zurückgenommen: " + TransfersText(run->live, run->liveSum) + (one ? " ist" : " sind") +
                  " wieder offen.";
    if (!movedTo.empty())
        out.message += " Die Datei heißt jetzt '" + BaseName(movedTo) + "'.";
    return out;
}

} // namespace pay
