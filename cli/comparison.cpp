/*
 * Builds on the dialog's own calculation and adds the exact and compounded annual rates, the
 * break-even credit rate and, when an amount is given, the gain in euros.
 */
#include "cli/comparison.h"

#include <cmath>

#include "cli/numbers.h"

namespace skonto
{

std::variant<Comparison, std::string> Compare(const Options& o)
{
    const DialogComparison d = CompareLikeDialog(o.credit, *o.discount, *o.discountDays, *o.paymentDays);
    if (!d.rate)
        return d.message;
    const double S = d.discountPercent;
    // At 100 the divisor 100 − S below would be zero.
    if (S >= 100.0)
        return std::string("Der Skontosatz muss unter 100 % liegen.");
    const double period = d.paymentDays - d.discountDays;

    Comparison c;
    c.rateSimple = *d.rate;
    // 2 % for paying after 10 instead of 30 days: 2/98 × 360/20 gives 36.73 %, against the
    // dialog's 36 %.
    c.rateExact = 100.0 * S / (100.0 - S) * 360.0 / period;
    c.rateEffective = 100.0 * (std::pow(1.0 + S / (100.0 - S), 365.0 / period) - 1.0);
    c.breakEven = c.rateExact;
    c.worthIt = d.worthIt;
    c.verdict = d.message;
    if (o.amount) {
        const double B = ReadAmount(*o.amount, 2);
        const double Z = d.creditRate;
        c.advantage = B * S / 100.0 - B * (1.0 - S / 100.0) * Z / 100.0 * period / 360.0;
    }
    return c;
}

} // namespace skonto
