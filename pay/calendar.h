#pragma once
// The German bank calendar of a payment run: which days banks execute
// transfers, when a deadline that falls on a weekend or a public holiday
// really ends (§ 193 BGB), and the last day a transfer can be sent so that
// the money reaches the payee by then.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "einvoice/invoice.h"

namespace pay
{

using einvoice::Date;

// The federal states, for their own public holidays; None: nationwide only.
enum class State { None, BW, BY, BE, BB, HB, HH, HE, MV, NI, NW, RP, SL, SN, ST, SH, TH };

// "BW", "by", …; nothing for an unknown code.
std::optional<State> StateFromCode(std::string_view code);
// The state's name as people write it ("Bayern", "Baden-Württemberg"); "–"
// for none.
std::string StateName(State state);
// Its two-letter code ("BY"); empty for none.
std::string StateCode(State state);
// The 16 states, alphabetical by name.
const std::vector<State>& AllStates();

// Easter Sunday of `year` (Gregorian, anonymous algorithm).
Date EasterSunday(int year);

// 0 = Monday … 6 = Sunday.
int Weekday(const Date& d);

// A public holiday nationwide or, with `state`, in that state.
bool IsPublicHoliday(const Date& d, State state);

// Monday to Friday, no public holiday, not 24 or 31 December.
bool IsBankDay(const Date& d, State state);

// The day a deadline really ends: a Saturday, Sunday or public holiday moves
// it to the next day that is none of these. 24 and 31 December do not move it.
Date MovedDeadline(const Date& deadline, State state);

// The latest execution date for money that must be on the payee's account by
// `deadline`: the deadline moved as above, then the last bank day on or
// before it, then `leadDays` bank days back from that.
Date LatestExecution(const Date& deadline, int leadDays, State state);

// `d` itself when it is a bank day, else the next bank day.
Date NextBankDay(const Date& d, State state);

// What a run says when the execution date asked for is no bank day (German):
// "Der 28.03.2026 ist ein Samstag, kein Bankarbeitstag: ausgeführt wird am
// 30.03.2026."
std::string MovedExecutionNote(const Date& asked, const Date& moved);

} // namespace pay
