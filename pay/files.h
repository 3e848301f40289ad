#pragma once
// Files a payment run writes, written so that a crash leaves the old state or
// the new one, never half of either: the bytes go to a temporary file beside
// the target, are synced to disk, and then take the target's name in one step.
// Names are UTF-8 on every system.

#include <filesystem>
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

// A file written and synced under a temporary name beside its target, which
// takes the target's name only when committed; dropped otherwise (also when
// the object goes without a commit).
class StagedFile
{
public:
    StagedFile() = default;
    StagedFile(const StagedFile&) = delete;
    StagedFile& operator=(const StagedFile&) = delete;
    ~StagedFile() { Discard(); }

    // False when the temporary file cannot be written (nothing is left).
    bool Write(const std::string& path, std::string_view data);
    // Gives the written file its name: replacing a file of that name in one
    // step when `replace`, else `Exists` while one is there.
    WriteResult Commit(bool replace);
    void Discard();

private:
    std::filesystem::path m_tmp, m_path;
};

// The whole file; false when it cannot be read. A missing file is read as
// empty when `missingIsEmpty`.
bool ReadWholeFile(const std::string& path, std::string& data, bool missingIsEmpty);

// Removes a file this run wrote.
void RemoveFile(const std::string& path);

} // namespace pay
