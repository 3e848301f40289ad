// The dialog-test driver on the Win32 backend: the system's own windows,
// dialog manager and input. Keys are posted to the focus the way the
// keyboard delivers them (WM_KEYDOWN, WM_CHAR, WM_KEYUP, with the Shift state
// in the thread's keyboard state), so IsDialogMessage sees them in the
// message loop; the pointer is the real one (SetCursorPos, SendInput), so
// the system hit-tests and asks for the cursor as it does for a user.
#include "platform/types.h"

#include <commctrl.h>
#include <ole2.h>

#include <cstdio>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/shell.h"
#include "platform/win32/attach.h"
#include "platform/win32/wide.h"
#include "support/dialog_driver.h"
#include "support/layer_test.h"
#include "support/opened_urls.h"

namespace
{

std::vector<std::function<void()>>& SoonSteps()
{
    static std::vector<std::function<void()>> steps;
    return steps;
}

void CALLBACK RunSoonSteps(HWND, UINT, UINT_PTR id, DWORD)
{
    ::KillTimer(nullptr, id);
    auto steps = std::move(SoonSteps());
    SoonSteps().clear();
    for (auto& step : steps)
        step();
}

void Dispatch(MSG& msg)
{
    if (!platform::win32::PreTranslateInput(&msg)) {
        ::TranslateMessage(&msg);
        ::DispatchMessageW(&msg);
    }
}

// The left-button messages this thread has taken from its queue, whoever
// took them: the dialog's loop, a control's own mouse loop or a box's.
LONG g_buttonMessages = 0;
MSG g_lastButton{};

LRESULT CALLBACK CountButtonMessages(int code, WPARAM wParam, LPARAM lParam)
{
    if (code == HC_ACTION && wParam == PM_REMOVE) {
        switch (reinterpret_cast<const MSG*>(lParam)->message) {
        case WM_LBUTTONDOWN:
        case WM_LBUTTONUP:
        case WM_LBUTTONDBLCLK:
        case WM_NCLBUTTONDOWN:
        case WM_NCLBUTTONUP:
        case WM_NCLBUTTONDBLCLK:
            ++g_buttonMessages;
            g_lastButton = *reinterpret_cast<const MSG*>(lParam);
            break;
        default:
            break;
        }
    }
    return ::CallNextHookEx(nullptr, code, wParam, lParam);
}

LPARAM KeyData(UINT vk, bool up)
{
    const UINT scan = ::MapVirtualKeyW(vk, MAPVK_VK_TO_VSC);
    LPARAM lp = 1 | (LPARAM(scan & 0xFF) << 16);
    if (up)
        lp |= LPARAM(0xC0000000u);
    return lp;
}

class Win32Driver : public DialogDriver
{
public:
    Win32Driver()
    {
        INITCOMMONCONTROLSEX icc{};
        icc.dwSize = sizeof(icc);
        icc.dwICC = ICC_WIN95_CLASSES | ICC_STANDARD_CLASSES | ICC_LISTVIEW_CLASSES;
        ::InitCommonControlsEx(&icc);
        ::OleInitialize(nullptr);
        m_hook = ::SetWindowsHookExW(WH_GETMESSAGE, &CountButtonMessages, nullptr, ::GetCurrentThreadId());
    }
    ~Win32Driver() override
    {
        if (m_hook)
            ::UnhookWindowsHookEx(m_hook);
    }

    void UseFolders(const std::string& settingsDir, const std::string& exePath) override
    {
        platform::test::SetSettingsFolderOverride(settingsDir.c_str());
        platform::test::SetExecutablePathOverride(exePath.c_str());
    }
    void ResetFolders() override
    {
        platform::test::SetSettingsFolderOverride(nullptr);
        platform::test::SetExecutablePathOverride(nullptr);
    }

