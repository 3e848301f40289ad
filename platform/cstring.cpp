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

CString& CString::TrimLeft(char c)
{
    std::size_t i = 0;
    while (i < m_s.size() && m_s[i] == c)
        ++i;
    m_s.erase(0, i);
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

int CString::Replace(const char* from, const char* to)
{
    std::string_view f = from ? from : "";
    std::string_view t = to ? to : "";
    if (f.empty())
        return 0;
    int n = 0;
    std::string out;
    std::size_t pos = 0;
    for (;;) {
        std::size_t hit = m_s.find(f, pos);
        if (hit == std::string::npos)
            break;
        out.append(m_s, pos, hit - pos);
        out.append(t);
        pos = hit + f.size();
        ++n;
    }
    out.append(m_s, pos, std::string::npos);
    m_s = std::move(out);
    return n;
}

int CString::Remove(char c)
{
    auto it = std::remove(m_s.begin(), m_s.end(), c);
    int n = int(m_s.end() - it);
    m_s.erase(it, m_s.end());
    return n;
}

int CString::Find(char c, int start) const
{
    if (start < 0 || std::size_t(start) > m_s.size())
        return -1;
    auto p = m_s.find(c, std::size_t(start));
    return p == std::string::npos ? -1 : int(p);
}

int CString::Find(const char* s, int start) const
{
    if (!s || start < 0 || std::size_t(start) > m_s.size())
        return -1;
    auto p = m_s.find(s, std::size_t(start));
    return p == std::string::npos ? -1 : int(p);
}

CString CString::Left(int n) const
{
    n = std::clamp(n, 0, GetLength());
    return CString(m_s.substr(0, std::size_t(n)));
}

CString CString::Mid(int first) const
{
    first = std::clamp(first, 0, GetLength());
    return CString(m_s.substr(std::size_t(first)));
}

CString CString::Mid(int first, int n) const
{
    first = std::clamp(first, 0, GetLength());
    n = std::clamp(n, 0, GetLength() - first);
    return CString(m_s.substr(std::size_t(first), std::size_t(n)));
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

void CString::MakeUpper()
{
    for (char& c : m_s)
        if (c >= 'a' && c <= 'z')
            c = char(c - 'a' + 'A');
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
    va_copy(copy, ap);
    int n = std::vsnprintf(nullptr, 0, fmt, copy);
    va_end(copy);
    if (n < 0) {
        m_s.clear();
        return;
    }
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
