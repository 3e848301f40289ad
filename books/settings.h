#pragma once
// The settings of the DATEV export: section [DATEV] of the settings file,
// each key also an option of the same name in lower case. Values arrive as
// texts (the file's, then the options' over them) and are checked here as a
// whole, before anything is written.

#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "einvoice/invoice.h"

namespace books
{

enum class Chart { Skr03, Skr04 };

// The keys, in the order the settings file lists them.
inline constexpr const char* kSettingKeys[] = {
    "BERATER",  "MANDANT",  "WJ_BEGINN", "KONTENLAENGE",     "SKR",           "BANK",       "KREDITOR",
    "SKONTO_19", "SKONTO_7", "SKONTO_0", "SKONTO_OHNE_SATZ", "BU_SCHLUESSEL", "NUR_SKONTO", "SKONTO_SPALTE"};

struct Settings {
    int adviser = 0; // 1001..9999999
    int client = 0;  // 1..99999
    int fiscalDay = 1, fiscalMonth = 1;
    int accountLength = 4; // 4..8
    Chart chart = Chart::Skr03;
    std::string bank;
    std::optional<std::string> creditor; // for suppliers not in the creditor file
    std::string skonto19, skonto7, skonto0;
    std::optional<einvoice::Decimal> rateWithoutSplit; // 0, 7 or 19
    bool taxKeys = false;        // BU keys 9 and 8 on the Skonto lines
    bool onlyDiscount = false;   // no transfer lines
    bool discountColumn = false; // the Skonto in column 13 of the transfer's line
};

// Key (upper case) → value as written; an empty value counts as not set.
using SettingTexts = std::map<std::string, std::string>;

// The settings, or the German message naming what is missing or wrong (all
// missing numbers at once).
std::variant<Settings, std::string> ParseSettings(const SettingTexts& texts);

// The Skonto account of `rate`, none for a rate without one.
std::optional<std::string> DiscountAccount(const Settings& s, const einvoice::Decimal& rate);

} // namespace books
