// `skonto zahllauf`: one payment run over the invoices named, printed as a
// table, CSV or JSON, and with --sepa the transfer file and its journal rows.
#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <ctime>
#include <iostream>
#include <map>
#include <ostream>
#include <stdexcept>

#include "cli/commands.h"
#include "inbox/data_folder.h"
#include "inbox/file_name.h"
#include "cli/numbers.h"
#include "einvoice/messages.h"
#include "cli/run_settings.h"
#include "inbox/read_invoices.h"
#include "cli/text_util.h"
#include "einvoice/iban.h"
#include "pay/journal_file.h"
#include "pay/plan.h"
#include "pay/save_run.h"
#include "pay/sepa.h"
#include "pay/workbook.h"
#include "pay/wording.h"
#include "platform/clock.h"
#include "platform/profile.h"

namespace skonto
{

namespace
{

using einvoice::Date;
using einvoice::Decimal;
using pay::Decision;
using pay::PlannedInvoice;

struct SepaWritten {
    std::string file;
    std::string version;
    std::string messageId;
    Decimal sum;
};

// One run: its plan, the transfers of the invoices paid now (and which
// invoice each belongs to), the totals and the file written, if any.
struct Run {
    Date execution, nextRun;
    std::vector<PlannedInvoice> plan;
    std::vector<pay::Transfer> transfers;
    std::map<const PlannedInvoice*, const pay::Transfer*> transferOf;
    pay::RunTotals totals;
    std::optional<SepaWritten> sepa;
    bool sepaAsked = false;
    std::vector<std::string> notes;    // German, one sentence each
    std::vector<FileError> unreadable; // files (or lines) that could not be read
};

std::string German(const std::optional<Date>& d)
{
    return d ? d->German() : "";
}

std::string Amount(const Decimal& d)
{
    return GermanAmount(d, true);
}

Decimal Positive(const Decimal& d)
{
    return d < Decimal{} ? Decimal{} - d : d;
}

const char* DecisionWord(Decision d)
{
    switch (d) {
    case Decision::Now:
        return "jetzt";
    case Decision::Later:
        return "später";
    case Decision::Excluded:
        break;
    }
    return "nicht überweisen";
}

std::string ReasonCode(const PlannedInvoice& p)
{
    if (p.decision == Decision::Excluded)
        return pay::ExclusionCode(p.exclusion);
    if (p.decision == Decision::Now)
        return pay::NowReasonCode(p.nowReason);
    return "";
}

// "IBAN fehlt: keine IBAN des Zahlungsempfängers": the reason's word, then
// what it is about.
std::string ExclusionText(const PlannedInvoice& p)
{
    const std::string word = pay::ReasonWord(pay::ExclusionCode(p.exclusion));
    return p.detail.empty() || p.detail == word ? word : word + ": " + p.detail;
}

bool Is(const PlannedInvoice& p, pay::Exclusion e)
{
    return p.decision == Decision::Excluded && p.exclusion == e;
}

// What a row's figures are, none where there is none: no amount stated; a
// credit note has no deadline and no transfer, its amount carries a minus
// sign; an incomplete row is not planned: no deadline, Skonto or transfer;
// a paid row shows what its run paid.
struct Figures {
    bool deadlines = true; // Frist, Skontofrist, Fällig am, Ausführung spätestens
    std::optional<Decimal> amountDue, discount, transfer;
};

Figures FiguresOf(const PlannedInvoice& p)
{
    Figures f;
    if (p.invoice.amountDue)
        f.amountDue = p.amountDue;
    if (Is(p, pay::Exclusion::CreditNote)) {
        f.deadlines = false;
        if (f.amountDue && *f.amountDue > Decimal{})
            f.amountDue = Decimal{} - *f.amountDue;
    } else if (Is(p, pay::Exclusion::AlreadyPaid) || Is(p, pay::Exclusion::Changed)) {
        f.discount = p.paidDiscount;
        f.transfer = p.paidAmount;
    } else if (Is(p, pay::Exclusion::Incomplete)) {
        f.deadlines = false; // not planned
    } else {
        f.discount = p.discount;
        f.transfer = p.amount;
    }
    return f;
}

std::string Amount(const std::optional<Decimal>& d)
{
    return d ? Amount(*d) : "–";
}

// "2,00 % bis 30.03.2026", "fällig 19.04.2026" or "sofort".
std::string TermText(const PlannedInvoice& p)
{
    if (p.term)
        return GermanAmount(p.invoice.terms[p.term->index].percent, true) + " % bis " + p.term->deadline.German();
    if (p.dueDate)
        return "fällig " + p.dueDate->German();
    return "sofort";
}

std::string NowNote(const PlannedInvoice& p)
{
    std::string note;
    switch (p.nowReason) {
    case pay::NowReason::Skonto:
        note = "Skonto";
        break;
    case pay::NowReason::Due:
        note = "fällig";
        break;
    case pay::NowReason::Overdue:
        note = "überfällig";
        break;
    case pay::NowReason::Immediate:
        note = "sofort fällig";
        break;
    }
    if (p.paidAgain)
        note += ", " + p.detail;
    return p.newIban ? note + ", neue IBAN" : note;
}

// A plain table: columns padded to their widest cell, numbers to the right.
class Table
{
public:
    Table(std::vector<std::string> titles, std::vector<bool> right) : m_right(std::move(right))
    {
        m_rows.push_back(std::move(titles));
    }
    void Add(std::vector<std::string> row)
    {
        for (std::string& c : row)
            c = OneLine(einvoice::ShownText(c));
        m_rows.push_back(std::move(row));
    }
    void Write(std::ostream& out) const
    {
        std::vector<std::size_t> width(m_right.size());
        for (const auto& row : m_rows)
            for (std::size_t k = 0; k < row.size(); ++k)
                width[k] = std::max(width[k], DisplayWidth(row[k]));
        for (const auto& row : m_rows) {
            std::string line;
            for (std::size_t k = 0; k < row.size(); ++k) {
                const std::string pad(width[k] - DisplayWidth(row[k]), ' ');
                line += k ? "  " : "";
                line += m_right[k] ? pad + row[k] : row[k] + pad;
            }
            line.erase(line.find_last_not_of(' ') + 1);
            out << line << '\n';
        }
    }

private:
    std::vector<bool> m_right;
    std::vector<std::vector<std::string>> m_rows;
};

std::vector<std::string> Cells(const PlannedInvoice& p, const std::string& note)
{
    const Figures f = FiguresOf(p);
    const bool paid = Is(p, pay::Exclusion::AlreadyPaid) || Is(p, pay::Exclusion::Changed);
    return {p.invoice.seller,
            p.invoice.number,
            f.deadlines ? TermText(p) : "",
            f.deadlines ? German(p.latestExecution) : "",
            Amount(f.amountDue),
            p.term || paid ? Amount(f.discount) : "–",
            f.deadlines ? Amount(f.transfer) : "",
            note};
}

Table NewTable(const char* last)
{
    return Table({"Lieferant", "Rechnung", "Frist", "Ausführung spätestens", "Betrag", "Skonto", "Überweisung", last},
                 {false, false, false, false, true, true, true, false});
}

void WriteText(std::ostream& out, const Run& run)
{
    out << "Zahllauf am " << run.execution.German() << ", nächster Lauf am " << run.nextRun.German() << "\n";
    for (const std::string& note : run.notes)
        out << "Hinweis: " << note << "\n";

    // Now: by seller, each seller's open credit notes under its payments, so
    // they can be set off by hand.
    std::vector<const PlannedInvoice*> now, later, excluded, changed;
    for (const PlannedInvoice& p : run.plan)
        (p.decision == Decision::Now              ? now
         : p.decision == Decision::Later          ? later
         : p.exclusion == pay::Exclusion::Changed ? changed
                                                  : excluded)
            .push_back(&p);
    std::stable_sort(now.begin(), now.end(), [](const PlannedInvoice* a, const PlannedInvoice* b) {
        return a->invoice.seller < b->invoice.seller;
    });
    std::stable_sort(later.begin(), later.end(), [](const PlannedInvoice* a, const PlannedInvoice* b) {
        return a->latestExecution < b->latestExecution;
    });

    out << "\nJetzt überweisen\n";
    if (now.empty()) {
        out << "  keine\n";
    } else {
        Table t = NewTable("Hinweis");
        for (std::size_t i = 0; i < now.size(); ++i) {
            t.Add(Cells(*now[i], NowNote(*now[i])));
            if (i + 1 < now.size() && now[i + 1]->sellerKey == now[i]->sellerKey)
                continue;
            for (const PlannedInvoice* c : excluded)
                if (c->exclusion == pay::Exclusion::CreditNote && c->sellerKey == now[i]->sellerKey)
                    t.Add({"", "  Gutschrift " + c->invoice.number, "", "",
                           Amount(c->invoice.amountDue ? std::optional(Positive(c->amountDue)) : std::nullopt), "", "",
                           "offen, zum Verrechnen"});
        }
        t.Write(out);
    }

    out << "\nSpäter\n";
    if (later.empty()) {
        out << "  keine\n";
    } else {
        Table t = NewTable("");
        for (const PlannedInvoice* p : later)
            t.Add(Cells(*p, ""));
        t.Write(out);
    }

    if (!changed.empty()) {
        // Paid before, and the invoice asks for more now: the difference is
        // paid by hand, or the invoice let in again with --erneut.
        out << "\nGeänderte Rechnungen\n";
        Table t = NewTable("Grund");
        for (const PlannedInvoice* p : changed)
            t.Add(Cells(*p, ExclusionText(*p)));
        t.Write(out);
    }

    out << "\nNicht überweisen\n";
    if (excluded.empty()) {
        out << "  keine\n";
    } else {
        Table t = NewTable("Grund");
        for (const PlannedInvoice* p : excluded)
            t.Add(Cells(*p, ExclusionText(*p)));
        t.Write(out);
    }

    if (!run.unreadable.empty()) {
        out << "\nNicht gelesen\n";
        for (const FileError& e : run.unreadable)
            out << "  " << OneLine(einvoice::ShownText(e.file)) << ": " << OneLine(einvoice::ShownText(e.message))
                << '\n';
    }

    out << '\n';
    WriteLabelled(out, {{"Überweisungen", std::to_string(run.totals.transfers)},
                        {"Summe", Amount(run.totals.amount)},
                        {"Skonto gewonnen", Amount(run.totals.discount)}});
    if (run.sepa)
        out << "\nSEPA-Datei: " << einvoice::ShownText(run.sepa->file) << " (" << run.sepa->version << "), Summe "
            << Amount(run.sepa->sum) << " EUR\n";
    else if (run.sepaAsked)
        out << "\nSEPA-Datei: keine, es gibt nichts zu überweisen.\n";
}

// The columns of the CSV and of the workbook, one typed cell each.
pay::Sheet RunTable(const Run& run)
{
    using pay::SheetCell;
    pay::Sheet sheet;
    sheet.name = "Zahllauf";
    sheet.header = {"Entscheidung",
                    "Grund",
                    "Code",
                    "Lieferant",
                    "USt-IdNr",
                    "Rechnung",
                    "Datei",
                    "Skonto %",
                    "Skontofrist",
                    "Fällig am",
                    "Ausführung spätestens",
                    "Betrag",
                    "Skonto",
                    "Überweisung",
                    "Empfänger",
                    "IBAN",
                    "BIC",
                    "Ende-zu-Ende-ID",
                    "Verwendungszweck",
                    "Neue IBAN",
                    "Hinweis"};
    for (const PlannedInvoice& p : run.plan) {
        const auto it = run.transferOf.find(&p);
        const pay::Transfer* t = it == run.transferOf.end() ? nullptr : it->second;
        const Figures f = FiguresOf(p);
        const auto date = [&](const std::optional<Date>& d) { return SheetCell::Date(f.deadlines ? d : std::nullopt); };
        std::vector<SheetCell> cells{SheetCell::Text(DecisionWord(p.decision)),
                                     SheetCell::Text(pay::ReasonWord(ReasonCode(p))),
                                     SheetCell::Text(ReasonCode(p)),
                                     SheetCell::Text(p.invoice.seller),
                                     SheetCell::Text(p.invoice.sellerVatId),
                                     SheetCell::Text(p.invoice.number),
                                     SheetCell::Text(p.file),
                                     SheetCell::Percent(p.term && f.deadlines
                                                            ? std::optional(p.invoice.terms[p.term->index].percent)
                                                            : std::nullopt),
                                     date(p.term ? std::optional(p.term->deadline) : std::nullopt),
                                     date(p.dueDate),
                                     date(p.latestExecution),
                                     SheetCell::Amount(f.amountDue),
                                     SheetCell::Amount(f.discount),
                                     SheetCell::Amount(f.deadlines ? f.transfer : std::nullopt),
                                     SheetCell::Text(p.payeeName),
                                     SheetCell::Text(p.iban),
                                     SheetCell::Text(p.bic),
                                     SheetCell::Text(t ? t->endToEndId : ""),
                                     SheetCell::Text(t ? t->remittance : ""),
                                     SheetCell::Text(p.decision == Decision::Now ? (p.newIban ? "ja" : "nein") : ""),
                                     SheetCell::Text(p.decision == Decision::Excluded ? p.detail : "")};
        for (SheetCell& c : cells)
            if (c.kind == SheetCell::Kind::Text && c.text.empty())
                c = SheetCell::Empty();
        sheet.rows.push_back(std::move(cells));
    }
    // What the run could not read, and what it says of its dates: rows of
    // their own, the text under "Hinweis".
    const std::size_t columns = sheet.header.size();
    for (const FileError& e : run.unreadable) {
        std::vector<SheetCell> cells(columns);
        cells[0] = SheetCell::Text("nicht gelesen");
        cells[6] = SheetCell::Text(e.file);
        cells[columns - 1] = SheetCell::Text(e.message);
        sheet.rows.push_back(std::move(cells));
    }
    for (const std::string& note : run.notes) {
        std::vector<SheetCell> cells(columns);
        cells[0] = SheetCell::Text("hinweis");
        cells[columns - 1] = SheetCell::Text(note);
        sheet.rows.push_back(std::move(cells));
    }
    return sheet;
}

void WriteCsv(std::ostream& out, const Run& run)
{
    WriteCsvSheet(out, RunTable(run));
}

std::string JsonOrNull(const std::string& s)
{
    return s.empty() ? "null" : JsonString(s);
}

void WriteJson(std::ostream& out, const Run& run)
{
    const auto common = [&](const PlannedInvoice& p) {
        return "{\"file\": " + JsonString(p.file) + ", \"number\": " + JsonString(p.invoice.number) +
               ", \"seller\": " + JsonString(p.invoice.seller);
    };
    out << "{\"execution_date\": " << JsonDate(run.execution) << ", \"next_run\": " << JsonDate(run.nextRun)
        << ",\n\"notes\": [";
    bool first = true;
    for (const std::string& note : run.notes) {
        out << (first ? "" : ", ") << JsonString(note);
        first = false;
    }
    out << "],\n\"payments\": [";
    first = true;
    for (const PlannedInvoice& p : run.plan) {
        if (p.decision != Decision::Now)
            continue;
        const pay::Transfer& t = *run.transferOf.at(&p);
        out << (first ? "\n  " : ",\n  ") << common(p) << ", \"payee\": {\"name\": " << JsonString(p.payeeName)
            << ", \"iban\": " << JsonString(p.iban) << ", \"bic\": " << JsonOrNull(p.bic) << "}"
            << ", \"amount_due\": " << JsonAmount(p.amountDue) << ", \"discount\": " << JsonAmount(p.discount)
            << ", \"amount\": " << JsonAmount(p.amount) << ", \"reason\": " << JsonString(ReasonCode(p))
            << ", \"term\": ";
        if (p.term)
            out << "{\"percent\": " << JsonAmount(p.invoice.terms[p.term->index].percent)
                << ", \"deadline\": " << JsonDate(p.term->deadline)
                << ", \"latest_execution\": " << JsonDate(p.term->latestExecution) << "}";
        else
            out << "null";
        out << ", \"due_date\": " << JsonDate(p.dueDate) << ", \"end_to_end_id\": " << JsonString(t.endToEndId)
            << ", \"remittance\": " << JsonString(t.remittance) << ", \"new_iban\": " << (p.newIban ? "true" : "false")
            << "}";
        first = false;
    }
    out << (first ? "],\n" : "\n],\n") << "\"later\": [";
    first = true;
    for (const PlannedInvoice& p : run.plan) {
        if (p.decision != Decision::Later)
            continue;
        out << (first ? "\n  " : ",\n  ") << common(p) << ", \"latest_execution\": " << JsonDate(p.latestExecution)
            << ", \"discount\": " << JsonAmount(p.discount) << ", \"amount\": " << JsonAmount(p.amount) << "}";
        first = false;
    }
    out << (first ? "],\n" : "\n],\n") << "\"excluded\": [";
    first = true;
    for (const PlannedInvoice& p : run.plan) {
        if (p.decision != Decision::Excluded)
            continue;
        const Figures f = FiguresOf(p);
        out << (first ? "\n  " : ",\n  ") << common(p) << ", \"reason\": " << JsonString(ReasonCode(p))
            << ", \"detail\": " << JsonString(p.detail) << ", \"amount_due\": " << JsonAmount(f.amountDue) << "}";
        first = false;
    }
    out << (first ? "],\n" : "\n],\n") << "\"unreadable\": [";
    first = true;
    for (const FileError& e : run.unreadable) {
        out << (first ? "\n  " : ",\n  ") << "{\"file\": " << JsonString(e.file)
            << ", \"message\": " << JsonString(e.message) << "}";
        first = false;
    }
    out << (first ? "],\n" : "\n],\n") << "\"totals\": {\"transfers\": " << run.totals.transfers
        << ", \"amount\": " << JsonAmount(run.totals.amount) << ", \"discount\": " << JsonAmount(run.totals.discount)
        << "},\n\"sepa\": ";
    if (run.sepa)
        out << "{\"file\": " << JsonString(run.sepa->file) << ", \"version\": " << JsonString(run.sepa->version)
            << ", \"message_id\": " << JsonString(run.sepa->messageId) << "}";
    else
        out << "null";
    out << "}\n";
}

std::string ExistsMessage(const std::string& file)
{
    return "Die Datei '" + file + "' gibt es schon; eine SEPA-Datei wird nie überschrieben.";
}

// A setting of the payment run from the program's settings file, section
// [ZAHLLAUF]; empty when it is not set.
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

} // namespace

namespace
{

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
    for (char& c : payer.bic)
        c = char(std::toupper(static_cast<unsigned char>(c)));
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

} // namespace

int RunZahllauf(const Options& o, std::ostream& out)
{
    if (o.takeBack)
        return TakeBack(o, out);
    std::optional<pay::State> fromSettings;
    if (!o.state)
        fromSettings = pay::StateFromCode(PaymentSetting("BUNDESLAND"));
    const pay::State state = o.state ? *pay::StateFromCode(*o.state) : fromSettings.value_or(pay::State::None);
    const Date today = o.today.value_or(LocalToday());
    pay::RunSettings settings;
    std::vector<std::string> notes;
    if (o.execution && *o.execution < today && o.sepaFile) {
        std::cerr << "skonto: Das Ausführungsdatum " << o.execution->German() << " liegt in der Vergangenheit.\n";
        return kExitUsage;
    }
    // Banks execute on bank days only: another day moves to the next one.
    settings.execution = pay::NextBankDay(o.execution.value_or(today), state);
    if (o.execution && settings.execution != *o.execution)
        notes.push_back(pay::MovedExecutionNote(*o.execution, settings.execution));
    settings.nextRun = o.nextRun.value_or(settings.execution.PlusDays(7));
    if (settings.nextRun <= settings.execution) {
        std::cerr << "skonto: Der nächste Lauf muss nach dem Ausführungstag liegen.\n";
        return kExitUsage;
    }
    const pay::PostalAddress address = PayerAddress(o);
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

    std::optional<pay::Payer> payer;
    if (o.sepaFile) {
        std::string error;
        payer = PayerOf(o, error);
        if (!payer) {
            std::cerr << "skonto: " << error << '\n';
            return kExitUsage;
        }
    }
    // The file is checked before the work and again when it is written.
    std::error_code ec;
    if (o.sepaFile && std::filesystem::exists(std::filesystem::symlink_status(PathFromName(*o.sepaFile), ec))) {
        std::cerr << "skonto: " << ExistsMessage(*o.sepaFile) << '\n';
        return kExitUsage;
    }
    pay::JournalPlace place;
    if (!FindRunJournal(o.journal, place))
        return kExitUnreadable;
    // A plan that is only shown reads the journal without its lock; a run
    // that saves reads it again under the lock.
    pay::Journal journal;
    if (std::string error; !pay::ReadJournal(place, journal, error)) {
        std::cerr << "skonto: " << error << '\n';
        return kExitUnreadable;
    }

    std::vector<std::pair<std::string, einvoice::Invoice>> invoices;
    const std::vector<FileError> errors =
        ReadInvoices(o.operands, o.recursive, [&](const std::string& file, const einvoice::Invoice& invoice) {
            invoices.emplace_back(file, invoice);
            return true;
        });

    Run run;
    run.execution = settings.execution;
    run.nextRun = settings.nextRun;
    run.sepaAsked = o.sepaFile.has_value();
    if (o.sepaFile) {
        pay::SaveRequest request;
        request.file = *o.sepaFile;
        request.version = o.pain03 ? pay::PainVersion::V03 : pay::PainVersion::V09;
        request.payer = *payer;
        request.payer.address = address;
        request.execution = run.execution;
        request.today = today;
        request.createdAt = pay::CreationTime(platform::LocalTime(std::time(nullptr)));
        request.journal = place;
        pay::SaveOutcome saved = pay::SaveRun(request, [&](const pay::Journal& locked, std::string&) {
            return pay::PlanRun(std::move(invoices), settings, locked);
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
    } else {
        run.plan = pay::PlanRun(std::move(invoices), settings, journal);
    }
    run.notes = std::move(notes);
    run.unreadable = errors;
    run.totals = pay::TotalsOf(run.plan);
    if (!run.totals.InRange()) {
        std::cerr << "skonto: Die Summe der Überweisungen liegt außerhalb des Bereichs, in dem gerechnet wird.\n";
        return kExitUnreadable;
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

    switch (o.format) {
    case Format::Json:
        WriteJson(out, run);
        break;
    case Format::Csv:
        WriteCsv(out, run);
        break;
    case Format::Xlsx: {
        const pay::Sheet sheet = RunTable(run);
        if (const auto failed = pay::WriteWorkbook(*o.output, sheet)) {
            std::cerr << "skonto: " << *failed << '\n';
            return kExitUnreadable;
        }
        out << "Arbeitsmappe '" << *o.output << "' geschrieben: " << sheet.rows.size()
            << (sheet.rows.size() == 1 ? " Zeile" : " Zeilen") << ".\n";
        break;
    }
    default:
        WriteText(out, run);
        break;
    }
    // An incomplete invoice is listed, but the run says that not all is well.
    const bool incomplete = std::any_of(run.plan.begin(), run.plan.end(), [](const PlannedInvoice& p) {
        return p.decision == Decision::Excluded && p.exclusion == pay::Exclusion::Incomplete;
    });
    return errors.empty() && !incomplete ? kExitOk : kExitUnreadable;
}

} // namespace skonto
