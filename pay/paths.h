#pragma once
// File names of the payment run: UTF-8 in the program on every system, and
// the absolute form by which the journal names a file.

#include <filesystem>
#include <functional>
#include <string>

#include "platform/safe_file.h"

namespace pay
{

std::filesystem::path PathOf(const std::string& name);
std::string Utf8(const std::filesystem::path& path);
// `name` as an absolute path, with the links of the folders that exist
// followed, so that two names of one file compare equal.
std::string AbsoluteName(const std::string& name);
// The file name without its folder.
std::string BaseName(const std::string& name);

// Tries `attempt` on `nameOf(1)`, `nameOf(2)`, … while the name is taken;
// the name it took, or empty when it failed.
std::string UnderFreeName(const std::function<std::string(int)>& nameOf,
                          const std::function<platform::SafeWriteResult(const std::string&)>& attempt);

} // namespace pay
