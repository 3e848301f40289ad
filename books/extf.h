#pragma once
// The DATEV booking batch ("Buchungsstapel", EXTF, format version 13): a
// header line, the column names, then one line of 125 fields per booking.
// Windows-1252, ";" between fields, CR LF, text in double quotes (a quote
// doubled), amounts with a decimal comma and two decimals.

#include <optional>
#include <string>
#include <vector>

#include "books/bookings.h"
#include "books/settings.h"

namespace books
{

inline constexpr int kFieldsPerLine = 125;
inline constexpr int kHeaderFields = 31;

// The time a batch is made, as its header names it (JJJJMMTTHHMMSSmmm).
struct CreationTime {
    einvoice::Date date;
    int hour = 0, minute = 0, second = 0, millisecond = 0;
};

// The first day of the fiscal year that holds `day`.
einvoice::Date FiscalYearStart(const einvoice::Date& day, const Settings& s);

// Nothing when `from`..`to` is a period of one fiscal year; else the German
// message why not (DATEV takes one fiscal year per batch).
std::optional<std::string> CheckPeriod(const einvoice::Date& from, const einvoice::Date& to, const Settings& s);

// "EXTF_Buchungsstapel_20260301-20260331.csv"
std::string BatchFileName(const einvoice::Date& from, const einvoice::Date& to);

// The batch's name in the header: "Zahlung 20260301 bis 20260331".
std::string BatchName(const einvoice::Date& from, const einvoice::Date& to);

// The header line and the column names.
std::string BatchHead(const einvoice::Date& from, const einvoice::Date& to, const Settings& s,
                      const CreationTime& created);
// One booking line of 125 fields appended to `out`.
void AppendBookingLine(std::string& out, const Line& l);

// The whole file, bytes as written.
std::string BatchFile(const std::vector<Line>& lines, const einvoice::Date& from, const einvoice::Date& to,
                      const Settings& s, const CreationTime& created);

} // namespace books
