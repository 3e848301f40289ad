/*
 * Turns an invoice into all-day calendar events that say by when to send the money, and writes
 * such events as an iCalendar text. InvoiceEvents takes the latest execution day from the bank
 * calendar for each Skonto term still open, and falls back to the due date when none is left. Each
 * event gets a UID hashed from invoice data that does not depend on the day of export, so a later
 * export can be matched to the earlier one. IcsDocument then escapes the free text and passes
 * every line through AddLine, which folds and ends it.
 */
#include "pay/ics.h"

#include <cstdint>
#include <cstdio>
#include <ctime>

#include "pay/journal.h"
#include "pay/plan.h"
#include "pay/clock.h"
#include "pay/sepa_text.h"

namespace pay
{

namespace
{

// Makes free text fit for a property value: "Meyer, Sohn" becomes "Meyer\, Sohn", and a line feed
// becomes a backslash and an n, so text from an invoice cannot start a content line of its own.
// Other control characters except the tab become blanks.
std::string Escaped(std::string_view s)
{
    std::string out;
    for (char c : s) {
        if (c == '\\' || c == ';' || c == ',')
            out += '\\';
        if (c == '\n') {
            out += "\\n";
            continue;
        }
        if (c == '\r' || (static_cast<unsigned char>(c) < 0x20 && c != '\t'))
            c = ' ';
        out += c;
    }
    return out;
}

// One content line, folded so that no line is longer than 75 octets and no
// UTF-8 sequence is split.
void AddLine(std::string& out, const std::string& line)
{
    std::size_t start = 0;
    std::size_t room = 75;
    while (line.size() - start > room) {
        std::size_t cut = start + room;
        // A byte of the form 10xxxxxx continues a character, so the cut moves back to that
        // character's first byte. With a two-byte "ü" at offsets 74 and 75 the first line ends
        // after 74 bytes.
        while (cut > start && (static_cast<unsigned char>(line[cut]) & 0xC0) == 0x80)
            --cut;
        out.append(line, start, cut - start);
        out += "\r\n ";
        start = cut;
        // A line of 160 ASCII characters is thus split into 75, 74 and 11.
        room = 74; // the leading blank counts
    }
    out.append(line, start);
    out += "\r\n";
}

std::string Compact(const Date& d)
{
    char text[16];
    std::snprintf(text, sizeof text, "%04d%02d%02d", d.year, d.month, d.day);
    return text;
}

std::string Uid(const std::string& key)
{
    // Multiplication wraps modulo 2^64 by design. The start value, the multiplier and the order of
    // the two steps must stay as they are: any change gives every event a new UID, and calendars
    // would show it a second time.
    std::uint64_t h = 1469598103934665603ull;
    for (unsigned char c : key) {
        h ^= c;
        h *= 1099511628211ull;
    }
    char text[40];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(h));
    return std::string(text) + "@zalvimo";
}

std::string Money(const einvoice::Decimal& d, const std::string& currency)
{
    return GermanAmount(d.Rounded(2)) + " " + (currency.empty() ? std::string("EUR") : currency);
}

// The seller part of an event's UID, as calendars that imported earlier
// files know it: the VAT ID, else the name, control characters as blanks.
std::string UidSeller(const std::string& seller, const std::string& vatId)
{
    // The prefixes keep a name from matching a VAT ID of the same text. Blanking control
    // characters also removes any 0x1F, which separates the parts of the key.
    std::string key = vatId.empty() ? "name:" + seller : "vat:" + vatId;
    for (char& c : key)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
            c = ' ';
    return key;
}

} // namespace

