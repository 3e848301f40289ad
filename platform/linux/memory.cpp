/*
 * Hands out handles to heap blocks kept in one process-wide table. GlobalAlloc stores a block,
 * GlobalLock and GlobalUnlock count its users, and GlobalFree erases the entry. Each of them holds
 * the table's mutex for its lookup, but not while a caller uses the bytes.
 */
#include "platform/memory.h"

#include <cstdlib>
#include <memory>
#include <mutex>

#include "platform/linux/handle_table.h"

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

struct Table {
    std::mutex mutex;
    platform::HandleTable<HGLOBAL, Block> blocks;
};

Table& table()
{
    static Table t;
    return t;
}

} // namespace

HGLOBAL GlobalAlloc(UINT flags, std::size_t bytes)
{
    Table& t = table();
    std::lock_guard lock(t.mutex);
    if (bytes > kGlobalAllocLimit)
        return nullptr;

    // A 0-byte request still gets a handle; GlobalSize then gives 0 and GlobalLock null.
    Block block;
    block.size = bytes;
    if (bytes > 0) {
        // calloc hands out fresh zero pages for large blocks without writing them.
        void* p = (flags & GMEM_ZEROINIT) ? std::calloc(bytes, 1) : std::malloc(bytes);
        if (!p)
            return nullptr;
        block.data.reset(static_cast<std::byte*>(p));
    }
    // An exception while the table grows becomes the null result, and the block's unique_ptr frees
    // the memory.
    try {
        return t.blocks.Add(std::move(block));
    } catch (...) {
        return nullptr;
    }
}

void* GlobalLock(HGLOBAL h)
{
    Table& t = table();
    std::lock_guard lock(t.mutex);
    Block* block = t.blocks.Find(h);
    if (!block || !block->data)
        return nullptr;
    ++block->locks;
    return block->data.get();
}

BOOL GlobalUnlock(HGLOBAL h)
{
    Table& t = table();
    std::lock_guard lock(t.mutex);
    Block* block = t.blocks.Find(h);
    if (!block || block->locks == 0)
        return FALSE;
    // After two locks the first unlock returns TRUE, the second FALSE.
    return --block->locks > 0 ? TRUE : FALSE;
}

HGLOBAL GlobalFree(HGLOBAL h)
{
    Table& t = table();
    std::lock_guard lock(t.mutex);
    // Null means success; an unknown handle comes back unchanged.
    return t.blocks.Erase(h) ? nullptr : h;
}

std::size_t GlobalSize(HGLOBAL h)
{
    Table& t = table();
    std::lock_guard lock(t.mutex);
    const Block* block = t.blocks.Find(h);
    return block ? block->size : 0;
}
