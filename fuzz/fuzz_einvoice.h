#pragma once
// The e-invoice reader's fuzz entries (see fuzz_readers.h): the bytes as an
// invoice XML, and as a PDF carrying one. Any input ends in a record or an
// error naming the file; a record's terms add up exactly.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "einvoice/codes.h"
#include "einvoice/iban.h"
#include "einvoice/invoice.h"
#include "einvoice/limits.h"
#include "fuzz/fuzz_support.h"

namespace zalvimo::fuzz
{

namespace detail
{

inline void CheckDecimal(const einvoice::Decimal& d)
{
    FUZZ_CHECK(d.scale >= 0 && d.scale <= 18);
    const std::optional<einvoice::Decimal> back = einvoice::Decimal::Parse(d.ToString(d.scale));
    FUZZ_CHECK(back && back->units == d.units && back->scale == d.scale);
}

inline void CheckResult(const einvoice::ReadResult& r, const std::string& name)
{
    using namespace einvoice;
    FUZZ_CHECK(r.invoice.has_value() != r.error.has_value());
    if (r.error) {
        FUZZ_CHECK(r.error->message.starts_with("Die Datei '" + name + "' "));
        return;
    }
    if (!r.invoice)
        return;
    const Invoice& inv = *r.invoice;
    FUZZ_CHECK(inv.terms.size() <= kMaxTerms);
    FUZZ_CHECK(inv.warnings.size() <= kMaxWarnings + 1);
    for (std::size_t i = 0; i < inv.vatRates.size(); ++i) {
        CheckDecimal(inv.vatRates[i]);
        for (std::size_t j = 0; j < i; ++j)
            FUZZ_CHECK(!(inv.vatRates[i] == inv.vatRates[j]));
    }
    for (const SkontoTerm& t : inv.terms) {
        CheckDecimal(t.percent);
        CheckDecimal(t.base);
        FUZZ_CHECK(t.discount.scale == 2);
        // UBL may state the discount itself (SettlementDiscountAmount).
        if (t.source != TermSource::Structured || inv.syntax == Syntax::Cii)
            FUZZ_CHECK(t.discount == Decimal::PercentOf(t.base, t.percent));
        FUZZ_CHECK(!t.pay.IsError());
        if (inv.issueDate && t.deadline)
            FUZZ_CHECK(!(*t.deadline < *inv.issueDate));
        if (inv.amountDue)
            FUZZ_CHECK(t.pay == *inv.amountDue - t.discount);
        if (t.days)
            FUZZ_CHECK(*t.days >= 0 && *t.days <= kMaxSkontoDays);
        // The VAT split adds up to the discount, each share to its net and tax.
        if (t.vatSplit) {
            Decimal sum;
            for (const VatShare& v : *t.vatSplit) {
                FUZZ_CHECK(!v.net.IsError() && !v.tax.IsError() && v.net + v.tax == v.discount);
                sum = sum + v.discount;
            }
            FUZZ_CHECK(sum == t.discount);
        }
    }
    FUZZ_CHECK(inv.accounts.size() <= kMaxAccounts && inv.vat.size() <= kMaxVatLines);
    // An account is an IBAN (checked) or another id (kept as written), never both or neither.
    for (const PayeeAccount& a : inv.accounts) {
        FUZZ_CHECK(a.iban.empty() != a.id.empty());
        if (!a.iban.empty())
            FUZZ_CHECK(a.iban == NormalizeIban(a.iban) && a.ibanValid == IsValidIban(a.iban));
        else
            FUZZ_CHECK(!a.ibanValid);
    }
    // What is missing is what the record lacks.
    const auto missing = [&](MissingField f) {
        return std::find(inv.missing.begin(), inv.missing.end(), f) != inv.missing.end();
    };
    FUZZ_CHECK(missing(MissingField::Number) == inv.number.empty());
    FUZZ_CHECK(missing(MissingField::IssueDate) == !inv.issueDate);
    FUZZ_CHECK(missing(MissingField::Currency) == inv.currency.empty());
    FUZZ_CHECK(missing(MissingField::AmountDue) == !inv.amountDue);
    FUZZ_CHECK(missing(MissingField::InvalidCurrency) == (!inv.currency.empty() && !IsIsoCurrency(inv.currency)));
    FUZZ_CHECK(missing(MissingField::Seller) == inv.seller.empty());
    const auto mandatory = std::count_if(inv.missing.begin(), inv.missing.end(), [](MissingField f) {
        return f != MissingField::InvalidCurrency && f != MissingField::Seller;
    });
    FUZZ_CHECK(mandatory < 4);
    // Each warning once.
    for (std::size_t i = 0; i < inv.warnings.size(); ++i)
        for (std::size_t j = 0; j < i; ++j)
            FUZZ_CHECK(inv.warnings[i] != inv.warnings[j]);
    // No due date and no Skonto deadline before the issue date.
    if (inv.issueDate && inv.dueDate)
        FUZZ_CHECK(!(*inv.dueDate < *inv.issueDate));
    if (inv.syntax == Syntax::UblCreditNote)
        FUZZ_CHECK(inv.IsCreditNote());
}

} // namespace detail

// The bytes as an invoice XML, from memory and from a file: the same outcome,
// and no exception leaves the reader.
inline int EinvoiceXml(const std::uint8_t* data, std::size_t size)
{
    const std::string_view in(reinterpret_cast<const char*>(data), size);
    const std::string file = ScratchDir::Get().Path("rechnung.xml");
    einvoice::ReadResult fromMemory, fromFile;
    NothingEscapes("an exception left the reader", [&] { fromMemory = einvoice::ReadInvoiceBytes(in, file); });
    detail::CheckResult(fromMemory, file);
    WriteBytes(file, in);
    NothingEscapes("an exception left the reader", [&] { fromFile = einvoice::ReadInvoiceFile(file); });
    detail::CheckResult(fromFile, file);
    FUZZ_CHECK(bool(fromMemory) == bool(fromFile));
    if (fromMemory.error && fromFile.error)
        FUZZ_CHECK(fromMemory.error->message == fromFile.error->message);
    if (fromMemory.invoice && fromFile.invoice)
        FUZZ_CHECK(fromMemory.invoice->terms.size() == fromFile.invoice->terms.size() &&
                   fromMemory.invoice->warnings == fromFile.invoice->warnings);
    return 0;
}

// The bytes as a PDF (a header put in front when they lack one).
inline int EinvoicePdf(const std::uint8_t* data, std::size_t size)
{
    std::string in(reinterpret_cast<const char*>(data), size);
    if (in.substr(0, 1024).find("%PDF-") == std::string::npos)
        in.insert(0, "%PDF-1.7\n");
    einvoice::ReadResult r;
    NothingEscapes("an exception left the reader", [&] { r = einvoice::ReadInvoiceBytes(in, "rechnung.pdf"); });
    detail::CheckResult(r, "rechnung.pdf");
    if (r.invoice)
        FUZZ_CHECK(r.invoice->fromPdf);
    return 0;
}

} // namespace zalvimo::fuzz
