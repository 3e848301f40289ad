// Dropped files on Windows: WM_DROPFILES and the HDROP are the shell's; the
// names are read with DragQueryFileW and handed on as UTF-8.
#include "platform/filedrop.h"

#include <shellapi.h>

#include <cstring>

#include "platform/win32/wide.h"

namespace platform
{

// A null handle gives an empty list. The drop is only read here, not released.
std::vector<std::string> DroppedFileNames(HDROP drop)
{
    std::vector<std::string> names;
    if (!drop)
        return names;
    const UINT count = ::DragQueryFileW(drop, 0xFFFFFFFFu, nullptr, 0);
    for (UINT i = 0; i < count; ++i) {
        // The length query leaves out the terminator, hence the one extra; the second call returns
        // the characters copied, again without it. "C:\a.txt" gets a buffer of 9 and is cut back
        // to 8.
        std::wstring name(std::size_t(::DragQueryFileW(drop, i, nullptr, 0)) + 1, L'\0');
        name.resize(::DragQueryFileW(drop, i, name.data(), UINT(name.size())));
        if (!name.empty())
            names.push_back(win32::Narrow(name));
    }
    return names;
}

// Lays out one global block: the DROPFILES header, then the null-ended names, then a closing null.
// Returns null if the block cannot be allocated or locked; otherwise the caller receives the
// handle.
HDROP MakeDropFiles(const std::vector<std::string>& files, POINT pt)
{
    std::wstring names;
    // An empty name would end the list early, and an embedded null would split one name in two.
    for (const std::string& f : files)
        if (!f.empty() && f.find('\0') == std::string::npos)
            names.append(win32::Widen(f)).push_back(L'\0');
    names.push_back(L'\0');
    const std::size_t bytes = names.size() * sizeof(wchar_t);
    HGLOBAL block = ::GlobalAlloc(GHND, sizeof(DROPFILES) + bytes);
    auto* base = block ? static_cast<char*>(::GlobalLock(block)) : nullptr;
    if (!base) {
        if (block)
            ::GlobalFree(block);
        return nullptr;
    }
    DROPFILES header{};
    // The names' offset from the start of the block.
    header.pFiles = DWORD(sizeof(DROPFILES));
    header.pt = pt;
    header.fWide = TRUE;
    std::memcpy(base, &header, sizeof header);
    std::memcpy(base + sizeof header, names.data(), bytes);
    ::GlobalUnlock(block);
    return reinterpret_cast<HDROP>(block);
}

} // namespace platform
