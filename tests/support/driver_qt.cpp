// The dialog-test driver on the Qt backend (offscreen platform): Qt's own
// test events on the widgets behind the layer's handles.
#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <cstdlib>

#include "platform/messages.h"
#include "platform/qt/list_view.h"
#include "support/dialog_driver.h"
#include "support/layer_test.h"
#include "support/opened_urls.h"
#include "support/qt_test.h"

namespace
{

// Drives dialogs on the Qt backend by sending synthetic key and mouse events to the widgets found
// behind the HWND handles. An input method resolves its widget, sends the event and then runs
// Pump, so that queued consequences are handled before the test goes on. Clicks in a list go
// through RevealedList first, because a row's rectangle is read only after it was scrolled into
// view. Keys follow the focus, so Activate has to come before input that names no control.
Qt::Key QtKey(UINT vk, bool shift)
{
    switch (vk) {
    case VK_TAB:
        return shift ? Qt::Key_Backtab : Qt::Key_Tab;
    case VK_RETURN:
        return Qt::Key_Return;
    case VK_ESCAPE:
        return Qt::Key_Escape;
    case VK_UP:
        return Qt::Key_Up;
    case VK_DOWN:
        return Qt::Key_Down;
    case VK_LEFT:
        return Qt::Key_Left;
    case VK_RIGHT:
        return Qt::Key_Right;
    case VK_SPACE:
        return Qt::Key_Space;
    case VK_HOME:
        return Qt::Key_Home;
    case VK_END:
        return Qt::Key_End;
    case VK_PRIOR:
        return Qt::Key_PageUp;
    case VK_NEXT:
        return Qt::Key_PageDown;
    default:
        return Qt::Key_unknown;
    }
}

// The list's view with `item` scrolled into it; null for no list.
platform::ListViewWidget* RevealedList(HWND list, int item)
{
    // The cast gives null both for a handle without a widget and for a widget of another class.
    auto* w = qobject_cast<platform::ListViewWidget*>(platform::test::WidgetOfHandle(list));
    // An item out of range, such as the -1 from ClickListHeader, skips the scrolling but still
    // gets the view.
    if (w && item >= 0 && item < w->Model()->rowCount())
        w->scrollTo(w->Model()->index(item, 0));
    return w;
}

// Keeps no widget pointers between calls: handles are resolved afresh each time, as a step may
// have destroyed the widget.
class QtDriver : public DialogDriver
{
public:
    void UseFolders(const std::string& settingsDir, const std::string& exePath) override
    {
        ::setenv("XDG_CONFIG_HOME", settingsDir.c_str(), 1);
        platform::test::SetExecutablePathOverride(exePath.c_str());
    }
    void ResetFolders() override { platform::test::SetExecutablePathOverride(nullptr); }

    void Pump() override
    {
        // Handling one event can post another, so one round may not settle things; the fixed count
        // keeps Pump from waiting for a quiet queue.
        for (int i = 0; i < 3; ++i) {
            QCoreApplication::sendPostedEvents();
            QCoreApplication::processEvents();
        }
    }

    void Activate(HWND dialog) override
    {
        if (QWidget* w = platform::test::WidgetOfHandle(dialog)) {
            w->activateWindow();
            // activateWindow only asks the window system; this sets Qt's active window directly,
            // which the focus lookups in Type and Key rely on.
            QApplication::setActiveWindow(w);
            (void)QTest::qWaitForWindowExposed(w);
        }
        Pump();
    }

    void Type(HWND control, const std::string& utf8) override
    {
        // A null control types into the focused widget and keeps its content.
        QWidget* w = control ? platform::test::WidgetOfHandle(control) : QApplication::focusWidget();
        if (!w)
            return;
        if (control) {
            w->setFocus();
            if (auto* edit = qobject_cast<QLineEdit*>(w)) {
                edit->selectAll();
                // Deletes the selected text even when utf8 is empty, so Type(control, "") clears
                // the field.
                QTest::keyClick(edit, Qt::Key_Delete);
            }
        }
        QTest::keyClicks(w, QString::fromUtf8(utf8.c_str()));
        Pump();
    }

