// The data source: what a drag offers, in which formats and forms. The
// format registry and the drag loop are the system's (platform/system.h);
// the drag service sees the same request on every system.
#include <algorithm>
#include <memory>
#include <string_view>

#include "platform/ole.h"
#include "platform/system.h"
#include "platform/textcodec.h"

namespace
{

// Offers cached global memory blocks as drag data. COleDataSource owns the handles and hands its
// list to the system's drag loop, while DragRequestOf takes a list of the same shape, only reads
// it and copies the bytes out. AfxOleInit must have succeeded first, or DoDragDrop returns
// DROPEFFECT_NONE without starting a drag.
constexpr std::string_view kUrlFormatName = "UniformResourceLocator";

bool g_oleReady = false;

// Copies by size, so NUL bytes inside the block are kept; a block that cannot be locked gives an
// empty string.
std::string ReadBlock(HGLOBAL block)
{
    const std::size_t size = GlobalSize(block);
    const auto* p = static_cast<const char*>(GlobalLock(block));
    if (!p)
        return {};
    std::string bytes(p, size);
    GlobalUnlock(block);
    return bytes;
}

} // namespace

platform::DragRequest platform::DragRequestOf(const std::vector<std::pair<CLIPFORMAT, HGLOBAL>>& blocks,
                                              DROPEFFECT allowed)
{
    platform::DragRequest request;
    request.allowed = allowed;
    for (const auto& [format, block] : blocks) {
        const std::string name = platform::system::ClipboardFormatName(format);
        if (name.empty())
            continue;
        std::string bytes = ReadBlock(block);
        if (EqualsIgnoringAsciiCase(name, kUrlFormatName)) {
            const std::string text = bytes.substr(0, bytes.find('\0'));
            if (!text.empty()) {
                // A line break inside the text must not start a second entry.
                request.formats.push_back({"text/uri-list", {}, text.substr(0, text.find_first_of("\r\n")) + "\r\n"});
                request.formats.push_back({"text/plain", {}, text});
            }
        }
        request.formats.push_back({{}, name, std::move(bytes)});
    }
    return request;
}

BOOL AfxOleInit()
{
    if (!platform::system::InitializeDrag())
        return FALSE;
    // Set only on success, so a failed call can be repeated later.
    g_oleReady = true;
    return TRUE;
}

COleDataSource::~COleDataSource()
{
    Empty();
}

void COleDataSource::CacheGlobalData(CLIPFORMAT format, HGLOBAL block)
{
    if (!block)
        return;
    for (auto& [f, b] : m_blocks)
        if (f == format) {
            // Caching the same handle again must not free it, as it stays in the list.
            if (b != block)
                GlobalFree(b);
            b = block;
            return;
        }
    m_blocks.emplace_back(format, block);
}

void COleDataSource::Empty()
{
    for (auto& entry : m_blocks)
        GlobalFree(entry.second);
    m_blocks.clear();
}

DROPEFFECT COleDataSource::DoDragDrop(DROPEFFECT allowed, const RECT*, void*)
{
    if (!g_oleReady)
        return DROPEFFECT_NONE;
    const DROPEFFECT chosen = platform::system::RunDrag(m_blocks, allowed);
    // With only copy (1) allowed, 0x80000001 becomes 1 and a move (2) becomes DROPEFFECT_NONE.
    return chosen & allowed & (DROPEFFECT_COPY | DROPEFFECT_MOVE | DROPEFFECT_LINK);
}
