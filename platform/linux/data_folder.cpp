#include "platform/data_folder.h"

#include <cstdlib>

namespace platform
{

std::optional<std::string> UserDataFolder()
{
    // A relative XDG_DATA_HOME is invalid and ignored, as the base
    // directory rules ask.
    std::string base;
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && xdg[0] == '/') {
        base = xdg;
    } else if (const char* home = std::getenv("HOME"); home && home[0] == '/') {
        base = std::string(home) + "/.local/share";
    } else {
        return std::nullopt;
    }
    while (base.size() > 1 && base.back() == '/')
        base.pop_back();
    return base + "/zalvimo";
}

} // namespace platform
