/*
 * Reads the payment run's settings and finds its journal, offering pay::FindJournal the option,
 * the JOURNAL setting and the user's data folder.
 */
#include "cli/run_settings.h"

#include <iostream>

#include "inbox/data_folder.h"
#include "pay/journal_lookup.h"
#include "platform/profile.h"

namespace skonto
{

std::string PaymentSetting(const char* key)
{
    // Static, so the path is worked out once, on the first call.
    static const CString file = SettingsReadPath("Zalvimo");
    char value[2048] = {};
    LayerGetProfileString("ZAHLLAUF", key, "", value, DWORD(sizeof value), file.str().c_str());
    return value;
}

bool FindRunJournal(const std::optional<std::string>& given, pay::JournalPlace& place)
{
    if (std::string error;
        !pay::FindJournal(given.value_or(""), PaymentSetting("JOURNAL"), UserDataFolder(), place, error)) {
        std::cerr << "skonto: " << error << '\n';
        return false;
    }
    return true;
}

} // namespace skonto
