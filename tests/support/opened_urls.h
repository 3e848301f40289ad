#pragma once
// Catches every address handed to QDesktopServices::openUrl, so nothing ever
// reaches a real browser. A QTextBrowser's anchorClicked signal serves as the
// handler method QDesktopServices invokes by name; the addresses are kept
// encoded, as they would reach the browser.

#include <QDesktopServices>
#include <QString>
#include <QTextBrowser>
#include <QUrl>

#include <string>
#include <utility>
#include <vector>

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
