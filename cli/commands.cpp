/*
 * Carries out the commands for a single discount, for comparing a discount with a credit rate, and
 * for listing invoices with their terms. Each takes options that are already parsed, leaves the
 * arithmetic to helpers and formats the figures for `out`; the messages written here go to
 * standard error, so redirected output holds only the result. The invoice list works record by
 * record: a callback passes each invoice through Evaluate, then Totals::Add, then the report, and
 * the report is finished only after the last one. Errors and totals are known only then, and they
 * also decide the exit code.
 */
#include "cli/commands.h"

#include <cmath>
#include <ctime>
#include <iostream>
#include <stdexcept>
#include <string>

#include "cli/comparison.h"
#include "inbox/csv_invoices.h"
#include "cli/numbers.h"
#include "inbox/read_invoices.h"
#include "cli/report.h"
#include "cli/text_util.h"
#include "inbox/walk.h"
#include "platform/clock.h"

namespace skonto
{

namespace
{

} // namespace

// Stands outside the unnamed namespaces because cli/commands.h declares it for other files too.
einvoice::Date LocalToday()
{
    // std::tm counts years from 1900 and months from 0, so tm_year 125 with tm_mon 0 becomes year
    // 2025, month 1. The day of the month already starts at 1.
    const std::tm tm = platform::LocalTime(std::time(nullptr));
    return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday};
}

namespace
{

// Dereferences worthIt, so callers must first check that it holds a value; it is empty without
// --kredit.
std::string ShortVerdict(const Comparison& c)
{
    return *c.worthIt ? "lohnt sich" : "lohnt sich nicht";
}

} // namespace

// Needs two operands, the amount and then the rate in percent; they are indexed here without a
// count check, so the options must have been checked before.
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

// Compare gives either the figures or a German message. The message ends the run with kExitUsage
// before anything reaches `out`, so a refused comparison leaves no half-written JSON or CSV.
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
        // Figures are written as quoted text with two decimals. The effective rate is a power and
        // can overflow: by the formula in comparison.h, 99 % for one day means 100^365, far beyond
        // a double. JSON has no literal for infinity, hence null. The verdict key is always there,
        // null without a credit rate.
        out << "{\"rate_simple\": \"" << PlainNumber(c.rateSimple, 2) << "\", \"rate_exact\": \""
            << PlainNumber(c.rateExact, 2) << "\", \"rate_effective\": "
            << (std::isfinite(c.rateEffective) ? '"' + PlainNumber(c.rateEffective, 2) + '"' : "null")
            << ", \"break_even\": \"" << PlainNumber(c.breakEven, 2)
            << "\", \"verdict\": " << (c.worthIt ? JsonString(ShortVerdict(c)) : "null");
        // Unlike the verdict, a missing advantage drops its key altogether, so readers must treat
        // it as optional.
        if (c.advantage)
            out << ", \"advantage\": \"" << PlainNumber(*c.advantage, 2) << '"';
        out << "}\n";
        break;
    case Format::Csv:
        // The bytes EF BB BF are the UTF-8 byte order mark, which lets spreadsheet programs
        // recognise the encoding. The row keeps all six columns: without a verdict or an advantage
        // the field stays empty, so later columns never shift. A new column needs its heading and
        // its value at the same position.
        out << "\xEF\xBB\xBF"
            << "Satz (360 Tage) %;Genauer Satz %;Effektiver Jahreszins %;Break-even-Kreditzins %;Urteil;Vorteil\r\n"
            << GermanNumber(c.rateSimple, 2, false) << ';' << GermanNumber(c.rateExact, 2, false) << ';'
            << GermanNumber(c.rateEffective, 2, false) << ';' << GermanNumber(c.breakEven, 2, false) << ';'
            << (c.worthIt ? ShortVerdict(c) : "") << ';' << (c.advantage ? GermanNumber(*c.advantage, 2, false) : "")
            << "\r\n";
        break;
    case Format::Ics:  // only rechnungen takes it
    case Format::Xlsx: // only rechnungen and zahllauf take it
    case Format::Text: {
        std::vector<std::pair<std::string, std::string>> lines{
            {"Skonto als Jahreszins (360 Tage)", GermanNumber(c.rateSimple, 2, true) + " %"},
            {"Genauer Jahreszins", GermanNumber(c.rateExact, 2, true) + " %"},
            {"Effektiver Jahreszins (365 Tage)", GermanNumber(c.rateEffective, 2, true) + " %"},
            {"Break-even-Kreditzins", GermanNumber(c.breakEven, 2, true) + " %"}};
        if (c.advantage)
            lines.push_back({"Vorteil der Zahlung mit Kredit", GermanNumber(*c.advantage, 2, true) + " €"});
        WriteLabelled(out, lines);
        // Tests whether there is a verdict, not what it says: worthIt is an optional<bool>, so a
        // verdict of "not worth it" is printed as well.
        if (c.worthIt)
            out << '\n' << c.verdict << '\n';
        break;
    }
    }
    return kExitOk;
}

// One value of `today` serves the whole run, so a run across midnight still measures every invoice
// against the same day. If --bundesland is given, its code must be one that pay::StateFromCode
// knows, because the result is dereferenced directly.
int RunRechnungen(const Options& o, std::ostream& out)
{
    const einvoice::Date today = o.today.value_or(LocalToday());
    const std::optional<double> credit = o.credit ? std::optional(ReadAmount(*o.credit, 2)) : std::nullopt;

    // The report is chosen before reading starts, since the callback below hands it each invoice
    // as it comes. The table report is told up front whether a credit rate exists and gets the
    // output name, or an empty text without one.
    std::unique_ptr<Report> report;
    if (o.format == Format::Json)
        report = MakeJsonReport(out);
    else if (o.format == Format::Ics)
        report = MakeIcsReport(out, today, o.leadDays, o.state ? *pay::StateFromCode(*o.state) : pay::State::None);
    else
        report = MakeTableReport(out, o.format, credit.has_value(), o.output.value_or(""));
    Totals totals;
    bool incomplete = false;
    const std::vector<FileError> errors =
        ReadInvoices(o.operands, o.recursive, [&](const std::string& file, const einvoice::Invoice& invoice) {
            // Noted before the totals are tried, so an incomplete invoice affects the exit code
            // even when Add refuses it.
            incomplete = incomplete || !invoice.IsComplete();
            const InvoiceOutlook outlook = Evaluate(invoice, today, credit);
            // Add comes before the report: an invoice whose amounts would push a sum out of range
            // is not listed either, so the rows and the sums cover the same records.
            if (!totals.Add(invoice, outlook))
                return false;
            report->Add(file, invoice, outlook);
            return true;
        });
    report->Finish(errors, totals);
    // Asked only after Finish, and it takes precedence: a workbook error gives kExitUnreadable
    // even if every invoice was read.
    if (const auto failed = report->WorkbookError()) {
        std::cerr << "skonto: " << *failed << '\n';
        return kExitUnreadable;
    }
    // An incomplete invoice is listed, but the run says that not all is well.
    return errors.empty() && !incomplete ? kExitOk : kExitUnreadable;
}

} // namespace skonto
