#pragma once
// The journal as a file: where it is, reading it for a plan that is only
// shown, and the lock under which a run reads it again and writes to it.
//
// The lock is NAME.lock beside the journal NAME.csv; beside the file itself
// when the journal is reached through a link, so that every computer locks
// the same file. It is made once and never removed.

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "pay/journal.h"
#include "platform/file_lock.h"

namespace pay
{

inline constexpr std::chrono::milliseconds kJournalWait{30000};

struct JournalPlace {
    std::string given; // as the user named it (used in messages)
    std::string file;  // where it is, links followed, absolute
    std::string lock;  // NAME.lock beside `file`
};

// Finds the journal `path`. Only a missing file in an existing folder is an
// empty journal; a link that points nowhere or a missing folder is not
// reachable. With `makeFolder` (the user's own data folder) a missing folder
// is made. False with `error` (German) set.
bool LocateJournal(const std::string& path, bool makeFolder, JournalPlace& place, std::string& error);

// Reads the journal without the lock, for a plan that is only shown.
bool ReadJournal(const JournalPlace& place, Journal& journal, std::string& error);

// The journal read under its lock, and appended to under it.
class JournalSession
{
public:
    enum class Status { Ok, Busy, Failed };

    // Takes the lock (waiting up to `wait`) and reads the journal. Busy with
    // the message for a run that waited in vain; Failed with `error` set.
    Status Open(const JournalPlace& place, std::chrono::milliseconds wait, std::string& error);
    void Close() { m_lock.Unlock(); }

    const Journal& Read() const { return m_journal; }
    const JournalPlace& Place() const { return m_place; }

    // Appends `rows` and syncs them (and the folder of a journal that is
    // new). A journal of the earlier form is converted first, in the same
    // step, its old text kept beside it as NAME-1.csv; a torn last row is
    // cut off. On failure the journal is cut back to its length before and
    // `error` set. `written`, when given, is asked once the rows are on
    // disk; false from it counts as a failure of the write. Read() does not
    // show the rows appended.
    bool Append(const std::vector<JournalRow>& rows, std::string& error, const std::function<bool()>& written = {});

private:
    bool Convert(const std::vector<JournalRow>& rows, std::string& error, const std::function<bool()>& written);

    platform::FileLock m_lock;
    JournalPlace m_place;
    Journal m_journal;
    std::string m_oldText; // of a journal of the earlier form, until converted
    std::uint64_t m_length = 0;
    bool m_exists = false;
    bool m_convert = false; // of the earlier form, not converted yet
};

} // namespace pay
