/*
 * Keeps a pointer to the program's resource table and finds strings, dialog templates and icons in
 * it by linear search, where the first entry with a matching id wins.
 */
#include "platform/resources.h"

namespace platform
{
namespace
{
// Not owned: results point into this table, so it must outlive their use.
const ResourceTable* g_table = nullptr;
}

void RegisterResources(const ResourceTable* table)
{
    g_table = table;
}

const char* FindStringResource(UINT id)
{
    if (g_table)
        for (const auto& s : g_table->strings)
            if (s.id == id)
                return s.text;
    return nullptr;
}

const char* ProgramText(UINT id)
{
    const char* text = FindStringResource(id);
    return text ? text : "";
}

const DialogTemplate* FindDialogTemplate(int id)
{
    if (g_table)
        for (const auto& d : g_table->dialogs)
            if (d.id == id)
                return &d;
    return nullptr;
}

const IconResource* FindIconResource(int id)
{
    if (g_table)
        for (const auto& i : g_table->icons)
            if (i.id == id)
                return &i;
    return nullptr;
}

} // namespace platform
