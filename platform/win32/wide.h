#pragma once
// UTF-8 inside the program, UTF-16 at the system's wide-character calls.
// Invalid UTF-8 becomes U+FFFD; a null pointer becomes an empty text.

#include <string>
#include <string_view>

#include "platform/types.h"

namespace platform::win32
{

inline std::wstring Widen(std::string_view utf8)
{
    if (utf8.empty())
        return {};
    const int n = ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), int(utf8.size()), nullptr, 0);
    std::wstring out(std::size_t(n > 0 ? n : 0), L'\0');
    if (n > 0)
        ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), int(utf8.size()), out.data(), n);
    return out;
}

inline std::wstring Widen(const char* utf8)
{
    return utf8 ? Widen(std::string_view(utf8)) : std::wstring();
}

inline std::string Narrow(std::wstring_view utf16)
{
    if (utf16.empty())
        return {};
    const int n = ::WideCharToMultiByte(CP_UTF8, 0, utf16.data(), int(utf16.size()), nullptr, 0, nullptr, nullptr);
    std::string out(std::size_t(n > 0 ? n : 0), '\0');
    if (n > 0)
        ::WideCharToMultiByte(CP_UTF8, 0, utf16.data(), int(utf16.size()), out.data(), n, nullptr, nullptr);
    return out;
}

} // namespace platform::win32
