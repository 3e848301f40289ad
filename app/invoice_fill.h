#pragma once
// What opening an e-invoice puts into the dialog. From the first Skonto term:
// the gross amount (the term's base), the discount rate (the term's percent,
// for both rate inputs), the discount days (the term's days, or the days from
// the issue date to its deadline); from the invoice: the payment days (issue
// date to due date) and the VAT list position when exactly one of 0, 7, 16
// and 19 % is used. An invoice without a term gives only its amount due.
// Every value is written as the dialog writes numbers ("2.594,20", "2,00",
// days as whole numbers); a value the file lacks stays unset, so its field
// keeps its text.

#include <optional>

#include "einvoice/invoice.h"
#include "platform/cstring.h"

struct InvoiceFill {
    std::optional<CString> gross;        // "Bruttobetrag in EUR"
    std::optional<CString> rate;         // "Skontosatz in %" and "Skonto des Lieferanten in %"
    std::optional<CString> discountDays; // "bei Zahlung innerhalb von Tagen"
    std::optional<CString> paymentDays;  // "innerhalb von Tagen"
    std::optional<int> vatPosition;      // "Mehrwertsteuer in %"
    bool hasSkonto = false;
    std::optional<einvoice::Date> deadline; // of the first term
    bool fromWords = false;                 // the first term was read from the invoice's words
};

InvoiceFill FillFromInvoice(const einvoice::Invoice& invoice);
