/*
 * Answers profile lookups of the decimal mark from the locale environment variables by way of
 * QLocale. A lookup for something else, or a locale that gives no mark, ends in the caller's
 * default. Both results leave through the same bounded copy.
 */
#include "platform/regional.h"

#include <QLocale>
#include <QString>

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "platform/textcodec.h"

namespace
{

// First non-empty of LC_ALL, LC_NUMERIC, LANG, as the C library picks it.
std::string_view NumericLocaleName()
{
    for (const char* var : {"LC_ALL", "LC_NUMERIC", "LANG"}) {
        const char* v = std::getenv(var);
        if (v && *v)
            return v;
    }
    return {};
}

bool CountsAsMissing(std::string_view name)
{
    // The dot keeps the match exact: "C.UTF-8" counts as missing, "ca_ES" does not.
    return name.empty() || name == "C" || name.starts_with("C.") || name == "POSIX" || name.starts_with("POSIX.");
}

std::optional<std::string> UserDecimalMark()
{
    const std::string_view name = NumericLocaleName();
    if (CountsAsMissing(name))
        return std::nullopt;
    const QLocale locale(QString::fromUtf8(name.data(), qsizetype(name.size())));
    // Qt falls back to its "C" locale for names it does not know.
    if (locale.language() == QLocale::C)
        return std::nullopt;
    return locale.decimalPoint().toStdString();
}

DWORD CopyOut(std::string_view text, char* out, DWORD outSize)
{
    if (!out || outSize == 0)
        return 0;
    // One byte is kept for the NUL. With outSize 2 a single byte is left, so a two-byte mark is
    // dropped whole and the result is an empty string and 0.
    const std::size_t n = Utf8SafePrefixLength(text, std::size_t(outSize) - 1);
    text.copy(out, n);
    out[n] = '\0';
    return DWORD(n);
}

} // namespace

DWORD GetProfileStringA(const char* section, const char* key, const char* deflt, char* out, DWORD outSize)
{
    const std::string_view fallback = deflt ? deflt : "";
    if (section && key && EqualsIgnoringAsciiCase(section, "intl") && EqualsIgnoringAsciiCase(key, "sDecimal")) {
        if (const auto mark = UserDecimalMark())
            return CopyOut(*mark, out, outSize);
    }
    return CopyOut(fallback, out, outSize);
}
