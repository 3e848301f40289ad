#pragma once
// Skonto deadlines as an iCalendar file (RFC 5545) for any calendar program:
// one all-day event per open term on its latest execution date, else one on
// the due date's. Importing the file again updates the events instead of
// doubling them, because an event's UID stays the same for the same invoice
// and term.

#include <string>
#include <vector>

#include "einvoice/invoice.h"
#include "pay/calendar.h"

namespace pay
{

struct CalendarEvent {
    Date date;
    std::string uid;
    std::string summary;     // UTF-8
    std::string description; // UTF-8, lines separated by "\n"
};

// The events of one invoice: each term of more than 0 % whose latest
// execution date is not before `today`; without such a term the due date's
// latest execution date; nothing for a credit note or without any date.
std::vector<CalendarEvent> InvoiceEvents(const std::string& file, const einvoice::Invoice& invoice, const Date& today,
                                         int leadDays, State state);

// The whole file, CRLF line ends, lines folded at 75 octets. `stamp` is the
// time of writing in UTC, "20261216T185909Z".
std::string IcsDocument(const std::vector<CalendarEvent>& events, const std::string& stamp);

// The time now in UTC, as `stamp` above.
std::string IcsStampNow();

} // namespace pay
