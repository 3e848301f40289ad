#pragma once
// The number operations on the dialog's edit fields, and the two
// calculations over the fields they read and write: the glue between the
// dialog's windows and the pure calculations of calc/. Shown amounts use the
// user's decimal mark (the layer's regional setting).

#include "platform/controls.h"

// The field's text (at most 127 bytes) read as a number rounded to
// `precision` decimals; "," is the decimal mark, "." a thousands mark that
// is dropped when `stripDots` is on and a decimal mark otherwise.
double ReadNumberField(int precision, CWnd& field, bool stripDots);

// Replaces the field's text by `value` with `precision` decimals, the user's
// decimal separator and, with `group`, thousands separators.
void SetNumberField(double value, int precision, CWnd& field, bool group);

// The simple discount: gross amount, discount rate and VAT position in;
// gross after discount, discount, net and VAT out.
struct SimpleDiscountFields {
    CWnd& gross;
    CWnd& rate;
    CComboBox& vat;
    CWnd& grossAfter;
    CWnd& discount;
    CWnd& net;
    CWnd& vatAmount;
};
void RunSimpleDiscount(const SimpleDiscountFields& f);

// The credit-line comparison: cleans the four inputs, computes the annual
// rate into `rate` and tells the verdict (or what is missing) in a message box.
struct CreditLineFields {
    CWnd& creditRate;
    CWnd& supplierDiscount;
    CWnd& discountDays;
    CWnd& paymentDays;
    CWnd& rate;
};
void RunCreditLineComparison(const CreditLineFields& f);
