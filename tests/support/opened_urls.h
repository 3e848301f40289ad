#pragma once
// Catches every address the program opens, so nothing ever reaches a real
// browser. On Qt: every address handed to QDesktopServices::openUrl; a
// QTextBrowser's anchorClicked signal serves as the handler method
// QDesktopServices invokes by name, and the addresses are kept encoded, as
// they would reach the browser. On Windows: every address OpenWebAddress
// would hand to the shell (the layer's web opener seam), reported as opened.

#include <string>
#include <utility>
#include <vector>

#ifdef _WIN32
#include "support/layer_test.h"

class OpenedUrls
{
public:
    OpenedUrls()
    {
        m_old = platform::test::SetWebOpener([this](const std::string& address) {
            urls.push_back(address);
            return true;
        });
    }
    ~OpenedUrls() { platform::test::SetWebOpener(std::move(m_old)); }
    OpenedUrls(const OpenedUrls&) = delete;
    OpenedUrls& operator=(const OpenedUrls&) = delete;

    // The addresses caught so far, emptying the list.
    std::vector<std::string> Take() { return std::exchange(urls, {}); }

    std::vector<std::string> urls;

private:
    platform::test::WebOpener m_old;
};
#else
#include <QDesktopServices>
#include <QString>
#include <QTextBrowser>
#include <QUrl>

class OpenedUrls
{
public:
    OpenedUrls()
    {
        QObject::connect(&m_receiver, &QTextBrowser::anchorClicked,
                         [this](const QUrl& url) { urls.push_back(url.toEncoded().toStdString()); });
        for (const char* scheme : kSchemes)
            QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), &m_receiver, "anchorClicked");
    }
    ~OpenedUrls()
    {
        for (const char* scheme : kSchemes)
            QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
    }
    OpenedUrls(const OpenedUrls&) = delete;
    OpenedUrls& operator=(const OpenedUrls&) = delete;

    // The addresses caught so far, emptying the list.
    std::vector<std::string> Take() { return std::exchange(urls, {}); }

    std::vector<std::string> urls;

private:
    static constexpr const char* kSchemes[] = {"",           "http", "https", "ftp", "mailto", "file",
                                               "javascript", "data", "ssh",   "c",   "smb",    "vbscript"};
    QTextBrowser m_receiver;
};
#endif