std::vector<CalendarEvent> InvoiceEvents(const std::string& file, const einvoice::Invoice& inv, const Date& today,
                                         int leadDays, State state)
{
    // Stays empty for a credit note or a negative amount. A missing amount does not stop the
    // events; they show a dash in its place.
    std::vector<CalendarEvent> events;
    // Money owed to the buyer is never paid.
    if (inv.IsCreditNote() || (inv.amountDue && *inv.amountDue < einvoice::Decimal{}))
        return events;
    const std::string key = UidSeller(inv.seller, inv.sellerVatId) + "\x1f" + inv.number;
    const std::string about = ": Rechnung " + inv.number + " (" + inv.seller + ")";
    // Without an amount there is nothing to name: "–", never 0,00.
    const auto money = [&](const einvoice::Decimal& less) {
        return inv.amountDue ? Money(*inv.amountDue - less, inv.currency)
                             : "– " + (inv.currency.empty() ? std::string("EUR") : inv.currency);
    };
    for (const einvoice::SkontoTerm& t : inv.terms) {
        if (!t.deadline || t.percent <= einvoice::Decimal{})
            continue;
        const Date latest = LatestExecution(*t.deadline, leadDays, state);
        // An event for today is kept; only days already past are dropped.
        if (latest < today)
            continue;
        CalendarEvent e;
        e.date = latest;
        // Deadline and percentage tell several terms of one invoice apart. Lead days, state,
        // amount and file name are left out, so changing them keeps the UID.
        e.uid = Uid(key + "\x1f" + t.deadline->Iso() + "\x1f" + t.percent.ToString(2));
        e.summary = "Skonto " + Money(t.discount, inv.currency) + about;
        e.description = "Skontofrist: " + t.deadline->German() + " (" + GermanAmount(t.percent.Rounded(2)) +
                        " %)\nÜberweisen bis: " + latest.German() + "\nZu überweisen: " + money(t.discount) +
                        "\nDatei: " + file;
        events.push_back(std::move(e));
    }
    // One open Skonto term is enough to leave out the due date event.
    if (!events.empty())
        return events;

    const std::optional<Date> dueDate = DueDateOf(inv);
    if (!dueDate)
        return events;
    CalendarEvent e;
    // Not compared with `today`, so this date can lie in the past.
    e.date = LatestExecution(*dueDate, leadDays, state);
    // The literals stay apart because a hex escape takes in all hex digits after it: joined, the
    // "d" of "due" would become part of the escape.
    e.uid = Uid(key + "\x1f" + "due");
    e.summary = "Fällig " + money({}) + about;
    e.description = "Fällig am: " + dueDate->German() + "\nÜberweisen bis: " + e.date.German() +
                    "\nZu überweisen: " + money({}) + "\nDatei: " + file;
    events.push_back(std::move(e));
    return events;
}

// All events share the one `stamp`, which is written unescaped and must already have the form
// IcsStampNow gives.
std::string IcsDocument(const std::vector<CalendarEvent>& events, const std::string& stamp)
{
    std::string out;
    AddLine(out, "BEGIN:VCALENDAR");
    AddLine(out, "VERSION:2.0");
    AddLine(out, "PRODID:-//Zalvimo//skonto//DE");
    AddLine(out, "CALSCALE:GREGORIAN");
    AddLine(out, "METHOD:PUBLISH");
    for (const CalendarEvent& e : events) {
        AddLine(out, "BEGIN:VEVENT");
        AddLine(out, "UID:" + e.uid);
        AddLine(out, "DTSTAMP:" + stamp);
        AddLine(out, "DTSTART;VALUE=DATE:" + Compact(e.date));
        // The end date is exclusive: an event on 2 April 2026 runs from 20260402 to 20260403.
        AddLine(out, "DTEND;VALUE=DATE:" + Compact(e.date.PlusDays(1)));
        AddLine(out, "SUMMARY:" + Escaped(e.summary));
        AddLine(out, "DESCRIPTION:" + Escaped(e.description));
        // Keeps the event from marking the day as busy.
        AddLine(out, "TRANSP:TRANSPARENT");
        AddLine(out, "END:VEVENT");
    }
    AddLine(out, "END:VCALENDAR");
    return out;
}

std::string IcsStampNow()
{
    return UtcStamp("%Y%m%dT%H%M%SZ");
}

} // namespace pay
