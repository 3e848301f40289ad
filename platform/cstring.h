#pragma once
// CString: the program's text type. Holds UTF-8 bytes in a std::string; byte
// offsets and lengths throughout, like the 8-bit original.

#include <cstdarg>
#include <string>
#include <string_view>

#include "platform/types.h"

class CString
{
public:
    CString() = default;
    CString(const char* s) : m_s(s ? s : "") {}
    CString(std::string s) : m_s(std::move(s)) {}
    CString(std::string_view s) : m_s(s) {}
    CString(const char* s, int len) : m_s(s ? std::string(s, std::size_t(len)) : std::string()) {}

    int GetLength() const { return int(m_s.size()); }
    bool IsEmpty() const { return m_s.empty(); }
    void Empty() { m_s.clear(); }
    const char* GetString() const { return m_s.c_str(); }
    operator const char*() const { return m_s.c_str(); }
    const std::string& str() const { return m_s; }
    std::string& str() { return m_s; }
    char operator[](int i) const { return m_s[std::size_t(i)]; }

    CString& operator=(const char* s)
    {
        m_s = s ? s : "";
        return *this;
    }
    CString& operator+=(const CString& o)
    {
        m_s += o.m_s;
        return *this;
    }
    CString& operator+=(const char* s)
    {
        if (s)
            m_s += s;
        return *this;
    }
    CString& operator+=(char c)
    {
        m_s += c;
        return *this;
    }
    friend CString operator+(const CString& a, const CString& b) { return CString(a.m_s + b.m_s); }
    friend CString operator+(const CString& a, const char* b) { return CString(a.m_s + (b ? b : "")); }
    friend CString operator+(const char* a, const CString& b) { return CString((a ? a : "") + b.m_s); }
    friend bool operator==(const CString& a, const CString& b) { return a.m_s == b.m_s; }
    friend bool operator==(const CString& a, const char* b) { return a.m_s == (b ? b : ""); }
    friend bool operator!=(const CString& a, const CString& b) { return !(a == b); }

    // Whitespace here is the six bytes 9-13 and 32; bytes >= 128 never are.
    static bool IsSpace(char c) { return c == ' ' || (c >= 9 && c <= 13); }
    CString& TrimLeft();
    CString& TrimRight();
    CString& Trim() { return TrimRight().TrimLeft(); }
    CString& TrimRight(char c);

    // Returns the number of replacements / removals, like the original.
    int Replace(char from, char to);
    int Remove(char c);
    CString Left(int n) const;
    CString Right(int n) const;
    void MakeLower();

    // printf-style formatting. Used for %s and %d only; no locale-dependent
    // conversions pass through here.
    void Format(const char* fmt, ...) __attribute__((format(printf, 2, 3)));
    void FormatV(const char* fmt, va_list ap);

    // Text of string resource `id`; false (and empty) when it does not exist.
    bool LoadString(UINT id);

private:
    std::string m_s;
};
