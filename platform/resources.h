#pragma once
// Program resources as data: string table, dialog templates and icons. The
// program registers its table once at start; the layer looks items up by id.

#include <cstdint>
#include <vector>

#include "platform/types.h"

namespace platform
{

// One control of a dialog template. `className` is the window class
// ("Edit", "ComboBox", "Button", "Static") and `style` carries the control's
// kind the Windows way (BS_*, SS_*, ES_*, CBS_* bits plus WS_* bits).
struct DialogItem {
    int id;
    const char* className;
    const char* text;
    int x, y, cx, cy;
    DWORD style;
    DWORD exStyle;
};

struct DialogTemplate {
    int id;
    const char* caption;
    int x, y, cx, cy;
    DWORD style;
    DWORD exStyle;
    const char* fontFace;
    int pointSize;
    std::vector<DialogItem> items;
    // Initial list items per control id (the template's initialisation data).
    std::vector<std::pair<int, std::vector<const char*>>> listItems;
    // Labels: (index of a static text in `items`, id of the control it names).
    std::vector<std::pair<int, int>> labels;
};

// One image of an icon: `size` x `size` pixels, 0xAARRGGBB, top row first.
struct IconImage {
    int size;
    std::vector<std::uint32_t> argb;
};

struct IconResource {
    int id;
    std::vector<IconImage> images;
};

struct StringResource {
    UINT id;
    const char* text;
};

struct ResourceTable {
    std::vector<StringResource> strings;
    std::vector<DialogTemplate> dialogs;
    std::vector<IconResource> icons;
};

// The texts the layer shows of its own (the system menu's standard items, a
// message box's caption when none is given) are the program's, in its string
// table under these ids.
inline constexpr UINT IDS_SYSMENU_RESTORE = 0xE100;
inline constexpr UINT IDS_SYSMENU_MOVE = 0xE101;
inline constexpr UINT IDS_SYSMENU_MINIMIZE = 0xE102;
inline constexpr UINT IDS_SYSMENU_CLOSE = 0xE103;
inline constexpr UINT IDS_MESSAGE_CAPTION = 0xE104;

void RegisterResources(const ResourceTable* table);
const char* FindStringResource(UINT id);
// A string of the program's table; empty when it has none under `id`.
const char* ProgramText(UINT id);
const DialogTemplate* FindDialogTemplate(int id);
const IconResource* FindIconResource(int id);

} // namespace platform