    void Key(UINT vk, bool shift) override
    {
        QWidget* w = QApplication::focusWidget();
        // Without a focused widget the key goes to the window, so Escape can still reach a dialog.
        if (!w)
            w = QApplication::activeWindow();
        if (!w)
            return;
        QTest::keyClick(w, QtKey(vk, shift), shift ? Qt::ShiftModifier : Qt::NoModifier);
        Pump();
    }

    void Click(HWND control) override
    {
        QWidget* w = platform::test::WidgetOfHandle(control);
        if (!w)
            return;
        QPoint at = w->rect().center();
        // A control that lets the mouse through (a static without SS_NOTIFY)
        // is clicked where it lies on its parent.
        while (w->testAttribute(Qt::WA_TransparentForMouseEvents) && w->parentWidget()) {
            // Mapped before w moves up, since the point is relative to w: a centre of (20,5) in a
            // child at (10,20) becomes (30,25) in the parent.
            at = w->mapToParent(at);
            w = w->parentWidget();
        }
        QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, at);
        Pump();
    }

    void MoveMouse(HWND window, POINT client) override
    {
        if (QWidget* w = platform::test::WidgetOfHandle(window))
            QTest::mouseMove(w, QPoint(client.x, client.y));
        Pump();
    }

    void ClickListItem(HWND list, int item, int column) override
    {
        if (platform::ListViewWidget* w = RevealedList(list, item))
            QTest::mouseClick(w->viewport(), Qt::LeftButton, Qt::NoModifier, w->TextRect(item, column).center());
        Pump();
    }

    void ClickListCheckBox(HWND list, int item) override
    {
        platform::ListViewWidget* w = RevealedList(list, item);
        if (!w)
            return;
        QRect box = w->CheckBoxRect(item);
        const int top = w->visualRect(w->Model()->index(item, 0)).top();
        // A row without a box borrows the place from the first row that has one: box top 22 in a
        // row at 20, moved to a row at 60, gives 62.
        for (int other = 0; box.isEmpty() && other < w->Model()->rowCount(); ++other)
            if (const QRect b = w->CheckBoxRect(other); !b.isEmpty())
                box = b.translated(0, top - w->visualRect(w->Model()->index(other, 0)).top());
        QTest::mouseClick(w->viewport(), Qt::LeftButton, Qt::NoModifier, box.center());
        Pump();
    }

    void DoubleClickListItem(HWND list, int item) override
    {
        if (platform::ListViewWidget* w = RevealedList(list, item))
            QTest::mouseDClick(w->viewport(), Qt::LeftButton, Qt::NoModifier, w->TextRect(item, 0).center());
        Pump();
    }

    void ClickListHeader(HWND list, int column) override
    {
        if (platform::ListViewWidget* w = RevealedList(list, -1)) {
            QHeaderView* h = w->header();
            // The position already allows for horizontal scrolling; a section at 100, 60 wide, is
            // clicked at x 130.
            const QPoint at(h->sectionViewportPosition(column) + h->sectionSize(column) / 2, h->height() / 2);
            QTest::mouseClick(h->viewport(), Qt::LeftButton, Qt::NoModifier, at);
        }
        Pump();
    }

    int ListSortColumn(HWND list, bool& ascending) override
    {
        auto* w = qobject_cast<platform::ListViewWidget*>(platform::test::WidgetOfHandle(list));
        // Without a sort arrow the result is -1 and `ascending` stays untouched.
        if (!w || !w->header()->isSortIndicatorShown())
            return -1;
        ascending = w->header()->sortIndicatorOrder() == Qt::AscendingOrder;
        return w->header()->sortIndicatorSection();
    }

    void FireTimer(HWND hwnd, UINT_PTR id) override
    {
        platform::test::FireTimer(hwnd, id);
        Pump();
    }

    // Runs once control is back in an event loop, so a step queued before a modal dialog opens
    // runs inside that dialog's loop.
    void RunSoon(std::function<void()> step) override { QTimer::singleShot(0, std::move(step)); }

    std::vector<std::string> TakeOpenedAddresses() override { return m_opened.Take(); }

    const char* Name() const override { return "Qt"; }

private:
    OpenedUrls m_opened;
};

} // namespace

std::unique_ptr<DialogDriver> MakeDialogDriver()
{
    return std::make_unique<QtDriver>();
}
