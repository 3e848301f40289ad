// `skonto datev`: the payments of a period as a DATEV booking batch for the
// tax adviser (books/), with the settings of section [DATEV] of the settings
// file under the options of the same names.
#include <filesystem>
#include <iostream>

#include "books/export.h"
#include "books/journal_export.h"
#include "cli/commands.h"
#include "cli/run_settings.h"
#include "inbox/data_folder.h"
#include "inbox/file_name.h"
#include "pay/journal.h"
#include "platform/profile.h"

namespace skonto
{

namespace
{

constexpr const char* kSettingsSection = "DATEV";

// The [DATEV] keys of the settings file, the options' values over them.
books::SettingTexts SettingTexts(const Options& o)
{
    books::SettingTexts texts;
    const CString file = SettingsReadPath("Zalvimo");
    for (const char* key : books::kSettingKeys) {
        char value[256] = {};
        LayerGetProfileString(kSettingsSection, key, "", value, sizeof value, file);
        if (*value)
            texts[key] = value;
    }
    for (const auto& [key, value] : o.datevSettings)
        texts[key] = value;
    return texts;
}

bool Exists(const std::string& name)
{
    std::error_code ec;
    return std::filesystem::exists(std::filesystem::symlink_status(PathFromName(name), ec));
}

} // namespace

int RunDatev(const Options& o, std::ostream& out)
{
    const auto parsed = books::ParseSettings(SettingTexts(o));
    if (const auto* message = std::get_if<std::string>(&parsed)) {
        std::cerr << "skonto: " << *message << '\n';
        return kExitUsage;
    }
    const books::Settings& settings = std::get<books::Settings>(parsed);
    if (const auto refused = books::CheckPeriod(*o.from, *o.to, settings)) {
        std::cerr << "skonto: " << *refused << '\n';
        return kExitUsage;
    }
    books::Creditors creditors;
    if (std::string error;
        o.creditorFile && !creditors.Load(*o.creditorFile, std::size_t(settings.accountLength) + 1, error)) {
        std::cerr << "skonto: " << error << '\n';
        return kExitUsage;
    }
    // The file is checked before the work and again when it is written.
    const std::string file = o.output.value_or(books::BatchFileName(*o.from, *o.to));
    if (Exists(file)) {
        std::cerr << "skonto: " << books::BatchExistsMessage(file) << '\n';
        return kExitUsage;
    }

    books::ExportRequest request;
    if (!FindRunJournal(o.journal, request.journal))
        return kExitUnreadable;
    request.query = {*o.from, *o.to, o.unbooked, o.again};
    request.file = file;
    request.created = books::CreationTimeNow();
    request.today = request.created.date;
    const books::ExportOutcome outcome = books::ExportFromJournal(request, creditors, settings);
    switch (outcome.status) {
    case books::ExportStatus::Written:
    case books::ExportStatus::Nothing:
        break;
    case books::ExportStatus::Exists:
        std::cerr << "skonto: " << outcome.message << '\n';
        return kExitUsage;
    case books::ExportStatus::Busy:
        std::cerr << "skonto: " << outcome.message << '\n';
        return kExitBusy;
    case books::ExportStatus::Failed:
        std::cerr << "skonto: " << outcome.message << '\n';
        return kExitUnreadable;
    }
    const books::Export& e = outcome.result;
    if (o.format == Format::Json)
        books::WriteJsonSummary(out, e);
    else
        books::WriteTextSummary(out, e);
    return e.notExported.empty() ? kExitOk : kExitUnreadable;
}

} // namespace skonto