    void Pump() override
    {
        // Input injected through the system arrives a moment later: wait
        // briefly for more until the queue stays empty.
        for (int quiet = 0; quiet < 2;) {
            MSG msg;
            bool any = false;
            while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
                any = true;
                if (msg.message == WM_QUIT) {
                    ::PostQuitMessage(int(msg.wParam));
                    return;
                }
                Dispatch(msg);
            }
            if (!any && ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 30, QS_ALLINPUT) == WAIT_TIMEOUT)
                ++quiet;
        }
    }

    void Activate(HWND dialog) override
    {
        Pump();
        ::SetForegroundWindow(dialog);
        ::SetActiveWindow(dialog);
        Pump();
    }

    void Type(HWND control, const std::string& utf8) override
    {
        if (control) {
            ::SetFocus(control);
            ::SendMessageW(control, EM_SETSEL, 0, -1);
            if (utf8.empty())
                Key(VK_DELETE, false);
        }
        for (wchar_t c : platform::win32::Widen(utf8)) {
            HWND focus = ::GetFocus();
            ::PostMessageW(focus, WM_CHAR, WPARAM(c), 1);
            Pump();
        }
        Pump();
    }

    void Key(UINT vk, bool shift) override
    {
        BYTE state[256] = {};
        ::GetKeyboardState(state);
        const BYTE shiftBefore = state[VK_SHIFT];
        if (shift) {
            state[VK_SHIFT] = 0x80;
            ::SetKeyboardState(state);
        }
        HWND focus = ::GetFocus();
        ::PostMessageW(focus, WM_KEYDOWN, WPARAM(vk), KeyData(vk, false));
        Pump();
        if (::IsWindow(focus))
            ::PostMessageW(focus, WM_KEYUP, WPARAM(vk), KeyData(vk, true));
        Pump();
        if (shift) {
            ::GetKeyboardState(state);
            state[VK_SHIFT] = shiftBefore;
            ::SetKeyboardState(state);
        }
    }

    void Click(HWND control) override
    {
        RECT rc{};
        ::GetWindowRect(control, &rc);
        MovePointer(POINT{(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2});
        INPUT in[2] = {};
        in[0].type = in[1].type = INPUT_MOUSE;
        in[0].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
        in[1].mi.dwFlags = MOUSEEVENTF_LEFTUP;
        SendButtons(&in[0], 1);
        SendButtons(&in[1], 1);
    }

    void MoveMouse(HWND window, POINT client) override
    {
        POINT screen = client;
        ::ClientToScreen(window, &screen);
        MovePointer(screen);
    }

    void ClickListItem(HWND list, int item, int column) override
    {
        ::SendMessageW(list, LVM_ENSUREVISIBLE, WPARAM(item), FALSE);
        RECT rc{};
        rc.top = column;
        rc.left = LVIR_LABEL;
        ::SendMessageW(list, LVM_GETSUBITEMRECT, WPARAM(item), LPARAM(&rc));
        ClickAt(list, POINT{(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2}, 1);
    }

    void ClickListCheckBox(HWND list, int item) override
    {
        ::SendMessageW(list, LVM_ENSUREVISIBLE, WPARAM(item), FALSE);
        const RECT bounds = ItemBounds(list, item);
        // Where the list's hit test finds the check box; on a row without
        // one, where the first row has its own.
        int x = bounds.left + 8;
        const int rows = int(::SendMessageW(list, LVM_GETITEMCOUNT, 0, 0));
        for (int row : {item, 0}) {
            if (row >= rows)
                continue;
            const RECT r = ItemBounds(list, row);
            int first = -1, last = -1;
            for (int px = r.left; px < r.left + 64; ++px) {
                LVHITTESTINFO hit{};
                hit.pt = POINT{px, (r.top + r.bottom) / 2};
                ::SendMessageW(list, LVM_HITTEST, 0, LPARAM(&hit));
                if (hit.iItem == row && (hit.flags & LVHT_ONITEMSTATEICON)) {
                    first = first < 0 ? px : first;
                    last = px;
                }
            }
            if (first >= 0) {
                x = (first + last) / 2;
                break;
            }
        }
        ClickAt(list, POINT{x, (bounds.top + bounds.bottom) / 2}, 1);
    }

    void DoubleClickListItem(HWND list, int item) override
    {
        ::SendMessageW(list, LVM_ENSUREVISIBLE, WPARAM(item), FALSE);
        RECT rc{};
        rc.top = 0;
        rc.left = LVIR_LABEL;
        ::SendMessageW(list, LVM_GETSUBITEMRECT, WPARAM(item), LPARAM(&rc));
        ClickAt(list, POINT{(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2}, 2);
    }

    void ClickListHeader(HWND list, int column) override
    {
        HWND header = reinterpret_cast<HWND>(::SendMessageW(list, LVM_GETHEADER, 0, 0));
        RECT rc{};
        ::SendMessageW(header, HDM_GETITEMRECT, WPARAM(column), LPARAM(&rc));
        ClickAt(header, POINT{(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2}, 1);
    }

    int ListSortColumn(HWND list, bool& ascending) override
    {
        HWND header = reinterpret_cast<HWND>(::SendMessageW(list, LVM_GETHEADER, 0, 0));
        const int count = int(::SendMessageW(header, HDM_GETITEMCOUNT, 0, 0));
        int found = -1;
        for (int i = 0; i < count; ++i) {
            HDITEMW item{};
            item.mask = HDI_FORMAT;
            ::SendMessageW(header, HDM_GETITEMW, WPARAM(i), LPARAM(&item));
            if (!(item.fmt & (HDF_SORTUP | HDF_SORTDOWN)))
                continue;
            if (found >= 0 || (item.fmt & HDF_SORTUP && item.fmt & HDF_SORTDOWN))
                return -2; // two arrows, or both at once
            found = i;
            ascending = (item.fmt & HDF_SORTUP) != 0;
        }
        return found;
    }

    void FireTimer(HWND hwnd, UINT_PTR id) override
    {
        MSG msg{hwnd, WM_TIMER, WPARAM(id), 0, ::GetTickCount(), {}};
        Dispatch(msg);
        Pump();
    }

    void RunSoon(std::function<void()> step) override
    {
        SoonSteps().push_back(std::move(step));
        ::SetTimer(nullptr, 0, 10, &RunSoonSteps);
    }

    std::vector<std::string> TakeOpenedAddresses() override { return m_opened.Take(); }

    const char* Name() const override { return "Win32"; }

private:
    static RECT ItemBounds(HWND list, int item)
    {
        RECT rc{};
        rc.left = LVIR_BOUNDS;
        ::SendMessageW(list, LVM_GETITEMRECT, WPARAM(item), LPARAM(&rc));
        return rc;
    }

    // Left clicks at a point of `window`'s client area: one click with the
    // queue run after each half, or a double click as one burst of input,
    // so the system sees both clicks within its double-click time.
    void ClickAt(HWND window, POINT client, int clicks)
    {
        // A click within the double-click time of the last one would be
        // taken for the second half of a double click: wait it out.
        if (m_lastClick) {
            const DWORD since = ::GetTickCount() - m_lastClick;
            if (since <= ::GetDoubleClickTime())
                ::Sleep(::GetDoubleClickTime() - since + 50);
        }
        ::ClientToScreen(window, &client);
        MovePointer(client);
        INPUT in[4] = {};
        for (int i = 0; i < 4; ++i) {
            in[i].type = INPUT_MOUSE;
            in[i].mi.dwFlags = (i % 2) ? MOUSEEVENTF_LEFTUP : MOUSEEVENTF_LEFTDOWN;
        }
        if (clicks == 2) {
            SendButtons(in, 4);
        } else {
            SendButtons(&in[0], 1);
            SendButtons(&in[1], 1);
        }
        // The queue is empty: the clicks' messages are stamped by now.
        m_lastClick = ::GetTickCount();
    }

    // Injected input reaches the queue when the system has passed it on,
    // which under load can be later than Pump's quiet spell: run the queue
    // until the thread has taken every button message sent, so that no
    // click lands in the middle of the test's next step. A click the thread
    // never gets (outside its windows) gives up after a while.
    void SendButtons(INPUT* in, UINT count)
    {
        const LONG expected = g_buttonMessages + LONG(count);
        ::SendInput(count, in, sizeof(INPUT));
        Pump();
        const DWORD start = ::GetTickCount();
        while (m_hook && g_buttonMessages < expected && ::GetTickCount() - start < 5000) {
            ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
            Pump();
        }
        if (g_buttonMessages < expected) {
            // Say where the pointer was, and over whose window.
            POINT at{};
            ::GetCursorPos(&at);
            HWND under = ::WindowFromPoint(at);
            wchar_t cls[64] = L"";
            ::GetClassNameW(under, cls, 64);
            std::fprintf(stderr,
                         "driver: %ld of %u button messages arrived; pointer at %ld,%ld over %p (%ls, %s thread), "
                         "foreground %p, last button message %#x at %ld,%ld to %p\n",
                         long(g_buttonMessages - expected + LONG(count)), count, long(at.x), long(at.y),
                         static_cast<void*>(under), cls,
                         ::GetWindowThreadProcessId(under, nullptr) == ::GetCurrentThreadId() ? "this" : "another",
                         static_cast<void*>(::GetForegroundWindow()), g_lastButton.message, long(g_lastButton.pt.x),
                         long(g_lastButton.pt.y), static_cast<void*>(g_lastButton.hwnd));
        }
    }

    void MovePointer(POINT screen)
    {
        // Moved as a device would, in absolute screen units.
        const int w = ::GetSystemMetrics(SM_CXSCREEN), h = ::GetSystemMetrics(SM_CYSCREEN);
        INPUT in{};
        in.type = INPUT_MOUSE;
        in.mi.dx = LONG((screen.x * 65536 + w / 2) / w);
        in.mi.dy = LONG((screen.y * 65536 + h / 2) / h);
        in.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
        ::SendInput(1, &in, sizeof(INPUT));
        Pump();
    }

    OpenedUrls m_opened;
    DWORD m_lastClick = 0; // when ClickAt last clicked
    HHOOK m_hook = nullptr;
};

} // namespace

std::unique_ptr<DialogDriver> MakeDialogDriver()
{
    return std::make_unique<Win32Driver>();
}
