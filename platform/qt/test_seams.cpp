// The test seams of the Qt backend: a test reaches a window's widget and back.
#include "platform/qt/backend.h"
#include "tests/support/qt_test.h"

namespace platform::test
{

HWND HandleOfWidget(QWidget* widget)
{
    return platform::qt::HandleOf(widget);
}
QWidget* WidgetOfHandle(HWND hwnd)
{
    return platform::qt::WidgetOf(hwnd);
}

} // namespace platform::test
