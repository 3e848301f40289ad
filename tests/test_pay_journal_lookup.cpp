// Where the command and the window find the journal: the name given, else
// the setting, else the user's data folder, which alone is made when missing.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "pay/journal.h"
#include "pay/journal_lookup.h"
#include "pay/paths.h"
#include "platform/path_rules.h"
#include "support/temp_dir.h"

TEST(JournalLookup, GivenThenSettingThenDataFolder)
{
    TempDir dir;
    std::filesystem::create_directories(dir.Path("given"));
    std::filesystem::create_directories(dir.Path("set"));
    const std::string given = dir.Path("given/j.csv"), setting = dir.Path("set/j.csv");
    const std::string data = dir.Path("data/zalvimo");
    const std::string own = data + platform::kFolderSeparator + pay::kJournalFileName;
    const struct {
        std::string given, setting;
        std::optional<std::string> dataFolder;
        std::string expected;
    } cases[] = {
        {given, setting, data, given},
        {given, "", std::nullopt, given},
        {"", setting, data, setting},
        {"", "", data, own},
    };
    for (const auto& c : cases) {
        pay::JournalPlace place;
        std::string error;
        ASSERT_TRUE(pay::FindJournal(c.given, c.setting, c.dataFolder, place, error)) << error;
        EXPECT_EQ(place.given, c.expected);
        EXPECT_EQ(place.file, pay::AbsoluteName(c.expected));
    }
    // Only the program's own folder is made.
    EXPECT_TRUE(std::filesystem::is_directory(data));
}

TEST(JournalLookup, NoDataFolderAndMissingFoldersAreRefused)
{
    TempDir dir;
    pay::JournalPlace place;
    std::string error;
    EXPECT_FALSE(pay::FindJournal("", "", std::nullopt, place, error));
    EXPECT_EQ(error, "Kein Benutzerordner für das Journal der Zahlläufe bekannt.");

    // A folder the user named is never made, given or set.
    for (const auto& [given, setting] :
         {std::pair{dir.Path("fehlt/j.csv"), std::string()}, std::pair{std::string(), dir.Path("fehlt/j.csv")}}) {
        error.clear();
        EXPECT_FALSE(pay::FindJournal(given, setting, dir.Path("data"), place, error));
        EXPECT_FALSE(error.empty());
    }
    EXPECT_FALSE(std::filesystem::exists(dir.Path("fehlt")));
    EXPECT_FALSE(std::filesystem::exists(dir.Path("data")));
}
