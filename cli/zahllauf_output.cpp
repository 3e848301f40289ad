// The output of `skonto zahllauf`: the table for people, the CSV and
// workbook columns, and JSON.
#include <algorithm>
#include <functional>

#include "cli/text_util.h"
#include "cli/zahllauf_run.h"
#include "pay/wording.h"
#include "einvoice/messages.h"

namespace skonto
{

namespace
{

using einvoice::Date;
using einvoice::Decimal;
using pay::Decision;
using pay::PlannedInvoice;

// An absent date becomes an empty cell, whereas an absent amount becomes a dash (see Amount
// below).
std::string German(const std::optional<Date>& d)
{
    return d ? d->German() : "";
}

std::string Amount(const Decimal& d)
{
    return GermanAmount(d, true);
}

// Drops the sign by subtracting from zero: -50.00 becomes 50.00, and 50.00 stays.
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

// Only the field that belongs to the decision is read: exclusion for an excluded row, nowReason
// for one paid now. A later row has no reason and gives an empty code.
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
    // A detail that only repeats the word is left out, so the text never reads "X: X".
    return p.detail.empty() || p.detail == word ? word : word + ": " + p.detail;
}

// Tests the decision as well, because exclusion counts only on an excluded row.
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

// Decides in one place which figures a row may show, so that the text table and the sheet agree.
// An empty optional means "no figure", which is not the same as zero. A row excluded for a reason
// not singled out here still shows its planned discount and amount.
Figures FiguresOf(const PlannedInvoice& p)
{
    Figures f;
    // The invoice's own field only tells whether an amount was stated; the value shown is the
    // planned one.
    if (p.invoice.amountDue)
        f.amountDue = p.amountDue;
    if (Is(p, pay::Exclusion::CreditNote)) {
        f.deadlines = false;
        // Only a positive amount is negated, so a credit note of 80.00 shows as -80.00 and one
        // already stated as -80.00 keeps its sign.
        if (f.amountDue && *f.amountDue > Decimal{})
            f.amountDue = Decimal{} - *f.amountDue;
    } else if (Is(p, pay::Exclusion::AlreadyPaid) || Is(p, pay::Exclusion::Changed)) {
        // The deadlines stay on for these rows; only discount and transfer switch from the plan's
        // figures to those recorded as paid.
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

// A dash marks a missing amount, so that it can't be read as 0,00. The inner call picks the
// overload for a plain Decimal.
std::string Amount(const std::optional<Decimal>& d)
{
    return d ? Amount(*d) : "–";
}

// "2,00 % bis 30.03.2026", "fällig 19.04.2026" or "sofort".
std::string TermText(const PlannedInvoice& p)
{
    // A Skonto term wins over the due date. Its index points into the invoice's own list of terms,
    // so the two must stay together and in the same order.
    if (p.term)
        return GermanAmount(p.invoice.terms[p.term->index].percent, true) + " % bis " + p.term->deadline.German();
    if (p.dueDate)
        return "fällig " + p.dueDate->German();
    return "sofort";
}

// Builds the note from left to right: the reason, then the detail of a repeated payment, then the
// mark for a new IBAN, as in "Skonto, neue IBAN". A new NowReason needs its own case here, else
// the note has no leading word.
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
    // The length of `right` fixes the number of columns. Titles are stored as row 0, so they count
    // towards the widths like any other row.
    Table(std::vector<std::string> titles, std::vector<bool> right) : m_right(std::move(right))
    {
        m_rows.push_back(std::move(titles));
    }
    void Add(std::vector<std::string> row)
    {
        // Cleaned when added, not when written, so that the widths are measured on exactly the
        // text that is printed. A line break left in a cell would tear the row apart.
        for (std::string& c : row)
            c = OneLine(einvoice::ShownText(c));
        m_rows.push_back(std::move(row));
    }
    void Write(std::ostream& out) const
    {
        // Two passes, since no line can be padded before the widest cell of each column is known.
        // A row may have fewer cells than m_right, but never more, or the index would run past
        // `width`.
        std::vector<std::size_t> width(m_right.size());
        for (const auto& row : m_rows)
            for (std::size_t k = 0; k < row.size(); ++k)
                width[k] = std::max(width[k], DisplayWidth(row[k]));
        for (const auto& row : m_rows) {
            std::string line;
            for (std::size_t k = 0; k < row.size(); ++k) {
                // DisplayWidth counts code points, so "Ausführung" takes 10 places here although
                // it has 11 bytes; padding by size() would shift the columns after it.
                const std::string pad(width[k] - DisplayWidth(row[k]), ' ');
                line += k ? "  " : "";
                line += m_right[k] ? pad + row[k] : row[k] + pad;
            }
            // Removes the padding of the last cell and of empty cells before it. In a line of
            // blanks only, the search gives npos, and npos + 1 is 0, so the whole line is erased.
            line.erase(line.find_last_not_of(' ') + 1);
            out << line << '\n';
        }
    }

private:
    std::vector<bool> m_right;
    std::vector<std::vector<std::string>> m_rows;
};

// The eight cells must follow the order of the titles in NewTable. Without a term the Skonto cell
// is a dash, except in a row paid before, which shows the discount of its earlier payment. Rows
// without deadlines leave the transfer empty instead of showing a dash.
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

// The flags set the three money columns to the right. `last` titles the closing column, which
// holds a note, a reason or nothing, depending on the section.
Table NewTable(const char* last)
{
    return Table({"Lieferant", "Rechnung", "Frist", "Ausführung spätestens", "Betrag", "Skonto", "Überweisung", last},
                 {false, false, false, false, true, true, true, false});
}

// For fields where an empty string means "not known", so that a reader of the JSON sees null
// instead of "".
std::string JsonOrNull(const std::string& s)
{
    return s.empty() ? "null" : JsonString(s);
}

// The rows of the plan by where the table shows them.
struct Sections {
    // Pointers into the plan given to SectionsOf: they hold only while that vector lives and is
    // not resized.
    std::vector<const PlannedInvoice*> now, later, excluded, changed;
};

Sections SectionsOf(const std::vector<PlannedInvoice>& plan)
{
    Sections s;
    // Each row lands in exactly one list. The exclusion is looked at last, when the row can be
    // neither Now nor Later.
    for (const PlannedInvoice& p : plan)
        (p.decision == Decision::Now              ? s.now
         : p.decision == Decision::Later          ? s.later
         : p.exclusion == pay::Exclusion::Changed ? s.changed
                                                  : s.excluded)
            .push_back(&p);
    // Stable, so that rows of the same seller keep the order of the plan. The excluded and changed
    // rows are not sorted at all.
    std::stable_sort(s.now.begin(), s.now.end(), [](const PlannedInvoice* a, const PlannedInvoice* b) {
        return a->invoice.seller < b->invoice.seller;
    });
    std::stable_sort(s.later.begin(), s.later.end(), [](const PlannedInvoice* a, const PlannedInvoice* b) {
        return a->latestExecution < b->latestExecution;
    });
    return s;
}

// Now: by seller, each seller's open credit notes under its payments, so
// they can be set off by hand.
void WriteNow(std::ostream& out, const Sections& s)
{
    out << "\nJetzt überweisen\n";
    if (s.now.empty()) {
        out << "  keine\n";
        return;
    }
    Table t = NewTable("Hinweis");
    for (std::size_t i = 0; i < s.now.size(); ++i) {
        t.Add(Cells(*s.now[i], NowNote(*s.now[i])));
        // Waits for the last of neighbouring rows with the same sellerKey. With rows A, A, B, the
        // credit notes of A follow the second row and those of B the third.
        if (i + 1 < s.now.size() && s.now[i + 1]->sellerKey == s.now[i]->sellerKey)
            continue;
        // These credit notes are listed again under "Nicht überweisen", and there alone when their
        // seller has no payment in this run. Here the amount is shown without its sign, as a sum
        // to set off; there Cells shows it with the minus.
        for (const PlannedInvoice* c : s.excluded)
            if (c->exclusion == pay::Exclusion::CreditNote && c->sellerKey == s.now[i]->sellerKey)
                t.Add({"", "  Gutschrift " + c->invoice.number, "", "",
                       Amount(c->invoice.amountDue ? std::optional(Positive(c->amountDue)) : std::nullopt), "", "",
                       "offen, zum Verrechnen"});
    }
    t.Write(out);
}

// The caller supplies what differs between the sections: the title of the last column and the
// function that fills it for each row. An empty section still prints its title with "keine".
void WriteSection(std::ostream& out, const char* title, const std::vector<const PlannedInvoice*>& rows,
                  const char* last, const std::function<std::string(const PlannedInvoice&)>& note)
{
    out << '\n' << title << '\n';
    if (rows.empty()) {
        out << "  keine\n";
        return;
    }
    Table t = NewTable(last);
    for (const PlannedInvoice* p : rows)
        t.Add(Cells(*p, note(*p)));
    t.Write(out);
}

std::string Reason(const PlannedInvoice& p)
{
    return ExclusionText(p);
}

void WriteTotals(std::ostream& out, const Run& run)
{
    out << '\n';
    WriteLabelled(out, {{"Überweisungen", std::to_string(run.totals.transfers)},
                        {"Summe", Amount(run.totals.amount)},
                        {"Skonto gewonnen", Amount(run.totals.discount)}});
    // Three cases: a file was written; one was asked for but there was nothing to transfer; or
    // none was asked for, and then nothing is said. The sum comes from the saved file's record,
    // not from the totals above.
    if (run.sepa)
        out << "\nSEPA-Datei: " << einvoice::ShownText(run.sepa->file) << " (" << run.sepa->version << "), Summe "
            << Amount(run.sepa->sum) << " EUR\n";
    else if (run.sepaAsked)
        out << "\nSEPA-Datei: keine, es gibt nichts zu überweisen.\n";
}

// Leaves the object open: the caller goes on with ", " before its next field and must add the
// closing brace.
std::string JsonCommon(const PlannedInvoice& p)
{
    return "{\"file\": " + JsonString(p.file) + ", \"number\": " + JsonString(p.invoice.number) +
           ", \"seller\": " + JsonString(p.invoice.seller);
}

// `"name": [`, one object a line for each item `keep` takes, and `],`.
template <class Items, class Keep, class Write>
void WriteJsonLines(std::ostream& out, const char* name, const Items& items, const Keep& keep, const Write& write)
{
    out << '"' << name << "\": [";
    // Tracks the first item written, not the first one looked at, so that items skipped by `keep`
    // leave no stray comma. Without any item the result is "[]" on one line.
    bool first = true;
    for (const auto& item : items) {
        if (!keep(item))
            continue;
        out << (first ? "\n  " : ",\n  ");
        write(item);
        first = false;
    }
    // Ends with a comma in both cases, so another member must follow each list; in WriteRunJson
    // "totals" comes after the last one.
    out << (first ? "],\n" : "\n],\n");
}

void WriteJsonPayment(std::ostream& out, const Run& run, const PlannedInvoice& p)
{
    // The map's keys are addresses of the elements of run.plan, so `p` must be that element itself
    // and not a copy. at() throws for a row without a transfer, which is why this is called only
    // for rows decided Now.
    const pay::Transfer& t = *run.transferOf.at(&p);
    out << JsonCommon(p) << ", \"payee\": {\"name\": " << JsonString(p.payeeName)
        << ", \"iban\": " << JsonString(p.iban) << ", \"bic\": " << JsonOrNull(p.bic) << "}"
        << ", \"amount_due\": " << JsonAmount(p.amountDue) << ", \"discount\": " << JsonAmount(p.discount)
        << ", \"amount\": " << JsonAmount(p.amount) << ", \"reason\": " << JsonString(ReasonCode(p)) << ", \"term\": ";
    // Both branches write a value, since the name "term" is already out. The latest execution
    // given here is that of the term.
    if (p.term)
        out << "{\"percent\": " << JsonAmount(p.invoice.terms[p.term->index].percent)
            << ", \"deadline\": " << JsonDate(p.term->deadline)
            << ", \"latest_execution\": " << JsonDate(p.term->latestExecution) << "}";
    else
        out << "null";
    out << ", \"due_date\": " << JsonDate(p.dueDate) << ", \"end_to_end_id\": " << JsonString(t.endToEndId)
        << ", \"remittance\": " << JsonString(t.remittance) << ", \"new_iban\": " << (p.newIban ? "true" : "false")
        << "}";
}

} // namespace

void WriteRunText(std::ostream& out, const Run& run)
{
    out << "Zahllauf am " << run.execution.German() << ", nächster Lauf am " << run.nextRun.German() << "\n";
    for (const std::string& note : run.notes)
        out << "Hinweis: " << note << "\n";
    // The sections point into run.plan, which the const reference keeps unchanged while they are
    // written.
    const Sections s = SectionsOf(run.plan);
    WriteNow(out, s);
    WriteSection(out, "Später", s.later, "", [](const PlannedInvoice&) { return std::string(); });
    // Paid before, and the invoice asks for more now: the difference is paid
    // by hand, or the invoice let in again with --erneut.
    if (!s.changed.empty())
        WriteSection(out, "Geänderte Rechnungen", s.changed, "Grund", Reason);
    WriteSection(out, "Nicht überweisen", s.excluded, "Grund", Reason);
    if (!run.unreadable.empty()) {
        out << "\nNicht gelesen\n";
        for (const FileError& e : run.unreadable)
            out << "  " << OneLine(einvoice::ShownText(e.file)) << ": " << OneLine(einvoice::ShownText(e.message))
                << '\n';
    }
    WriteTotals(out, run);
}

// One table serves both the CSV file and the workbook. It keeps the rows in the order of the plan,
// without the text output's sections, so that the first column alone tells the decision. Cells
// carry typed values and no finished number texts; the CSV writer turns them into German text
// later.
pay::Sheet RunTable(const Run& run)
{
    using pay::SheetCell;
    pay::Sheet sheet;
    sheet.name = "Zahllauf";
    // The position in this list ties a title to its cell: a new column has to be added at the same
    // place in the row below, and the fixed index 6 further down must still meet "Datei".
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
        // Looked up by address, so the loop must run over references to run.plan. A row that is
        // not paid now has no entry, and its ID and remittance cells stay empty.
        const auto it = run.transferOf.find(&p);
        const pay::Transfer* t = it == run.transferOf.end() ? nullptr : it->second;
        const Figures f = FiguresOf(p);
        // Blanks the dates of credit notes and incomplete invoices even where the plan holds one,
        // as the text table does.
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
        // Turns empty texts into empty cells in one place, so that the list above need not test
        // each field.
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

// Writes the object piece by piece, so the commas depend on the order: each list brings its own
// trailing comma, and the closing part follows "sepa". Amounts are strings with two decimals,
// which spares the reader binary rounding; the number of transfers is a plain number.
void WriteRunJson(std::ostream& out, const Run& run)
{
    out << "{\"execution_date\": " << JsonDate(run.execution) << ", \"next_run\": " << JsonDate(run.nextRun)
        << ",\n\"notes\": [";
    for (std::size_t i = 0; i < run.notes.size(); ++i)
        out << (i ? ", " : "") << JsonString(run.notes[i]);
    out << "],\n";
    // Makes the filter for one decision. The inner lambda copies `d`, since the parameter is gone
    // by the time the filter runs.
    const auto decided = [](Decision d) { return [d](const PlannedInvoice& p) { return p.decision == d; }; };
    WriteJsonLines(out, "payments", run.plan, decided(Decision::Now),
                   [&](const PlannedInvoice& p) { WriteJsonPayment(out, run, p); });
    WriteJsonLines(out, "later", run.plan, decided(Decision::Later), [&](const PlannedInvoice& p) {
        out << JsonCommon(p) << ", \"latest_execution\": " << JsonDate(p.latestExecution)
            << ", \"discount\": " << JsonAmount(p.discount) << ", \"amount\": " << JsonAmount(p.amount) << "}";
    });
    // Changed invoices are in this list too and are told apart by their reason code. The amount
    // comes from FiguresOf, so a credit note is negative and an amount that was not stated is
    // null.
    WriteJsonLines(out, "excluded", run.plan, decided(Decision::Excluded), [&](const PlannedInvoice& p) {
        out << JsonCommon(p) << ", \"reason\": " << JsonString(ReasonCode(p))
            << ", \"detail\": " << JsonString(p.detail) << ", \"amount_due\": " << JsonAmount(FiguresOf(p).amountDue)
            << "}";
    });
    WriteJsonLines(
        out, "unreadable", run.unreadable, [](const FileError&) { return true; },
        [&](const FileError& e) {
            out << "{\"file\": " << JsonString(e.file) << ", \"message\": " << JsonString(e.message) << "}";
        });
    out << "\"totals\": {\"transfers\": " << run.totals.transfers << ", \"amount\": " << JsonAmount(run.totals.amount)
        << ", \"discount\": " << JsonAmount(run.totals.discount) << "},\n\"sepa\": ";
    // Null covers two cases, no file asked for and nothing to transfer; only the text output tells
    // them apart.
    if (run.sepa)
        out << "{\"file\": " << JsonString(run.sepa->file) << ", \"version\": " << JsonString(run.sepa->version)
            << ", \"message_id\": " << JsonString(run.sepa->messageId) << "}";
    else
        out << "null";
    out << "}\n";
}

} // namespace skonto
