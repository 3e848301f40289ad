/*
 * Splits the system clock's time into UTC calendar fields and formats them with strftime.
 */
#include "pay/clock.h"

#include <chrono>
#include <ctime>

namespace pay
{

std::string UtcStamp(const char* format)
{
    using namespace std::chrono;
    const auto now = floor<seconds>(system_clock::now());
    const auto day = floor<days>(now);
    const year_month_day date{day};
    const hh_mm_ss time{now - day};
    std::tm tm{};
    tm.tm_year = int(date.year()) - 1900;
    tm.tm_mon = int(unsigned(date.month())) - 1;
    tm.tm_mday = int(unsigned(date.day()));
    tm.tm_hour = int(time.hours().count());
    tm.tm_min = int(time.minutes().count());
    tm.tm_sec = int(time.seconds().count());
    // strftime returns 0 when the text and its final 0 need more than 64 bytes; the result is then
    // an empty string.
    char text[64];
    const std::size_t n = std::strftime(text, sizeof text, format, &tm);
    return std::string(text, n);
}

} // namespace pay
