/*
 * Edits, cuts, formats and loads the text as plain bytes. The trimming, replacing and removing
 * methods change the string in place, while Left and Right return new strings.
 */
#include "platform/cstring.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "platform/resources.h"

CString& CString::TrimLeft()
{
    std::size_t i = 0;
    while (i < m_s.size() && IsSpace(m_s[i]))
        ++i;
    m_s.erase(0, i);
    return *this;
}

CString& CString::TrimRight()
{
    std::size_t n = m_s.size();
    while (n > 0 && IsSpace(m_s[n - 1]))
        --n;
    m_s.resize(n);
    return *this;
}

CString& CString::TrimRight(char c)
{
    std::size_t n = m_s.size();
    while (n > 0 && m_s[n - 1] == c)
        --n;
    m_s.resize(n);
    return *this;
}

int CString::Replace(char from, char to)
{
    int n = 0;
    for (char& c : m_s)
        if (c == from) {
            c = to;
            ++n;
        }
    return n;
}

int CString::Remove(char c)
{
    // Remove only moves the kept bytes forward, so the count is the length of the leftover tail
    // and must be taken before the erase.
    auto it = std::remove(m_s.begin(), m_s.end(), c);
    int n = int(m_s.end() - it);
    m_s.erase(it, m_s.end());
    return n;
}

CString CString::Left(int n) const
{
    // A negative count gives an empty string, one past the end the whole text.
    n = std::clamp(n, 0, GetLength());
    return CString(m_s.substr(0, std::size_t(n)));
}

CString CString::Right(int n) const
{
    n = std::clamp(n, 0, GetLength());
    return CString(m_s.substr(m_s.size() - std::size_t(n)));
}

void CString::MakeLower()
{
    for (char& c : m_s)
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
}

void CString::Format(const char* fmt, ...)
{
    va_list ap;
    va_start(ap, fmt);
    FormatV(fmt, ap);
    va_end(ap);
}

void CString::FormatV(const char* fmt, va_list ap)
{
    va_list copy;
    // The measuring pass uses up its argument list, so it runs on a copy and leaves ap for the
    // second pass.
    va_copy(copy, ap);
    int n = std::vsnprintf(nullptr, 0, fmt, copy);
    va_end(copy);
    if (n < 0) {
        m_s.clear();
        return;
    }
    // One byte more for the terminating zero, which the assign leaves out.
    std::vector<char> buf(std::size_t(n) + 1);
    std::vsnprintf(buf.data(), buf.size(), fmt, ap);
    m_s.assign(buf.data(), std::size_t(n));
}

bool CString::LoadString(UINT id)
{
    const char* text = platform::FindStringResource(id);
    m_s = text ? text : "";
    return text != nullptr;
}
