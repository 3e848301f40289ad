#pragma once
// Skonto written in German or English words, as invoices outside strict
// XRechnung state it in their payment terms (BT-20) or their note (BT-22):
//   "Bei Zahlungen binnen 14 Tagen, 2% Skonto"
//   "Zahlbar innerhalb 30 Tagen netto bis 04.04.2018, 3% Skonto innerhalb 10 Tagen bis 15.03.2018"
//   "10 Tage 3% Skonto, 30 Tage netto"
//   "Bis zum 14.02.2025 erhalten Sie 2,000 % Skonto Bis zum 01.03.2025 erhalten Sie 1,500 % Skonto …"
//   "2% discount if paid within 10 days, net 30", "2/10 net 30", "2% 10 days, net 30"
// A term is a percentage ("2%", "2,5 %", "3 Prozent") next to "Skonto"
// ("Skontoabzug", "abzüglich", "unter Abzug von") or "discount", with days
// ("innerhalb 10 Tagen", "10 Tage", "10 Tg.", "10 days", "sofort") or a date
// ("bis 15.03.2018", "bis zum 15.03.2018", "by 2020-03-15", "by the due
// date"). Each days or date goes to the nearest term or net term of its
// sentence. A sentence that negates Skonto ("kein Skonto", "ohne Skonto",
// "Skontoabzüge werden nicht akzeptiert", "Skonto nach Vereinbarung", "no
// discount", "without discount") gives none, nor does a percentage over 100
// or one next to "penalty", "interest", "late" or "fee"; a rate without days
// and date is kept apart for a payment-terms block that dates it. The net term
// ("30 Tage netto", "rein netto", "ohne Abzug", "net 30") is kept apart, and so
// are payment periods ("zahlbar innerhalb 14 Tagen", "Zahlungsziel 30 Tage",
// "innerhalb 10 Tagen zu zahlen", "fällig am …", "payable within 30 days", "due
// by …", "30 Tage" as the whole text) from lines of a sentence that name no
// Skonto percentage and no penalty, interest or complaint. Lines that start
// with '#' are left to the "#SKONTO#" reader.

#include <optional>
#include <string_view>
#include <vector>

#include "einvoice/invoice.h"

namespace einvoice
{

struct WordTerm {
    Decimal percent;
    std::optional<int> days;      // as written
    std::optional<Date> deadline; // the date written, when there is one
    bool untilDueDate = false;    // "… if you pay by the due date": the invoice's due date is the deadline
};

struct WordTerms {
    std::vector<WordTerm> terms;  // in text order, each once
    std::optional<int> netDays;   // the net term's days
    std::optional<Date> netDate;  // … and its date
    std::vector<Decimal> undated; // Skonto percentages with neither days nor a date, in text order
};

WordTerms ReadSkontoWords(std::string_view text);

} // namespace einvoice
