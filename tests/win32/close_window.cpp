// Closes a program's window as the user would, for the installer check in
// scripts/windows: waits until a visible top-level window with the given
// title is up, sends it WM_CLOSE and waits for its process to end.
//
//   close_window.exe TITLE [SECONDS]
//
// Exit code: the program's own; 2 when no such window came up within SECONDS
// (30 by default), 3 when the program did not end within SECONDS after that.
#include <windows.h>

#include <cstdio>
#include <cwchar>

int wmain(int argc, wchar_t** argv)
{
    if (argc < 2 || argc > 3) {
        std::fputs("usage: close_window TITLE [SECONDS]\n", stderr);
        return 64;
    }
    const ULONGLONG limit = (argc == 3 ? std::wcstoul(argv[2], nullptr, 10) : 30) * 1000ULL;

    const ULONGLONG start = ::GetTickCount64();
    HWND wnd = nullptr;
    while (!(wnd = ::FindWindowW(nullptr, argv[1])) || !::IsWindowVisible(wnd)) {
        if (::GetTickCount64() - start > limit) {
            std::fwprintf(stderr, L"close_window: no window \"%ls\"\n", argv[1]);
            return 2;
        }
        ::Sleep(50);
    }

    DWORD pid = 0;
    ::GetWindowThreadProcessId(wnd, &pid);
    HANDLE process = ::OpenProcess(SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid);
    if (!process) {
        std::fwprintf(stderr, L"close_window: cannot open the process of \"%ls\"\n", argv[1]);
        return 3;
    }
    ::PostMessageW(wnd, WM_CLOSE, 0, 0);
    DWORD code = 3;
    if (::WaitForSingleObject(process, static_cast<DWORD>(limit)) != WAIT_OBJECT_0) {
        std::fwprintf(stderr, L"close_window: \"%ls\" did not end after WM_CLOSE\n", argv[1]);
    } else if (!::GetExitCodeProcess(process, &code)) {
        code = 3;
    }
    ::CloseHandle(process);
    return static_cast<int>(code);
}
