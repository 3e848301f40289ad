// The bank calendar: public holidays by rule (Easter computed), bank days,
// deadlines moved by § 193 BGB and the latest execution date.

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "pay/calendar.h"
#include "support/pay_fixture.h"

using namespace pay;
using payfix::D;

namespace
{

// Asks IsPublicHoliday about each day of the year in turn, so a comparison with an expected set
// fails on a missing holiday as well as on one too many. The loop ends when PlusDays carries the
// date into the next year, so a leap day needs no special case.
std::set<std::string> HolidaysOf(int year, State state)
{
    std::set<std::string> out;
    for (Date d{year, 1, 1}; d.year == year; d = d.PlusDays(1))
        if (IsPublicHoliday(d, state))
            out.insert(d.Iso());
    return out;
}

} // namespace

TEST(BankCalendar, EasterSundayIsComputed)
{
    // The list holds both ends of the Gregorian range: 22 March (2285) is the earliest Easter can
    // fall and 25 April (2038) the latest. Only the year of each string goes into EasterSunday;
    // month and day are the expected answer.
    for (const char* easter : {"2024-03-31", "2025-04-20", "2026-04-05", "2027-03-28", "2028-04-16", "2029-04-01",
                               "2030-04-21", "2038-04-25", "2285-03-22"})
        EXPECT_EQ(EasterSunday(D(easter).year).Iso(), easter);
}

// Every public holiday of a year, nationwide and in a few states, against
// the dates from the calendar.
TEST(BankCalendar, PublicHolidaysOfEachYear)
{
    // Days are stored as "MM-DD" and get the year put in front in the loop below.
    struct Year {
        int year;
        std::vector<std::string> movable; // Karfreitag, Ostermontag, Himmelfahrt, Pfingstmontag
        std::string fronleichnam;
        std::string bussUndBettag;
    };
    // The movable days hang on Easter Sunday at fixed distances: -2, +1, +39 and +50 days, and +60
    // for Fronleichnam. For 2026 Easter is 5 April, which gives 3 April, 6 April, 14 May, 25 May
    // and 4 June. Buß- und Bettag does not follow Easter; it is the Wednesday before 23 November,
    // so it lies between the 16th and the 22nd.
    const std::vector<Year> years{
        {2024, {"03-29", "04-01", "05-09", "05-20"}, "05-30", "11-20"},
        {2025, {"04-18", "04-21", "05-29", "06-09"}, "06-19", "11-19"},
        {2026, {"04-03", "04-06", "05-14", "05-25"}, "06-04", "11-18"},
        {2027, {"03-26", "03-29", "05-06", "05-17"}, "05-27", "11-17"},
        {2028, {"04-14", "04-17", "05-25", "06-05"}, "06-15", "11-22"},
        {2029, {"03-30", "04-02", "05-10", "05-21"}, "05-31", "11-21"},
        {2030, {"04-19", "04-22", "05-30", "06-10"}, "06-20", "11-20"},
    };
    for (const Year& y : years) {
        SCOPED_TRACE(y.year);
        const std::string p = std::to_string(y.year) + "-";
        // Five fixed days plus the four movable ones make the nine that State::None must return.
        std::set<std::string> nationwide{p + "01-01", p + "05-01", p + "10-03", p + "12-25", p + "12-26"};
        for (const std::string& d : y.movable)
            nationwide.insert(p + d);
        EXPECT_EQ(HolidaysOf(y.year, State::None), nationwide);

        // Works on a copy of the nationwide set, so the extra days of one state do not leak into
        // the next comparison.
        auto with = [&](std::initializer_list<std::string> extra) {
            std::set<std::string> s = nationwide;
            for (const std::string& d : extra)
                s.insert(p + d);
            return s;
        };
        EXPECT_EQ(HolidaysOf(y.year, State::BY), with({"01-06", y.fronleichnam, "08-15", "11-01"}));
        EXPECT_EQ(HolidaysOf(y.year, State::SN), with({"10-31", y.bussUndBettag}));
        EXPECT_EQ(HolidaysOf(y.year, State::NW), with({y.fronleichnam, "11-01"}));
        EXPECT_EQ(HolidaysOf(y.year, State::TH), with({"09-20", "10-31"}));
        EXPECT_EQ(HolidaysOf(y.year, State::HH), with({"10-31"}));
        // 8 May was a holiday in Berlin in 2025 only, so a rule without an end year would fail
        // from 2026 on.
        if (y.year == 2025)
            EXPECT_EQ(HolidaysOf(y.year, State::BE), with({"03-08", "05-08"}));
        else
            EXPECT_EQ(HolidaysOf(y.year, State::BE), with({"03-08"}));
        EXPECT_EQ(HolidaysOf(y.year, State::MV), with({"03-08", "10-31"}));
    }
}

