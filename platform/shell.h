#pragma once
// Opening an address with the user's default handler, the way the shell's
// "open" verb does. Only web addresses are handed over, judged by their
// parsed scheme alone: http, https, ftp and mailto, and text starting with
// "www." taken as http://. Everything else (a local path, file:, a program
// name, javascript:, an empty text) is refused exactly like a failed open:
// a result of 32 or less and nothing started. The address reaches the
// handler as one argument, never through a command shell.

#include "platform/messages.h"   // SW_SHOWNORMAL
#include "platform/types.h"

struct HINSTANCE__;
using HINSTANCE = HINSTANCE__*;
using HKEY = void*;
using HANDLE = void*;

// Results of 32 or less are failures.
inline constexpr int SE_ERR_ACCESSDENIED = 5;   // refused: not a web address
inline constexpr int SE_ERR_NOASSOC = 31;       // no handler took the address, or an unknown verb

// The request record of ShellExecuteExA, fields in the shell's order. On a
// 64-bit build the pointers make it larger than the 60 bytes of the 32-bit
// platform; cbSize is always sizeof(SHELLEXECUTEINFOA).
struct SHELLEXECUTEINFOA {
    DWORD cbSize;
    DWORD fMask;
    HWND hwnd;
    LPCSTR lpVerb;
    LPCSTR lpFile;
    LPCSTR lpParameters;
    LPCSTR lpDirectory;
    int nShow;
    HINSTANCE hInstApp;   // out: greater than 32 on success
    void* lpIDList;
    LPCSTR lpClass;
    HKEY hkeyClass;
    DWORD dwHotKey;
    HANDLE hIcon;
    HANDLE hProcess;      // never filled: no process handle comes back
};

// The verb must be null or "open" (any case); parameters and directory are
// not passed on. Returns a value greater than 32 when the address was handed
// to its handler.
HINSTANCE ShellExecuteA(HWND hwnd, LPCSTR verb, LPCSTR file, LPCSTR parameters, LPCSTR directory, int showCmd);

// As ShellExecuteA for info->lpFile and info->lpVerb. TRUE with hInstApp
// greater than 32 on success; FALSE with hInstApp 32 or less otherwise,
// also when cbSize is not the size of the record.
BOOL ShellExecuteExA(SHELLEXECUTEINFOA* info);
