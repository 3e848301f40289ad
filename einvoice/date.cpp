// Calendar dates as invoices write them, and day arithmetic on the proleptic
// Gregorian calendar (days counted from 1970-01-01).
#include <cstdio>
#include <string>

#include "einvoice/invoice.h"
#include "einvoice/xml_reader.h"

namespace einvoice
{

namespace
{

bool IsLeap(int y)
{
    return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

int DaysInMonth(int y, int m)
{
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && IsLeap(y) ? 29 : kDays[m - 1];
}

std::optional<Date> Checked(int y, int m, int d)
{
    // The month is tested before DaysInMonth, which uses it as an array index. 29.02.2024 passes,
    // 29.02.2026 does not.
    if (y < 1 || y > 9999 || m < 1 || m > 12 || d < 1 || d > DaysInMonth(y, m))
        return std::nullopt;
    return Date{y, m, d};
}

// Digits only, exactly as many as the text has; -1 otherwise.
int Number(std::string_view s)
{
    // Four digits at most, enough for a year, so n cannot overflow.
    if (s.empty() || s.size() > 4)
        return -1;
    int n = 0;
    for (char c : s) {
        if (c < '0' || c > '9')
            return -1;
        n = n * 10 + (c - '0');
    }
    return n;
}

long long DaysFromCivil(int y, int m, int d)
{
    // Years are counted from March, so a leap day is the last day of its year; January and
    // February belong to the year before.
    y -= m <= 2;
    // Rounds down for negative years too, which keeps yoe within 0 to 399.
    const long long era = (y >= 0 ? y : y - 399) / 400;
    const long long yoe = y - era * 400;
    // Days since 1 March. For 1970-01-01 the year is 1969, era 4, yoe 369, doy 306 and doe 135080;
    // 4 * 146097 + 135080 - 719468 is 0.
    const long long doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const long long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

// The inverse of DaysFromCivil: 0 gives era 4, doe 135080, yoe 369, doy 306, mp 10, and so
// 1970-01-01.
Date CivilFromDays(long long z)
{
    z += 719468;
    const long long era = (z >= 0 ? z : z - 146096) / 146097;
    const long long doe = z - era * 146097;
    const long long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const long long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const long long mp = (5 * doy + 2) / 153;
    const int d = int(doy - (153 * mp + 2) / 5 + 1);
    const int m = int(mp < 10 ? mp + 3 : mp - 9);
    // January and February get back the year that counting from March took from them.
    return {int(yoe + era * 400 + (m <= 2)), m, d};
}

// An xs:date's time zone: "Z", "+01:00", "-05:00" (at most ±14:00). The
// date is the calendar date written; the zone never moves it.
bool IsZone(std::string_view zone)
{
    if (zone.empty() || zone == "Z")
        return true;
    if (zone.size() != 6 || (zone[0] != '+' && zone[0] != '-') || zone[3] != ':')
        return false;
    const int h = Number(zone.substr(1, 2)), m = Number(zone.substr(4, 2));
    return h >= 0 && m >= 0 && m < 60 && h * 60 + m <= 14 * 60;
}

} // namespace

std::optional<Date> Date::ParseIso(std::string_view text)
{
    text = TrimXmlSpace(text);
    // Only a valid zone is cut off. Any other tail stays and fails the length test, so
    // "2026-03-30T10:00" is refused.
    if (text.size() > 10 && IsZone(text.substr(10)))
        text = text.substr(0, 10);
    if (text.size() != 10 || text[4] != '-' || text[7] != '-')
        return std::nullopt;
    const int y = Number(text.substr(0, 4)), m = Number(text.substr(5, 2)), d = Number(text.substr(8, 2));
    return y < 0 || m < 0 || d < 0 ? std::nullopt : Checked(y, m, d);
}

std::optional<Date> Date::ParseCompact(std::string_view text)
{
    text = TrimXmlSpace(text);
    if (text.size() != 8)
        return std::nullopt;
    const int y = Number(text.substr(0, 4)), m = Number(text.substr(4, 2)), d = Number(text.substr(6, 2));
    return y < 0 || m < 0 || d < 0 ? std::nullopt : Checked(y, m, d);
}

std::optional<Date> Date::ParseGerman(std::string_view text)
{
    text = TrimXmlSpace(text);
    const std::size_t p1 = text.find('.');
    const std::size_t p2 = p1 == text.npos ? text.npos : text.find('.', p1 + 1);
    // Day and month may have one or two digits, the year needs four: "1.4.2026" is read, "1.4.26"
    // is not.
    if (p2 == text.npos || p1 < 1 || p1 > 2 || p2 - p1 - 1 < 1 || p2 - p1 - 1 > 2 || text.size() - p2 - 1 != 4)
        return std::nullopt;
    const int d = Number(text.substr(0, p1)), m = Number(text.substr(p1 + 1, p2 - p1 - 1));
    const int y = Number(text.substr(p2 + 1));
    return y < 0 || m < 0 || d < 0 ? std::nullopt : Checked(y, m, d);
}

// Going through the day number takes care of month ends and leap years: 2024-02-28 plus 2 is
// 2024-03-01. Negative days go back.
Date Date::PlusDays(int days) const
{
    return CivilFromDays(DaysFromCivil(year, month, day) + days);
}

// Negative when b lies before a, 0 for the same day.
int Date::DaysBetween(const Date& a, const Date& b)
{
    return int(DaysFromCivil(b.year, b.month, b.day) - DaysFromCivil(a.year, a.month, a.day));
}

std::string Date::Iso() const
{
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d", year, month, day);
    return buffer;
}

std::string Date::German() const
{
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%02d.%02d.%04d", day, month, year);
    return buffer;
}

} // namespace einvoice
