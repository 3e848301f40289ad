#pragma once
// The time of writing in UTC, for the stamps a payment run's files carry.

#include <string>

namespace pay
{

// The current UTC time through strftime's `format`, e.g. "%Y%m%dT%H%M%SZ".
std::string UtcStamp(const char* format);

} // namespace pay
