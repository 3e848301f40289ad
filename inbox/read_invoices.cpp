/*
 * Takes operands to invoices: CollectFiles lists the files, each goes to the CSV or the e-invoice
 * reader, and the records pass through take to the caller's add. Errors from the listing, the
 * readers and the range check all go through fail, which reports and collects them. ReadInvoices
 * runs the same path with events that drive a Progress.
 */
#include "inbox/read_invoices.h"

#include <optional>

#include "inbox/amounts.h"
#include "inbox/csv_invoices.h"
#include "inbox/folder_files.h"
#include "inbox/progress.h"
#include "einvoice/messages.h"

namespace skonto
{

std::vector<FileError> ReadInvoiceFiles(const std::vector<std::string>& operands, bool recursive, const AddInvoice& add,
                                        const ReadEvents& events)
{
    const FileList list = CollectFiles(operands, recursive);
    if (events.started)
        events.started(list.files.size());
    std::vector<FileError> errors;
    auto say = [&](const std::string& line) {
        if (events.message)
            events.message(line);
    };
    auto fail = [&](const std::string& file, const std::string& message) {
        say(message);
        errors.push_back({file, message});
    };
    auto take = [&](const std::string& file, const einvoice::Invoice& invoice) {
        // A warning that names its file already is said as it is.
        const std::string named = "'" + file + "'";
        for (const std::string& w : invoice.warnings)
            say(w.find(named) != std::string::npos ? w : "Hinweis zu " + named + ": " + w);
        // The order matters: add is not called for an invoice whose amounts cannot be rounded.
        if (!HasPrintableAmounts(invoice) || !add(file, invoice))
            fail(file, "Die Datei '" + file + "' nennt einen Betrag außerhalb des Bereichs, in dem gerechnet wird.");
    };

    for (const FileError& e : list.errors)
        fail(e.file, e.message);
    // Outlives the loop's passes so that files listed one after another share the open folder.
    FolderFiles files;
    for (std::size_t i = 0; i < list.files.size(); ++i) {
        const InputFile& f = list.files[i];
        if (f.csv) {
            const CsvInvoices r = ReadInvoiceCsvFile(files, f.path);
            // The good lines of a list are taken even when others failed; the errors follow.
            for (const einvoice::Invoice& invoice : r.invoices)
                take(f.path, invoice);
            for (const std::string& message : r.errors)
                fail(f.path, message);
        } else if (const einvoice::ReadResult r = ReadInvoiceFile(files, f.path)) {
            take(f.path, *r.invoice);
        } else {
            fail(f.path, r.error->message);
        }
        // Counts files that failed as well, so the count reaches the total.
        if (events.fileDone)
            events.fileDone(i + 1);
    }
    return errors;
}

std::vector<FileError> ReadInvoices(const std::vector<std::string>& operands, bool recursive, const AddInvoice& add)
{
    // Progress needs the number of files, which is known only when started is called. That comes
    // before any message or fileDone, so both find it filled.
    std::optional<Progress> progress;
    ReadEvents events;
    events.started = [&](std::size_t files) { progress.emplace(files); };
    // A file name is outside input: what it holds is shown, never done.
    events.message = [&](const std::string& line) { progress->Message("skonto: " + einvoice::ShownText(line)); };
    events.fileDone = [&](std::size_t done) { progress->Step(done); };
    return ReadInvoiceFiles(operands, recursive, add, events);
}

} // namespace skonto
