#include "cli/run_settings.h"

#include <iostream>

#include "inbox/data_folder.h"
#include "inbox/file_name.h"
#include "pay/journal.h"
#include "platform/profile.h"

namespace skonto
{

std::string PaymentSetting(const char* key)
{
    static const CString file = SettingsReadPath("Zalvimo");
    char value[2048] = {};
    LayerGetProfileString("ZAHLLAUF", key, "", value, DWORD(sizeof value), file.str().c_str());
    return value;
}

bool FindRunJournal(const std::optional<std::string>& given, pay::JournalPlace& place)
{
    std::string path = given.value_or(PaymentSetting("JOURNAL"));
    bool own = false;
    if (path.empty()) {
        const std::optional<std::string> folder = UserDataFolder();
        if (!folder) {
            std::cerr << "skonto: Kein Benutzerordner für das Journal der Zahlläufe bekannt (HOME fehlt).\n";
            return false;
        }
        path = *folder + kFolderSeparator + pay::kJournalFileName;
        own = true;
    }
    if (std::string error; !pay::LocateJournal(path, own, place, error)) {
        std::cerr << "skonto: " << error << '\n';
        return false;
    }
    return true;
}

} // namespace skonto
