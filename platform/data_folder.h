#pragma once
// The user's own data folder of a program on Windows: %APPDATA%\NAME (the
// roaming application data), where the command keeps its journal of payment
// runs. The folder is not created here.

#include <optional>
#include <string>

namespace platform
{

// The folder's path in UTF-8 without a "\" at the end; nothing when the
// system names no application data folder.
std::optional<std::string> UserDataFolder(const std::string& appName);

} // namespace platform
