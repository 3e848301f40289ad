// The HDROP block: building it and reading it back.
#include "platform/filedrop.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "platform/textcodec.h"

namespace
{

HGLOBAL BlockOf(HDROP drop)
{
    return reinterpret_cast<HGLOBAL>(drop);
}

// Calls `visit(index, name)` for each name until it returns true; the index
// of that name, or the number of names when none stopped the walk.
template <class Visit> UINT WalkNames(HDROP drop, Visit visit)
{
    const std::size_t size = GlobalSize(BlockOf(drop));
    // A block too small for the header reads as one without names.
    if (size < sizeof(DROPFILES))
        return 0;
    auto* base = static_cast<const char*>(GlobalLock(BlockOf(drop)));
    if (!base)
        return 0;
    DROPFILES header;
    // Copied out instead of cast, so the block's alignment does not matter.
    std::memcpy(&header, base, sizeof header);
    UINT index = 0;
    // pFiles is the offset of the first name from the start of the block. The walk ends at the
    // empty name that closes the list, or at the end of the block.
    for (std::size_t pos = header.pFiles; pos < size && base[pos] != '\0'; ++index) {
        // A last name without its terminator inside the block is not visited or counted.
        const void* end = std::memchr(base + pos, '\0', size - pos);
        if (!end)
            break;
        const std::string_view name(base + pos, std::size_t(static_cast<const char*>(end) - (base + pos)));
        if (visit(index, name))
            break;
        // Steps over the name and its terminator: a 2-byte name at offset 20 puts the next one at
        // 23.
        pos += name.size() + 1;
    }
    GlobalUnlock(BlockOf(drop));
    return index;
}

} // namespace

UINT DragQueryFileA(HDROP drop, UINT file, LPSTR buffer, UINT size)
{
    // This index asks for the number of names; the visitor stops at none, so the walk counts them
    // all.
    if (file == 0xFFFFFFFFu)
        return WalkNames(drop, [](UINT, std::string_view) { return false; });
    UINT result = 0;
    WalkNames(drop, [&](UINT index, std::string_view name) {
        if (index != file)
            return false;
        // Without a buffer the answer is the full length in bytes, terminator not included.
        if (!buffer || size == 0) {
            result = UINT(name.size());
            return true;
        }
        // One byte is kept for the terminator: with size 4, "abcdef" is copied as "abc" and 3 is
        // returned.
        const std::size_t n = Utf8SafePrefixLength(name, std::size_t(size) - 1);
        std::memcpy(buffer, name.data(), n);
        buffer[n] = '\0';
        result = UINT(n);
        return true;
    });
    return result;
}

// The point is filled in on both answers when the block is readable; FALSE with a point means that
// fNC is set.
BOOL DragQueryPoint(HDROP drop, POINT* pt)
{
    if (!pt || GlobalSize(BlockOf(drop)) < sizeof(DROPFILES))
        return FALSE;
    const void* base = GlobalLock(BlockOf(drop));
    if (!base)
        return FALSE;
    DROPFILES header;
    std::memcpy(&header, base, sizeof header);
    GlobalUnlock(BlockOf(drop));
    *pt = header.pt;
    return header.fNC ? FALSE : TRUE;
}

// Frees the block itself, so the handle must not be used afterwards.
void DragFinish(HDROP drop)
{
    GlobalFree(BlockOf(drop));
}

std::vector<std::string> platform::DroppedFileNames(HDROP drop)
{
    std::vector<std::string> names;
    const UINT count = DragQueryFileA(drop, 0xFFFFFFFFu, nullptr, 0);
    for (UINT i = 0; i < count; ++i) {
        // The length leaves out the terminator, so one byte is added for it; the second call's
        // count then trims it off again.
        std::string name(DragQueryFileA(drop, i, nullptr, 0) + 1, '\0');
        name.resize(DragQueryFileA(drop, i, name.data(), UINT(name.size())));
        names.push_back(std::move(name));
    }
    return names;
}

namespace platform
{

// The caller owns the block returned; DragFinish frees it.
HDROP MakeDropFiles(const std::vector<std::string>& files, POINT pt)
{
    std::string names;
    // An empty name would read as the end of the list and an embedded NUL would split a name in
    // two, so such names are left out.
    for (const std::string& f : files)
        if (!f.empty() && f.find('\0') == std::string::npos)
            names.append(f).push_back('\0');
    // An extra NUL closes the list: "a" and "b" become a, NUL, b, NUL, NUL.
    names.push_back('\0');
    HGLOBAL block = GlobalAlloc(GHND, sizeof(DROPFILES) + names.size());
    auto* base = static_cast<char*>(GlobalLock(block));
    if (!base) {
        GlobalFree(block);
        return nullptr;
    }
    DROPFILES header{};
    header.pFiles = DWORD(sizeof(DROPFILES));
    header.pt = pt;
    std::memcpy(base, &header, sizeof header);
    std::memcpy(base + sizeof header, names.data(), names.size());
    GlobalUnlock(block);
    return reinterpret_cast<HDROP>(block);
}

} // namespace platform
