#pragma once
// CArray: the growable array of the class library, over std::vector. Only the
// operations the program uses: append, count, indexed access by reference.

#include <cstddef>
#include <vector>

template <class TYPE, class ARG_TYPE = const TYPE&> class CArray
{
public:
    // Appends a copy and returns the index it received (0 for the first).
    int Add(ARG_TYPE item)
    {
        m_items.push_back(item);
        return int(m_items.size()) - 1;
    }
    int GetSize() const { return int(m_items.size()); }
    bool IsEmpty() const { return m_items.empty(); }
    void RemoveAll() { m_items.clear(); }
    TYPE& operator[](int i) { return m_items[std::size_t(i)]; }
    const TYPE& operator[](int i) const { return m_items[std::size_t(i)]; }

    auto begin() { return m_items.begin(); }
    auto end() { return m_items.end(); }
    auto begin() const { return m_items.begin(); }
    auto end() const { return m_items.end(); }

private:
    std::vector<TYPE> m_items;
};
