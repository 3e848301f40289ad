// Message boxes on Qt: the box shows the buttons its type asks for, with the
// default button the type names, and returns the button pressed; a box the
// program shows without an owner of its own belongs to the modal dialog on
// top, not to the main window below it.
#include <QAbstractButton>
#include <QPushButton>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>

#include <functional>
#include <memory>

#include <gtest/gtest.h>

#include "platform/app.h"
#include "platform/dialog.h"
#include "platform/resources.h"

#include "support/modal_watchdog.h"
#include "support/qt_test.h"

namespace
{

// Links the template in TestResources() with the constructor of Scripted; both must use the same
// id for the dialog to find its layout.
constexpr int kTemplateId = 9621;
// A private message above WM_USER, so it does not collide with the system's own messages.
constexpr UINT kGo = WM_USER + 21;

const platform::ResourceTable& TestResources()
{
    // Static because its address is handed to RegisterResources() and must stay valid after this
    // function returns.
    static const platform::ResourceTable table{
        {},
        {platform::DialogTemplate{kTemplateId,
                                  "Fenster",
                                  0,
                                  0,
                                  120,
                                  40,
                                  WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME,
                                  0,
                                  "MS Sans Serif",
                                  8,
                                  {{IDOK, "Button", "OK", 10, 10, 50, 14, WS_VISIBLE | BS_PUSHBUTTON | WS_TABSTOP, 0}},
                                  {},
                                  {}}},
        {}};
    return table;
}

// Runs `act` on the message box once it shows (polled from the event loop
// the box runs).
void WhenBoxShows(std::function<void(QMessageBox*)> act)
{
    // Allocated on the heap because this function returns before the box exists; the timer deletes
    // itself once it has done its work.
    auto* poll = new QTimer;
    // Both captures are copies, since the locals are gone by the time the timer fires.
    QObject::connect(poll, &QTimer::timeout, [poll, act] {
        // The active modal widget can be a dialog beneath the expected box, or nothing yet. The
        // cast then gives null and the next tick tries again.
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible())
            return;
        // Stopped before act runs, so a later tick cannot apply the same action to another box.
        // deleteLater() is needed because the timer is still emitting its signal.
        poll->stop();
        poll->deleteLater();
        act(box);
    });
    poll->start(5);
}

// A modal dialog that runs `step` once it is shown.
class Scripted : public CDialog
{
public:
    explicit Scripted(std::function<void(Scripted&)> step, CWnd* parent = nullptr)
        : CDialog(kTemplateId, parent), m_step(std::move(step))
    {
    }
    BOOL OnInitDialog() override
    {
        const BOOL result = CDialog::OnInitDialog();
        // The window is not shown yet during initialisation, so the step is posted to run later
        // from the dialog's message loop.
        PostMessage(kGo, 0, 0);
        return result;
    }
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == kGo) {
            // Posting again while the window is hidden ends as soon as it is visible; the step
            // then runs once, because nothing is posted after it.
            if (IsWindowVisible())
                m_step(*this);
            else
                PostMessage(kGo, 0, 0); // shown by a message queued after this one
            return 0;
        }
        return CDialog::WindowProc(message, wParam, lParam);
    }

private:
    std::function<void(Scripted&)> m_step;
};

