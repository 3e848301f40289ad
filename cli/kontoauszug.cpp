// `skonto kontoauszug`: reads bank statements and records in the journal
// what they show (booked, returned, paid outside a run), printed as text,
// CSV or JSON.
#include <algorithm>
#include <cstdlib>
#include <iostream>
#include <ostream>

#include "cli/commands.h"
#include "cli/run_settings.h"
#include "cli/text_util.h"
#include "einvoice/iban.h"
#include "inbox/read_invoices.h"
#include "pay/plan.h"
#include "pay/statement_match.h"
#include "statement/statement.h"

namespace skonto
{

namespace
{

using einvoice::Date;
using einvoice::Decimal;
using pay::MatchResult;

// A statement file that gave nothing, with the reason. The outputs list these next to the matches,
// and a single one is enough to change the exit code.
struct Unreadable {
    std::string file, message;
};

// For amounts known to be in euros. Unmatched entries carry their own currency and are formatted
// without this function.
std::string Amount(const Decimal& d)
{
    return GermanAmount(d, true) + " EUR";
}

// Bank entries may lack a booking date; a dash keeps the line readable then.
std::string German(const std::optional<Date>& d)
{
    return d ? d->German() : "–";
}

// The first half of a "not booked" line; WriteText appends the number of transfers and their sum.
std::string NotBookedText(const MatchResult::NotBooked& n)
{
    return "Zahllauf vom " + n.execution.German() + " (" + n.file +
           ") noch nicht gebucht – ist die Datei bei der Bank?";
}

// One line for a returned payment. The reason shows as a dash when the bank gave none, and its
// wording follows in brackets only if there is some.
std::string ReturnText(const MatchResult::Returned& r)
{
    std::string text = r.date.German() + "  " + r.seller + ", Rechnung " + r.number + ": " + Amount(r.amount) +
                       " zurück, Grund " + (r.reason.empty() ? "–" : r.reason);
    if (!r.reasonText.empty())
        text += " (" + r.reasonText + ")";
    // The bank may send back a different sum than was paid. With 100,00 paid and 95,00 returned,
    // the line adds that 5,00 are missing.
    if (r.amount != r.paid)
        text += "; überwiesen waren " + Amount(r.paid) + ", es fehlen " + Amount(r.paid - r.amount);
    return text;
}

// Prints one section: the title with the number of rows, the rows indented, then a blank line. The
// line argument is a callable that turns a row into text.
template <class T, class F> void Block(std::ostream& out, const char* title, const std::vector<T>& rows, F line)
{
    // An empty section leaves no trace, not even its title, so the report shows only what
    // occurred.
    if (rows.empty())
        return;
    out << title << " (" << rows.size() << ")\n";
    // Names and remittance texts come from outside and may hold line breaks; OneLine keeps each
    // row on one line.
    for (const T& r : rows)
        out << "  " << OneLine(line(r)) << '\n';
    out << '\n';
}

// Problems with files come first, then one section per kind of result, and the counts at the end.
// WriteCsv and WriteJson go through the same result lists, so a new kind of result has to be added
// in all three.
void WriteText(std::ostream& out, const MatchResult& m, const std::vector<Unreadable>& unreadable, std::size_t recorded,
               bool onlyShow)
{
    for (const auto& u : unreadable)
        out << "Nicht gelesen: " << u.message << '\n';
    for (const auto& a : m.otherAccounts)
        out << a.file << ": Der Auszug gehört zum Konto " << a.account
            << "; im Journal gibt es keine Zahlungen von diesem Konto.\n";
    // The blank line is needed only if one of the two loops above printed something.
    if (!unreadable.empty() || !m.otherAccounts.empty())
        out << '\n';
    Block(out, "Gebucht", m.booked, [](const MatchResult::Booked& b) {
        std::string t = b.bookingDate.German() + "  " + b.seller + ", Rechnung " + b.number + ": " + Amount(b.amount);
        // Skonto is mentioned only where a discount was taken; inTime then decides between
        // "rechtzeitig" and "zu spät".
        if (b.discount)
            t += ", Skonto " + Amount(*b.discount) + (b.inTime ? " rechtzeitig" : " zu spät");
        return t;
    });
    Block(out, "Zurückgekommen", m.returned, ReturnText);
    Block(out, "Außerhalb eines Zahllaufs gezahlt", m.paidOutside, [](const MatchResult::PaidOutside& p) {
        return p.bookingDate.German() + "  " + p.seller + ", Rechnung " + p.number + ": " + Amount(p.amount) + " an " +
               pay::IbanInGroups(p.iban) + " (Buchung " + p.reference + ")";
    });
    Block(out, "Mögliche Zahlungen", m.possible, [](const MatchResult::Possible& p) {
        std::string t = German(p.bookingDate) + "  " + Amount(p.amount) + " an " + pay::IbanInGroups(p.iban) + ", „" +
                        p.text + "“: vielleicht";
        // A payment may fit several invoices. They are all listed, separated by commas, as the
        // match is only a guess the user has to settle.
        bool first = true;
        for (const auto& c : p.candidates) {
            t += (first ? " " : ", ") + c.seller + " " + c.number + " (" + c.file + ")";
            first = false;
        }
        return t;
    });
    Block(out, "Abweichend", m.different, [](const MatchResult::Different& d) {
        // Without an end-to-end id the difference concerns the run as a whole, so the line
        // compares the run's sum with the journal and has no IBAN to show.
        if (!d.endToEndId)
            return "Zahllauf " + d.run + ": gebucht " + Amount(d.amount) + ", im Journal " + Amount(d.expectedAmount);
        std::string t = *d.endToEndId + " (Zahllauf " + d.run + "): gebucht " + Amount(d.amount) + ", überwiesen " +
                        Amount(d.expectedAmount);
        // Both sides are normalised before comparing, so a different spelling of the same IBAN is
        // not reported. If the statement names no IBAN, there is nothing to compare.
        if (!d.iban.empty() && pay::NormalIban(d.iban) != pay::NormalIban(d.expectedIban))
            t += "; IBAN " + pay::IbanInGroups(d.iban) + ", überwiesen an " + pay::IbanInGroups(d.expectedIban);
        return t;
    });
    Block(out, "Nicht zugeordnet", m.unmatched, [](const MatchResult::Unmatched& u) {
        // Unmatched entries need not be in euros, so the entry's own currency is printed. The IBAN
        // and its two trailing spaces drop out together when there is none.
        return German(u.bookingDate) + "  " + GermanAmount(u.amount, true) + " " + u.currency + "  " + u.name + "  " +
               (u.iban.empty() ? std::string() : pay::IbanInGroups(u.iban) + "  ") + u.text;
    });
    Block(out, "Skonto zu spät", m.lateDiscount, [](const MatchResult::LateDiscount& l) {
        // The money arrived after the discount deadline, so the line names the sum the supplier
        // may still claim.
        return l.seller + ", Rechnung " + l.number + ": gutgeschrieben " + l.credited.German() + ", Frist " +
               l.deadline.German() + "; der Lieferant kann " + Amount(l.discount) + " nachfordern";
    });
    Block(out, "Noch nicht gebucht", m.notBooked, [](const MatchResult::NotBooked& n) {
        return NotBookedText(n) + " " + std::to_string(n.transfers) +
               (n.transfers == 1 ? " Überweisung" : " Überweisungen") + " über " + Amount(n.amount);
    });
    Block(out, "Vorgemerkt (nicht gebucht)", m.pending, [](const MatchResult::Pending& p) {
        return German(p.bookingDate) + "  " + Amount(p.amount) + "  " + p.name + "  " + p.text;
    });
    // The counts come last and are printed even if all sections above are empty. onlyShow is
    // handed on because a trial run records nothing that could be reported as done.
    WriteLabelled(out, pay::ImportCounts(m, recorded, onlyShow));
}

// Treats the content as text first and quotes it for CSV afterwards; the quoting has to be the
// outer step, since it must cover whatever TextCell returns.
std::string Cell(const std::string& s)
{
    return CsvCell(TextCell(s));
}

// One table for all kinds of result: the first column names the kind, and columns that do not
// apply stay empty. The number of recorded entries does not appear here.
void WriteCsv(std::ostream& out, const MatchResult& m, const std::vector<Unreadable>& unreadable)
{
    // The UTF-8 byte order mark lets spreadsheet programs recognise the encoding. It has to be a
    // literal of its own: the E of "Ergebnis" is a hex digit and would otherwise be read as part
    // of the last escape.
    out << "\xEF\xBB\xBF"
           "Ergebnis;Datei;Datum;Betrag;Name;IBAN;Lauf;Referenz;Rechnungsnummer;Text\r\n";
    // Writes the ten columns in the order of the header, so the two must be changed together. An
    // absent date or amount gives an empty cell.
    const auto row = [&](const std::string& result, const std::string& file, const std::optional<Date>& date,
                         const std::optional<Decimal>& amount, const std::string& name, const std::string& iban,
                         const std::string& run, const std::string& ref, const std::string& number,
                         const std::string& text) {
        // Date and amount skip Cell because they are formatted here and contain no semicolon or
        // quote; the other columns can hold outside text.
        out << Cell(result) << ';' << Cell(file) << ';' << (date ? date->German() : "") << ';'
            << (amount ? GermanAmount(*amount, false) : "") << ';' << Cell(name) << ';' << Cell(iban) << ';'
            << Cell(run) << ';' << Cell(ref) << ';' << Cell(number) << ';' << Cell(text) << "\r\n";
    };
    for (const auto& u : unreadable)
        row("nicht gelesen", u.file, {}, {}, "", "", "", "", "", u.message);
    for (const auto& a : m.otherAccounts)
        row("anderes Konto", a.file, {}, {}, "", a.account, "", "", "", "");
    // A late discount is marked in the result column itself, so such payments can be filtered. The
    // same payment may also have a row of its own among the late discounts below.
    for (const auto& b : m.booked)
        row(b.inTime ? "gebucht" : "gebucht, Skonto zu spät", b.file, b.bookingDate, b.amount, b.seller, "", b.run,
            b.endToEndId, b.number, "");
    for (const auto& r : m.returned)
        row("zurückgekommen", "", r.date, r.amount, r.seller, "", r.run, r.endToEndId, r.number,
            r.reason + (r.reasonText.empty() ? "" : " " + r.reasonText));
    for (const auto& p : m.paidOutside)
        row("außerhalb gezahlt", p.file, p.bookingDate, p.amount, p.seller, p.iban, "", p.reference, p.number, "");
    // One row per payment, not per candidate, so that the amount is not counted twice when the
    // column is summed. The candidate numbers share one cell.
    for (const auto& p : m.possible) {
        std::string numbers;
        for (const auto& c : p.candidates)
            numbers += (numbers.empty() ? "" : ", ") + c.number;
        row("mögliche Zahlung", "", p.bookingDate, p.amount, "", p.iban, "", "", numbers, p.text);
    }
    // The amount and IBAN columns show what the bank booked; what the journal expected goes into
    // the text.
    for (const auto& d : m.different)
        row("abweichend", "", {}, d.amount, "", d.iban, d.run, d.endToEndId.value_or(""), "",
            "erwartet " + GermanAmount(d.expectedAmount, false) +
                (d.expectedIban.empty() ? std::string() : " an " + d.expectedIban));
    // The table has no currency column, so a currency other than EUR is put in front of the text,
    // as in "USD Invoice 12".
    for (const auto& u : m.unmatched)
        row("nicht zugeordnet", "", u.bookingDate, u.amount, u.name, u.iban, "", "", "",
            u.currency == "EUR" ? u.text : u.currency + " " + u.text);
    // Here the date is the day of the credit and the amount is the discount at stake, not the sum
    // paid; the deadline is in the text.
    for (const auto& l : m.lateDiscount)
        row("Skonto zu spät", "", l.credited, l.discount, l.seller, "", "", "", l.number,
            "Frist " + l.deadline.German());
    // The date column holds the planned execution day, as there is no booking yet.
    for (const auto& n : m.notBooked)
        row("noch nicht gebucht", n.file, n.execution, n.amount, "", "", n.run, "", "",
            std::to_string(n.transfers) + " Überweisungen");
    for (const auto& p : m.pending)
        row("vorgemerkt", "", p.bookingDate, p.amount, p.name, "", "", "", "", p.text);
}

// For fields the bank or the journal may leave empty; null then says that nothing was given.
std::string OrNull(const std::string& s)
{
    return s.empty() ? "null" : JsonString(s);
}

// Writes one named array of the top-level object, with one item per line. The item argument
// returns the finished JSON text for a row.
template <class T, class F> void JsonList(std::ostream& out, const char* name, const std::vector<T>& rows, F item)
{
    out << "\"" << name << "\": [";
    bool first = true;
    for (const T& r : rows) {
        out << (first ? "\n  " : ",\n  ") << item(r);
        first = false;
    }
    // Ends with a comma in either case, so another member has to follow the last list; WriteJson
    // closes with "recorded" for that reason.
    out << (first ? "],\n" : "\n],\n");
}

// Unlike the other two outputs it also lists the statements that were read. Empty lists are
// written as [], so a reader finds the same keys each time.
void WriteJson(std::ostream& out, const std::vector<statement::Statement>& statements, const MatchResult& m,
               const std::vector<Unreadable>& unreadable, std::size_t recorded)
{
    out << "{";
    JsonList(out, "statements", statements, [](const statement::Statement& s) {
        return "{\"file\": " + JsonString(s.file) + ", \"account\": " + OrNull(s.account) +
               ", \"from\": " + JsonDate(s.from) + ", \"to\": " + JsonDate(s.to) +
               ", \"entries\": " + std::to_string(s.entries.size()) + ", \"format\": " + JsonString(s.format) + "}";
    });
    JsonList(out, "booked", m.booked, [](const MatchResult::Booked& b) {
        return "{\"run\": " + JsonString(b.run) + ", \"file\": " + JsonString(b.file) +
               ", \"end_to_end_id\": " + JsonString(b.endToEndId) + ", \"seller\": " + JsonString(b.seller) +
               ", \"number\": " + JsonString(b.number) + ", \"amount\": " + JsonAmount(b.amount) +
               ", \"booking_date\": " + JsonDate(b.bookingDate) + ", \"discount\": " + JsonAmount(b.discount) +
               ", \"in_time\": " + (b.inTime ? "true" : "false") + "}";
    });
    JsonList(out, "returned", m.returned, [](const MatchResult::Returned& r) {
        return "{\"run\": " + JsonString(r.run) + ", \"end_to_end_id\": " + JsonString(r.endToEndId) +
               ", \"seller\": " + JsonString(r.seller) + ", \"number\": " + JsonString(r.number) +
               ", \"amount\": " + JsonAmount(r.amount) + ", \"date\": " + JsonDate(r.date) +
               ", \"reason\": " + OrNull(r.reason) + ", \"reason_text\": " + OrNull(r.reasonText) + "}";
    });
    JsonList(out, "paid_outside", m.paidOutside, [](const MatchResult::PaidOutside& p) {
        return "{\"file\": " + JsonString(p.file) + ", \"seller\": " + JsonString(p.seller) +
               ", \"number\": " + JsonString(p.number) + ", \"amount\": " + JsonAmount(p.amount) +
               ", \"booking_date\": " + JsonDate(p.bookingDate) + ", \"iban\": " + JsonString(p.iban) + "}";
    });
    JsonList(out, "possible", m.possible, [](const MatchResult::Possible& p) {
        // The candidates form a nested array, built first because the object is returned as a
        // single string. An empty c means that no separator is needed yet.
        std::string c;
        for (const auto& k : p.candidates)
            c += std::string(c.empty() ? "" : ", ") + "{\"file\": " + JsonString(k.file) +
                 ", \"number\": " + JsonString(k.number) + ", \"seller\": " + JsonString(k.seller) + "}";
        return "{\"booking_date\": " + JsonDate(p.bookingDate) + ", \"amount\": " + JsonAmount(p.amount) +
               ", \"iban\": " + JsonString(p.iban) + ", \"text\": " + JsonString(p.text) + ", \"candidates\": [" + c +
               "]}";
    });
    JsonList(out, "different", m.different, [](const MatchResult::Different& d) {
        // A null end_to_end_id marks a difference of the whole run, not of a single transfer.
        return "{\"run\": " + JsonString(d.run) +
               ", \"end_to_end_id\": " + (d.endToEndId ? JsonString(*d.endToEndId) : std::string("null")) +
               ", \"expected_amount\": " + JsonAmount(d.expectedAmount) + ", \"amount\": " + JsonAmount(d.amount) +
               ", \"expected_iban\": " + OrNull(d.expectedIban) + ", \"iban\": " + OrNull(d.iban) + "}";
    });
    // As in the CSV, a foreign currency is placed in front of the text, because the object has no
    // currency field.
    JsonList(out, "unmatched", m.unmatched, [](const MatchResult::Unmatched& u) {
        return "{\"booking_date\": " + JsonDate(u.bookingDate) + ", \"amount\": " + JsonAmount(u.amount) +
               ", \"name\": " + JsonString(u.name) + ", \"iban\": " + OrNull(u.iban) +
               ", \"text\": " + JsonString(u.currency == "EUR" ? u.text : u.currency + " " + u.text) + "}";
    });
    JsonList(out, "late_discount", m.lateDiscount, [](const MatchResult::LateDiscount& l) {
        return "{\"seller\": " + JsonString(l.seller) + ", \"number\": " + JsonString(l.number) +
               ", \"discount\": " + JsonAmount(l.discount) + ", \"deadline\": " + JsonDate(l.deadline) +
               ", \"credited\": " + JsonDate(l.credited) + "}";
    });
    JsonList(out, "not_booked", m.notBooked, [](const MatchResult::NotBooked& n) {
        return "{\"run\": " + JsonString(n.run) + ", \"file\": " + JsonString(n.file) +
               ", \"execution_date\": " + JsonDate(n.execution) + ", \"transfers\": " + std::to_string(n.transfers) +
               ", \"amount\": " + JsonAmount(n.amount) + "}";
    });
    JsonList(out, "pending", m.pending, [](const MatchResult::Pending& p) {
        return "{\"booking_date\": " + JsonDate(p.bookingDate) + ", \"amount\": " + JsonAmount(p.amount) +
               ", \"name\": " + JsonString(p.name) + ", \"text\": " + JsonString(p.text) + "}";
    });
    JsonList(out, "other_accounts", m.otherAccounts, [](const MatchResult::OtherAccount& a) {
        return "{\"file\": " + JsonString(a.file) + ", \"account\": " + JsonString(a.account) + "}";
    });
    JsonList(out, "unreadable", unreadable, [](const Unreadable& u) {
        return "{\"file\": " + JsonString(u.file) + ", \"message\": " + JsonString(u.message) + "}";
    });
    // The only member after the lists, hence without a trailing comma.
    out << "\"recorded\": " << recorded << "}\n";
}

// Withdraws a payment recorded as made outside a run. Needs o.takeBack to be set, which
// RunKontoauszug checks. Success is reported on out, failures on standard error, and each status
// has its own exit code.
int TakeBack(const Options& o, std::ostream& out)
{
    pay::JournalPlace place;
    // FindRunJournal fills in place, which is used only after it succeeded.
    if (!FindRunJournal(o.journal, place))
        return kExitUnreadable;
    const pay::OutsideTakeBack taken = pay::TakeBackOutsidePayment(place, *o.takeBack, o.today.value_or(LocalToday()));
    switch (taken.status) {
    case pay::OutsideTakeBack::Done:
        out << taken.message << '\n';
        return kExitOk;
    // The journal knows no such payment, so the fault lies in the argument and counts as wrong
    // usage.
    case pay::OutsideTakeBack::Unknown:
        std::cerr << "skonto: " << taken.message << '\n';
        return kExitUsage;
    case pay::OutsideTakeBack::Busy:
        std::cerr << "skonto: " << taken.message << '\n';
        return kExitBusy;
    // Leaves the switch for the shared failure ending below, which also gives the function a
    // return value on every path.
    case pay::OutsideTakeBack::Failed:
        break;
    }
    std::cerr << "skonto: " << taken.message << '\n';
    return kExitUnreadable;
}

} // namespace

// Runs the command: collect the settings, read the statements and invoices, match them against the
// journal, then print the result in the chosen format. Nothing goes to out before the import has
// succeeded, so a failed import leaves no half-written report.
int RunKontoauszug(const Options& o, std::ostream& out)
{
    // Taking back a payment is a separate job; statement files given along with it are not read.
    if (o.takeBack)
        return TakeBack(o, out);
    pay::MatchSettings settings;
    // The command line wins over the stored setting. A code that StateFromCode does not know ends
    // up as State::None.
    const std::optional<pay::State> fromSettings =
        o.state ? pay::StateFromCode(*o.state) : pay::StateFromCode(PaymentSetting("BUNDESLAND"));
    settings.state = fromSettings.value_or(pay::State::None);
    settings.leadDays = o.leadDays;
    // The stored lead time counts only if none was given on the command line. The clamp keeps it
    // within 0 to 30 days: "45" becomes 30, and text without a leading number becomes 0, as atoi
    // returns 0 for it.
    if (!o.leadDaysGiven)
        if (const std::string lead = PaymentSetting("VORLAUF"); !lead.empty())
            settings.leadDays = std::clamp(std::atoi(lead.c_str()), 0, 30);
    settings.waitDays = o.waitDays;
    // A given date replaces the current day, which makes a run repeatable.
    settings.today = o.today.value_or(LocalToday());
    // The user's own account is added only if it passes the IBAN check; a missing or mistyped
    // setting leaves the list empty.
    if (const std::string own = einvoice::NormalizeIban(PaymentSetting("IBAN")); einvoice::IsValidIban(own))
        settings.accounts.push_back(own);

    // Every file is read whole before anything is matched: a file read in
    // part gives nothing.
    std::vector<statement::Statement> statements;
    std::vector<Unreadable> unreadable;
    for (const std::string& file : o.operands) {
        statement::ReadResult read = statement::ReadStatementFile(file);
        // A bad file is reported at once and remembered for the output, but the others are still
        // processed. The exit code reflects it at the end.
        if (!read) {
            std::cerr << "skonto: " << read.error->message << '\n';
            unreadable.push_back({file, read.error->message});
            continue;
        }
        // One file can contain several statements, so they are gathered in one flat list; each
        // keeps its file name for the output.
        for (statement::Statement& s : read.statements)
            statements.push_back(std::move(s));
    }
    std::vector<pay::OpenInvoice> invoices;
    std::vector<FileError> invoiceErrors;
    // Invoices are optional and come only from the given folders. Files that fail to read do not
    // stop the import, but they do affect the exit code.
    if (!o.invoiceFolders.empty())
        invoiceErrors =
            ReadInvoices(o.invoiceFolders, o.recursive, [&](const std::string& file, const einvoice::Invoice& inv) {
                invoices.push_back({file, inv});
                return true;
            });

    pay::JournalPlace place;
    if (!FindRunJournal(o.journal, place))
        return kExitUnreadable;
    // Matching and recording happen in this one call, before any output. onlyShow has to be passed
    // on, since it decides whether the journal is changed.
    pay::ImportOutcome imported = pay::ImportStatements(place, statements, invoices, settings, o.onlyShow);
    if (imported.status != pay::ImportOutcome::Done) {
        std::cerr << "skonto: " << imported.message << '\n';
        // Busy has its own exit code, so a script can tell a journal in use, where trying again
        // may help, from other failures.
        return imported.status == pay::ImportOutcome::Busy ? kExitBusy : kExitUnreadable;
    }
    // Refers into imported, which therefore has to live until the output is written.
    const MatchResult& m = imported.result;
    switch (o.format) {
    case Format::Json:
        WriteJson(out, statements, m, unreadable, imported.recorded);
        break;
    case Format::Csv:
        WriteCsv(out, m, unreadable);
        break;
    // Any format other than JSON and CSV is printed as text.
    default:
        WriteText(out, m, unreadable, imported.recorded, o.onlyShow);
        break;
    }
    // A complete report can still end in kExitUnreadable: one unread statement, one unread invoice
    // or one differing booking is enough. What was matched has been handled by then, so this code
    // does not mean that nothing was recorded.
    return unreadable.empty() && invoiceErrors.empty() && m.different.empty() ? kExitOk : kExitUnreadable;
}

} // namespace skonto
