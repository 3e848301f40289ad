#include "books/journal_export.h"

#include <chrono>
#include <ctime>
#include <system_error>

#include "books/journal_source.h"
#include "pay/paths.h"
#include "platform/clock.h"
#include "platform/safe_file.h"

namespace books
{

namespace
{

const std::string kNotWritten = " Es wurde kein Buchungsstapel geschrieben.";

bool Exists(const std::string& file)
{
    std::error_code ec;
    return std::filesystem::exists(std::filesystem::symlink_status(pay::PathOf(file), ec));
}

std::string Unwritable(const std::string& file)
{
    return "Die Datei '" + file + "' lässt sich nicht schreiben.";
}

} // namespace

// `exportiert` for each payment of `e`, dated `today`, naming the batch: the
// run and the reference that tie it to its payment, and for a reader of the
// journal the seller, the number and the amounts booked.
std::vector<pay::JournalRow> ExportedRows(const pay::Journal& journal, const Export& e, const einvoice::Date& today,
                                          const std::string& file)
{
    std::vector<pay::JournalRow> rows(e.exported.size());
    for (std::size_t k = 0; k < rows.size(); ++k) {
        const Payment& p = e.exported[k].payment;
        const pay::JournalRow& paid = journal.Rows().at(p.origin);
        pay::JournalRow& r = rows[k];
        r.event = pay::Event::Exported;
        r.date = today;
        r.run = paid.run;
        r.reference = paid.reference;
        r.seller = paid.seller;
        r.number = paid.number;
        r.discount = paid.discount;
        r.amount = paid.amount;
        r.source = file;
    }
    return rows;
}

CreationTime CreationTimeNow()
{
    const auto now = std::chrono::system_clock::now();
    const std::tm tm = platform::LocalTime(std::chrono::system_clock::to_time_t(now));
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
    return {{tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday}, tm.tm_hour, tm.tm_min, tm.tm_sec, int(ms)};
}

std::string BatchExistsMessage(const std::string& file)
{
    return "Die Datei '" + file + "' gibt es schon; ein Buchungsstapel wird nie überschrieben.";
}

ExportOutcome ExportFromJournal(const ExportRequest& request, const Creditors& creditors, const Settings& s)
{
    ExportOutcome out;
    const auto check = [&](ExportStep step) { return !request.check || request.check(step); };
    const auto fail = [&](ExportStatus status, std::string message) {
        out.status = status;
        out.message = std::move(message);
        out.result.file.reset();
        return out;
    };

    // 1. The lock, and the payments read under it.
    pay::JournalSession session;
    std::string error;
    switch (session.Open(request.journal, request.wait, error)) {
    case pay::JournalSession::Status::Ok:
        break;
    case pay::JournalSession::Status::Busy:
        return fail(ExportStatus::Busy, error);
    case pay::JournalSession::Status::Failed:
        return fail(ExportStatus::Failed, error + kNotWritten);
    }
    if (!check(ExportStep::Lock))
        return fail(ExportStatus::Failed,
                    "Das Journal '" + request.journal.given + "' lässt sich nicht sperren." + kNotWritten);
    const pay::Journal& journal = session.Read();
    out.result = BookPayments(PaymentsOf(journal, request.query), request.query.from, request.query.to, creditors, s);
    if (out.result.exported.empty()) {
        out.status = ExportStatus::Nothing;
        return out;
    }
    // A journal of the earlier form records no Skonto, so none of its
    // payments can be booked whole; its conversion would give the file its
    // name before the rows are written.
    if (journal.OldForm())
        return fail(ExportStatus::Failed, "Das Journal '" + request.journal.given + "' hat die frühere Form.");
    if (Exists(request.file))
        return fail(ExportStatus::Exists, BatchExistsMessage(request.file));
    // What killed exports left beside their batches here.
    platform::RemoveLeftoverTemporaries(pay::Utf8(pay::PathOf(pay::AbsoluteName(request.file)).parent_path()));

    // 2. The batch under a temporary name, synced.
    platform::StagedFile staged;
    if (!staged.Write(request.file, BatchBytes(out.result, s, request.created)) || !check(ExportStep::TemporaryFile))
        return fail(ExportStatus::Failed, Unwritable(request.file) + kNotWritten);

    // 3. and 4. The rows, synced, then the batch's name; when it cannot have
    // it, the rows are cut off again.
    const std::string file = pay::AbsoluteName(request.file);
    std::optional<platform::SafeWriteResult> named;
    const bool appended = session.Append(ExportedRows(journal, out.result, request.today, file), error, [&] {
        if (!check(ExportStep::Events))
            return false;
        named = check(ExportStep::Name) ? staged.Commit(false) : platform::SafeWriteResult::Failed;
        return *named == platform::SafeWriteResult::Ok;
    });
    if (!appended) {
        staged.Discard();
        if (named == platform::SafeWriteResult::Exists)
            return fail(ExportStatus::Exists, BatchExistsMessage(request.file) + kNotWritten);
        return fail(ExportStatus::Failed, (named ? Unwritable(request.file) : error) + kNotWritten);
    }

    // 5. The batch is saved. A lost row leaves a file that took its name,
    // which counts all the same.
    pay::JournalRow saved;
    saved.event = pay::Event::BatchSaved;
    saved.date = request.today;
    saved.source = file;
    session.Append({saved}, error, [&] { return check(ExportStep::Saved); });

    out.status = ExportStatus::Written;
    out.result.file = request.file;
    return out;
}

} // namespace books
