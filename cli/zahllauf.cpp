// `skonto zahllauf`: one payment run over the invoices named, printed as a
// table, CSV or JSON, and with --sepa the transfer file and its journal rows.
// The steps: the options (with the settings file's defaults), reading the
// journal and the invoices, planning (and saving), the output
// (zahllauf_output.cpp); --zuruecknehmen takes a run back instead.
#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <iostream>
#include <ostream>
#include <system_error>

#include "cli/commands.h"
#include "cli/numbers.h"
#include "cli/run_settings.h"
#include "cli/text_util.h"
#include "cli/zahllauf_run.h"
#include "pay/wording.h"
#include "einvoice/messages.h"
#include "einvoice/iban.h"
#include "inbox/file_name.h"
#include "inbox/read_invoices.h"
#include "pay/journal_file.h"
#include "pay/save_run.h"
#include "pay/workbook.h"
#include "platform/clock.h"

namespace skonto
{

namespace
{

using einvoice::Date;
using pay::Decision;
using pay::PlannedInvoice;
using Invoices = std::vector<std::pair<std::string, einvoice::Invoice>>;

int TakeBack(const Options& o, std::ostream& out)
{
    pay::JournalPlace place;
    if (!FindRunJournal(o.journal, place))
        return kExitUnreadable;
    const pay::TakeBackOutcome taken = pay::TakeBackRun(place, *o.takeBack, LocalToday());
    switch (taken.status) {
    case pay::TakeBackOutcome::Done:
        out << taken.message << '\n';
        return kExitOk;
    case pay::TakeBackOutcome::Unknown:
    case pay::TakeBackOutcome::Booked:
        std::cerr << "skonto: " << taken.message << '\n';
        return kExitUsage;
    case pay::TakeBackOutcome::Busy:
        std::cerr << "skonto: " << taken.message << '\n';
        return kExitBusy;
    case pay::TakeBackOutcome::Failed:
        break;
    }
    std::cerr << "skonto: " << taken.message << '\n';
    return kExitUnreadable;
}

// --- The options, with the settings file's [ZAHLLAUF] as their defaults.

// What the options ask for.
struct Inputs {
    Date today;
    pay::RunSettings settings;
    std::optional<pay::Payer> payer; // with --sepa, with the address as set
    std::vector<std::string> notes;
};

// The payer's address: each part from its option, else from the settings.
pay::PostalAddress PayerAddress(const Options& o)
{
    const auto part = [](const std::optional<std::string>& option, const char* key) {
        return option ? *option : PaymentSetting(key);
    };
    pay::PostalAddress a{part(o.street, "STRASSE"), part(o.postCode, "PLZ"), part(o.town, "ORT"),
                         part(o.country, "LAND")};
    for (char& c : a.country)
        c = c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c;
    return a;
}

// The payer: the options, else the window's settings.
std::optional<pay::Payer> PayerOf(const Options& o, std::string& error)
{
    pay::Payer payer{o.name.value_or(PaymentSetting("NAME")), o.account.value_or(""),
                     o.bic.value_or(PaymentSetting("BIC"))};
    if (!o.account) {
        payer.iban = einvoice::NormalizeIban(PaymentSetting("IBAN"));
        if (!payer.iban.empty() && !einvoice::IsValidIban(payer.iban)) {
            error = "Die IBAN '" + PaymentSetting("IBAN") + "' der Einstellungen ([ZAHLLAUF] IBAN=) ist ungültig.";
            return std::nullopt;
        }
    }
    payer.bic = einvoice::NormalizeBic(payer.bic); // as --bic and the window take it
    if (payer.iban.empty() || payer.name.empty()) {
        error = "--sepa braucht --konto und --name: das Konto, von dem überwiesen wird.";
        return std::nullopt;
    }
    if (!payer.bic.empty() && !pay::IsBicForm(payer.bic)) {
        error = "Die BIC '" + payer.bic + "' der Einstellungen ([ZAHLLAUF] BIC=) ist keine BIC (8 oder 11 Zeichen).";
        return std::nullopt;
    }
    return payer;
}

// The dates of the run; false with the message printed.
bool DatesOf(const Options& o, pay::State state, Inputs& in)
{
    if (o.execution && *o.execution < in.today && o.sepaFile) {
        std::cerr << "skonto: Das Ausführungsdatum " << o.execution->German() << " liegt in der Vergangenheit.\n";
        return false;
    }
    // Banks execute on bank days only: another day moves to the next one.
    in.settings.execution = pay::NextBankDay(o.execution.value_or(in.today), state);
    if (o.execution && in.settings.execution != *o.execution)
        in.notes.push_back(pay::MovedExecutionNote(*o.execution, in.settings.execution));
    in.settings.nextRun = o.nextRun.value_or(in.settings.execution.PlusDays(7));
    if (in.settings.nextRun <= in.settings.execution) {
        std::cerr << "skonto: Der nächste Lauf muss nach dem Ausführungstag liegen.\n";
        return false;
    }
    return true;
}

// kExitOk, or the exit code with the message printed.
int InputsOf(const Options& o, Inputs& in)
{
    std::optional<pay::State> fromSettings;
    if (!o.state)
        fromSettings = pay::StateFromCode(PaymentSetting("BUNDESLAND"));
    const pay::State state = o.state ? *pay::StateFromCode(*o.state) : fromSettings.value_or(pay::State::None);
    in.today = o.today.value_or(LocalToday());
    if (!DatesOf(o, state, in))
        return kExitUsage;
    const pay::PostalAddress address = PayerAddress(o);
    pay::RunSettings& settings = in.settings;
    settings.payerAddress = address.Complete();
    settings.pain03 = o.pain03;
    settings.creditRate = o.credit ? std::optional(ReadAmount(*o.credit, 2)) : std::nullopt;
    settings.leadDays = o.leadDays;
    if (!o.leadDaysGiven)
        if (const std::string lead = PaymentSetting("VORLAUF"); !lead.empty())
            settings.leadDays = std::clamp(std::atoi(lead.c_str()), 0, 30);
    settings.state = state;
    settings.again = o.again;
    settings.allowedIbans = o.newIbans;
    if (!o.sepaFile)
        return kExitOk;
    std::string error;
    in.payer = PayerOf(o, error);
    if (!in.payer) {
        std::cerr << "skonto: " << error << '\n';
        return kExitUsage;
    }
    in.payer->address = address;
    // The file is checked before the work and again when it is written.
    std::error_code ec;
    if (std::filesystem::exists(std::filesystem::symlink_status(PathFromName(*o.sepaFile), ec))) {
        std::cerr << "skonto: Die Datei '" << *o.sepaFile
                  << "' gibt es schon; eine SEPA-Datei wird nie überschrieben.\n";
        return kExitUsage;
    }
    return kExitOk;
}

// --- Reading.

// The journal, read without its lock: a run that saves reads it again under
// the lock. False with the message printed.
bool ReadRunJournal(const Options& o, pay::JournalPlace& place, pay::Journal& journal)
{
    if (!FindRunJournal(o.journal, place))
        return false;
    if (std::string error; !pay::ReadJournal(place, journal, error)) {
        std::cerr << "skonto: " << error << '\n';
        return false;
    }
    return true;
}

std::vector<FileError> ReadRunInvoices(const Options& o, Invoices& invoices)
{
    return ReadInvoices(o.operands, o.recursive, [&](const std::string& file, const einvoice::Invoice& invoice) {
        invoices.emplace_back(file, invoice);
        return true;
    });
}

// --- Planning.

// With --sepa: planned again under the journal's lock, the file written and
// the journal's rows added; else planned from the journal as read. kExitOk,
// or the exit code with the message printed.
int PlanOrSave(const Options& o, const Inputs& in, const pay::JournalPlace& place, const pay::Journal& journal,
               Invoices invoices, Run& run)
{
    if (!o.sepaFile) {
        run.plan = pay::PlanRun(std::move(invoices), in.settings, journal);
        return kExitOk;
    }
    pay::SaveRequest request;
    request.file = *o.sepaFile;
    request.version = o.pain03 ? pay::PainVersion::V03 : pay::PainVersion::V09;
    request.batchBooking = !(o.single || PaymentSetting("EINZELBUCHUNG") == "1");
    request.payer = *in.payer;
    request.execution = run.execution;
    request.today = in.today;
    request.createdAt = pay::CreationTime(platform::LocalTime(std::time(nullptr)));
    request.journal = place;
    pay::SaveOutcome saved = pay::SaveRun(request, [&](const pay::Journal& locked, std::string&) {
        return pay::PlanRun(std::move(invoices), in.settings, locked);
    });
    for (const std::string& note : saved.unfinished)
        std::cerr << "skonto: " << note << '\n';
    switch (saved.status) {
    case pay::SaveStatus::Saved:
        run.sepa = SepaWritten{*o.sepaFile, pay::PainName(request.version), saved.messageId, saved.sum};
        break;
    case pay::SaveStatus::Nothing:
        break;
    case pay::SaveStatus::Exists:
    case pay::SaveStatus::Changed:
        std::cerr << "skonto: " << saved.message << '\n';
        return kExitUsage;
    case pay::SaveStatus::Busy:
        std::cerr << "skonto: " << saved.message << '\n';
        return kExitBusy;
    case pay::SaveStatus::Failed:
        std::cerr << "skonto: " << saved.message << '\n';
        return kExitUnreadable;
    }
    run.plan = std::move(saved.plan);
    return kExitOk;
}

// The totals and transfers of the plan; false with the message printed when
// the sums leave the range.
bool CompleteRun(Run& run)
{
    run.totals = pay::TotalsOf(run.plan);
    if (!run.totals.InRange()) {
        std::cerr << "skonto: Die Summe der Überweisungen liegt außerhalb des Bereichs, in dem gerechnet wird.\n";
        return false;
    }
    run.transfers = pay::TransfersOf(run.plan);
    for (std::size_t i = 0, k = 0; i < run.plan.size(); ++i)
        if (run.plan[i].decision == Decision::Now)
            run.transferOf[&run.plan[i]] = &run.transfers[k++];
    for (const PlannedInvoice& p : run.plan)
        if (p.decision == Decision::Excluded && p.exclusion == pay::Exclusion::IbanChanged)
            std::cerr << "skonto: "
                      << einvoice::ShownText(p.file + ": Rechnung " + p.invoice.number + " von " + p.invoice.seller +
                                             ": " + p.detail)
                      << ". Freigabe nur mit --neue-iban '" << pay::IbanInGroups(p.iban) << "'\n";
    return true;
}

// --- Output.

bool WriteRun(const Options& o, const Run& run, std::ostream& out)
{
    switch (o.format) {
    case Format::Json:
        WriteRunJson(out, run);
        return true;
    case Format::Csv:
        WriteCsvSheet(out, RunTable(run));
        return true;
    case Format::Xlsx: {
        const pay::Sheet sheet = RunTable(run);
        if (const auto failed = pay::WriteWorkbook(*o.output, sheet)) {
            std::cerr << "skonto: " << *failed << '\n';
            return false;
        }
        out << "Arbeitsmappe '" << *o.output << "' geschrieben: " << sheet.rows.size()
            << (sheet.rows.size() == 1 ? " Zeile" : " Zeilen") << ".\n";
        return true;
    }
    default:
        WriteRunText(out, run);
        return true;
    }
}

} // namespace

int RunZahllauf(const Options& o, std::ostream& out)
{
    if (o.takeBack)
        return TakeBack(o, out);
    Inputs in;
    if (const int exit = InputsOf(o, in); exit != kExitOk)
        return exit;
    pay::JournalPlace place;
    pay::Journal journal;
    if (!ReadRunJournal(o, place, journal))
        return kExitUnreadable;
    Invoices invoices;
    const std::vector<FileError> errors = ReadRunInvoices(o, invoices);

    Run run;
    run.execution = in.settings.execution;
    run.nextRun = in.settings.nextRun;
    run.sepaAsked = o.sepaFile.has_value();
    if (const int exit = PlanOrSave(o, in, place, journal, std::move(invoices), run); exit != kExitOk)
        return exit;
    run.notes = std::move(in.notes);
    run.unreadable = errors;
    if (!CompleteRun(run) || !WriteRun(o, run, out))
        return kExitUnreadable;
    // An incomplete invoice is listed, but the run says that not all is well.
    const bool incomplete = std::any_of(run.plan.begin(), run.plan.end(), [](const PlannedInvoice& p) {
        return p.decision == Decision::Excluded && p.exclusion == pay::Exclusion::Incomplete;
    });
    return errors.empty() && !incomplete ? kExitOk : kExitUnreadable;
}

} // namespace skonto
