#pragma once
// The words the reports and the window share: the German word of each
// reason code of a payment run.

#include <string>
#include <string_view>

namespace pay
{

// "no_iban" → "IBAN fehlt", "skonto" → "Skonto": the German word of a reason
// code of the run (ExclusionCode, NowReasonCode); the code itself when it
// has none.
std::string ReasonWord(std::string_view code);

} // namespace pay
