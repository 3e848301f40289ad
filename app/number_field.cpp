/*
 * Moves values between edit fields and the calculations of calc/: the fields are read, a
 * calculation works on plain numbers or texts, and its results are written back. Both Run
 * functions take references to the dialog's controls and keep no state.
 */
#include "app/number_field.h"

#include <array>
#include <string>

#include "calc/credit_line.h"
#include "calc/discount.h"
#include "calc/number_text.h"
#include "platform/app.h"
#include "platform/regional.h"

double ReadNumberField(int precision, CWnd& field, bool stripDots)
{
    char buffer[128];
    field.GetWindowText(buffer, int(sizeof buffer));
    return ReadNumberText(buffer, precision, stripDots);
}

void SetNumberField(double value, int precision, CWnd& field, bool group)
{
    field.SetWindowText(FormatNumber(value, precision, true, group, platform::DecimalMark()).c_str());
}

void RunSimpleDiscount(const SimpleDiscountFields& f)
{
    const double gross = ReadNumberField(2, f.gross, true);
    const double rate = ReadNumberField(2, f.rate, true);
    // The position in the VAT list goes in, not a percentage.
    const DiscountResult r = ComputeDiscount(gross, rate, f.vat.GetCurSel());
    SetNumberField(r.grossAfter, 2, f.grossAfter, true);
    SetNumberField(r.discount, 2, f.discount, true);
    SetNumberField(r.net, 2, f.net, true);
    SetNumberField(r.vat, 2, f.vatAmount, true);
}

void RunCreditLineComparison(const CreditLineFields& f)
{
    std::array<CWnd*, kCreditLineInputs> inputs{&f.creditRate, &f.supplierDiscount, &f.discountDays, &f.paymentDays};
    std::array<std::string, kCreditLineInputs> texts;
    // All four texts are read before anything is evaluated, and later only the fields marked for
    // rewriting are touched.
    for (std::size_t i = 0; i < inputs.size(); ++i) {
        CString text;
        inputs[i]->GetWindowText(text);
        texts[i] = text.str();
    }
    const CreditLineOutcome outcome = EvaluateCreditLine(texts, platform::DecimalMark());
    for (std::size_t i = 0; i < inputs.size(); ++i)
        if (outcome.rewrite[i])
            inputs[i]->SetWindowText(outcome.cleaned[i].c_str());
    // Without a new rate the field keeps its earlier text. The message comes last, so the fields
    // are already up to date behind it.
    if (outcome.setRate)
        f.rate.SetWindowText(outcome.rateText.c_str());
    AfxMessageBox(outcome.message, MB_OK);
}
