// The memory seams of tests/support/layer_test.h on Linux: the test
// program's calls of GlobalAlloc, GlobalLock and GlobalFree are wrapped at
// link time (the linker's --wrap, tests/CMakeLists.txt) by these counting
// versions, which hand on to the layer's table, as the Windows tests count
// the system's blocks (win32_global_memory.cpp).
#include "support/layer_test.h"

#include <atomic>

#include "platform/memory.h"

namespace
{
std::atomic<long long> g_live{0};
std::atomic<bool> g_failAlloc{false}, g_failLock{false};
std::atomic<std::size_t> g_largest{0};
} // namespace

// The layer's own functions, by their link names.
extern "C" {
HGLOBAL __real__Z11GlobalAllocjm(UINT flags, std::size_t bytes);
void* __real__Z10GlobalLockP9HGLOBAL__(HGLOBAL block);
HGLOBAL __real__Z10GlobalFreeP9HGLOBAL__(HGLOBAL block);

HGLOBAL __wrap__Z11GlobalAllocjm(UINT flags, std::size_t bytes)
{
    if (bytes > g_largest)
        g_largest = bytes;
    if (g_failAlloc.exchange(false))
        return nullptr;
    HGLOBAL h = __real__Z11GlobalAllocjm(flags, bytes);
    if (h)
        ++g_live;
    return h;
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
    HGLOBAL rest = __real__Z10GlobalFreeP9HGLOBAL__(block);
    if (block && !rest)
        --g_live;
    return rest;
}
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
