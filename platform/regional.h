#pragma once
// The user's regional settings, read the way the program reads them on
// Windows: through the profile function with section "intl" (there the
// system's own).

#include "platform/types.h"

// Copies the setting `key` of `section` into `out` (at most outSize-1 bytes and
// a terminating NUL, never cut inside a UTF-8 sequence) and returns the number
// of bytes copied without the NUL. Supported: section "intl", key "sDecimal",
// the decimal mark of the user's numeric locale (LC_ALL, else LC_NUMERIC, else
// LANG). When the setting is missing (no locale name, "C", "POSIX" or a name
// the locale data does not know) or for any other section or key, `deflt` is
// copied instead. Names compare case-insensitively.
#ifndef _WIN32
DWORD GetProfileStringA(const char* section, const char* key, const char* deflt, char* out,
                        DWORD outSize);
#endif

namespace platform {

namespace detail {
inline char decimalMarkCache = '\0';   // '\0': not read yet
} // namespace detail

// The user's decimal mark as the number texts need it: the first byte of the
// "intl" "sDecimal" setting, "," when the setting is missing, empty or longer
// than one byte (room for one byte: a longer mark arrives empty). Read once
// per run; later calls return the same mark.
inline char DecimalMark()
{
    char& mark = detail::decimalMarkCache;
    if (mark == '\0') {
        char setting[2] = {};
        GetProfileStringA("intl", "sDecimal", ",", setting, sizeof setting);
        mark = setting[0] != '\0' ? setting[0] : ',';
    }
    return mark;
}

} // namespace platform
