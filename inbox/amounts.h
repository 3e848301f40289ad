#pragma once
// Whether a record read from a file can be shown and summed at all.

#include "einvoice/invoice.h"

namespace skonto
{

// True when every amount and percentage of `invoice` can be rounded to cents
// (a file may state amounts whose cents do not fit the record's range).
bool HasPrintableAmounts(const einvoice::Invoice& invoice);

} // namespace skonto
