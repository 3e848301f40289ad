// Start to first paint of Win32 dialog programs, measured from outside the
// same way for each: the time from CreateProcess until a visible top-level
// dialog of the new process has no invalid region left (it and its visible
// children are painted). Then the dialog gets WM_CLOSE, as from its close
// box, and the program must end with status 0 (not timed).
//
//   bench_start_paint RUNS EXE [EXE...]
//
// The programs are run in turn, RUNS times each, and each gets a line with
// its min and median in milliseconds; with more than one, the ratios of each
// one's min and median to the first's follow. Exit status 0 when every run was painted
// and ended cleanly.
#define WIN32_LEAN_AND_MEAN
#define NOMINMAX
#define STRICT
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cwchar>
#include <string>
#include <vector>

namespace
{

constexpr DWORD kGiveUpMs = 30000;
constexpr DWORD kSettleMs = 200;

struct Search {
    DWORD pid;
    HWND found;
};

BOOL CALLBACK FindDialog(HWND w, LPARAM lp)
{
    auto* s = reinterpret_cast<Search*>(lp);
    DWORD pid = 0;
    ::GetWindowThreadProcessId(w, &pid);
    wchar_t cls[16] = {};
    ::GetClassNameW(w, cls, 16);
    if (pid == s->pid && std::wcscmp(cls, L"#32770") == 0 && ::IsWindowVisible(w)) {
        s->found = w;
        return FALSE;
    }
    return TRUE;
}

BOOL CALLBACK ChildUnpainted(HWND w, LPARAM lp)
{
    if (::IsWindowVisible(w) && ::GetUpdateRect(w, nullptr, FALSE)) {
        *reinterpret_cast<bool*>(lp) = true;
        return FALSE;
    }
    return TRUE;
}

bool Painted(HWND dlg)
{
    if (::GetUpdateRect(dlg, nullptr, FALSE))
        return false;
    bool unpainted = false;
    ::EnumChildWindows(dlg, ChildUnpainted, reinterpret_cast<LPARAM>(&unpainted));
    return !unpainted;
}

// One run: milliseconds to the first paint, or a negative value on failure.
double Run(const std::wstring& exe)
{
    std::wstring folder = exe.substr(0, exe.find_last_of(L"\\/"));
    std::wstring command = L"\"" + exe + L"\" --wait";
    STARTUPINFOW si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    LARGE_INTEGER freq, t0, t1;
    ::QueryPerformanceFrequency(&freq);
    ::QueryPerformanceCounter(&t0);
    if (!::CreateProcessW(exe.c_str(), command.data(), nullptr, nullptr, FALSE, 0, nullptr, folder.c_str(), &si, &pi)) {
        std::fwprintf(stderr, L"%ls: cannot start it (error %lu)\n", exe.c_str(), ::GetLastError());
        return -1;
    }
    HWND dlg = nullptr;
    const ULONGLONG end = ::GetTickCount64() + kGiveUpMs;
    while (::GetTickCount64() < end && ::WaitForSingleObject(pi.hProcess, 0) == WAIT_TIMEOUT) {
        Search s{pi.dwProcessId, nullptr};
        ::EnumWindows(FindDialog, reinterpret_cast<LPARAM>(&s));
        if (s.found && Painted(s.found)) {
            dlg = s.found;
            break;
        }
        ::Sleep(1);
    }
    ::QueryPerformanceCounter(&t1);
    DWORD code = 1;
    if (dlg) {
        ::PostMessageW(dlg, WM_CLOSE, 0, 0);
        if (::WaitForSingleObject(pi.hProcess, kGiveUpMs) != WAIT_OBJECT_0)
            std::fwprintf(stderr, L"%ls: still running after WM_CLOSE\n", exe.c_str());
    } else {
        std::fwprintf(stderr, L"%ls: no painted dialog\n", exe.c_str());
    }
    if (::WaitForSingleObject(pi.hProcess, 0) == WAIT_TIMEOUT) {
        ::TerminateProcess(pi.hProcess, 1);
        ::WaitForSingleObject(pi.hProcess, kGiveUpMs);
    }
    ::GetExitCodeProcess(pi.hProcess, &code);
    ::CloseHandle(pi.hThread);
    ::CloseHandle(pi.hProcess);
    // Untimed: lets Wine finish tearing the process down before the next start.
    ::Sleep(kSettleMs);
    if (dlg && code != 0)
        std::fwprintf(stderr, L"%ls: exit status %lu\n", exe.c_str(), code);
    if (!dlg || code != 0)
        return -1;
    return double(t1.QuadPart - t0.QuadPart) * 1000.0 / double(freq.QuadPart);
}

} // namespace

int wmain(int argc, wchar_t** argv)
{
    const int runs = argc >= 3 ? _wtoi(argv[1]) : 0;
    if (runs < 1) {
        std::fputws(L"usage: bench_start_paint RUNS EXE [EXE...]\n", stderr);
        return 2;
    }
    const int n = argc - 2;
    std::vector<std::vector<double>> times(n);
    bool ok = true;
    // In turn, so that neither program gets the warmer machine.
    for (int r = 0; r < runs; ++r) {
        for (int i = 0; i < n; ++i) {
            const double ms = Run(argv[2 + i]);
            if (ms < 0)
                ok = false;
            else
                times[i].push_back(ms);
        }
    }
    std::vector<double> mins(n, 0), medians(n, 0);
    std::vector<std::wstring> names;
    for (int i = 0; i < n; ++i) {
        const std::wstring path = argv[2 + i];
        names.push_back(path.substr(path.find_last_of(L"\\/") + 1));
    }
    for (int i = 0; i < n; ++i) {
        const std::wstring& name = names[i];
        auto& t = times[i];
        if (t.empty()) {
            std::wprintf(L"%ls: start to first paint: no run succeeded\n", name.c_str());
            continue;
        }
        std::sort(t.begin(), t.end());
        mins[i] = t.front();
        medians[i] = t[t.size() / 2];
        std::wprintf(L"%ls: start to first paint, %zu runs: min %.0f ms, median %.0f ms\n", name.c_str(), t.size(),
                     t.front(), medians[i]);
    }
    for (int i = 1; i < n; ++i) {
        if (medians[0] > 0 && medians[i] > 0)
            std::wprintf(L"ratio %ls / %ls: min %.2f, median %.2f\n", names[i].c_str(), names[0].c_str(),
                         mins[i] / mins[0], medians[i] / medians[0]);
    }
    std::fflush(stdout);
    return ok ? 0 : 1;
}
