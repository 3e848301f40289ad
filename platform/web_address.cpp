// The web-address rule of platform/web_address.h.
#include "platform/web_address.h"

#include "platform/textcodec.h"

namespace
{

bool IsAlpha(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}
bool IsHex(char c)
{
    return IsDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}
char Lower(char c)
{
    return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
}
bool IsAscii(char c)
{
    return static_cast<unsigned char>(c) < 0x80;
}

// Characters no part of an address may hold as they are (control characters
// included); '%' only as the start of an escape.
bool IsForbidden(char c)
{
    const auto u = static_cast<unsigned char>(c);
    if (u < 0x20 || u == 0x7F)
        return true;
    switch (c) {
    case ' ':
    case '"':
    case '<':
    case '>':
    case '\\':
    case '^':
    case '`':
    case '{':
    case '|':
    case '}':
        return true;
    default:
        return false;
    }
}

bool EscapesAreValid(std::string_view s)
{
    // An escape needs two more characters, so the size test comes first and keeps both reads
    // inside the text. "a%4" fails at i = 1, since 1 + 2 reaches its size of 3.
    for (std::size_t i = 0; i < s.size(); ++i)
        if (s[i] == '%' && (i + 2 >= s.size() || !IsHex(s[i + 1]) || !IsHex(s[i + 2])))
            return false;
    return true;
}

// `s` with every byte beyond ASCII percent-encoded.
std::string EncodeNonAscii(std::string_view s)
{
    static const char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (char c : s) {
        if (IsAscii(c)) {
            out.push_back(c);
            continue;
        }
        // The cast keeps the shift from working on a negative char: byte 0xC3 becomes "%C3".
        const auto u = static_cast<unsigned char>(c);
        out.push_back('%');
        out.push_back(kHex[u >> 4]);
        out.push_back(kHex[u & 0xF]);
    }
    return out;
}

// A host name: letters, digits, "-._~", the sub-delimiters, escapes and
// characters beyond ASCII; or an IP literal in brackets.
bool IsValidHost(std::string_view host)
{
    if (host.empty())
        return false;
    if (host.front() == '[') {
        if (host.size() < 3 || host.back() != ']')
            return false;
        for (char c : host.substr(1, host.size() - 2))
            if (!IsHex(c) && c != ':' && c != '.')
                return false;
        return true;
    }
    // '%' can pass as a plain character here because NormalizeWebAddress has already checked the
    // escapes of the whole address.
    for (char c : host)
        if (!IsAscii(c) || IsAlpha(c) || IsDigit(c) ||
            std::string_view("-._~%!$&'()*+,;=").find(c) != std::string_view::npos)
            continue;
        else
            return false;
    return true;
}

bool IsValidPort(std::string_view port)
{
    // The length limit comes before the sum, so the value stays at or below 99999 and cannot
    // overflow. An empty port gives 0 and is accepted.
    if (port.size() > 5)
        return false;
    unsigned value = 0;
    for (char c : port) {
        if (!IsDigit(c))
            return false;
        value = value * 10 + unsigned(c - '0');
    }
    return value <= 65535;
}

} // namespace

namespace platform
{

std::optional<std::string> NormalizeWebAddress(std::string_view address)
{
    // These checks cover the whole address before it is split, so the later steps, the mailto
    // branch included, can rely on valid UTF-8, complete escapes and no forbidden characters.
    if (address.empty() || !IsValidUtf8(address) || !EscapesAreValid(address))
        return std::nullopt;
    for (char c : address)
        if (IsForbidden(c))
            return std::nullopt;

    std::string text(address);
    if (text.size() >= 4 && EqualsIgnoringAsciiCase(std::string_view(text).substr(0, 4), "www."))
        text.insert(0, "http://");

    const std::size_t colon = text.find(':');
    if (colon == std::string::npos || colon == 0 || !IsAlpha(text[0]))
        return std::nullopt;
    std::string scheme;
    for (char c : std::string_view(text).substr(0, colon)) {
        if (!IsAlpha(c) && !IsDigit(c) && c != '+' && c != '-' && c != '.')
            return std::nullopt;
        scheme.push_back(Lower(c));
    }
    const std::string_view rest = std::string_view(text).substr(colon + 1);

    // What follows mailto: is not split any further, and it may be empty.
    if (scheme == "mailto")
        return scheme + ":" + EncodeNonAscii(rest);
    if (scheme != "http" && scheme != "https" && scheme != "ftp")
        return std::nullopt;

    // "//" authority, then path, query and fragment.
    if (rest.substr(0, 2) != "//")
        return std::nullopt;
    const std::string_view afterSlashes = rest.substr(2);
    // The authority is cut off first, so an '@' or ':' in the path, query or fragment is not
    // mistaken for user information or a port.
    const std::size_t authorityEnd = afterSlashes.find_first_of("/?#");
    const std::string_view authority = afterSlashes.substr(0, authorityEnd);
    const std::string_view tail =
        authorityEnd == std::string_view::npos ? std::string_view() : afterSlashes.substr(authorityEnd);

    // The last '@' separates the user part, which keeps that '@' so it can be written back as it
    // is. In "a@b@c" the host is "c", and the earlier '@' is refused below.
    const std::size_t at = authority.rfind('@');
    const std::string_view userInfo = at == std::string_view::npos ? std::string_view() : authority.substr(0, at + 1);
    const std::string_view hostPort = at == std::string_view::npos ? authority : authority.substr(at + 1);
    std::size_t portColon;
    if (!hostPort.empty() && hostPort.front() == '[') {
        // The colons inside the brackets belong to the literal, so the port is looked for only
        // after ']'. In "[::1]:80" the bracket closes at 4 and the port colon is at 5; anything
        // other than a colon there is refused.
        const std::size_t close = hostPort.find(']');
        if (close == std::string_view::npos)
            return std::nullopt;
        portColon = close + 1 < hostPort.size() ? close + 1 : std::string_view::npos;
        if (portColon != std::string_view::npos && hostPort[portColon] != ':')
            return std::nullopt;
    } else {
        // The first colon ends the host. A second one lands in the port, where IsValidPort refuses
        // it as a non-digit.
        portColon = hostPort.find(':');
    }
    const std::string_view host = hostPort.substr(0, portColon);
    const std::string_view port =
        portColon == std::string_view::npos ? std::string_view() : hostPort.substr(portColon + 1);
    if (!IsValidHost(host) || !IsValidPort(port))
        return std::nullopt;
    // The closing '@' is left out of the test, since it is the separator itself.
    for (char c : userInfo.substr(0, userInfo.empty() ? 0 : userInfo.size() - 1))
        if (c == '[' || c == ']' || c == '/' || c == '@')
            return std::nullopt;
    for (char c : tail)
        if (c == '[' || c == ']')
            return std::nullopt;

    std::string out = scheme + "://" + EncodeNonAscii(userInfo);
    for (char c : host)
        out.push_back(Lower(c));
    // Tests the colon and not the port text, so a colon with no digits after it is kept.
    if (portColon != std::string_view::npos)
        out.append(":").append(port);
    out += EncodeNonAscii(tail);
    return out;
}

} // namespace platform
