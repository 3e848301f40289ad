#pragma once
// Writing a file so that a crash leaves the old state or the new one, never a
// part of either: the bytes go to a temporary file beside the target, are
// synced to disk and then take the target's name, either never over an
// existing file or replacing it in one step. A replaced file keeps its mode
// (its attributes on Windows). The folder is synced after the name changed.
// The settings file, the payment run and every other writer of files the
// user relies on use this. Names are UTF-8 on every system.

#include <string>
#include <string_view>

namespace platform
{

enum class SafeWriteResult { Ok, Exists, Failed };

// A file written and synced under a temporary name beside its target
// (".NAME.<process>-<n>.tmp"), which takes the target's name only when
// committed; removed otherwise, also when the object goes without a commit.
class StagedFile
{
public:
    StagedFile() = default;
    StagedFile(const StagedFile&) = delete;
    StagedFile& operator=(const StagedFile&) = delete;
    ~StagedFile() { Discard(); }

    // False when the temporary file cannot be written and synced (nothing
    // is left then). The mode of an existing `path` is taken over.
    bool Write(const std::string& path, std::string_view data);
    // Gives the written file its name: replacing a file of that name in one
    // step when `replace`, else `Exists` while one is there (it stays
    // untouched, also when it appears meanwhile). The temporary file is gone
    // afterwards whatever the result; on Ok the folder is synced.
    SafeWriteResult Commit(bool replace);
    void Discard();

    const std::string& TemporaryPath() const { return m_tmp; }

private:
    std::string m_tmp, m_path;
};

// Writes `data` to `path` in one step as above.
SafeWriteResult SafeWrite(const std::string& path, std::string_view data, bool replace);

// Gives the file `from` the name `to`, never over an existing file (Exists
// then, and `from` stays); the folder is synced. (Not "MoveFile": windows.h
// makes that name a macro.)
SafeWriteResult RenameWithoutReplacing(const std::string& from, const std::string& to);

// Syncs the folder that holds `path`, so that a name given or a file made
// there survives a crash. False when the system refuses.
bool SyncFolderOf(const std::string& path);

// Removes the temporary files that writers which ended without finishing
// left in `folder`: those of processes of this computer that no longer run.
// With `name` only those beside the file of that name, else all of them.
void RemoveLeftoverTemporaries(const std::string& folder, const std::string& name = {});

} // namespace platform
