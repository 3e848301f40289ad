// Opening web addresses through the toolkit's URL handling (xdg-open on X11),
// after the address rule of platform/web_address.h.
#include <QCoreApplication>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QUrl>

#include <optional>
#include <string>

#include "platform/shell.h"
#include "platform/web_address.h"

bool OpenWebAddress(HWND, const char* address)
{
    if (!address)
        return false;
    const std::optional<std::string> accepted = platform::NormalizeWebAddress(address);
    if (!accepted || !qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return false;
    const QUrl url(QString::fromStdString(*accepted), QUrl::StrictMode);
    return url.isValid() && QDesktopServices::openUrl(url);
}
