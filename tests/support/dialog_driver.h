#pragma once
// A backend-neutral driver for dialog tests: what a user does (type into a
// control, press a key, click, move the pointer) and what a test needs to
// watch (a timer fired now, the addresses handed to the system's opener),
// implemented once per backend (support/driver_qt.cpp on the offscreen Qt
// platform, support/driver_win32.cpp on the system's own windows). The
// dialog tests are written once against it and run on both.
//
// Reading a control's text, the focus and the message boxes go through the
// layer itself (CWnd::GetWindowText, ::GetFocus, SetMessageBoxService), which
// is the same on both systems.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/types.h"

class DialogDriver
{
public:
    virtual ~DialogDriver() = default;

    // The settings file lives in `dir` from now on; the program directory is
    // the folder of `exePath`.
    virtual void UseFolders(const std::string& settingsDir, const std::string& exePath) = 0;
    virtual void ResetFolders() = 0;

    // Lets everything queued run: posted messages, notifications, repaints.
    virtual void Pump() = 0;
    // Makes the shown dialog the active window, as a user's click on it.
    virtual void Activate(HWND dialog) = 0;

    // Gives `control` the focus, selects its text and types `utf8` over it,
    // key by key; with a null `control`, types into the focus as it is.
    virtual void Type(HWND control, const std::string& utf8) = 0;
    // A key pressed and released on the window with the focus (VK_TAB,
    // VK_RETURN, VK_ESCAPE, VK_UP ...), with Shift held when asked.
    virtual void Key(UINT vk, bool shift = false) = 0;
    // A left click in the middle of `control`.
    virtual void Click(HWND control) = 0;
    // The pointer comes from outside onto `window`, at `client` coordinates.
    virtual void MoveMouse(HWND window, POINT client) = 0;
    // The list control (class "SysListView32"), its item scrolled into view
    // first: a left click on the text of a cell, on the item's check box
    // (where the other items have theirs when it has none), a double click
    // on the item's text, and a click on a column's header.
    virtual void ClickListItem(HWND list, int item, int column) = 0;
    virtual void ClickListCheckBox(HWND list, int item) = 0;
    virtual void DoubleClickListItem(HWND list, int item) = 0;
    virtual void ClickListHeader(HWND list, int column) = 0;
    // The column whose header carries the sort arrow (-1: none), and whether
    // it says ascending, as the system's header holds it.
    virtual int ListSortColumn(HWND list, bool& ascending) = 0;
    // Delivers the window timer's WM_TIMER now, as the message loop would.
    virtual void FireTimer(HWND hwnd, UINT_PTR id) = 0;
    // Runs `step` from the message loop as soon as the loop runs (inside a
    // modal loop started afterwards).
    virtual void RunSoon(std::function<void()> step) = 0;

    // The addresses handed to the system's opener since the last call.
    virtual std::vector<std::string> TakeOpenedAddresses() = 0;

    // The backend's name, for messages.
    virtual const char* Name() const = 0;
};

std::unique_ptr<DialogDriver> MakeDialogDriver();
