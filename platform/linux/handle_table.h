#pragma once
// The handle rule of the Linux window system: windows, memory blocks and
// menus are entries of a table whose handles are keys counted up from 1 and
// never handed out twice in a run. Once an entry is gone, its handle finds
// nothing, so a stale or made-up handle is refused and never reaches
// another entry.

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <utility>

namespace platform
{

template <class Handle, class Entry> class HandleTable
{
public:
    // Enters `entry` under a fresh handle. Throws only what the map's
    // allocation throws.
    Handle Add(Entry entry)
    {
        const std::uintptr_t key = m_nextKey++;
        m_entries.emplace(key, std::move(entry));
        return reinterpret_cast<Handle>(key);
    }

    // The entry of a live handle; null for null, stale or made-up handles.
    Entry* Find(Handle handle)
    {
        auto it = m_entries.find(KeyOf(handle));
        return it == m_entries.end() ? nullptr : &it->second;
    }

    // Removes the entry; false when the handle names none.
    bool Erase(Handle handle) { return m_entries.erase(KeyOf(handle)) > 0; }

    std::size_t Size() const { return m_entries.size(); }

private:
    static std::uintptr_t KeyOf(Handle handle) { return reinterpret_cast<std::uintptr_t>(handle); }

    std::unordered_map<std::uintptr_t, Entry> m_entries;
    std::uintptr_t m_nextKey = 1;
};

} // namespace platform