// The days a holiday came in, and the one-off days.
TEST(BankCalendar, HolidaysFromTheirFirstYear)
{
    // Most pairs put the last year without a holiday beside the first year with it, so a start
    // year that is off by one fails. 31 October 2017 was free nationwide, hence true for
    // State::None between two years that are false.
    const struct {
        const char* date;
        State state;
        bool holiday;
    } cases[] = {
        {"2017-10-31", State::None, true}, {"2016-10-31", State::None, false}, {"2018-10-31", State::None, false},
        {"2017-10-31", State::HB, true},   {"2018-10-31", State::HB, true},    {"2016-10-31", State::HB, false},
        {"2016-10-31", State::BB, true},   {"2018-03-08", State::BE, false},   {"2019-03-08", State::BE, true},
        {"2022-03-08", State::MV, false},  {"2023-03-08", State::MV, true},    {"2018-09-20", State::TH, false},
        {"2019-09-20", State::TH, true},   {"2026-05-08", State::BE, false},   {"2026-08-15", State::SL, true},
        {"2026-08-15", State::BW, false},  {"2026-01-06", State::ST, true},    {"2026-06-04", State::HE, true},
        {"2026-06-04", State::SN, false},  {"2026-11-18", State::BY, false},
    };
    // The state goes into the message as well, since several dates appear with more than one
    // state.
    for (const auto& c : cases)
        EXPECT_EQ(IsPublicHoliday(D(c.date), c.state), c.holiday) << c.date << " state " << int(c.state);
}

TEST(BankCalendar, BankDays)
{
    // A bank day is a weekday that is neither a public holiday in the given state nor 24 or 31
    // December. Those two are ordinary weekdays for the public calendar, so they need a rule of
    // their own.
    const struct {
        const char* date;
        State state;
        bool bankDay;
    } cases[] = {
        {"2026-12-16", State::None, true},  // Wednesday
        {"2026-12-19", State::None, false}, // Saturday
        {"2026-12-20", State::None, false}, // Sunday
        {"2026-12-24", State::None, false}, // Heiligabend
        {"2026-12-31", State::None, false}, // Silvester
        {"2026-12-28", State::None, true},  // between the years
        {"2026-04-03", State::None, false}, // Karfreitag
        {"2026-11-18", State::SN, false},   // Buß- und Bettag in Sachsen
        {"2026-11-18", State::BY, true},    {"2027-01-06", State::BW, false}, {"2027-01-06", State::None, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsBankDay(D(c.date), c.state), c.bankDay) << c.date;
    // 24 December 2026 is a Thursday: Friday and Saturday are holidays and then comes Sunday, so
    // the answer is Monday the 28th. A date that is a bank day already is returned unchanged.
    EXPECT_EQ(NextBankDay(D("2026-12-24"), State::None), D("2026-12-28"));
    EXPECT_EQ(NextBankDay(D("2026-12-16"), State::None), D("2026-12-16"));
}

// § 193 BGB moves the deadline; the transfer must then leave `lead` bank
// days before the last bank day on or before it.
TEST(BankCalendar, MovedDeadlineAndLatestExecution)
{
    // Two calendars are at work. Moving the deadline looks at weekends and public holidays only,
    // so 24 December stays; counting back uses bank days. For 5 April 2026 the deadline passes
    // Ostermontag and becomes Tuesday the 7th, and one bank day before that, past the weekend and
    // Karfreitag, is Thursday the 2nd.
    const struct {
        const char* deadline;
        int lead;
        State state;
        const char* moved;
        const char* latest;
    } cases[] = {
        {"2026-04-05", 1, State::None, "2026-04-07", "2026-04-02"}, // Easter Sunday, Ostermontag, Karfreitag
        {"2026-12-24", 1, State::None, "2026-12-24", "2026-12-22"}, // 24 Dec stays, but is no bank day
        {"2026-12-31", 0, State::None, "2026-12-31", "2026-12-30"},
        {"2026-12-25", 1, State::None, "2026-12-28", "2026-12-23"},
        {"2026-12-16", 0, State::None, "2026-12-16", "2026-12-16"},
        {"2026-12-16", 1, State::None, "2026-12-16", "2026-12-15"},
        {"2026-12-16", 3, State::None, "2026-12-16", "2026-12-11"},
        {"2026-10-31", 1, State::None, "2026-11-02", "2026-10-30"}, // Saturday
        {"2027-10-31", 1, State::SN, "2027-11-01", "2027-10-29"},   // Reformationstag on a Sunday
        {"2026-11-01", 1, State::BY, "2026-11-02", "2026-10-30"},
        {"2026-11-18", 1, State::SN, "2026-11-19", "2026-11-17"},
        {"2026-11-18", 1, State::None, "2026-11-18", "2026-11-17"},
        {"2026-01-01", 1, State::None, "2026-01-02", "2025-12-30"}, // 31 Dec is no bank day
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.deadline);
        EXPECT_EQ(MovedDeadline(D(c.deadline), c.state).Iso(), c.moved);
        // Gets the original deadline, not the moved one, because LatestExecution does the moving
        // itself. Without it, 5 April 2026 would give 1 April instead of 2 April.
        EXPECT_EQ(LatestExecution(D(c.deadline), c.lead, c.state).Iso(), c.latest);
    }
}

TEST(BankCalendar, StateCodes)
{
    // Codes are read regardless of case and must match a state exactly. An unknown, overlong or
    // empty code gives nullopt rather than State::None, so a typing error cannot pass for "no
    // state".
    EXPECT_EQ(StateFromCode("BY"), State::BY);
    EXPECT_EQ(StateFromCode("sn"), State::SN);
    EXPECT_EQ(StateFromCode("XX"), std::nullopt);
    EXPECT_EQ(StateFromCode("BAY"), std::nullopt);
    EXPECT_EQ(StateFromCode(""), std::nullopt);
}
