// Registered clipboard formats and the data source: what a drag offers, in
// which formats and forms. The drag loop itself is the backend's; on Windows
// the format registry and the drag loop are the system's
// (platform/win32/ole.cpp), and the drag service sees the same request as
// on Linux.
#include <algorithm>
#include <memory>
#include <string_view>

#include "platform/ole.h"
#include "platform/textcodec.h"
#ifdef _WIN32
#include "platform/win32/ole_system.h"
#else
#include "platform/backend.h"
#endif

namespace
{

constexpr std::string_view kUrlFormatName = "UniformResourceLocator";

#ifdef _WIN32
// The registered name of `format`; empty for the system's standard formats.
std::string FormatName(CLIPFORMAT format)
{
    char name[256];
    const int n = ::GetClipboardFormatNameA(format, name, int(sizeof name));
    return n > 0 ? std::string(name, std::size_t(n)) : std::string();
}
#else
constexpr UINT kFirstRegisteredFormat = 0xC000;
constexpr UINT kLastRegisteredFormat = 0xFFFF;

// Names of the registered formats; format id = first id + index.
std::vector<std::string>& FormatNames()
{
    static std::vector<std::string> names;
    return names;
}

std::string_view FormatName(CLIPFORMAT format)
{
    const auto& names = FormatNames();
    if (format < kFirstRegisteredFormat || format - kFirstRegisteredFormat >= names.size())
        return {};
    return names[format - kFirstRegisteredFormat];
}
#endif

bool g_oleReady = false;
platform::DragService g_dragService;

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

// What the drag service is shown of `blocks`.
platform::DragRequest RequestOf(const std::vector<std::pair<CLIPFORMAT, HGLOBAL>>& blocks, DROPEFFECT allowed)
{
    platform::DragRequest request;
    request.allowed = allowed;
    for (const auto& [format, block] : blocks) {
        const std::string name(FormatName(format));
        if (name.empty())
            continue;
        std::string bytes = ReadBlock(block);
        if (EqualsIgnoringAsciiCase(name, kUrlFormatName)) {
            const std::string text = bytes.substr(0, bytes.find('\0'));
            if (!text.empty()) {
                // A line break inside the text must not start a second entry.
                request.formats.push_back({"text/uri-list", text.substr(0, text.find_first_of("\r\n")) + "\r\n"});
                request.formats.push_back({"text/plain", text});
            }
        }
        request.formats.push_back({"application/x-qt-windows-mime;value=\"" + name + "\"", std::move(bytes)});
    }
    return request;
}

} // namespace

#ifndef _WIN32
UINT RegisterClipboardFormatA(LPCSTR name)
{
    if (!name || !*name)
        return 0;
    auto& names = FormatNames();
    for (std::size_t i = 0; i < names.size(); ++i)
        if (EqualsIgnoringAsciiCase(names[i], name))
            return UINT(kFirstRegisteredFormat + i);
    if (kFirstRegisteredFormat + names.size() > kLastRegisteredFormat)
        return 0;
    names.emplace_back(name);
    return UINT(kFirstRegisteredFormat + names.size() - 1);
}

#endif

BOOL AfxOleInit()
{
#ifdef _WIN32
    const bool ready = platform::win32::InitializeOle();
#else
    const bool ready = platform::backend::CanDrag();
#endif
    if (!ready)
        return FALSE;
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
    DROPEFFECT chosen;
    if (g_dragService)
        chosen = g_dragService(RequestOf(m_blocks, allowed));
    else
#ifdef _WIN32
        chosen = platform::win32::RunSystemDrag(m_blocks, allowed);
#else
        chosen = platform::backend::RunDrag(RequestOf(m_blocks, allowed));
#endif
    return chosen & allowed & (DROPEFFECT_COPY | DROPEFFECT_MOVE | DROPEFFECT_LINK);
}

namespace platform
{

DragService SetDragService(DragService service)
{
    DragService old = std::move(g_dragService);
    g_dragService = std::move(service);
    return old;
}

} // namespace platform
