/*
 * Converts through each platform's caller-buffer variant of localtime, whose argument orders
 * differ.
 */
#include "platform/clock.h"

namespace platform
{

std::tm LocalTime(std::time_t when)
{
    std::tm tm{};
#ifdef _WIN32
    localtime_s(&tm, &when);
#else
    localtime_r(&when, &tm);
#endif
    return tm;
}

} // namespace platform
