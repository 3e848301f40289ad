// The warning beep and accessible names on Qt.
#include <QApplication>
#include <QWidget>

#include "platform/misc.h"
#include "platform/qt/backend.h"

void platform::toolkit::Beep()
{
    if (qobject_cast<QApplication*>(QCoreApplication::instance()))
        QApplication::beep();
}

namespace platform
{

void SetAccessibleName(HWND hwnd, const char* name)
{
    if (QWidget* w = platform::qt::WidgetOf(hwnd))
        w->setAccessibleName(QString::fromUtf8(name ? name : ""));
}

} // namespace platform
