// The memory seams of tests/support/layer_test.h: the test program's calls
// of GlobalAlloc, GlobalLock and GlobalFree go through counting wrappers that
// can fail the next call. On Windows, where the blocks are the system's own,
// the import slots are defined here, so the linker takes them instead of the
// import library's, and the wrappers hand on to kernel32's functions. On
// Linux the linker wraps the layer's own functions (--wrap with their link
// names, see the top-level CMakeLists.txt) and the wrappers hand on to them.
#include "support/layer_test.h"

#include <atomic>
#include <cstdint>

#include "platform/memory.h"

namespace
{

std::atomic<long long> g_live{0};
std::atomic<bool> g_failAlloc{false}, g_failLock{false};
std::atomic<std::size_t> g_largest{0};

template <class Alloc> HGLOBAL CountedAlloc(Alloc real, UINT flags, std::size_t bytes)
{
    if (bytes > g_largest)
        g_largest = bytes;
    if (g_failAlloc.exchange(false))
        return nullptr;
    HGLOBAL h = real(flags, bytes);
    if (h)
        ++g_live;
    return h;
}

template <class Free> HGLOBAL CountedFree(Free real, HGLOBAL h)
{
    HGLOBAL rest = real(h);
    if (h && !rest)
        --g_live;
    return rest;
}

#ifdef _WIN32

template <class F> F Real(const char* name)
{
    return reinterpret_cast<F>(reinterpret_cast<void*>(::GetProcAddress(::GetModuleHandleW(L"kernel32.dll"), name)));
}

HGLOBAL WINAPI CountingAlloc(UINT flags, SIZE_T bytes)
{
    static const auto real = Real<HGLOBAL(WINAPI*)(UINT, SIZE_T)>("GlobalAlloc");
    return CountedAlloc(real, flags, bytes);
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
    return CountedFree(real, h);
}

#endif

} // namespace

#ifdef _WIN32
extern "C" {
HGLOBAL(WINAPI* __imp_GlobalAlloc)(UINT, SIZE_T) = CountingAlloc;
LPVOID(WINAPI* __imp_GlobalLock)(HGLOBAL) = CountingLock;
HGLOBAL(WINAPI* __imp_GlobalFree)(HGLOBAL) = CountingFree;
}
#else
// The layer's own functions, by their link names.
extern "C" {
HGLOBAL __real__Z11GlobalAllocjm(UINT flags, std::size_t bytes);
void* __real__Z10GlobalLockP9HGLOBAL__(HGLOBAL block);
HGLOBAL __real__Z10GlobalFreeP9HGLOBAL__(HGLOBAL block);

HGLOBAL __wrap__Z11GlobalAllocjm(UINT flags, std::size_t bytes)
{
    return CountedAlloc(__real__Z11GlobalAllocjm, flags, bytes);
}

void* __wrap__Z10GlobalLockP9HGLOBAL__(HGLOBAL block)
{
    // Only a lock that would succeed fails.
    if (GlobalSize(block) > 0 && g_failLock.exchange(false))
        return nullptr;
    return __real__Z10GlobalLockP9HGLOBAL__(block);
}

HGLOBAL __wrap__Z10GlobalFreeP9HGLOBAL__(HGLOBAL block)
{
    return CountedFree(__real__Z10GlobalFreeP9HGLOBAL__, block);
}
}
#endif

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
