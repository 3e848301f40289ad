/*
 * Collects the files behind the operands and passes their invoices to the caller one by one, so
 * that one bad file does not stop the rest. Both kinds of input go through `take`, and failures go
 * through `fail`, which prints and records them.
 */
#include "cli/read_invoices.h"

#include "cli/csv_invoices.h"
#include "cli/evaluate.h"
#include "cli/progress.h"

namespace skonto
{

std::vector<FileError> ReadInvoices(const std::vector<std::string>& operands, bool recursive,
                                    const std::function<bool(const std::string&, const einvoice::Invoice&)>& add)
{
    const FileList list = CollectFiles(operands, recursive);
    Progress progress(list.files.size());
    std::vector<FileError> errors;
    auto fail = [&](const std::string& file, const std::string& message) {
        progress.Message("skonto: " + message);
        errors.push_back({file, message});
    };
    auto take = [&](const std::string& file, const einvoice::Invoice& invoice) {
        for (const std::string& w : invoice.warnings)
            progress.Message("skonto: Hinweis zu '" + file + "': " + w);
        // The order matters: `add` is not called for an invoice with unprintable amounts, so that
        // one cannot enter the caller's sums.
        if (!HasPrintableAmounts(invoice) || !add(file, invoice))
            fail(file, "Die Datei '" + file + "' nennt einen Betrag außerhalb des Bereichs, in dem gerechnet wird.");
    };

    for (const FileError& e : list.errors)
        fail(e.file, e.message);
    for (std::size_t i = 0; i < list.files.size(); ++i) {
        const InputFile& f = list.files[i];
        if (f.csv) {
            const CsvInvoices r = ReadInvoiceCsvFile(f.path);
            for (const einvoice::Invoice& invoice : r.invoices)
                take(f.path, invoice);
            // A list can yield invoices and errors together; its good lines have been handed on by
            // now.
            for (const std::string& message : r.errors)
                fail(f.path, message);
        } else if (const einvoice::ReadResult r = einvoice::ReadInvoiceFile(f.path)) {
            take(f.path, *r.invoice);
        } else {
            fail(f.path, r.error->message);
        }
        progress.Step(i + 1);
    }
    return errors;
}

} // namespace skonto
