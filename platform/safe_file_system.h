#pragma once
// The system's part of platform/safe_file.cpp: platform/linux/safe_file.cpp
// on Linux, platform/win32/safe_file.cpp on Windows. Internal to the layer.

#include <string>
#include <string_view>
#include <vector>

#include "platform/safe_file.h"

namespace platform::system
{

// Creates `tmp`, which must not exist, with `data` and the mode (or
// attributes) of `target` when that is a file, and syncs it to disk. Exists
// when `tmp` is taken; Failed (and no file left) on any other failure.
SafeWriteResult CreateSynced(const std::string& tmp, const std::string& target, std::string_view data);
// Gives `tmp` the name `path` (see StagedFile::Commit); `tmp` is gone after.
SafeWriteResult NameFile(const std::string& tmp, const std::string& path, bool replace);
// Renames `from` to `to` unless that name is taken; `from` stays on failure.
SafeWriteResult RenameNew(const std::string& from, const std::string& to);
bool SyncFolder(const std::string& folder);
void RemovePath(const std::string& path);

unsigned long CurrentProcess();
// True only when no process of that id runs on this computer.
bool ProcessGone(unsigned long id);
// The names in `folder` (without "." and ".."); empty when it cannot be read.
std::vector<std::string> FolderEntries(const std::string& folder);

} // namespace platform::system
