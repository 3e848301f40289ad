#include "calc/credit_line.h"

#include "calc/number_text.h"

bool CleanComparisonText(CString& s)
{
    s.TrimLeft();
    s.TrimRight();
    const int removed = s.Remove('-');
    const int replaced = s.Replace('.', ',');
    return removed + replaced > 0;
}

double AnnualRate(double S, double a, double b)
{
    const double interest = S * 360.0;
    return interest / (b - a);
}

CreditLineOutcome EvaluateCreditLine(const std::array<CString, kCreditLineInputs>& texts)
{
    CreditLineOutcome out;
    bool anyEmpty = false;
    for (std::size_t i = 0; i < kCreditLineInputs; ++i) {
        out.cleaned[i] = texts[i];
        out.rewrite[i] = CleanComparisonText(out.cleaned[i]);
        anyEmpty = anyEmpty || out.cleaned[i].IsEmpty();
    }
    if (anyEmpty) {
        out.message = kMsgFillAll;
        return out;
    }

    // The numbers come from what the fields hold now.
    auto field = [&](std::size_t i) -> const CString& {
        return out.rewrite[i] ? out.cleaned[i] : texts[i];
    };
    const double Z = ReadNumberText(field(kCreditRate), 2, false);
    const double S = ReadNumberText(field(kSupplierDiscount), 2, false);
    const double a = ReadNumberText(field(kDiscountDays), 0, false);
    const double b = ReadNumberText(field(kPaymentDays), 0, false);
    if (a >= b) {
        out.message = kMsgNetAfterDiscount;
        return out;
    }

    out.rate = AnnualRate(S, a, b);
    out.setRate = true;
    out.rateText = FormatNumber(out.rate, 2, true, false);
    out.message = out.rate > Z ? kMsgWorthIt : kMsgNotWorthIt;
    return out;
}
