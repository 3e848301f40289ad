// Drag and drop on Linux: the process-wide registry of clipboard format
// names, and whether the toolkit can drag.
#include <string>
#include <vector>

#include "platform/linux/toolkit.h"
#include "platform/system.h"
#include "platform/textcodec.h"

namespace
{

constexpr UINT kFirstRegisteredFormat = 0xC000;
constexpr UINT kLastRegisteredFormat = 0xFFFF;

// Names of the registered formats; format id = first id + index.
std::vector<std::string>& FormatNames()
{
    static std::vector<std::string> names;
    return names;
}

} // namespace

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

namespace platform::system
{

std::string ClipboardFormatName(CLIPFORMAT format)
{
    const auto& names = FormatNames();
    if (format < kFirstRegisteredFormat || format - kFirstRegisteredFormat >= names.size())
        return {};
    return names[format - kFirstRegisteredFormat];
}

bool InitializeDrag()
{
    return toolkit::CanDrag();
}

} // namespace platform::system
