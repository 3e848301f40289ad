// Opening web addresses through the toolkit's URL handling (xdg-open on X11),
// after the address policy of platform/shell.h.
#include <QCoreApplication>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QUrl>

#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/shell.h"

namespace {

constexpr std::intptr_t kOpened = 42;   // any value above 32 means success

HINSTANCE ResultValue(std::intptr_t v) { return reinterpret_cast<HINSTANCE>(v); }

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

std::intptr_t Open(LPCSTR verb, LPCSTR file)
{
    if (verb && QByteArray(verb).compare("open", Qt::CaseInsensitive) != 0)
        return SE_ERR_NOASSOC;
    const std::optional<QUrl> url = WebAddress(file);
    if (!url)
        return SE_ERR_ACCESSDENIED;
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return SE_ERR_NOASSOC;
    return QDesktopServices::openUrl(*url) ? kOpened : SE_ERR_NOASSOC;
}

}  // namespace

HINSTANCE ShellExecuteA(HWND, LPCSTR verb, LPCSTR file, LPCSTR, LPCSTR, int)
{
    return ResultValue(Open(verb, file));
}

BOOL ShellExecuteExA(SHELLEXECUTEINFOA* info)
{
    if (!info)
        return FALSE;
    if (info->cbSize != sizeof(SHELLEXECUTEINFOA)) {
        info->hInstApp = ResultValue(SE_ERR_NOASSOC);
        return FALSE;
    }
    const std::intptr_t result = Open(info->lpVerb, info->lpFile);
    info->hInstApp = ResultValue(result);
    info->hProcess = nullptr;
    return result > 32 ? TRUE : FALSE;
}
