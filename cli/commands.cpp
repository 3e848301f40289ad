#include "cli/commands.h"

#include <cmath>
#include <ctime>
#include <iostream>
#include <stdexcept>
#include <string>

#include "cli/comparison.h"
#include "cli/csv_invoices.h"
#include "cli/numbers.h"
#include "cli/progress.h"
#include "cli/report.h"
#include "cli/text_util.h"
#include "cli/walk.h"
#include "platform/clock.h"

namespace skonto
{

namespace
{

einvoice::Date LocalToday()
{
    const std::tm tm = platform::LocalTime(std::time(nullptr));
    return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday};
}

std::string ShortVerdict(const Comparison& c)
{
    return *c.worthIt ? "lohnt sich" : "lohnt sich nicht";
}

} // namespace

int RunEinfach(const Options& o, std::ostream& out)
{
    const double gross = ReadAmount(o.operands[0], 2);
    const double rate = ReadAmount(o.operands[1], 2);
    const SimpleDiscount r = ComputeSimpleDiscount(gross, rate, o.vatPercent);
    WriteLabelled(out, {{"Brutto-Endbetrag", GermanNumber(r.grossAfter, 2, true)},
                        {"Skontobetrag", GermanNumber(r.discount, 2, true)},
                        {"Netto-Endbetrag", GermanNumber(r.net, 2, true)},
                        {"Mehrwertsteuer (" + std::to_string(o.vatPercent) + " %)", GermanNumber(r.vat, 2, true)}});
    return kExitOk;
}

int RunVergleich(const Options& o, std::ostream& out)
{
    const auto result = Compare(o);
    if (const auto* message = std::get_if<std::string>(&result)) {
        std::cerr << "skonto: " << *message << '\n';
        return kExitUsage;
    }
    const Comparison& c = std::get<Comparison>(result);
    switch (o.format) {
    case Format::Json:
        out << "{\"rate_simple\": \"" << PlainNumber(c.rateSimple, 2) << "\", \"rate_exact\": \""
            << PlainNumber(c.rateExact, 2) << "\", \"rate_effective\": "
            << (std::isfinite(c.rateEffective) ? '"' + PlainNumber(c.rateEffective, 2) + '"' : "null")
            << ", \"break_even\": \"" << PlainNumber(c.breakEven, 2)
            << "\", \"verdict\": " << (c.worthIt ? JsonString(ShortVerdict(c)) : "null");
        if (c.advantage)
            out << ", \"advantage\": \"" << PlainNumber(*c.advantage, 2) << '"';
        out << "}\n";
        break;
    case Format::Csv:
        out << "\xEF\xBB\xBF"
            << "Satz (360 Tage) %;Genauer Satz %;Effektiver Jahreszins %;Break-even-Kreditzins %;Urteil;Vorteil\r\n"
            << GermanNumber(c.rateSimple, 2, false) << ';' << GermanNumber(c.rateExact, 2, false) << ';'
            << GermanNumber(c.rateEffective, 2, false) << ';' << GermanNumber(c.breakEven, 2, false) << ';'
            << (c.worthIt ? ShortVerdict(c) : "") << ';' << (c.advantage ? GermanNumber(*c.advantage, 2, false) : "")
            << "\r\n";
        break;
    case Format::Text: {
        std::vector<std::pair<std::string, std::string>> lines{
            {"Skonto als Jahreszins (360 Tage)", GermanNumber(c.rateSimple, 2, true) + " %"},
            {"Genauer Jahreszins", GermanNumber(c.rateExact, 2, true) + " %"},
            {"Effektiver Jahreszins (365 Tage)", GermanNumber(c.rateEffective, 2, true) + " %"},
            {"Break-even-Kreditzins", GermanNumber(c.breakEven, 2, true) + " %"}};
        if (c.advantage)
            lines.push_back({"Vorteil der Zahlung mit Kredit", GermanNumber(*c.advantage, 2, true) + " €"});
        WriteLabelled(out, lines);
        if (c.worthIt)
            out << '\n' << c.verdict << '\n';
        break;
    }
    }
    return kExitOk;
}

int RunRechnungen(const Options& o, std::ostream& out)
{
    const einvoice::Date today = o.today.value_or(LocalToday());
    const std::optional<double> credit = o.credit ? std::optional(ReadAmount(*o.credit, 2)) : std::nullopt;
    const FileList list = CollectFiles(o.operands, o.recursive);

    const std::unique_ptr<Report> report =
        o.format == Format::Json ? MakeJsonReport(out) : MakeTableReport(out, o.format, credit.has_value());
    Progress progress(list.files.size());
    std::vector<FileError> errors;
    Totals totals;
    bool incomplete = false;
    auto fail = [&](const std::string& file, const std::string& message) {
        progress.Message("skonto: " + message);
        errors.push_back({file, message});
    };
    auto add = [&](const std::string& file, const einvoice::Invoice& invoice) {
        for (const std::string& w : invoice.warnings)
            progress.Message("skonto: Hinweis zu '" + file + "': " + w);
        incomplete = incomplete || !invoice.IsComplete();
        const InvoiceOutlook outlook = Evaluate(invoice, today, credit);
        try {
            if (!HasPrintableAmounts(invoice))
                throw std::overflow_error("amount");
            totals.Add(invoice, outlook);
        } catch (const std::overflow_error&) {
            fail(file, "Die Datei '" + file + "' nennt einen Betrag außerhalb des Bereichs, in dem gerechnet wird.");
            return;
        }
        report->Add(file, invoice, outlook);
    };

    for (const FileError& e : list.errors)
        fail(e.file, e.message);
    for (std::size_t i = 0; i < list.files.size(); ++i) {
        const InputFile& f = list.files[i];
        if (f.csv) {
            const CsvInvoices r = ReadInvoiceCsvFile(f.path);
            for (const einvoice::Invoice& invoice : r.invoices)
                add(f.path, invoice);
            for (const std::string& message : r.errors)
                fail(f.path, message);
        } else if (const einvoice::ReadResult r = einvoice::ReadInvoiceFile(f.path)) {
            add(f.path, *r.invoice);
        } else {
            fail(f.path, r.error->message);
        }
        progress.Step(i + 1);
    }
    report->Finish(errors, totals);
    // An incomplete invoice is listed, but the run says that not all is well.
    return errors.empty() && !incomplete ? kExitOk : kExitUnreadable;
}

} // namespace skonto
