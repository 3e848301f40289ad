#pragma once
// Saving a payment run, the journal before the file, and taking a run back.
//
// The command and the window take the same steps:
//   1. take the journal's lock, read the journal and plan again under it;
//   2. write the transfer file under a temporary name and sync it;
//   3. append its `überwiesen` rows and sync them;
//   4. give the file its name (never over an existing file, unless the
//      window's save dialog asked and the file is no run's) and sync its folder;
//   5. append `gespeichert` for the run;
//   6. let go of the lock.
// If step 3 fails, the journal is cut back and the temporary file goes; if
// step 4 fails, `zurückgenommen` is appended for the run. A crash can leave
// journal rows without a file, never a file without its rows; the next run
// names such a run so that it can be taken back.

#include <chrono>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "pay/journal_file.h"
#include "pay/plan.h"
#include "pay/sepa.h"

namespace pay
{

enum class SaveStep { Lock, TemporaryFile, JournalRows, Name, Saved };

struct SaveRequest {
    std::string file;     // the transfer file (UTF-8)
    bool replace = false; // a file of that name may be replaced (not a run's)
    PainVersion version = PainVersion::V09;
    bool batchBooking = true; // BtchBookg: one booking of the run, else one per transfer
    Payer payer;
    Date execution;
    Date today;            // the events' date; none: today
    std::string createdAt; // CreationTime() of the local time
    std::string messageId; // empty: a new one
    JournalPlace journal;
    std::chrono::milliseconds wait = kJournalWait;
    // Asked at each step once its work is done; false makes the step fail as
    // it fails on a full disk or a lost drive (the tests break each step so).
    std::function<bool(SaveStep)> check;
};

enum class SaveStatus {
    Saved,
    Nothing, // no invoice is paid now: no file
    Exists,  // not replacing, and the file is there
    Busy,    // the journal stayed locked by another run for the whole wait
    Changed, // the plan under the lock differs: nothing saved
    Failed,  // nothing saved (rows written are taken back)
};

struct SaveOutcome {
    SaveStatus status = SaveStatus::Failed;
    // German. Saved: "Die Datei 'NAME' enthält 2 Überweisungen über 1.234,56 EUR."
    // (NAME without its folder); otherwise what went wrong.
    std::string message;
    // Runs of this computer that were not saved to the end (see above).
    std::vector<std::string> unfinished;
    std::string messageId;
    std::size_t transfers = 0;
    Decimal sum;
    std::vector<PlannedInvoice> plan; // as planned under the lock
};

// The plan as it stands under the lock, from the journal read there; a
// text in `stop` saves nothing (status Changed, the text as the message).
using PlanUnderLock = std::function<std::vector<PlannedInvoice>(const Journal& journal, std::string& stop)>;

// Saves the invoices the plan pays now (Decision::Now), in order.
SaveOutcome SaveRun(const SaveRequest& request, const PlanUnderLock& plan);

// The message for a file that belongs to a run: empty when none does.
std::string RunFileMessage(const Journal& journal, const std::string& file);

// The name a window suggests: Zahllauf-JJJJ-MM-TT.xml in `folder`, else
// -2, -3, … while the name exists there or a run in the journal had a file
// of that name.
std::string SuggestedRunFile(const std::string& folder, const Date& execution, const Journal& journal);

struct TakeBackOutcome {
    enum Status { Done, Unknown, Booked, Busy, Failed } status = Failed;
    std::string message; // German
};

// Takes back the run of the message id or file `which`: `zurückgenommen`
// for each live payment, and the file, when it still holds this run, is
// renamed to NAME.zurueckgenommen (-2, … when taken). Unknown when no run
// or more than one matches, or none has a live payment left; Booked when a
// bank statement has booked one of its payments.
TakeBackOutcome TakeBackRun(const JournalPlace& journal, const std::string& which, const Date& today,
                            std::chrono::milliseconds wait = kJournalWait);

} // namespace pay
