#pragma once
// The output of `skonto rechnungen`. Invoices arrive one at a time as they
// are read; a report either writes them at once (JSON keeps the input order)
// or keeps one small row per term to sort them by deadline (text and CSV).
// No report keeps an invoice's file contents.

#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "cli/evaluate.h"
#include "cli/options.h"
#include "inbox/walk.h"
#include "pay/calendar.h"

namespace skonto
{

class Report
{
public:
    virtual ~Report() = default;
    virtual void Add(const std::string& file, const einvoice::Invoice& invoice, const InvoiceOutlook& outlook) = 0;
    virtual void Finish(const std::vector<FileError>& errors, const Totals& totals) = 0;
    // Why the workbook (--format xlsx) could not be written, after Finish.
    virtual std::optional<std::string> WorkbookError() const { return std::nullopt; }
};

// `withCredit`: a credit rate was given, so "pays off" is known.
std::unique_ptr<Report> MakeJsonReport(std::ostream& out);
// `workbook`: the file of --format xlsx.
std::unique_ptr<Report> MakeTableReport(std::ostream& out, Format format, bool withCredit,
                                        const std::string& workbook = {});
// The deadlines as an iCalendar file: each open term on its latest execution
// date (`leadDays` bank days before, with the holidays of `state`).
std::unique_ptr<Report> MakeIcsReport(std::ostream& out, const einvoice::Date& today, int leadDays, pay::State state);

} // namespace skonto
