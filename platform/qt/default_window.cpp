// Default processing, the toolkit's side, for every class of window: text,
// font, icons, the cursor shape and the system commands.
#include <QAbstractButton>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QWindow>

#include "platform/qt/backend.h"

using namespace platform::qt;

namespace
{

// A null pointer reads as the empty string, so callers may pass one to clear a text.
QString FromUtf8(const char* s)
{
    return QString::fromUtf8(s ? s : "");
}

// Windows, edits, drop-down lists and group boxes are asked for their live text, so what the user
// typed or picked is included. A handle without a widget gives an empty text.
QByteArray TextOf(HWND hwnd)
{
    QWidget* w = WidgetOf(hwnd);
    if (!w)
        return {};
    switch (Rec(hwnd)->kind) {
    case WidgetKind::Window:
        return w->windowTitle().toUtf8();
    case WidgetKind::Edit:
        return static_cast<QLineEdit*>(w)->text().toUtf8();
    case WidgetKind::ComboBox:
        return static_cast<QComboBox*>(w)->currentText().toUtf8();
    case WidgetKind::GroupBox:
        return static_cast<QGroupBox*>(w)->title().toUtf8();
    // The remaining kinds answer with the text stored in the property, not with what the widget
    // shows.
    default:
        return w->property("zalvimoText").toString().toUtf8();
    }
}

void SetTextOf(HWND hwnd, const char* utf8)
{
    QWidget* w = WidgetOf(hwnd);
    if (!w)
        return;
    QString text = FromUtf8(utf8);
    // Stored for every kind before the switch, so a kind without a case there, such as an icon,
    // still gives the text back through TextOf.
    w->setProperty("zalvimoText", text);
    switch (Rec(hwnd)->kind) {
    case WidgetKind::Window:
        // Screen readers announce the name the window was created with
        // unless it follows the title.
        w->setWindowTitle(text);
        w->setAccessibleName(text);
        break;
    case WidgetKind::Edit: {
        auto* e = static_cast<QLineEdit*>(w);
        e->setText(text);
        // setText leaves the cursor at the end, which would scroll a long text to its tail;
        // position 0 shows its beginning.
        e->setCursorPosition(0);
        break;
    }
    case WidgetKind::PushButton:
    case WidgetKind::CheckBox: {
        auto* b = static_cast<QAbstractButton*>(w);
        b->setText(text);
        // The mnemonic's mark stays in the visible text but not in the announced name: "&Open" is
        // read out as "Open".
        b->setAccessibleName(QString(text).remove(QLatin1Char('&')));
        break;
    }
    case WidgetKind::GroupBox:
        static_cast<QGroupBox*>(w)->setTitle(text);
        break;
    case WidgetKind::StaticText:
        static_cast<QLabel*>(w)->setText(text);
        break;
    default:
        break;
    }
}

} // namespace

namespace platform::toolkit
{

std::string GetText(HWND hwnd)
{
    return TextOf(hwnd).toStdString();
}

void SetText(HWND hwnd, const char* text)
{
    SetTextOf(hwnd, text);
}

void SetFont(HWND hwnd, HFONT font)
{
    if (QWidget* w = WidgetOf(hwnd))
        w->setFont(FontFromHandle(font));
}

void SetIcons(HWND hwnd, HICON big, HICON small_)
{
    QWidget* w = WidgetOf(hwnd);
    if (!w)
        return;
    QIcon qi;
    // Both handles' pixmaps go into one icon, from which the toolkit picks the size it needs. A
    // null handle is skipped; if both are null, the window's own icon is set to an empty one.
    for (HICON h : {big, small_})
        if (h)
            for (const QSize& sz : IconFromHandle(h).availableSizes())
                qi.addPixmap(IconFromHandle(h).pixmap(sz));
    w->setWindowIcon(qi);
}

void SetDefaultCursor(HWND target)
{
    if (QWidget* tw = WidgetOf(target))
        tw->setCursor(Rec(target)->kind == WidgetKind::Edit ? Qt::IBeamCursor : Qt::ArrowCursor);
}

void SystemCommand(HWND hwnd, UINT command)
{
    QWidget* w = WidgetOf(hwnd);
    if (!w)
        return;
    switch (command) {
    case SC_MINIMIZE:
        w->showMinimized();
        break;
    case SC_RESTORE:
        w->showNormal();
        break;
    case SC_MOVE:
        // A widget has no window handle until its native window exists, so before that the move
        // command does nothing. The drag itself is run by the window system.
        if (QWindow* win = w->windowHandle())
            win->startSystemMove();
        break;
    default:
        break;
    }
}

// Control messages go to the default processing of the control's class.
LRESULT ControlMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    QWidget* w = WidgetOf(hwnd);
    if (!w)
        return 0;
    switch (Rec(hwnd)->kind) {
    case WidgetKind::Edit:
        return EditDefault(w, message, wParam, lParam);
    case WidgetKind::ComboBox:
        return ComboDefault(w, message, wParam, lParam);
    case WidgetKind::PushButton:
    case WidgetKind::CheckBox:
        // Push buttons and check boxes share one routine, which needs the kind because only a
        // check box has a state to get or set.
        return ButtonDefault(w, Rec(hwnd)->kind, message, wParam, lParam);
    default:
        return OtherClassAnswer(w, message);
    }
}

} // namespace platform::toolkit
