/*
 * Passes on the platform layer's answer under this library's namespace.
 */
#include "inbox/data_folder.h"

#include "platform/data_folder.h"

namespace skonto
{

std::optional<std::string> UserDataFolder()
{
    return platform::UserDataFolder();
}

} // namespace skonto
