#pragma once
// The local calendar time on every system.

#include <ctime>

namespace platform
{

// `when` broken down in the user's time zone.
std::tm LocalTime(std::time_t when);

} // namespace platform
