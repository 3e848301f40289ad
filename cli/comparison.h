#pragma once
// `skonto vergleich`: a supplier's discount S for paying after a instead of b
// days, expressed as annual rates and, for an amount, in euros.

#include <optional>
#include <string>
#include <variant>

#include "cli/options.h"

namespace skonto
{

struct Comparison {
    double rateSimple = 0.0;         // the dialog's S·360/(b−a)
    double rateExact = 0.0;          // 100·S/(100−S)·360/(b−a)
    double rateEffective = 0.0;      // 100·((1 + S/(100−S))^(365/(b−a)) − 1)
    double breakEven = 0.0;          // the credit rate at which paying early breaks even: the exact rate
    std::optional<bool> worthIt;     // the dialog's verdict (rate > Z); none without --kredit
    std::string verdict;             // the dialog's notice for it; empty without --kredit
    std::optional<double> advantage; // B·S/100 − B·(1−S/100)·Z/100·(b−a)/360, with --betrag
};

// The figures, or the German message why there are none (a ≥ b, S ≥ 100).
std::variant<Comparison, std::string> Compare(const Options& o);

} // namespace skonto
