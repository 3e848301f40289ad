/*
 * Puts the settings in the user's roaming application data folder.
 */
#include "platform/win32/folders.h"

std::wstring platform::win32::SettingsFolder()
{
    return KnownFolder(FOLDERID_RoamingAppData);
}
