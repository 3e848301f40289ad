#pragma once
// The system's part of pay/files.cpp: pay/posix/files.cpp on Linux,
// pay/windows/files.cpp on Windows, chosen by the build. The payment run
// stays free of the window layer, so these two calls are its own.

#include <filesystem>
#include <string_view>

#include "pay/files.h"

namespace pay::system
{

// Creates `tmp` (which must not exist) with `data` and syncs it to disk;
// false (and no file left) when that fails.
bool WriteSynced(const std::filesystem::path& tmp, std::string_view data);

// Gives `tmp` the name `path`: replacing a file of that name when `replace`,
// else `Exists` without touching it. `tmp` is gone afterwards either way.
WriteResult Rename(const std::filesystem::path& tmp, const std::filesystem::path& path, bool replace);

} // namespace pay::system
