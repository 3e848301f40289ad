#include "platform/memory.h"

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <unordered_map>

namespace
{

struct FreeDeleter {
    void operator()(void* p) const { std::free(p); }
};

struct Block {
    std::unique_ptr<std::byte, FreeDeleter> data; // null for a 0-byte block
    std::size_t size = 0;
    unsigned locks = 0;
};

// Handle values are table keys counted up from 1 and never handed out twice.
struct Table {
    std::mutex mutex;
    std::unordered_map<std::uintptr_t, Block> blocks;
    std::uintptr_t nextKey = 1;
};

Table& table()
{
    static Table t;
    return t;
}

std::uintptr_t keyOf(HGLOBAL h)
{
    return reinterpret_cast<std::uintptr_t>(h);
}

} // namespace

HGLOBAL GlobalAlloc(UINT flags, std::size_t bytes)
{
    Table& t = table();
    std::lock_guard lock(t.mutex);
    if (bytes > kGlobalAllocLimit)
        return nullptr;

    Block block;
    block.size = bytes;
    if (bytes > 0) {
        // calloc hands out fresh zero pages for large blocks without writing them.
        void* p = (flags & GMEM_ZEROINIT) ? std::calloc(bytes, 1) : std::malloc(bytes);
        if (!p)
            return nullptr;
        block.data.reset(static_cast<std::byte*>(p));
    }
    try {
        const std::uintptr_t key = t.nextKey++;
        t.blocks.emplace(key, std::move(block));
        return reinterpret_cast<HGLOBAL>(key);
    } catch (...) {
        return nullptr;
    }
}

void* GlobalLock(HGLOBAL h)
{
    Table& t = table();
    std::lock_guard lock(t.mutex);
    auto it = t.blocks.find(keyOf(h));
    if (it == t.blocks.end() || !it->second.data)
        return nullptr;
    ++it->second.locks;
    return it->second.data.get();
}

BOOL GlobalUnlock(HGLOBAL h)
{
    Table& t = table();
    std::lock_guard lock(t.mutex);
    auto it = t.blocks.find(keyOf(h));
    if (it == t.blocks.end() || it->second.locks == 0)
        return FALSE;
    return --it->second.locks > 0 ? TRUE : FALSE;
}

HGLOBAL GlobalFree(HGLOBAL h)
{
    Table& t = table();
    std::lock_guard lock(t.mutex);
    return t.blocks.erase(keyOf(h)) ? nullptr : h;
}

std::size_t GlobalSize(HGLOBAL h)
{
    Table& t = table();
    std::lock_guard lock(t.mutex);
    auto it = t.blocks.find(keyOf(h));
    return it == t.blocks.end() ? 0 : it->second.size;
}
