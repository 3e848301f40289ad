/*
 * Streams invoices, read errors and totals as one JSON document. The constructor of JsonReport
 * opens the object and the invoice list, each Add appends one invoice, and Finish closes that list
 * and writes the errors and totals. The output is therefore complete JSON only once Finish has
 * run, a single time and after the last Add. The free functions build nested parts as strings, and
 * values that are absent come out as null, so the keys stay the same from one invoice to the next.
 */
#include <ostream>

#include "einvoice/codes.h"

#include "cli/report.h"
#include "cli/text_util.h"

namespace skonto
{

namespace
{

std::string JsonOptionalInt(const std::optional<int>& v)
{
    return v ? std::to_string(*v) : "null";
}

// Three results, so that a reader can tell "not known" (null) from a plain false.
std::string JsonOptionalBool(const std::optional<bool>& v)
{
    return v ? (*v ? "true" : "false") : "null";
}

// Empty text counts as "not given" and becomes null. Fields where an empty string should stay a
// string go straight to JsonString instead.
std::string JsonText(const std::string& s)
{
    return s.empty() ? "null" : JsonString(s);
}

// The rate is written as a JSON string, not as a number.
std::string JsonRate(const einvoice::Decimal& rate)
{
    return JsonString(RateText(rate));
}

// Returns the bare word; Add puts the quotes around it. Whatever is neither Line nor Structured is
// reported as "words", so a new TermSource value would need its own case here.
const char* SourceName(einvoice::TermSource s)
{
    return s == einvoice::TermSource::Line ? "line" : s == einvoice::TermSource::Structured ? "structured" : "words";
}

std::string VatSplit(const std::optional<std::vector<einvoice::VatShare>>& split)
{
    // No split at all gives null, while a split that is present but has no shares gives [].
    if (!split)
        return "null";
    std::string s = "[";
    for (std::size_t i = 0; i < split->size(); ++i) {
        const einvoice::VatShare& v = (*split)[i];
        // The std::string wrapper is needed because two C string literals cannot be joined with +.
        // The separator is empty for index 0 and ", " after that.
        s += std::string(i ? ", " : "") + "{\"category\": " + JsonString(v.category) +
             ", \"rate\": " + JsonRate(v.rate) + ", \"discount\": " + JsonAmount(v.discount) +
             ", \"net\": " + JsonAmount(v.net) + ", \"tax\": " + JsonAmount(v.tax) + "}";
    }
    return s + "]";
}

// "payee", "seller_vat_id", "payment_means", … "warnings": what paying and booking need.
std::string PaymentFields(const einvoice::Invoice& inv)
{
    // Begins with a comma because Add inserts the result right after "amount_due"; it ends without
    // one, as Add continues with ", \"terms\"".
    std::string s = ", \"kind\": ";
    s += inv.IsCreditNote() ? "\"credit_note\"" : "\"invoice\"";
    // Without a payee name of its own the invoice is paid to the seller, so the seller's name
    // takes that place. Only if both are empty does the name become null.
    s += ", \"seller_vat_id\": " + JsonText(inv.sellerVatId) +
         ", \"payee\": {\"name\": " + JsonText(inv.payeeName.empty() ? inv.seller : inv.payeeName) +
         ", \"accounts\": [";
    for (std::size_t i = 0; i < inv.accounts.size(); ++i) {
        const einvoice::PayeeAccount& a = inv.accounts[i];
        // An account id that is no IBAN: "iban" and "iban_valid" null, the id as written.
        const bool iban = !a.iban.empty();
        s += std::string(i ? ", " : "") + "{\"iban\": " + JsonText(a.iban) + ", \"id\": " + JsonText(a.id) +
             ", \"name\": " + JsonText(a.name) + ", \"bic\": " + JsonText(a.bic) + ", \"iban_valid\": " +
             (!iban         ? "null"
              : a.ibanValid ? "true"
                            : "false") +
             "}";
    }
    // Closes the accounts array and then the payee object; the fields from here on belong to the
    // invoice itself again.
    s += "]}, \"payment_means\": " + JsonText(einvoice::PaymentMeansName(inv.paymentMeansCode)) +
         ", \"remittance\": " + JsonText(inv.remittance) + ", \"buyer_reference\": " + JsonText(inv.buyerReference) +
         ", \"prepaid\": " + JsonAmount(inv.prepaid) + ", \"vat\": [";
    for (std::size_t i = 0; i < inv.vat.size(); ++i) {
        const einvoice::VatBreakdown& v = inv.vat[i];
        s += std::string(i ? ", " : "") + "{\"category\": " + JsonString(v.category) +
             ", \"rate\": " + JsonRate(v.rate) + ", \"taxable\": " + JsonAmount(v.taxable) +
             ", \"tax\": " + JsonAmount(v.tax) + "}";
    }
    s += "], \"warnings\": [";
    for (std::size_t i = 0; i < inv.warnings.size(); ++i)
        s += std::string(i ? ", " : "") + JsonString(inv.warnings[i]);
    return s + "]";
}

// Totals of one currency. Direct debits get a nested object with their own count and amount, which
// is why the text ends with two closing braces.
std::string CurrencyJson(const CurrencyTotals& t)
{
    return "{\"currency\": " + JsonString(t.currency) + ", \"invoices\": " + std::to_string(t.invoices) +
           ", \"amount_due\": " + JsonAmount(t.amountDue) + ", \"best_discount\": " + JsonAmount(t.bestDiscount) +
           ", \"pay_with_best_discount\": " + JsonAmount(t.payWithBestDiscount) +
           ", \"credit_notes_amount\": " + JsonAmount(t.creditNotesAmount) +
           ", \"direct_debit\": {\"count\": " + std::to_string(t.directDebits) +
           ", \"amount\": " + JsonAmount(t.directDebitAmount) + "}}";
}

// Writes {"invoices": [...], "errors": [...], "totals": {...}}, each invoice
// as soon as it is read, one per line.
class JsonReport final : public Report
{
public:
    // Writes at once, so creating the report already produces output. The stream is held by
    // reference and has to outlive the report.
    explicit JsonReport(std::ostream& out) : m_out(out) { m_out << "{\"invoices\": ["; }

