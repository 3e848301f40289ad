#pragma once
// Saving a payment run: the SEPA transfer file of the invoices paid now, and
// their rows in the journal, so that no payment leaves without its record.
// The command never replaces a file; the window may, after its save dialog
// asked, and then the old file stays whole until the new one takes its name.

#include <cstddef>
#include <string>
#include <vector>

#include "pay/plan.h"
#include "pay/sepa.h"

namespace pay
{

struct SaveRequest {
    std::string file;     // the transfer file (UTF-8)
    bool replace = false; // a file of that name may be replaced
    PainVersion version = PainVersion::V09;
    Payer payer;
    Date execution;
    std::string createdAt; // CreationTime() of the local time
    std::string messageId; // empty: a new one
    std::string journal;   // the journal's path; its folder is made when missing
};

enum class SaveStatus {
    Saved,
    Nothing, // no invoice is paid now: no file
    Exists,  // not replacing, and the file is there
    Failed,  // nothing written (a file this run made is gone again)
};

struct SaveOutcome {
    SaveStatus status = SaveStatus::Failed;
    // German. Saved: "Die Datei 'NAME' enthält 2 Überweisungen über 1.234,56 EUR."
    // (NAME without its folder); otherwise what went wrong.
    std::string message;
    std::string messageId;
    std::size_t transfers = 0;
    Decimal sum;
};

// Writes the invoices of `plan` that are paid now (Decision::Now), in order.
SaveOutcome SaveRun(const SaveRequest& request, const std::vector<PlannedInvoice>& plan);

} // namespace pay
