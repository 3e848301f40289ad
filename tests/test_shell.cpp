// Opening addresses: which ones reach the toolkit's URL opening, in what
// form, and the result OpenWebAddress reports. Every scheme the table uses
// is intercepted, so nothing ever reaches a real browser.
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/shell.h"
#include "support/opened_urls.h"

namespace
{

// One row of the table. A null `opened` sets two expectations at once: OpenWebAddress returns
// false and no URL is recorded.
struct AddressCase {
    const char* name;
    const char* address;
    const char* opened; // what reaches the handler; null: refused
};

const AddressCase kAddresses[] = {
    {"plain http", "http://example.org/", "http://example.org/"},
    {"query with ampersands unchanged", "https://host/p?a=1&b=2", "https://host/p?a=1&b=2"},
    {"ftp", "ftp://ftp.example.org/pub/datei.txt", "ftp://ftp.example.org/pub/datei.txt"},
    {"mailto", "mailto:info@example.org", "mailto:info@example.org"},
    {"www. taken as http", "www.example.org", "http://www.example.org"},
    {"www. with path and query", "www.example.org/seite?x=1&y=2", "http://www.example.org/seite?x=1&y=2"},
    {"www. in capitals", "WWW.example.org", "http://www.example.org"},
    {"scheme in capitals", "HTTPS://www.example.org/Pfad", "https://www.example.org/Pfad"},
    {"percent escapes kept", "https://example.org/a%20b", "https://example.org/a%20b"},
    {"empty", "", nullptr},
    {"absolute path", "/usr/bin/xterm", nullptr},
    {"program name", "xterm", nullptr},
    {"option-like text", "--help", nullptr},
    {"file scheme", "file:///etc/passwd", nullptr},
    {"file scheme in capitals", "FILE:///etc/passwd", nullptr},
    {"javascript", "javascript:alert(1)", nullptr},
    {"data", "data:text/html,<b>x</b>", nullptr},
    {"other scheme", "ssh://host.example.org", nullptr},
    {"windows path", "C:\\Windows\\notepad.exe", nullptr},
    {"http without host", "http://", nullptr},
    {"line break inside", "https://example.org/\nfile:///etc/passwd", nullptr},
    {"leading blank", " https://example.org/", nullptr},
    {"www. with a bad port", "www.example.org:abc", nullptr},
    {"www without dot", "wwwexample.org", nullptr},
};

TEST(ShellOpen, OnlyWebAddressesReachTheHandlerUnchanged)
{
    // One recorder serves the whole loop, so each row relies on Take handing over only what came
    // in since the row before.
    OpenedUrls opened;
    for (const AddressCase& c : kAddresses) {
        SCOPED_TRACE(c.name);
        // The expected list has one entry or none. Comparing whole lists also catches an address
        // that is opened twice.
        const std::vector<std::string> expected =
            c.opened ? std::vector<std::string>{c.opened} : std::vector<std::string>{};

        EXPECT_EQ(OpenWebAddress(nullptr, c.address), c.opened != nullptr);
        EXPECT_EQ(opened.Take(), expected);
    }
}

TEST(ShellOpen, NullAddressIsRefused)
{
    OpenedUrls opened;
    // A null pointer must give false like any other refused text, and the next check makes sure
    // that nothing was opened on the way.
    EXPECT_FALSE(OpenWebAddress(nullptr, nullptr));
    EXPECT_TRUE(opened.Take().empty());
}

} // namespace
