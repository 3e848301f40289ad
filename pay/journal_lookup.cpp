/*
 * Chooses the journal by precedence, command before setting before data folder, and lets
 * LocateJournal resolve it.
 */
#include "pay/journal_lookup.h"

#include "pay/journal.h"
#include "platform/path_rules.h"

namespace pay
{

bool FindJournal(const std::string& given, const std::string& setting, const std::optional<std::string>& dataFolder,
                 JournalPlace& place, std::string& error)
{
    if (!given.empty())
        return LocateJournal(given, false, place, error);
    if (!setting.empty())
        return LocateJournal(setting, false, place, error);
    if (!dataFolder) {
        error = "Kein Benutzerordner für das Journal der Zahlläufe bekannt.";
        return false;
    }
    // Only this default place may have its folder made; a missing folder in a named path is an
    // error.
    return LocateJournal(*dataFolder + platform::kFolderSeparator + kJournalFileName, true, place, error);
}

} // namespace pay
