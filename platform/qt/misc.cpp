// The warning beep and accessible names on Qt.
#include <QApplication>
#include <QWidget>

#include "platform/misc.h"
#include "platform/qt/backend.h"

namespace
{
platform::BeepService g_beepService;
}

BOOL MessageBeep(UINT type)
{
    if (g_beepService)
        g_beepService(type);
    else if (qobject_cast<QApplication*>(QCoreApplication::instance()))
        QApplication::beep();
    return TRUE;
}

namespace platform
{

BeepService SetBeepService(BeepService service)
{
    BeepService old = std::move(g_beepService);
    g_beepService = std::move(service);
    return old;
}

void SetAccessibleName(HWND hwnd, const char* name)
{
    if (QWidget* w = platform::qt::WidgetOf(hwnd))
        w->setAccessibleName(QString::fromUtf8(name ? name : ""));
}

} // namespace platform
