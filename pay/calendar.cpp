// Public holidays are rules, not tables: fixed dates with the year they came
// in, and the movable feasts counted from Easter Sunday.
#include "pay/calendar.h"

#include <array>
#include <initializer_list>
#include <string>
#include <utility>

namespace pay
{

namespace
{

bool In(State s, std::initializer_list<State> states)
{
    for (State x : states)
        if (x == s)
            return true;
    return false;
}

bool Is(const Date& d, int month, int day)
{
    return d.month == month && d.day == day;
}

bool IsNationwideHoliday(const Date& d)
{
    if (Is(d, 1, 1) || Is(d, 5, 1) || Is(d, 10, 3) || Is(d, 12, 25) || Is(d, 12, 26))
        return true;
    if (d.year == 2017 && Is(d, 10, 31)) // 500 years of the Reformation
        return true;
    // Easter Sunday (0) and Whit Sunday (49) do not count as holidays here; the functions below
    // test for weekends separately. In 2026 Easter is 5 April, so -2 is 3 April, 1 is 6 April, 39
    // is 14 May and 50 is 25 May.
    const int fromEaster = Date::DaysBetween(EasterSunday(d.year), d);
    // Karfreitag, Ostermontag, Christi Himmelfahrt, Pfingstmontag.
    return fromEaster == -2 || fromEaster == 1 || fromEaster == 39 || fromEaster == 50;
}

// A matched date returns at once, so its branch must hold the whole rule for that day. That works
// because no two of these days can meet: Easter lies between 22 March and 25 April, which puts
// Fronleichnam between 21 May and 24 June, clear of the fixed dates.
bool IsStateHoliday(const Date& d, State s)
{
    using enum State;
    if (s == None)
        return false;
    if (Is(d, 1, 6)) // Heilige Drei Könige
        return In(s, {BW, BY, ST});
    if (Is(d, 3, 8)) // Internationaler Frauentag
        return (s == BE && d.year >= 2019) || (s == MV && d.year >= 2023);
    if (d.year == 2025 && Is(d, 5, 8)) // 80 years since the end of the war, once
        return s == BE;
    if (Is(d, 8, 15)) // Mariä Himmelfahrt (in Bavaria: in most communities)
        return In(s, {SL, BY});
    if (Is(d, 9, 20)) // Weltkindertag
        return s == TH && d.year >= 2019;
    // The first group has the day in any year, the second from 2018 on; 2017 is already covered by
    // the nationwide rule.
    if (Is(d, 10, 31)) // Reformationstag
        return In(s, {BB, MV, SN, ST, TH}) || (In(s, {HB, HH, NI, SH}) && d.year >= 2018);
    if (Is(d, 11, 1)) // Allerheiligen
        return In(s, {BW, BY, NW, RP, SL});
    // Buß- und Bettag: the Wednesday before 23 November, i.e. 16..22 November.
    if (d.month == 11 && d.day >= 16 && d.day <= 22 && Weekday(d) == 2)
        return s == SN;
    if (Date::DaysBetween(EasterSunday(d.year), d) == 60) // Fronleichnam
        return In(s, {BW, BY, HE, NW, RP, SL});
    return false;
}

struct StateEntry {
    State state;
    std::string_view code;
    const char* name;
};

// Alphabetical by name, which is also the order of the codes in State.
constexpr std::array<StateEntry, 16> kStates{{
    {State::BW, "BW", "Baden-Württemberg"},
    {State::BY, "BY", "Bayern"},
    {State::BE, "BE", "Berlin"},
    {State::BB, "BB", "Brandenburg"},
    {State::HB, "HB", "Bremen"},
    {State::HH, "HH", "Hamburg"},
    {State::HE, "HE", "Hessen"},
    {State::MV, "MV", "Mecklenburg-Vorpommern"},
    {State::NI, "NI", "Niedersachsen"},
    {State::NW, "NW", "Nordrhein-Westfalen"},
    {State::RP, "RP", "Rheinland-Pfalz"},
    {State::SL, "SL", "Saarland"},
    {State::SN, "SN", "Sachsen"},
    {State::ST, "ST", "Sachsen-Anhalt"},
    {State::SH, "SH", "Schleswig-Holstein"},
    {State::TH, "TH", "Thüringen"},
}};

// Null for State::None, which has no row in the table; StateName and StateCode turn that into a
// dash or an empty string.
const StateEntry* EntryOf(State state)
{
    for (const StateEntry& e : kStates)
        if (e.state == state)
            return &e;
    return nullptr;
}

bool IsWeekend(const Date& d)
{
    return Weekday(d) >= 5;
}

} // namespace

std::optional<State> StateFromCode(std::string_view code)
{
    if (code.size() != 2)
        return std::nullopt;
    // Only ASCII letters are raised, whatever the locale: "by" and "By" both become "BY" and match
    // the table.
    std::string upper(code);
    for (char& c : upper)
        c = c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c;
    for (const StateEntry& e : kStates)
        if (e.code == upper)
            return e.state;
    return std::nullopt;
}

std::string StateName(State state)
{
    const StateEntry* e = EntryOf(state);
    return e ? e->name : "–";
}

std::string StateCode(State state)
{
    const StateEntry* e = EntryOf(state);
    return e ? std::string(e->code) : std::string();
}

const std::vector<State>& AllStates()
{
    // Built from the table on the first call and kept until the program ends, so the returned
    // reference stays valid.
    static const std::vector<State> states = [] {
        std::vector<State> v;
        for (const StateEntry& e : kStates)
            v.push_back(e.state);
        return v;
    }();
    return states;
}

Date EasterSunday(int year)
{
    // All divisions are integer divisions. For 2026: a = 12, b = 20, c = 26, d = 5, e = 0, f = 1,
    // g = 6, h = 252 % 30 = 12, i = 6, k = 2, l = 30 % 7 = 2 and m = 0.
    const int a = year % 19;
    const int b = year / 100;
    const int c = year % 100;
    const int d = b / 4;
    const int e = b % 4;
    const int f = (b + 8) / 25;
    const int g = (b - f + 1) / 3;
    const int h = (19 * a + b - d - g + 15) % 30;
    const int i = c / 4;
    const int k = c % 4;
    const int l = (32 + 2 * e + 2 * i - h - k) % 7;
    const int m = (a + 11 * h + 22 * l) / 451;
    // With h, l and m all 0, 114 gives month 3 and day 22, the earliest possible Easter. For 2026
    // the sum is 128: month 4, day 4 + 1 = 5.
    const int month = (h + l - 7 * m + 114) / 31;
    const int day = (h + l - 7 * m + 114) % 31 + 1;
    return {year, month, day};
}

int Weekday(const Date& d)
{
    // 1970-01-01 was a Thursday (3).
    const int days = Date::DaysBetween(Date{1970, 1, 1}, d);
    // The remainder is negative for dates before 1970, hence the added 7. 31 December 1969 is day
    // -1: (-1 + 7 + 3) % 7 = 2, a Wednesday.
    return ((days % 7) + 7 + 3) % 7;
}

bool IsPublicHoliday(const Date& d, State state)
{
    return IsNationwideHoliday(d) || IsStateHoliday(d, state);
}

bool IsBankDay(const Date& d, State state)
{
    return !IsWeekend(d) && !Is(d, 12, 24) && !Is(d, 12, 31) && !IsPublicHoliday(d, state);
}

Date MovedDeadline(const Date& deadline, State state)
{
    Date d = deadline;
    // Tested again after each step, since free days can follow one another: Good Friday, 3 April
    // 2026, moves past the weekend and Easter Monday to 7 April.
    while (IsWeekend(d) || IsPublicHoliday(d, state))
        d = d.PlusDays(1);
    return d;
}

Date LatestExecution(const Date& deadline, int leadDays, State state)
{
    Date d = MovedDeadline(deadline, state);
    // The moved deadline is no weekend or holiday, so this steps back only from 24 or 31 December:
    // 24 December 2026 becomes 23 December.
    while (!IsBankDay(d, state))
        d = d.PlusDays(-1);
    // Each round goes back one bank day, skipping the days between. From 7 April 2026 one lead day
    // leads to Thursday, 2 April. With 0 or less the loop does not run.
    for (int n = 0; n < leadDays; ++n) {
        d = d.PlusDays(-1);
        while (!IsBankDay(d, state))
            d = d.PlusDays(-1);
    }
    return d;
}

Date NextBankDay(const Date& d, State state)
{
    Date next = d;
    while (!IsBankDay(next, state))
        next = next.PlusDays(1);
    return next;
}

std::string MovedExecutionNote(const Date& asked, const Date& moved)
{
    // The weekday is named only for a weekend; for a holiday or 24 December the sentence goes
    // without it. Whether `asked` really is no bank day is left to the caller.
    const int day = Weekday(asked);
    const std::string what = day == 5 ? "ein Samstag, " : day == 6 ? "ein Sonntag, " : "";
    return "Der " + asked.German() + " ist " + what + "kein Bankarbeitstag: ausgeführt wird am " + moved.German() + ".";
}

} // namespace pay
