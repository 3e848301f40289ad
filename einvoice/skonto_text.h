#pragma once
// The Skonto lines of a payment-terms text (BT-20):
//   #SKONTO#TAGE=14#PROZENT=2.00#
//   #SKONTO#TAGE=30#PROZENT=1.00#BASISBETRAG=357.93#
// one term per line, lines trimmed, free text between them ignored. Forms seen
// in the wild (comma decimals, one or three decimals, lower case, blanks in a
// term, two terms on a line, no final '#', no line feed after the last term)
// are read, each with a warning; a line starting with '#' that is no term is
// reported and skipped.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "einvoice/invoice.h"

namespace einvoice
{

struct SkontoLine {
    int days = 0;
    Decimal percent;
    std::optional<Decimal> base; // BASISBETRAG
};

// The terms of `text` in order; what was read tolerantly or skipped goes to `warnings`.
std::vector<SkontoLine> ParseSkontoText(std::string_view text, std::vector<std::string>& warnings);

} // namespace einvoice
