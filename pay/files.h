#pragma once
// Files a payment run writes, written so that a crash leaves the old state or
// the new one, never half of either: the bytes go to a temporary file beside
// the target, are synced to disk, and then take the target's name in one step.
// Names are UTF-8 on every system.

#include <string>
#include <string_view>

namespace pay
{

enum class WriteResult { Ok, Exists, Failed };

// Creates `path` with `data`; `Exists` when a file of that name is already
// there (it stays untouched, also when it appears while writing).
WriteResult WriteNewFile(const std::string& path, std::string_view data);

// Replaces `path` (or creates it) with `data`. (Not "ReplaceFile": windows.h
// makes that name a macro.)
bool WriteReplacing(const std::string& path, std::string_view data);

// The whole file; false when it cannot be read. A missing file is read as
// empty when `missingIsEmpty`.
bool ReadWholeFile(const std::string& path, std::string& data, bool missingIsEmpty);

// Removes a file this run wrote.
void RemoveFile(const std::string& path);

} // namespace pay