TEST(MessageBox, ShowsTheButtonsOfItsTypeAndReturnsTheOnePressed)
{
    using B = QMessageBox;
    // An OK box has no Cancel button, yet Escape still returns IDOK; with Cancel present, Escape
    // returns IDCANCEL. The default is the first button unless the type names another:
    // MB_DEFBUTTON2 on Yes/No/Cancel makes it No.
    const struct {
        const char* name;
        UINT type;
        QMessageBox::StandardButtons shown;
        QMessageBox::StandardButton byDefault;
        QMessageBox::StandardButton press; // NoButton: Escape
        int expected;
    } cases[] = {
        {"OK", MB_OK, B::Ok, B::Ok, B::Ok, IDOK},
        {"OK, Escape", MB_OK | MB_ICONINFORMATION, B::Ok, B::Ok, B::NoButton, IDOK},
        {"OK/Cancel, Cancel", MB_OKCANCEL, B::Ok | B::Cancel, B::Ok, B::Cancel, IDCANCEL},
        {"OK/Cancel, Escape", MB_OKCANCEL, B::Ok | B::Cancel, B::Ok, B::NoButton, IDCANCEL},
        {"Yes/No, Yes", MB_YESNO | MB_ICONQUESTION, B::Yes | B::No, B::Yes, B::Yes, IDYES},
        {"Yes/No, No", MB_YESNO | MB_ICONQUESTION, B::Yes | B::No, B::Yes, B::No, IDNO},
        {"Yes/No/Cancel, second default, No", MB_YESNOCANCEL | MB_DEFBUTTON2, B::Yes | B::No | B::Cancel, B::No, B::No,
         IDNO},
        {"Yes/No/Cancel, Cancel", MB_YESNOCANCEL, B::Yes | B::No | B::Cancel, B::Yes, B::Cancel, IDCANCEL},
        {"Abort/Retry/Ignore, third default, Ignore", MB_ABORTRETRYIGNORE | MB_DEFBUTTON3,
         B::Abort | B::Retry | B::Ignore, B::Ignore, B::Ignore, IDIGNORE},
        {"Abort/Retry/Ignore, Abort", MB_ABORTRETRYIGNORE, B::Abort | B::Retry | B::Ignore, B::Abort, B::Abort,
         IDABORT},
        {"Retry/Cancel, Retry", MB_RETRYCANCEL | MB_ICONERROR, B::Retry | B::Cancel, B::Retry, B::Retry, IDRETRY},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QMessageBox::StandardButtons shown;
        QMessageBox::StandardButton byDefault = B::NoButton;
        // Must be set up before MessageBoxA(), which blocks until the box closes. The callback
        // fills shown and byDefault meanwhile, and they are compared after the call returns.
        WhenBoxShows([&](QMessageBox* box) {
            shown = box->standardButtons();
            // Turns the default button's pointer back into its enum value; a box without a default
            // gives NoButton and fails the comparison.
            byDefault = box->standardButton(box->defaultButton());
            if (c.press == B::NoButton) {
                box->reject(); // what Escape and the close box do
            } else if (QAbstractButton* button = box->button(c.press)) {
                button->click();
            } else {
                // When the button to press is absent the box is closed anyway, so the case fails
                // on its result instead of waiting forever.
                box->reject();
            }
        });
        ModalWatchdog watchdog(c.name);
        EXPECT_EQ(MessageBoxA(nullptr, "Weiter?", "Frage", c.type), c.expected);
        EXPECT_EQ(shown, c.shown);
        EXPECT_EQ(byDefault, c.byDefault);
    }
}

TEST(MessageBox, ProgramsBoxBelongsToTheModalDialogOverTheMainWindow)
{
    // The dialogs look up their template by id, so the table has to be registered before the first
    // DoModal().
    platform::RegisterResources(&TestResources());
    CWinApp app("Boxen");
    QWidget* nestedWidget = nullptr;
    QWidget* ownerOfBox = nullptr;
    int answer = 0;
    // The outer dialog's step opens the nested one, whose step opens the box. Each level ends
    // itself after the inner call returns, so everything unwinds from the box outwards.
    Scripted main([&](Scripted& m) {
        Scripted nested(
            [&](Scripted& n) {
                // Taken while the nested window exists; afterwards it serves only for comparing
                // addresses.
                nestedWidget = platform::test::WidgetOfHandle(n.m_hWnd);
                WhenBoxShows([&](QMessageBox* box) {
                    ownerOfBox = box->parentWidget();
                    box->button(QMessageBox::Ok)->click();
                });
                // The call names no owner. With the main window set to the outer dialog, the
                // parent recorded above shows which of the two was chosen.
                answer = AfxMessageBox("Hinweis");
                n.EndDialog(IDOK);
            },
            &m);
        nested.DoModal();
        m.EndDialog(IDOK);
    });
    app.m_pMainWnd = &main;
    ModalWatchdog watchdog("the two dialogs and the box");
    EXPECT_EQ(main.DoModal(), IDOK);
    // Cleared after the run, because main is a local object that is about to go away.
    app.m_pMainWnd = nullptr;
    // Without this check two null pointers would compare equal and the next expectation would pass
    // although no box had been seen.
    ASSERT_NE(nestedWidget, nullptr);
    EXPECT_EQ(ownerOfBox, nestedWidget);
    EXPECT_EQ(answer, IDOK);
}

} // namespace