    void Add(const std::string& file, const einvoice::Invoice& inv, const InvoiceOutlook& outlook) override
    {
        // The separator goes before an invoice, not after it, because Add cannot know whether
        // another one follows.
        m_out << (m_first ? "\n" : ",\n") << "  {\"file\": " << JsonString(file)
              << ", \"number\": " << JsonString(inv.number) << ", \"seller\": " << JsonString(inv.seller)
              << ", \"issue_date\": " << JsonDate(inv.issueDate) << ", \"due_date\": " << JsonDate(inv.dueDate)
              << ", \"currency\": " << JsonString(inv.currency) << ", \"amount_due\": " << JsonAmount(inv.amountDue)
              << PaymentFields(inv) << ", \"terms\": [";
        for (std::size_t i = 0; i < inv.terms.size(); ++i) {
            const einvoice::SkontoTerm& t = inv.terms[i];
            // The outlook runs parallel to the invoice's terms: entry i belongs to term i, so
            // outlook.terms needs at least as many entries as inv.terms.
            const TermOutlook& o = outlook.terms[i];
            m_out << (i ? ", " : "") << "{\"days\": " << JsonOptionalInt(t.days)
                  << ", \"deadline\": " << JsonDate(t.deadline) << ", \"percent\": " << JsonAmount(t.percent)
                  << ", \"base\": " << JsonAmount(t.base) << ", \"discount\": " << JsonAmount(t.discount)
                  << ", \"pay\": " << JsonAmount(t.pay) << ", \"days_left\": " << JsonOptionalInt(o.daysLeft)
                  << ", \"pays_off\": " << JsonOptionalBool(o.paysOff) << ", \"source\": \"" << SourceName(t.source)
                  << "\", \"vat_split\": " << VatSplit(t.vatSplit) << "}";
        }
        m_out << "]}";
        m_first = false;
    }

    void Finish(const std::vector<FileError>& errors, const Totals& totals) override
    {
        // With no invoices this completes "[" to "[]" on the same line; otherwise the bracket goes
        // on a line of its own.
        m_out << (m_first ? "],\n" : "\n],\n") << "\"errors\": [";
        for (std::size_t i = 0; i < errors.size(); ++i)
            m_out << (i ? ",\n  " : "\n  ") << "{\"file\": " << JsonString(errors[i].file)
                  << ", \"message\": " << JsonString(errors[i].message) << "}";
        // The top-level amounts only when one currency is to be paid; none to pay is 0.00.
        const CurrencyTotals* single = totals.Single();
        // Amounts in different currencies cannot be added up, so with two or more payable
        // currencies the three top-level amounts are null and the reader has to use by_currency.
        const bool mixed = totals.PayableCurrencies() > 1;
        // Takes a pointer to member, so one rule serves all three amounts. With one payable
        // currency it reads that entry; with none, single is null and Decimal{0, 2} is written
        // instead.
        const auto amount = [&](einvoice::Decimal CurrencyTotals::*field) {
            return mixed ? std::string("null") : JsonAmount(single ? single->*field : einvoice::Decimal{0, 2});
        };
        m_out << (errors.empty() ? "],\n" : "\n],\n") << "\"totals\": {\"invoices\": " << totals.invoices
              << ", \"currency\": " << (single ? JsonString(single->currency) : "null")
              << ", \"amount_due\": " << amount(&CurrencyTotals::amountDue)
              << ", \"best_discount\": " << amount(&CurrencyTotals::bestDiscount)
              << ", \"pay_with_best_discount\": " << amount(&CurrencyTotals::payWithBestDiscount)
              << ", \"credit_notes\": " << totals.creditNotes << ", \"by_currency\": [";
        for (std::size_t i = 0; i < totals.byCurrency.size(); ++i)
            m_out << (i ? ", " : "") << CurrencyJson(totals.byCurrency[i]);
        m_out << "]}}\n";
    }

private:
    std::ostream& m_out;
    // True until the first Add; Finish also reads it to tell an empty list from a filled one.
    bool m_first = true;
};

} // namespace

std::unique_ptr<Report> MakeJsonReport(std::ostream& out)
{
    return std::make_unique<JsonReport>(out);
}

} // namespace skonto
