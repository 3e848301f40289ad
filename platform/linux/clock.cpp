/*
 * Splits a time into local calendar fields through the reentrant localtime_r.
 */
#include "platform/clock.h"

namespace platform
{

std::tm LocalTime(std::time_t when)
{
    std::tm tm{};
    localtime_r(&when, &tm);
    return tm;
}

} // namespace platform
