#pragma once
// One e-invoice as the program needs it: who sent it, what is due, and the
// Skonto terms it offers. einvoice/ reads XRechnung UBL (Invoice, CreditNote),
// CII (CrossIndustryInvoice) and the invoice XML embedded in a PDF
// (ZUGFeRD 2.x / Factur-X / XRechnung in PDF) into this record. It needs
// neither the window layer nor a toolkit.

#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace einvoice
{

// An exact decimal number: units × 10^-scale. Amounts and percentages read
// from a file never pass through binary floating point.
struct Decimal {
    std::int64_t units = 0;
    int scale = 0; // digits after the point, 0..18

    // "2594.20", "2594.2", "-357.93", "2", "2.000", "+1.5": a point as the
    // decimal mark, no grouping. With `allowComma` a "," is taken as the
    // decimal mark too. Blanks around are ignored. Nothing else is accepted.
    static std::optional<Decimal> Parse(std::string_view text, bool allowComma = false);
    static Decimal FromCents(std::int64_t cents) { return {cents, 2}; }

    // Rounded to `places` decimals, halves away from zero.
    Decimal Rounded(int places) const;
    // base × percent / 100, rounded to the cent, halves away from zero.
    static Decimal PercentOf(const Decimal& base, const Decimal& percent);

    // "2594.20": a point and exactly `places` decimals (rounded as above).
    std::string ToString(int places = 2) const;
    // For display through the program's number texts only.
    double ToDouble() const;

    friend Decimal operator+(const Decimal& a, const Decimal& b);
    friend Decimal operator-(const Decimal& a, const Decimal& b);
    friend std::strong_ordering operator<=>(const Decimal& a, const Decimal& b);
    friend bool operator==(const Decimal& a, const Decimal& b);
};

// A calendar date (proleptic Gregorian).
struct Date {
    int year = 0;
    int month = 0;
    int day = 0;

    // "2026-12-16" (ISO) or "20261216" (CII format 102); nothing else.
    static std::optional<Date> ParseIso(std::string_view text);
    static std::optional<Date> ParseCompact(std::string_view text);
    // "16.12.2026" (leading zeros optional).
    static std::optional<Date> ParseGerman(std::string_view text);

    Date PlusDays(int days) const;
    // b − a in days.
    static int DaysBetween(const Date& a, const Date& b);
    std::string Iso() const;    // "2026-12-16"
    std::string German() const; // "16.12.2026"
    friend auto operator<=>(const Date&, const Date&) = default;
};

// One Skonto term: pay `pay` by `deadline` instead of the full amount due.
struct SkontoTerm {
    std::optional<int> days;      // TAGE / BasisPeriodMeasure; none when the term has only a deadline
    std::optional<Date> deadline; // issue date + days, or the structured term's own due date
    Decimal percent;              // as written (2.00, 2.5, 0.00)
    Decimal base;                 // BASISBETRAG / BasisAmount, else the amount due
    Decimal discount;             // base × percent / 100, cents, halves away from zero
    Decimal pay;                  // amount due − discount
};

enum class Syntax { UblInvoice, UblCreditNote, Cii, Zugferd1 };

struct Invoice {
    Syntax syntax = Syntax::Cii;
    bool fromPdf = false;
    std::string number;                  // BT-1
    std::string seller;                  // BT-27
    std::optional<Date> issueDate;       // BT-2
    std::optional<Date> dueDate;         // BT-9
    std::string currency;                // BT-5
    std::optional<Decimal> amountDue;    // BT-115
    std::optional<Decimal> totalWithVat; // BT-112
    std::vector<Decimal> vatRates;       // BT-119, each rate once, in file order
    std::vector<SkontoTerm> terms;       // in file order
    std::vector<std::string> warnings;   // German, what was read tolerantly
};

// Why a file could not be read.
enum class ErrorKind {
    CannotOpen,   // missing, unreadable, a folder
    NotAnInvoice, // readable, but no e-invoice in it
    Damaged,      // broken XML or PDF
    Refused,      // hostile or over a limit (DTD, entity, size, depth, inflation)
};

struct ReadError {
    ErrorKind kind;
    std::string message; // German, names the file as given, e.g.
                         // "Die Datei 'x.xml' enthält keine E-Rechnung."
};

struct ReadResult {
    std::optional<Invoice> invoice; // set on success
    std::optional<ReadError> error; // set on failure
    explicit operator bool() const { return invoice.has_value(); }
};

// Reads one file (XML or PDF, told apart by content). `path` is also the
// name used in messages, as given.
ReadResult ReadInvoiceFile(const std::string& path);
// The same for bytes already in memory; `name` is used in messages.
ReadResult ReadInvoiceBytes(std::string_view bytes, const std::string& name);

// "Die Datei 'NAME' enthält keine Skonto-Angabe."
std::string NoSkontoMessage(const std::string& name);

} // namespace einvoice
