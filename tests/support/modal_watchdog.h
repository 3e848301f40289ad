#pragma once
// Guards a call that runs a nested event loop (DoModal, a message box, a
// popup menu, a drag) and relies on the test to end it: when the scripted
// close never comes, the test fails instead of hanging. Create it right
// before the call; it is disarmed when it goes out of scope.
//
//     ModalWatchdog watchdog("the About dialog");
//     dlg->SendMessage(WM_SYSCOMMAND, IDM_ABOUTBOX, 0);
//
// It ends the loop when the time limit passes (and records a failure), and at
// once when a fatal assertion fails while it is armed: such an assertion
// leaves the script that was to close the loop, so nothing else would. It
// ends the loop the way a user would (popups closed, modal windows
// cancelled); should a loop still run a moment later, every event loop is
// told to quit.

#include <QApplication>
#include <QDialog>
#include <QTimer>
#include <QWidget>

#include <string>
#include <utility>

#include <gtest/gtest.h>

#include "platform/messages.h"
#include "platform/wnd.h"
#include "support/qt_test.h"

class ModalWatchdog
{
public:
    // Far above what any scripted close needs, far below the test's timeout.
    static constexpr int kLimitMs = 10000;

    explicit ModalWatchdog(std::string what = "the modal loop", int limitMs = kLimitMs)
        : m_what(std::move(what)), m_limitMs(limitMs), m_previous(Current())
    {
        InstallListener();
        Current() = this;
        m_timer.setSingleShot(true);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { Expire(); });
        m_timer.start(limitMs);
    }
    ~ModalWatchdog() { Current() = m_previous; }
    ModalWatchdog(const ModalWatchdog&) = delete;
    ModalWatchdog& operator=(const ModalWatchdog&) = delete;

    // True once it had to end the loop.
    bool Fired() const { return m_stage > 0; }

private:
    void Expire()
    {
        if (m_stage == 0)
            ADD_FAILURE() << m_what << " did not end within " << m_limitMs << " ms";
        EndLoops();
    }

    // First the popups and modal windows are closed; should a loop still run
    // a second later, every event loop quits.
    void EndLoops()
    {
        if (m_stage++ > 0) {
            QCoreApplication::exit(1);
            return;
        }
        for (int guard = 0; guard < 16; ++guard) {
            QWidget* w = QApplication::activePopupWidget();
            if (!w)
                break;
            w->close();
        }
        for (int guard = 0; guard < 16; ++guard) {
            QWidget* w = QApplication::activeModalWidget();
            if (!w)
                break;
            if (HWND h = platform::test::HandleOfWidget(w))
                ::SendMessage(h, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
            else if (auto* d = qobject_cast<QDialog*>(w))
                d->reject();
            else
                w->close();
            if (QApplication::activeModalWidget() == w)
                w->hide();
        }
        m_timer.start(1000);
    }

    static ModalWatchdog*& Current()
    {
        static ModalWatchdog* current = nullptr;
        return current;
    }

    // A fatal failure inside the loop ends it on the loop's next turn.
    class FailureListener : public ::testing::EmptyTestEventListener
    {
        void OnTestPartResult(const ::testing::TestPartResult& result) override
        {
            if (result.fatally_failed() && Current() && Current()->m_stage == 0)
                QTimer::singleShot(0, [] {
                    if (ModalWatchdog* w = Current(); w && w->m_stage == 0)
                        w->EndLoops();
                });
        }
    };
    static void InstallListener()
    {
        static const bool installed = [] {
            ::testing::UnitTest::GetInstance()->listeners().Append(new FailureListener);
            return true;
        }();
        (void)installed;
    }

    std::string m_what;
    int m_limitMs;
    ModalWatchdog* m_previous;
    QTimer m_timer;
    int m_stage = 0;
};
