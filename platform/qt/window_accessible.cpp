// How the program's windows announce themselves to screen readers on Linux.
// A dialog's frame is a plain QWidget, which Qt reports as a "client" area
// (AT-SPI's "filler"), so Orca would read its controls without saying that a
// window opened. Every dialog frame made from a template therefore reports
// the role of a dialog, named by its title, and a message box that of an
// alert. No modal state is added: Qt's bridge passes none on.
#include <QAccessibleWidget>
#include <QMessageBox>
#include <QWidget>

#include "platform/qt/backend.h"

namespace platform::qt
{

namespace
{

class WindowAccessible final : public QAccessibleWidget
{
public:
    WindowAccessible(QWidget* w, QAccessible::Role role) : QAccessibleWidget(w, role) {}

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name) {
            const QString title = widget()->windowTitle();
            return title.isEmpty() ? widget()->accessibleName() : title;
        }
        return QAccessibleWidget::text(t);
    }
};

QAccessibleInterface* WindowFactory(const QString& className, QObject* object)
{
    if (!object || !object->isWidgetType())
        return nullptr;
    auto* w = static_cast<QWidget*>(object);
    if (className == QLatin1String("QMessageBox"))
        return new WindowAccessible(w, QAccessible::AlertMessage);
    if (className == QLatin1String("QWidget") && IsDialogFrame(w))
        return new WindowAccessible(w, QAccessible::Dialog);
    return nullptr;
}

constexpr const char* kDialogFrame = "zalvimoDialogFrame";

} // namespace

void MarkDialogFrame(QWidget* w)
{
    w->setProperty(kDialogFrame, true);
}

bool IsDialogFrame(const QWidget* w)
{
    return w->property(kDialogFrame).toBool();
}

void EnsureWindowAccessibility()
{
    static const bool installed = [] {
        QAccessible::installFactory(WindowFactory);
        return true;
    }();
    (void)installed;
}

} // namespace platform::qt
