#pragma once
// Where the command and the window find the journal of payment runs.

#include <optional>
#include <string>

#include "pay/journal_file.h"

namespace pay
{

// The journal: `given` (the command's --journal; empty: none), else
// `setting` ([ZAHLLAUF] JOURNAL=; empty: none), else kJournalFileName in the
// user's data folder `dataFolder` (skonto::UserDataFolder), which is made
// when missing. False with `error` (German) when the system names no data
// folder or the place is refused.
bool FindJournal(const std::string& given, const std::string& setting, const std::optional<std::string>& dataFolder,
                 JournalPlace& place, std::string& error);

} // namespace pay
