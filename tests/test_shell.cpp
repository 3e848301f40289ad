// Opening addresses: which ones reach the toolkit's URL opening, in what
// form, and the results both shell calls report. Every scheme the table uses
// is intercepted, so nothing ever reaches a real browser.
#include <QDesktopServices>
#include <QTextBrowser>
#include <QUrl>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "platform/shell.h"

namespace {

// Catches every address handed to QDesktopServices::openUrl for the schemes
// it was made for. The browser's anchorClicked signal serves as the handler
// method QDesktopServices invokes by name.
class OpenedUrls {
public:
    OpenedUrls()
    {
        QObject::connect(&m_receiver, &QTextBrowser::anchorClicked,
                         [this](const QUrl& url) { m_urls.push_back(url.toEncoded().toStdString()); });
        for (const char* scheme : kSchemes)
            QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), &m_receiver, "anchorClicked");
    }
    ~OpenedUrls()
    {
        for (const char* scheme : kSchemes)
            QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
    }
    std::vector<std::string> Take() { return std::exchange(m_urls, {}); }

private:
    static constexpr const char* kSchemes[] = {"",     "http", "https", "ftp",   "mailto", "file",
                                               "javascript", "data", "ssh", "c", "smb",   "vbscript"};
    QTextBrowser m_receiver;
    std::vector<std::string> m_urls;
};

bool Succeeded(HINSTANCE h) { return reinterpret_cast<std::intptr_t>(h) > 32; }

struct AddressCase {
    const char* name;
    const char* address;
    const char* opened;   // what reaches the handler; null: refused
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
    OpenedUrls opened;
    for (const AddressCase& c : kAddresses) {
        SCOPED_TRACE(c.name);
        const std::vector<std::string> expected =
            c.opened ? std::vector<std::string>{c.opened} : std::vector<std::string>{};

        EXPECT_EQ(Succeeded(ShellExecuteA(nullptr, "open", c.address, nullptr, nullptr, SW_SHOWNORMAL)),
                  c.opened != nullptr);
        EXPECT_EQ(opened.Take(), expected);

        SHELLEXECUTEINFOA sei{};
        sei.cbSize = sizeof(sei);
        sei.lpVerb = "open";
        sei.lpFile = c.address;
        sei.nShow = SW_SHOWNORMAL;
        EXPECT_EQ(ShellExecuteExA(&sei), c.opened ? TRUE : FALSE);
        EXPECT_EQ(Succeeded(sei.hInstApp), c.opened != nullptr);
        EXPECT_EQ(sei.hProcess, nullptr);
        EXPECT_EQ(opened.Take(), expected);
    }
}

TEST(ShellOpen, VerbAndRecordSizeDecideBeforeTheAddress)
{
    OpenedUrls opened;
    const struct {
        const char* name;
        const char* verb;
        bool opens;
    } verbs[] = {
        {"no verb means open", nullptr, true},
        {"open in capitals", "OPEN", true},
        {"print", "print", false},
        {"edit", "edit", false},
        {"empty verb", "", false},
    };
    for (const auto& v : verbs) {
        SCOPED_TRACE(v.name);
        EXPECT_EQ(Succeeded(ShellExecuteA(nullptr, v.verb, "https://example.org/", nullptr, nullptr, SW_SHOWNORMAL)),
                  v.opens);
        EXPECT_EQ(opened.Take().size(), v.opens ? 1u : 0u);
    }

    SHELLEXECUTEINFOA sei{};
    sei.cbSize = 60;   // the 32-bit size is not this record's
    sei.lpFile = "https://example.org/";
    EXPECT_EQ(ShellExecuteExA(&sei), FALSE);
    EXPECT_FALSE(Succeeded(sei.hInstApp));
    EXPECT_EQ(ShellExecuteExA(nullptr), FALSE);
    EXPECT_TRUE(opened.Take().empty());
}

}  // namespace
