#pragma once
// The program's own data folder for the user, where the command keeps its
// journal of payment runs: $XDG_DATA_HOME/zalvimo (else
// ~/.local/share/zalvimo) on Linux, %APPDATA%\Zalvimo on Windows (the
// roaming application data). The folder is not created here.

#include <optional>
#include <string>

namespace platform
{

// The folder's path in UTF-8 without a separator at the end; nothing when
// the system names no such folder for the user (no absolute home).
std::optional<std::string> UserDataFolder();

} // namespace platform
