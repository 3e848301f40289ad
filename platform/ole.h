#pragma once
// Drag and drop of data out of the program: registered clipboard formats,
// a data source holding global memory blocks, and the drag itself.
//
// A block cached under a registered format goes out whole under that
// format's name; a block under the format "UniformResourceLocator" is also
// offered as its text (up to the first NUL) under `text/uri-list` (one line,
// CRLF) and `text/plain`. On Linux the toolkit offers the named blocks under
// its own MIME type for them; on Windows the formats and the drag loop are
// the system's: a drag offers each cached block under its own format, as a
// copy in global memory.
//
// DragRequestOf describes a drag in the form above on every system; formats
// without a registered name (the system's standard ones) are not in it.

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/memory.h"
#include "platform/types.h"

#ifdef _WIN32
#include <ole2.h> // CLIPFORMAT, DROPEFFECT_*, RegisterClipboardFormatA
#endif

using DROPEFFECT = DWORD;

#ifndef _WIN32
using CLIPFORMAT = WORD;

inline constexpr DROPEFFECT DROPEFFECT_NONE = 0;
inline constexpr DROPEFFECT DROPEFFECT_COPY = 1;
inline constexpr DROPEFFECT DROPEFFECT_MOVE = 2;
inline constexpr DROPEFFECT DROPEFFECT_LINK = 4;
inline constexpr DROPEFFECT DROPEFFECT_SCROLL = 0x80000000u;

// A process-wide format id in 0xC000..0xFFFF for `name` (names compare
// without regard to case); the same name always gives the same id. 0 for a
// null or empty name. Needs no toolkit, so it may run before main.
UINT RegisterClipboardFormatA(LPCSTR name);
#endif

// Makes drag and drop available on the calling (user-interface) thread.
// Idempotent; FALSE while there is no graphical application object.
BOOL AfxOleInit();

// Data offered by one drag. Owns the blocks handed to it and frees them
// when it goes or is emptied.
class COleDataSource
{
public:
    COleDataSource() = default;
    ~COleDataSource();
    COleDataSource(const COleDataSource&) = delete;
    COleDataSource& operator=(const COleDataSource&) = delete;

    // Takes ownership of `block`; a block cached earlier under the same
    // format is freed. A null block is ignored.
    void CacheGlobalData(CLIPFORMAT format, HGLOBAL block);
    void Empty();

    // Runs the drag and returns the effect the drop target chose: one of
    // copy, move or link within `allowed`, or DROPEFFECT_NONE when nobody
    // took the drop or AfxOleInit has not run. Scrolling is not an effect
    // of its own here. The start rectangle and drop source are unused.
    DROPEFFECT DoDragDrop(DROPEFFECT allowed = DROPEFFECT_COPY | DROPEFFECT_MOVE | DROPEFFECT_LINK,
                          const RECT* startRect = nullptr, void* dropSource = nullptr);

private:
    std::vector<std::pair<CLIPFORMAT, HGLOBAL>> m_blocks;
};

namespace platform
{

// One form of the data: a text form under its MIME type, or a block under
// its registered format's name (then `mimeType` is empty).
struct DragFormat {
    std::string mimeType;
    std::string formatName;
    std::string data; // raw bytes
};

struct DragRequest {
    std::vector<DragFormat> formats; // in offering order
    DROPEFFECT allowed = DROPEFFECT_NONE;
};

// What a drag of `blocks` offers, in offering order.
DragRequest DragRequestOf(const std::vector<std::pair<CLIPFORMAT, HGLOBAL>>& blocks, DROPEFFECT allowed);

} // namespace platform
