#pragma once
// What the parts of `skonto zahllauf` share: the run as planned (and saved),
// which zahllauf.cpp makes and zahllauf_output.cpp prints.

#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "einvoice/invoice.h"
#include "inbox/walk.h"
#include "pay/plan.h"
#include "pay/sepa.h"
#include "pay/workbook.h"

namespace skonto
{

struct SepaWritten {
    std::string file;
    std::string version;
    std::string messageId;
    einvoice::Decimal sum;
};

// One run: its plan, the transfers of the invoices paid now (and which
// invoice each belongs to), the totals and the file written, if any.
struct Run {
    einvoice::Date execution, nextRun;
    std::vector<pay::PlannedInvoice> plan;
    std::vector<pay::Transfer> transfers;
    std::map<const pay::PlannedInvoice*, const pay::Transfer*> transferOf;
    pay::RunTotals totals;
    std::optional<SepaWritten> sepa;
    bool sepaAsked = false;
    std::vector<std::string> notes;    // German, one sentence each
    std::vector<FileError> unreadable; // files (or lines) that could not be read
};

// The run as a table for people, by decision.
void WriteRunText(std::ostream& out, const Run& run);
// The columns of the CSV and of the workbook, one typed cell each.
pay::Sheet RunTable(const Run& run);
void WriteRunJson(std::ostream& out, const Run& run);

} // namespace skonto
