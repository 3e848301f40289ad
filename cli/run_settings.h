#pragma once
// What the payment run's commands share with the window "Zahlungsvorschlag":
// its settings (Zalvimo.INI, section [ZAHLLAUF]), which are the defaults of
// the options, and the journal they use.

#include <optional>
#include <string>

#include "pay/journal_file.h"

namespace skonto
{

// The setting `key` of [ZAHLLAUF], read from the window's settings file
// whatever this program's own name is; empty when not set.
std::string PaymentSetting(const char* key);

// The journal: `given` (--journal), else JOURNAL=, else the one in the user's
// data folder (the folder made when missing). False with the message printed.
bool FindRunJournal(const std::optional<std::string>& given, pay::JournalPlace& place);

} // namespace skonto
