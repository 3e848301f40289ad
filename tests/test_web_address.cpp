// The web-address rule every backend opens addresses by: which texts are
// accepted and the exact address that goes to the handler.
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "platform/web_address.h"

namespace
{

struct AddressCase {
    const char* name;
    std::string address;
    const char* normalized; // null: refused
};

const AddressCase kCases[] = {
    // Accepted, unchanged.
    {"http with path", "http://example.org/a/b.html", "http://example.org/a/b.html"},
    {"https with query and fragment", "https://host/p?a=1&b=2#teil", "https://host/p?a=1&b=2#teil"},
    {"ftp", "ftp://ftp.example.org/pub/", "ftp://ftp.example.org/pub/"},
    {"port", "http://example.org:8080/x", "http://example.org:8080/x"},
    {"empty port", "http://example.org:/x", "http://example.org:/x"},
    {"user info", "ftp://anna:geheim@ftp.example.org/", "ftp://anna:geheim@ftp.example.org/"},
    {"IPv6 literal with port", "http://[2001:db8::1]:80/", "http://[2001:db8::1]:80/"},
    {"percent escapes", "https://example.org/a%20b%2f", "https://example.org/a%20b%2f"},
    {"sub-delimiters in the path", "https://example.org/a;b=c,d!e*f'(g)+$", "https://example.org/a;b=c,d!e*f'(g)+$"},
    {"mailto", "mailto:info@example.org?subject=Skonto", "mailto:info@example.org?subject=Skonto"},
    // Accepted, normalized.
    {"www. taken as http", "www.example.org", "http://www.example.org"},
    {"www. in capitals, host lowered", "WWW.Example.ORG/Pfad", "http://www.example.org/Pfad"},
    {"scheme and host lowered, path kept", "HTTPS://WWW.Example.org/Pfad?Q=A", "https://www.example.org/Pfad?Q=A"},
    {"mailto in capitals", "MAILTO:Info@Example.org", "mailto:Info@Example.org"},
    {"umlauts in the path encoded",
     "https://example.org/Gr\xC3\xBC\xC3\x9F"
     "e?s=\xC3\xA4",
     "https://example.org/Gr%C3%BC%C3%9Fe?s=%C3%A4"},
    {"umlauts in the host kept",
     "https://b\xC3\xA4"
     "cker.example/",
     "https://b\xC3\xA4"
     "cker.example/"},
    // Refused: not a web address.
    {"empty", "", nullptr},
    {"program name", "notepad", nullptr},
    {"option-like text", "--help", nullptr},
    {"absolute path", "/usr/bin/xterm", nullptr},
    {"windows path", "C:\\Windows\\notepad.exe", nullptr},
    {"UNC path", "\\\\server\\share\\x.exe", nullptr},
    {"file scheme", "file:///C:/Windows/notepad.exe", nullptr},
    {"javascript", "javascript:alert(1)", nullptr},
    {"vbscript in capitals", "VBScript:msgbox(1)", nullptr},
    {"other scheme", "ssh://host.example.org", nullptr},
    {"scheme starting with a digit", "1http://example.org", nullptr},
    {"www without dot", "wwwexample.org", nullptr},
    // Refused: malformed.
    {"http without host", "http://", nullptr},
    {"http without slashes", "http:example.org", nullptr},
    {"port with letters", "www.example.org:abc", nullptr},
    {"port too large", "http://example.org:65536/", nullptr},
    {"unclosed IPv6 literal", "http://[::1/", nullptr},
    {"bracket in the path", "http://example.org/[x]", nullptr},
    {"leading blank", " https://example.org/", nullptr},
    {"blank inside", "https://example.org/a b", nullptr},
    {"quote inside", "https://example.org/\"x\"", nullptr},
    {"pipe inside", "https://example.org/|calc", nullptr},
    {"backslash in the host", "http://example.org\\..\\x", nullptr},
    {"line break inside", "https://example.org/\nfile:///etc/passwd", nullptr},
    {"tab inside", "https://example.org/\tx", nullptr},
    {"NUL inside", std::string("https://example.org/\0x", 21), nullptr},
    {"DEL inside", "https://example.org/\x7F", nullptr},
    {"bad percent escape", "https://example.org/%zz", nullptr},
    {"cut percent escape", "https://example.org/%2", nullptr},
    {"not UTF-8", "https://example.org/\xE4", nullptr},
};

TEST(WebAddress, AcceptsOnlyWebAddressesInTheirNormalForm)
{
    for (const AddressCase& c : kCases) {
        SCOPED_TRACE(c.name);
        const std::optional<std::string> got = platform::NormalizeWebAddress(c.address);
        if (c.normalized) {
            ASSERT_TRUE(got.has_value());
            EXPECT_EQ(*got, c.normalized);
        } else {
            EXPECT_FALSE(got.has_value()) << *got;
        }
    }
}

TEST(WebAddress, NormalFormIsAcceptedUnchanged)
{
    for (const AddressCase& c : kCases) {
        if (!c.normalized)
            continue;
        SCOPED_TRACE(c.name);
        EXPECT_EQ(platform::NormalizeWebAddress(c.normalized), std::optional<std::string>(c.normalized));
    }
}

} // namespace
