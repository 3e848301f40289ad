// The memory seams of tests/support/layer_test.h on Windows, where global
// memory blocks are the system's own: the test program's calls of GlobalAlloc,
// GlobalLock and GlobalFree go through these counting wrappers (the import
// slots are defined here, so the linker takes them instead of the import
// library's), which hand on to kernel32's functions.
#include "support/layer_test.h"

#include <atomic>
#include <cstdint>

namespace
{

template <class F> F Real(const char* name)
{
    return reinterpret_cast<F>(reinterpret_cast<void*>(::GetProcAddress(::GetModuleHandleW(L"kernel32.dll"), name)));
}

std::atomic<long long> g_live{0};
std::atomic<bool> g_failAlloc{false}, g_failLock{false};
std::atomic<std::size_t> g_largest{0};

HGLOBAL WINAPI CountingAlloc(UINT flags, SIZE_T bytes)
{
    static const auto real = Real<HGLOBAL(WINAPI*)(UINT, SIZE_T)>("GlobalAlloc");
    if (bytes > g_largest)
        g_largest = bytes;
    if (g_failAlloc.exchange(false))
        return nullptr;
    HGLOBAL h = real(flags, bytes);
    if (h)
        ++g_live;
    return h;
}

LPVOID WINAPI CountingLock(HGLOBAL h)
{
    static const auto real = Real<LPVOID(WINAPI*)(HGLOBAL)>("GlobalLock");
    if (h && g_failLock.exchange(false))
        return nullptr;
    return real(h);
}

HGLOBAL WINAPI CountingFree(HGLOBAL h)
{
    static const auto real = Real<HGLOBAL(WINAPI*)(HGLOBAL)>("GlobalFree");
    HGLOBAL rest = real(h);
    if (h && !rest)
        --g_live;
    return rest;
}

} // namespace

extern "C" {
HGLOBAL(WINAPI* __imp_GlobalAlloc)(UINT, SIZE_T) = CountingAlloc;
LPVOID(WINAPI* __imp_GlobalLock)(HGLOBAL) = CountingLock;
HGLOBAL(WINAPI* __imp_GlobalFree)(HGLOBAL) = CountingFree;
}

namespace platform::test
{
void SetGlobalAllocFailure(bool fail)
{
    g_failAlloc = fail;
}
void SetGlobalLockFailure(bool fail)
{
    g_failLock = fail;
}
std::size_t LiveGlobalBlocks()
{
    return std::size_t(g_live.load());
}
std::size_t LargestGlobalAlloc()
{
    return g_largest;
}
void ResetLargestGlobalAlloc()
{
    g_largest = 0;
}
} // namespace platform::test
