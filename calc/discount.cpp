#include "calc/discount.h"

namespace
{

// Stores an intermediate result as a double, so the compiler cannot fuse it
// with the next operation into one multiply-add: the results depend on every
// step being rounded.
double Rounded(double x)
{
    volatile double stored = x;
    return stored;
}

} // namespace

double VatFactorForPosition(int pos)
{
    switch (pos) {
    case 0:
        return 1.0;
    case 1:
        return 1.07;
    case kVatPosition19:
        return 1.19;
    default:
        return 1.16;
    }
}

DiscountResult ComputeDiscount(double gross, double ratePercent, int vatPosition)
{
    DiscountResult r;
    const double rateTimesGross = Rounded(ratePercent * gross);
    r.grossAfter = gross - Rounded(rateTimesGross * 0.01);
    r.discount = gross - r.grossAfter;
    r.net = r.grossAfter / VatFactorForPosition(vatPosition);
    r.vat = r.grossAfter - r.net;
    return r;
}
