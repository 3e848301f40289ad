/*
 * Turns raw pieces of bank files into checked values and supplies the refusals for those that
 * fail. A reader first brings its bytes to UTF-8, then has amounts, currency codes and accounts
 * checked piece by piece, and at the end lets the statement's period be filled in from its
 * entries. Errors are passed back as values holding a kind and a German message. Two further
 * functions work on finished entries: one recognizes returned payments, the other puts a return
 * code into words. Nothing here keeps state between calls.
 */
#include "statement/reading.h"

#include <algorithm>
#include <iterator>

#include "einvoice/invoice.h"
#include "einvoice/messages.h"
#include "statement/limits.h"

namespace statement
{

namespace detail
{

ReadError NotAStatementError(const std::string& name)
{
    return {ErrorKind::NotAStatement, "Die Datei '" + name + "' enthält keinen Kontoauszug."};
}

// The wording is shared with the invoice side; only the error kind belongs to the statements. The
// same holds for the next two functions.
ReadError DamagedError(const std::string& name, std::string_view detail)
{
    return {ErrorKind::Damaged, einvoice::DamagedError(name, detail).message};
}

ReadError RefusedError(const std::string& name, std::string_view detail)
{
    return {ErrorKind::Refused, einvoice::RefusedError(name, detail).message};
}

ReadError CannotOpenError(const std::string& name, std::string_view why)
{
    return {ErrorKind::CannotOpen, einvoice::CannotOpenError(name, why).message};
}

// An error always travels with an empty list of statements, so no caller can take a failed read
// for a partial one.
ReadResult Failed(ReadError error)
{
    return {{}, std::move(error)};
}

std::string Quoted(std::string_view text)
{
    return "'" + einvoice::Excerpt(text, 40) + "'";
}

// Accepts digits with at most one mark: no sign, blank or grouping. With ',' as mark, "1234,5"
// gives 123450 cents, and "12," is valid as 1200. On failure the value stays empty and "why" holds
// the end of a German sentence that the caller begins with the amount.
ParsedAmount ParseAmount(std::string_view text, char mark)
{
    ParsedAmount out;
    const auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
    const std::size_t at = text.find(mark);
    const std::string_view whole = text.substr(0, at);
    const std::string_view fraction = at == text.npos ? std::string_view{} : text.substr(at + 1);
    if (whole.empty() || !std::all_of(whole.begin(), whole.end(), isDigit) ||
        !std::all_of(fraction.begin(), fraction.end(), isDigit)) {
        out.why = "ist kein Betrag";
        return out;
    }
    // Leading zeros and trailing zeros after the mark carry no value.
    std::string_view digits = whole.substr(std::min(whole.find_first_not_of('0'), whole.size()));
    // If the fraction is empty or all zeros, npos + 1 wraps to 0 and nothing is left. "1,500"
    // keeps "5" and passes as 1.50, while "1,505" keeps three digits and is refused.
    std::string_view cents = fraction.substr(0, fraction.find_last_not_of('0') + 1);
    if (cents.size() > 2) {
        out.why = "hat mehr als zwei Nachkommastellen";
        return out;
    }
    // 15 digits and two for the cents stay below 10^17, which fits 64 bits, so the loops below
    // cannot overflow.
    if (digits.size() > kMaxAmountDigits) {
        out.why = "ist zu groß";
        return out;
    }
    std::int64_t units = 0;
    for (char c : digits)
        units = units * 10 + (c - '0');
    // Runs twice whatever the fraction's length, so missing cents count as zeros.
    for (std::size_t i = 0; i < 2; ++i)
        units = units * 10 + (i < cents.size() ? cents[i] - '0' : 0);
    out.value = Decimal::FromCents(units);
    return out;
}

// Tests the form only, not whether such a currency exists.
bool IsCurrencyCode(std::string_view code)
{
    return code.size() == 3 && std::all_of(code.begin(), code.end(), [](char c) { return c >= 'A' && c <= 'Z'; });
}

// "NTRF+116+9002" gives "116". Without a "+", or when the part after the first one is not exactly
// three digits, the result is empty.
std::string GvcOf(std::string_view proprietary)
{
    const std::size_t first = proprietary.find('+');
    if (first == proprietary.npos)
        return {};
    std::string_view part = proprietary.substr(first + 1);
    part = part.substr(0, part.find('+'));
    if (part.size() != 3 || !std::all_of(part.begin(), part.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return {};
    return std::string(part);
}

namespace
{

// Checks lead bytes and the number of continuation bytes, which is enough to tell UTF-8 from a
// single-byte encoding: a lone 0xFC ("ü") has no valid length and fails.
bool IsValidUtf8(std::string_view s)
{
    for (std::size_t i = 0; i < s.size();) {
        const auto c = static_cast<unsigned char>(s[i]);
        const std::size_t n = c < 0x80             ? 1
                              : (c & 0xE0) == 0xC0 ? 2
                              : (c & 0xF0) == 0xE0 ? 3
                              : (c & 0xF8) == 0xF0 ? 4
                                                   : 0;
        // 0xC0 and 0xC1 could only begin overlong forms. The length test must precede the loop,
        // which reads up to s[i + n - 1].
        if (n == 0 || (n == 2 && c < 0xC2) || i + n > s.size())
            return false;
        for (std::size_t k = 1; k < n; ++k)
            if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80)
                return false;
        i += n;
    }
    return true;
}

// Three bytes are enough, because the code points passed in come from a char16_t table or a single
// byte. 0xFC becomes C3 BC.
void AppendUtf8(std::string& out, char32_t cp)
{
    if (cp < 0x80) {
        out += char(cp);
    } else if (cp < 0x800) {
        out += char(0xC0 | (cp >> 6));
        out += char(0x80 | (cp & 0x3F));
    } else {
        out += char(0xE0 | (cp >> 12));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    }
}

} // namespace

// UTF-8 is tried first because the fallback accepts any bytes. The decision covers the whole text:
// a single invalid sequence makes all of it Windows-1252.
std::string AsUtf8(std::string_view text)
{
    if (IsValidUtf8(text))
        return std::string(text);
    // 0x80–0x9F of Windows-1252; the five unassigned bytes stay the C1 controls.
    static constexpr char16_t kHigh[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                           0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                           0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                           0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};
    std::string out;
    out.reserve(text.size() + text.size() / 8);
    for (char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        AppendUtf8(out, c >= 0x80 && c < 0xA0 ? char32_t(kHigh[c - 0x80]) : char32_t(c));
    }
    return out;
}

// Dates the statement already has are kept; only a missing end is filled, from the earliest or
// latest booking date. Without dated entries it stays empty.
void FillPeriod(Statement& s)
{
    if (s.from && s.to)
        return;
    std::optional<Date> first, last;
    for (const Entry& e : s.entries) {
        if (!e.bookingDate)
            continue;
        if (!first || *e.bookingDate < *first)
            first = e.bookingDate;
        if (!last || *e.bookingDate > *last)
            last = e.bookingDate;
    }
    if (!s.from)
        s.from = first;
    if (!s.to)
        s.to = last;
}

} // namespace detail

// Any one sign is enough. The MT940 reader fills the code of the entry and not that of the
// transaction, so both are looked at.
bool IsReturn(const Entry& entry, const Transaction& t)
{
    const auto returnCode = [](const TransactionCode& c) {
        return (c.domain == "PMNT" && c.family == "ICDT" && c.subFamily == "RRTN") || c.gvc == "159";
    };
    return entry.reversal || t.returnInfo || returnCode(t.code) || returnCode(entry.code);
}

std::string_view ReturnReasonText(std::string_view code)
{
    struct Reason {
        std::string_view code, text;
    };
    // The return reasons of the EPC's SEPA credit-transfer rulebook, sorted by code.
    static constexpr Reason kReasons[] = {
        {"AC01", "IBAN fehlerhaft"},
        {"AC04", "Konto erloschen"},
        {"AC06", "Konto gesperrt"},
        {"AG01", "Transaktion auf diesem Konto nicht zulässig"},
        {"AG02", "ungültiger Bankbetriebscode"},
        {"AM05", "doppelte Zahlung"},
        {"BE04", "Anschrift des Zahlungsempfängers fehlt"},
        {"CNOR", "Bank des Zahlungsempfängers ist nicht erreichbar"},
        {"DNOR", "Bank des Zahlers ist nicht erreichbar"},
        {"FF01", "ungültiges Dateiformat"},
        {"FOCR", "Rückgabe nach Rückruf"},
        {"MD07", "Kontoinhaber verstorben"},
        {"MS02", "vom Zahlungsempfänger abgelehnt"},
        {"MS03", "Grund nicht angegeben"},
        {"RC01", "BIC fehlerhaft"},
        {"RR01", "regulatorische Gründe: Konto oder Identität des Zahlers fehlt"},
        {"RR02", "regulatorische Gründe: Name oder Anschrift des Zahlers fehlt"},
        {"RR03", "regulatorische Gründe: Name oder Anschrift des Zahlungsempfängers fehlt"},
        {"RR04", "regulatorische Gründe"},
        {"TM01", "nach Annahmeschluss eingegangen"},
    };
    const auto* it = std::lower_bound(std::begin(kReasons), std::end(kReasons), code,
                                      [](const Reason& r, std::string_view c) { return r.code < c; });
    // lower_bound gives the first code not below the one sought, so "AC05" lands on "AC06" and
    // must be rejected. An unknown code yields empty text.
    return it != std::end(kReasons) && it->code == code ? it->text : std::string_view{};
}

// Bank code 37040044 and account 532013000 give the number part 370400440532013000 after padding
// to ten digits. The remainder is 9, the check digits are 98 − 9 = 89, and the result is
// DE89370400440532013000. Other lengths or characters give an empty string.
std::string GermanIban(std::string_view bankCode, std::string_view account)
{
    const auto digits = [](std::string_view s) {
        return std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
    };
    if (bankCode.size() != 8 || !digits(bankCode) || account.empty() || account.size() > 10 || !digits(account))
        return {};
    const std::string bban = std::string(bankCode) + std::string(10 - account.size(), '0') + std::string(account);
    // Check digits: 98 − (BBAN, "DE" as 1314, "00") mod 97.
    int rest = 0;
    // Reduced digit by digit, because the 24-digit number does not fit 64 bits.
    for (char c : bban + "131400")
        rest = (rest * 10 + (c - '0')) % 97;
    // The remainder is 0 to 96, so the check number is 2 to 98 and two digits always hold it.
    const int check = 98 - rest;
    return "DE" + std::string(1, char('0' + check / 10)) + std::string(1, char('0' + check % 10)) + bban;
}

} // namespace statement
