#pragma once
// One DATEV export from the journal of payment runs, as the command and the
// window make it, so that no payment is exported twice and none is lost:
//   1. take the journal's lock and read the payments under it;
//   2. write the batch under a temporary name and sync it;
//   3. append `exportiert` for each payment in it (Beleg: the batch's file)
//      and sync them;
//   4. give the batch its name, never over an existing file;
//   5. append `Stapel gespeichert` for the batch;
//   6. let go of the lock.
// If step 3 fails, the journal is cut back and the temporary file goes; if
// step 4 fails, the rows of step 3 are cut off again. Rows of step 3 without
// the row of step 5 and without their file count for nothing (a crash
// between 3 and 4), so the payments export again; a file that took its name
// counts as exported even when step 5 was lost.

#include <chrono>
#include <functional>
#include <string>

#include "books/export.h"
#include "pay/journal_file.h"

namespace books
{

enum class ExportStep { Lock, TemporaryFile, Events, Name, Saved };

struct ExportRequest {
    PaymentQuery query;
    std::string file; // the batch (UTF-8)
    pay::JournalPlace journal;
    einvoice::Date today; // the events' date
    CreationTime created;
    std::chrono::milliseconds wait = pay::kJournalWait;
    // Asked at each step once its work is done; false makes the step fail as
    // it fails on a full disk or a lost drive (the tests break each step so).
    std::function<bool(ExportStep)> check;
};

enum class ExportStatus {
    Written, // the batch has its name and its payments are marked
    Nothing, // no payment could be booked whole: no file (maybe some listed)
    Exists,  // a file of that name is there: nothing written
    Busy,    // the journal stayed locked for the whole wait
    Failed,  // the journal cannot be read, or nothing written (rows cut back)
};

struct ExportOutcome {
    ExportStatus status = ExportStatus::Failed;
    std::string message; // German, for every status but Written and Nothing
    Export result;       // the payments booked and listed; `file` set when written
};

ExportOutcome ExportFromJournal(const ExportRequest& request, const Creditors& creditors, const Settings& s);

// `exportiert` for each payment of `e` (read from `journal`), dated `today`,
// naming the batch `file` (absolute).
std::vector<pay::JournalRow> ExportedRows(const pay::Journal& journal, const Export& e, const einvoice::Date& today,
                                          const std::string& file);

// The local time now, as a batch's header names it.
CreationTime CreationTimeNow();

// "Die Datei 'NAME' gibt es schon; ein Buchungsstapel wird nie überschrieben."
std::string BatchExistsMessage(const std::string& file);

} // namespace books
