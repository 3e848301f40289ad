// The user's decimal mark on Windows: the separator of the user's locale, as
// the system's regional settings hold it.
#include "platform/regional.h"

#include <cstring>
#include <string>

#include "platform/win32/wide.h"

namespace platform
{

DWORD UserDecimalSetting(char* out, DWORD outSize)
{
    if (!out || outSize == 0)
        return 0;
    out[0] = '\0';
    wchar_t mark[8] = {};
    const int n = ::GetLocaleInfoEx(LOCALE_NAME_USER_DEFAULT, LOCALE_SDECIMAL, mark, int(std::size(mark)));
    if (n <= 1)
        return 0;
    const std::string utf8 = win32::Narrow(std::wstring_view(mark, std::size_t(n - 1)));
    // Whole or not at all: a mark is never cut inside its UTF-8 sequence.
    if (utf8.size() > outSize - 1)
        return 0;
    std::memcpy(out, utf8.data(), utf8.size());
    out[utf8.size()] = '\0';
    return DWORD(utf8.size());
}

} // namespace platform
