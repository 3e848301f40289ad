// Opening web addresses through the toolkit's URL handling (xdg-open on X11),
// after the address policy of platform/shell.h.
#include <QCoreApplication>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QUrl>

#include <optional>
#include <string_view>

#include "platform/shell.h"

namespace
{

bool HasControlCharacter(std::string_view s)
{
    for (char c : s)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
            return true;
    return false;
}

// The web address `file` names, or nothing when it is not one.
std::optional<QUrl> WebAddress(const char* file)
{
    if (!file || !*file || HasControlCharacter(file))
        return std::nullopt;
    QString text = QString::fromUtf8(file);
    if (text.startsWith(QLatin1String("www."), Qt::CaseInsensitive))
        text.prepend(QLatin1String("http://"));
    const QUrl url(text, QUrl::StrictMode);
    if (!url.isValid())
        return std::nullopt;
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("mailto"))
        return url;
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https") || scheme == QLatin1String("ftp"))
        return url.host().isEmpty() ? std::nullopt : std::optional<QUrl>(url);
    return std::nullopt;
}

} // namespace

bool OpenWebAddress(HWND, const char* address)
{
    const std::optional<QUrl> url = WebAddress(address);
    if (!url || !qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return false;
    return QDesktopServices::openUrl(*url);
}
