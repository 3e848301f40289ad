#pragma once
// The booking lines of one supplier payment. Konto is always the creditor
// and every line debits it ("S"): the transfer against the bank, the Skonto
// against the Skonto account of each VAT rate. A payment is booked whole or
// not at all: when one of its lines cannot be made, it gets a reason instead.

#include <optional>
#include <string>
#include <vector>

#include "books/payment.h"
#include "books/settings.h"

namespace books
{

enum class LineKind { Transfer, Discount };

struct Line {
    LineKind kind = LineKind::Transfer;
    einvoice::Decimal amount; // positive
    std::string account;      // Konto: the creditor
    std::string contra;       // Gegenkonto
    std::string taxKey;       // BU-Schlüssel, mostly empty
    einvoice::Date date;      // Belegdatum
    std::string document;     // Belegfeld 1 (DATEV's characters)
    std::string text;         // Buchungstext, Windows-1252, at most 60
    std::optional<einvoice::Decimal> discount; // column 13 (SKONTO_SPALTE)
    std::optional<einvoice::Decimal> rate;     // of a Skonto line
};

struct Booking {
    std::vector<Line> lines; // empty when not exported (or nothing to book)
    std::string reason;      // why not exported; empty when booked
};

// The reasons a payment is not exported.
inline constexpr const char* kNoSplit = "Skonto ohne USt-Aufteilung: bitte von Hand buchen";
inline constexpr const char* kNoCreditor = "kein Kreditorenkonto";

// The lines of `p` for the creditor account `creditor` (none: not exported).
Booking BookPayment(const Payment& p, const std::optional<std::string>& creditor, const Settings& s);

} // namespace books
