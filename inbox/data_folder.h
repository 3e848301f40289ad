#pragma once
// The user's data folder of the program, where the journal of payment runs
// lives: $XDG_DATA_HOME/zalvimo (else ~/.local/share/zalvimo) on Linux,
// %APPDATA%\Zalvimo on Windows (the layer knows which).

#include <optional>
#include <string>

namespace skonto
{

// The folder's name (UTF-8), without a separator at the end; nothing when
// the system names no home for the user.
std::optional<std::string> UserDataFolder();

} // namespace skonto
