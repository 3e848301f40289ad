/*
 * Books payments, turns their lines into the bytes of a batch, writes them and reports the outcome
 * as text or JSON. One Export passes through it all: BookPayments fills the lists and totals,
 * AllLines and BatchBytes read them, and WriteBatch sets `file`. The summaries read `file` too, so
 * they belong after the write. The line count in the totals also sizes the buffers, so it has to
 * match the lists.
 */
#include "books/export.h"

#include <map>
#include <ostream>

#include "books/datev_text.h"
#include "pay/sepa_text.h"
#include "platform/safe_file.h"
#include "platform/textcodec.h"

namespace books
{

namespace
{

using einvoice::Decimal;

// A string, so a JSON reader can't turn 1166.20 into a binary fraction; a decimal number has
// nothing to escape.
std::string JsonAmount(const Decimal& d)
{
    return "\"" + d.ToString(2) + "\"";
}

// A text of the batch (Windows-1252) back as UTF-8 for the screen.
std::string Shown(const std::string& windows1252)
{
    return Windows1252ToUtf8(windows1252);
}

} // namespace

Export BookPayments(const std::vector<Payment>& payments, const einvoice::Date& from, const einvoice::Date& to,
                    const Creditors& creditors, const Settings& s)
{
    Export e;
    e.from = from;
    e.to = to;
    for (const Payment& p : payments) {
        // The account found for this seller goes before the one in the settings.
        std::optional<std::string> creditor = creditors.Find(p.vatId, p.seller);
        if (!creditor)
            creditor = s.creditor;
        // The header's period must hold every Belegdatum, or DATEV refuses the batch.
        Booking b = p.booked < from || to < p.booked
                        ? Booking{{}, "Buchungsdatum " + p.booked.German() + " außerhalb des Zeitraums"}
                        : BookPayment(p, creditor, s);
        // A reason outweighs lines: a payment that has one is listed whole as not exported and
        // adds nothing to the totals.
        if (!b.reason.empty()) {
            e.notExported.push_back({p, std::move(b.reason)});
            continue;
        }
        if (b.lines.empty())
            continue;
        e.totals.payments += 1;
        // Counted before the push below, which moves the lines out of `b`.
        e.totals.lines += b.lines.size();
        e.totals.amount = e.totals.amount + p.transferred;
        e.totals.discount = e.totals.discount + p.discount;
        e.exported.push_back({p, std::move(b.lines)});
    }
    // Rounds the sums and not the single payments, so fractions of a cent add up first.
    e.totals.amount = e.totals.amount.Rounded(2);
    e.totals.discount = e.totals.discount.Rounded(2);
    return e;
}

// Copies the lines, so `e` stays as it is for the summaries.
std::vector<Line> AllLines(const Export& e)
{
    std::vector<Line> lines;
    lines.reserve(e.totals.lines);
    for (const ExportedPayment& p : e.exported)
        lines.insert(lines.end(), p.lines.begin(), p.lines.end());
    return lines;
}

// Gives the same bytes as BatchFile over AllLines(e), without copying the lines first; a change to
// how one joins head and lines has to reach the other.
std::string BatchBytes(const Export& e, const Settings& s, const CreationTime& created)
{
    std::string bytes = BatchHead(e.from, e.to, s, created);
    // 200 bytes a line is an estimate that spares regrowth, not a limit: 50 lines reserve 10,000
    // bytes past the head.
    bytes.reserve(bytes.size() + e.totals.lines * 200);
    for (const ExportedPayment& p : e.exported)
        for (const Line& l : p.lines)
            AppendBookingLine(bytes, l);
    return bytes;
}

WriteStatus WriteBatch(Export& e, const std::string& path, const Settings& s, const CreationTime& created)
{
    switch (platform::SafeWrite(path, BatchBytes(e, s, created), false)) {
    case platform::SafeWriteResult::Ok:
        // Set on success only, since WriteTextSummary takes `file` as the sign of a written batch.
        e.file = path;
        return WriteStatus::Written;
    case platform::SafeWriteResult::Exists:
        return WriteStatus::Exists;
    case platform::SafeWriteResult::Failed:
        break;
    }
    return WriteStatus::Failed;
}

std::string NothingMessage(const einvoice::Date& from, const einvoice::Date& to)
{
    return "Keine Zahlungen vom " + from.German() + " bis " + to.German() + " zu exportieren.";
}

void WriteTextSummary(std::ostream& out, const Export& e)
{
    if (e.file) {
        out << "DATEV-Buchungsstapel: " << *e.file << "\n";
        out << "Zeitraum " << e.from.German() << " bis " << e.to.German() << ": " << e.totals.payments
            << (e.totals.payments == 1 ? " Zahlung, " : " Zahlungen, ") << e.totals.lines
            << (e.totals.lines == 1 ? " Buchungszeile" : " Buchungszeilen") << "\n";
        out << "Überweisungen " << pay::GermanAmount(e.totals.amount) << " EUR, Skonto "
            << pay::GermanAmount(e.totals.discount) << " EUR\n";
        // Per account: what goes to each Gegenkonto, and what the creditors get.
        std::map<std::string, Decimal> contra, creditor;
        for (const ExportedPayment& p : e.exported)
            for (const Line& l : p.lines) {
                contra[l.contra] = contra[l.contra] + l.amount;
                // The creditor is debited with the payment and its Skonto together: a line of
                // 98,00 with 2,00 Skonto adds 98,00 to the Gegenkonto and 100,00 to the creditor.
                creditor[l.account] = creditor[l.account] + l.amount + l.discount.value_or(Decimal{});
            }
        out << "\nSummen je Konto (Soll Kreditor an Gegenkonto)\n";
        // The map keeps its keys as text, so account "10000" comes before "9000".
        for (const auto& [account, sum] : contra)
            out << "  Gegenkonto " << account << ": " << pay::GermanAmount(sum) << " EUR\n";
        for (const auto& [account, sum] : creditor)
            out << "  Kreditor   " << account << ": " << pay::GermanAmount(sum) << " EUR\n";
    } else if (e.notExported.empty()) {
        out << NothingMessage(e.from, e.to) << "\n";
    } else {
        out << "Keine Datei geschrieben: keine Zahlung vom " << e.from.German() << " bis " << e.to.German()
            << " ließ sich ganz buchen.\n";
    }
    if (!e.notExported.empty()) {
        out << "\nNicht exportiert\n";
        for (const NotExported& n : e.notExported)
            out << "  " << n.payment.seller << ", Rechnung " << n.payment.number << " ("
                << n.payment.booked.German() << ", " << pay::GermanAmount(n.payment.transferred)
                << " EUR): " << n.reason << "\n";
    }
}

void WriteJsonSummary(std::ostream& out, const Export& e)
{
    out << "{\"file\": " << (e.file ? JsonString(*e.file) : "null") << ", \"period\": {\"from\": \"" << e.from.Iso()
        << "\", \"to\": \"" << e.to.Iso() << "\"},\n\"payments\": [";
    // `first` sets the comma before each entry but the first, and after the loop it tells whether
    // the list stayed empty and closes as [] on one line.
    bool first = true;
    // The payments are listed even when `file` is null, unlike in the text form.
    for (const ExportedPayment& p : e.exported) {
        out << (first ? "\n  " : ",\n  ") << "{\"seller\": " << JsonString(p.payment.seller)
            << ", \"number\": " << JsonString(p.payment.number) << ", \"booking_date\": \"" << p.payment.booked.Iso()
            << "\", \"amount\": " << JsonAmount(p.payment.transferred)
            << ", \"discount\": " << JsonAmount(p.payment.discount) << ", \"lines\": [";
        bool firstLine = true;
        for (const Line& l : p.lines) {
            // The line's text is Windows-1252 and needs Shown, or an umlaut in it would break the
            // UTF-8 of the output.
            out << (firstLine ? "" : ", ") << "{\"amount\": " << JsonAmount(l.amount)
                << ", \"account\": " << JsonString(l.account) << ", \"contra\": " << JsonString(l.contra)
                << ", \"text\": " << JsonString(Shown(l.text)) << "}";
            firstLine = false;
        }
        out << "]}";
        first = false;
    }
    out << (first ? "],\n" : "\n],\n") << "\"not_exported\": [";
    first = true;
    for (const NotExported& n : e.notExported) {
        out << (first ? "\n  " : ",\n  ") << "{\"seller\": " << JsonString(n.payment.seller)
            << ", \"number\": " << JsonString(n.payment.number) << ", \"reason\": " << JsonString(n.reason) << "}";
        first = false;
    }
    out << (first ? "],\n" : "\n],\n") << "\"totals\": {\"payments\": " << e.totals.payments
        << ", \"lines\": " << e.totals.lines << ", \"amount\": " << JsonAmount(e.totals.amount)
        << ", \"discount\": " << JsonAmount(e.totals.discount) << "}}\n";
}

} // namespace books
