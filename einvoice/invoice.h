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
//
// Overflow is a value, never an exception: a result whose units do not fit
// 64 bits is the error value (IsError(), Overflow()), and every operation on
// an error value gives the error value again, so it flows through a whole
// sum. Nothing here throws. Whoever takes a figure out of a result looks at
// IsError() first; an error value cannot pass for a figure:
//  - ToString gives kOverflowText, which Parse refuses;
//  - ToDouble gives a quiet NaN, which the number texts show as nothing;
//  - its scale is outside 0..18 (and any value with such a scale is one).
// The comparisons stay a total order, so sorting stays sound: an error value
// equals an error value and is greater than every number. A comparison says
// nothing about the figure an overflow stands for.
struct Decimal {
    std::int64_t units = 0;
    int scale = 0; // digits after the point, 0..18

    static constexpr int kMaxScale = 18;
    static constexpr const char* kOverflowText = "Überlauf";

    // "2594.20", "2594.2", "-357.93", "2", "2.000", "+1.5": a point as the
    // decimal mark, no grouping. With `allowComma` a "," is taken as the
    // decimal mark too. Blanks around are ignored. Nothing else is accepted;
    // a figure beyond the range is refused, never an error value.
    static std::optional<Decimal> Parse(std::string_view text, bool allowComma = false);
    static Decimal FromCents(std::int64_t cents) { return {cents, 2}; }
    // The error value.
    static constexpr Decimal Overflow() { return {0, -1}; }
    [[nodiscard]] constexpr bool IsError() const { return scale < 0 || scale > kMaxScale; }

    // Rounded to `places` decimals, halves away from zero.
    [[nodiscard]] Decimal Rounded(int places) const;
    // base × percent / 100, rounded to the cent, halves away from zero.
    [[nodiscard]] static Decimal PercentOf(const Decimal& base, const Decimal& percent);

    // "2594.20": a point and exactly `places` decimals (rounded as above);
    // kOverflowText for the error value, or when the rounding overflows.
    std::string ToString(int places = 2) const;
    // For display through the program's number texts only. NaN for the error value.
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

    // "2026-12-16" (ISO, also with a zone: "2026-12-16Z", "2026-12-16+01:00",
    // "2026-12-16-05:00", the zone ignored) or "20261216" (CII format 102).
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

// Where a term was read: a "#SKONTO#" line of the payment terms (BT-20), a
// structured discount block (CII ApplicableTradePaymentDiscountTerms, UBL
// SettlementDiscountPercent, or a payment-terms block dated by its own due
// date whose text names the rate), or German or English words in the payment
// terms or the invoice note (BT-22).
enum class TermSource { Line, Structured, Words };

// One VAT rate's part of a term's discount: `discount` = `net` + `tax`.
struct VatShare {
    std::string category; // BT-118, e.g. "S", "Z", "AE"
    Decimal rate;         // BT-119, in percent
    Decimal discount;     // this rate's part of the discount, cents
    Decimal net;          // discount ÷ (1 + rate), cents
    Decimal tax;          // discount − net
};

// One Skonto term: pay `pay` by `deadline` instead of the full amount due.
struct SkontoTerm {
    std::optional<int> days;      // TAGE / BasisPeriodMeasure; none when the term has only a deadline
    std::optional<Date> deadline; // issue date + days, or the structured term's own due date
    Decimal percent;              // as written (2.00, 2.5, 0.00)
    Decimal base;                 // BASISBETRAG / BasisAmount, else the amount due
    Decimal discount;             // base × percent / 100, cents, halves away from zero
    Decimal pay;                  // amount due − discount
    TermSource source = TermSource::Line;
    // The discount split across the invoice's VAT rates; none when the
    // invoice has no VAT breakdown or the term's own base is not the amount due.
    std::optional<std::vector<VatShare>> vatSplit;
};

// Invoice (UBL Invoice, or a type code that is no credit-note code) or credit
// note (UBL CreditNote, or UNTDID 1001 code 81, 83, 261, 262, 296, 308, 381,
// 396, 420, 458, 532).
enum class DocumentKind { Invoice, CreditNote };

// A mandatory field the file does not have; the record is then incomplete.
// InvalidCurrency: the currency is kept as written, but it is no code of
// ISO 4217, current or withdrawn; Seller: neither the seller's name (BT-27)
// nor a trading name (BT-28).
enum class MissingField { Number, IssueDate, Currency, AmountDue, InvalidCurrency, Seller };

// One credit-transfer account of the payee (BG-17). BT-84 is an IBAN when its
// scheme says so or it starts like one (a country of the IBAN registry and
// two digits); any other account id is kept as written in `id`, `iban` empty.
struct PayeeAccount {
    std::string iban;       // BT-84, blanks removed
    std::string name;       // BT-85
    std::string bic;        // BT-86
    bool ibanValid = false; // ISO 13616: country, length, mod 97
    std::string id = {};    // BT-84 that is no IBAN (a bank's own account id, a URL, …)
};

// One line of the VAT breakdown (BG-23).
struct VatBreakdown {
    std::string category; // BT-118
    Decimal rate;         // BT-119, in percent (0 for categories without a rate)
    Decimal taxable;      // BT-116
    Decimal tax;          // BT-117
};

enum class Syntax { UblInvoice, UblCreditNote, Cii, Zugferd1 };

struct Invoice {
    Syntax syntax = Syntax::Cii;
    bool fromPdf = false;
    std::string number;                  // BT-1
    std::string seller;                  // BT-27, else the trading name BT-28
    std::string sellerCountry;           // BT-40
    std::optional<Date> issueDate;       // BT-2
    std::optional<Date> dueDate;         // BT-9
    std::string currency;                // BT-5
    std::optional<Decimal> amountDue;    // BT-115
    std::optional<Decimal> totalWithVat; // BT-112
    std::vector<Decimal> vatRates;       // BT-119, each rate once, in file order
    std::vector<SkontoTerm> terms;       // in file order
    std::vector<std::string> warnings;   // German, what was read tolerantly

    DocumentKind kind = DocumentKind::Invoice;
    std::vector<MissingField> missing;  // empty: complete
    std::string payeeName;              // BT-59 (empty: the seller is paid)
    std::string sellerVatId;            // BT-31
    std::vector<PayeeAccount> accounts; // credit-transfer accounts, in file order
    std::string paymentMeansCode;       // BT-81 of the first payment-means block, as written
    std::string remittance;             // BT-83
    std::string buyerReference;         // BT-10
    std::optional<Decimal> prepaid;     // BT-113
    std::vector<VatBreakdown> vat;      // BG-23, in file order

    bool IsCreditNote() const { return kind == DocumentKind::CreditNote; }
    bool IsComplete() const { return missing.empty(); }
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
// "Die Datei 'NAME' ist eine Gutschrift, keine Rechnung: es ist nichts zu bezahlen."
std::string CreditNoteMessage(const std::string& name);

} // namespace einvoice
