#pragma once
// The user's regional settings: on Linux through the profile function with
// section "intl" (the layer's, from the locale variables), on Windows from the
// user's locale (the system's regional settings).

#include "platform/types.h"

// Copies the setting `key` of `section` into `out` (at most outSize-1 bytes and
// a terminating NUL, never cut inside a UTF-8 sequence) and returns the number
// of bytes copied without the NUL. Supported: section "intl", key "sDecimal",
// the decimal mark of the user's numeric locale (LC_ALL, else LC_NUMERIC, else
// LANG). When the setting is missing (no locale name, "C", "POSIX" or a name
// the locale data does not know) or for any other section or key, `deflt` is
// copied instead. Names compare case-insensitively.
#ifndef _WIN32
DWORD GetProfileStringA(const char* section, const char* key, const char* deflt, char* out, DWORD outSize);
#endif

namespace platform
{

#ifdef _WIN32
// Copies the decimal separator of the user's locale (UTF-8, whole or nothing)
// into `out` and returns its length; 0 with an empty `out` when unknown.
DWORD UserDecimalSetting(char* out, DWORD outSize);
#endif

namespace detail
{
inline char decimalMarkCache = '\0'; // '\0': not read yet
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
#ifdef _WIN32
        UserDecimalSetting(setting, sizeof setting);
#else
        GetProfileStringA("intl", "sDecimal", ",", setting, sizeof setting);
#endif
        mark = setting[0] != '\0' ? setting[0] : ',';
    }
    return mark;
}

} // namespace platform
