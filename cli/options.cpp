/*
 * Turns the argument list into an Options value, or throws UsageError at the first thing that is
 * wrong. ParseArguments takes the command from the first word, then walks the rest: an option is
 * checked against the command's own list, gets its value from after "=" or from the next argument,
 * and is converted and stored by SetOption. The command must be known first, because the permitted
 * options and formats depend on it. CheckComplete runs last, since rules that join several options
 * cannot be judged until all of them are read. A repeated option replaces its earlier value,
 * except --neue-iban, which collects.
 */
#include "cli/options.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <system_error>
#include <string_view>

#include "cli/numbers.h"
#include "einvoice/iban.h"
#include "inbox/file_name.h"
#include "pay/calendar.h"
#include "pay/sepa.h"

namespace skonto
{

namespace
{

// Compares ASCII codes directly: unlike std::isdigit it ignores the locale and is well defined for
// the negative char values that bytes of an umlaut can have.
bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// "-5" and "-1,5" are numbers, not options.
bool LooksLikeOption(std::string_view arg)
{
    // The size test comes first so that arg[1] exists; a lone "-" is therefore an operand. "--"
    // does count as an option here and is picked out later in ParseArguments.
    return arg.size() > 1 && arg[0] == '-' && !IsDigit(arg[1]);
}

// Words must match exactly, including case. The two help and version switches are accepted only
// because this looks at the first argument before any option is parsed.
std::optional<Command> CommandFromWord(std::string_view word)
{
    if (word == "einfach")
        return Command::Einfach;
    if (word == "vergleich")
        return Command::Vergleich;
    if (word == "rechnungen")
        return Command::Rechnungen;
    if (word == "zahllauf")
        return Command::Zahllauf;
    if (word == "datev")
        return Command::Datev;
    if (word == "--help" || word == "-h" || word == "hilfe")
        return Command::Help;
    if (word == "--version")
        return Command::Version;
    return std::nullopt;
}

std::string Quoted(std::string_view s)
{
    return "„" + std::string(s) + "“";
}

// Hands back the text unchanged rather than a double, so the conversion and its rounding stay with
// the command. `name` serves only as the start of the message, which lets CheckComplete pass the
// word "einfach" for operands.
std::string NumberOption(std::string_view name, const std::string& value)
{
    if (!IsGermanNumber(value))
        throw UsageError(std::string(name) + ": " + Quoted(value) +
                         " ist keine Zahl (deutsche Schreibweise, z. B. 2,5 oder 1.190,00).");
    return value;
}

// The [DATEV] settings that are options too: --skonto-19 is SKONTO_19.
constexpr std::string_view kDatevValueOptions[] = {"--berater",  "--mandant",  "--wj-beginn",       "--kontenlaenge",
                                                   "--skr",      "--bank",     "--kreditor",        "--skonto-19",
                                                   "--skonto-7", "--skonto-0", "--skonto-ohne-satz"};
// These take no value on the command line; giving one stores "1" under its settings key.
constexpr std::string_view kDatevFlags[] = {"--bu-schluessel", "--nur-skonto", "--skonto-spalte"};

// Whole names are compared, so --skonto of `vergleich` is not mistaken for --skonto-19.
bool IsIn(std::string_view name, const auto& list)
{
    return std::find(std::begin(list), std::end(list), name) != std::end(list);
}

// Drops the two leading dashes, turns the other dashes into "_" and raises ASCII letters:
// "--skonto-ohne-satz" gives "SKONTO_OHNE_SATZ". The name must have at least two characters, or
// substr throws.
std::string SettingKey(std::string_view option)
{
    std::string key;
    for (char c : option.substr(2))
        key += c == '-' ? '_' : c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c;
    return key;
}

// Which options a command takes.
bool Allows(Command c, std::string_view name)
{
    // An option added here also needs a branch in SetOption if it takes a value, because that
    // chain has no final else and would drop the value silently. Help and Version do not get this
    // far; ParseArguments returns on them first.
    switch (c) {
    case Command::Einfach:
        return name == "--mwst";
    case Command::Vergleich:
        return name == "--skonto" || name == "--tage" || name == "--ziel" || name == "--kredit" || name == "--betrag" ||
               name == "--format";
    case Command::Rechnungen:
        return name == "--kredit" || name == "--heute" || name == "--format" || name == "-r" || name == "--rekursiv" ||
               name == "--vorlauf" || name == "--bundesland" || name == "--ausgabe";
    case Command::Zahllauf:
        return name == "--ausfuehrung" || name == "--naechster-lauf" || name == "--kredit" || name == "--vorlauf" ||
               name == "--bundesland" || name == "--konto" || name == "--name" || name == "--bic" || name == "--sepa" ||
               name == "--pain" || name == "--erneut" || name == "--neue-iban" || name == "--format" || name == "-r" ||
               name == "--rekursiv" || name == "--ausgabe" || name == "--heute" || name == "--strasse" ||
               name == "--plz" || name == "--ort" || name == "--land" || name == "--journal" ||
               name == "--zuruecknehmen";
    case Command::Datev:
        return name == "--von" || name == "--bis" || name == "--ausgabe" || name == "--kreditoren" ||
               name == "--journal" || name == "--auch-ungebucht" || name == "--erneut" || name == "--format" ||
               IsIn(name, kDatevValueOptions) || IsIn(name, kDatevFlags);
    default:
        return false;
    }
}

// A value is the normal case, so a new switch must be named here. Otherwise it would swallow the
// argument that follows it.
bool TakesValue(std::string_view name)
{
    return name != "-r" && name != "--rekursiv" && name != "--erneut" && name != "--auch-ungebucht" &&
           !IsIn(name, kDatevFlags);
}

// The reverse of CommandFromWord, needed for the message about an unknown option. The default
// stands for Rechnungen, so a further command needs its own case or it would be reported under
// that name.
const char* CommandWord(Command c)
{
    switch (c) {
    case Command::Einfach:
        return "einfach";
    case Command::Vergleich:
        return "vergleich";
    case Command::Zahllauf:
        return "zahllauf";
    case Command::Datev:
        return "datev";
    default:
        return "rechnungen";
    }
}

einvoice::Date DateOption(std::string_view name, const std::string& value)
{
    auto d = einvoice::Date::ParseIso(value);
    if (!d)
        d = einvoice::Date::ParseGerman(value);
    if (!d)
        throw UsageError(std::string(name) + ": " + Quoted(value) + " ist kein Datum (JJJJ-MM-TT oder TT.MM.JJJJ).");
    return *d;
}

// The check runs on the normalized form and that form is returned, so later comparisons need not
// deal with the spelling the user chose.
std::string IbanOption(std::string_view name, const std::string& value)
{
    const std::string iban = einvoice::NormalizeIban(value);
    if (!einvoice::IsValidIban(iban))
        throw UsageError(std::string(name) + ": " + Quoted(value) + " ist keine gültige IBAN.");
    return iban;
}

// Expects a name that Allows has accepted for o.command. It does not test again whether the option
// belongs to the command.
void SetOption(Options& o, std::string_view name, const std::string& value)
{
    if (name == "--mwst") {
        // Matching the text against the list makes the stoi below certain to succeed, and refuses
        // other spellings of the same number, such as "07" or "19,0".
        static constexpr std::array<std::string_view, 4> kRates{"0", "7", "16", "19"};
        if (std::find(kRates.begin(), kRates.end(), value) == kRates.end())
            throw UsageError("--mwst: " + Quoted(value) + " geht nicht; möglich sind 0, 7, 16 und 19.");
        o.vatPercent = std::stoi(value);
    } else if (name == "--format") {
        // A format is accepted only where the command can produce it: no csv for datev, ics for
        // rechnungen alone, xlsx for rechnungen and zahllauf. The lists in the message repeat
        // these conditions and must change with them.
        if (value == "text")
            o.format = Format::Text;
        else if (value == "csv" && o.command != Command::Datev)
            o.format = Format::Csv;
        else if (value == "json")
            o.format = Format::Json;
        else if (value == "ics" && o.command == Command::Rechnungen)
            o.format = Format::Ics;
        else if (value == "xlsx" && (o.command == Command::Rechnungen || o.command == Command::Zahllauf))
            o.format = Format::Xlsx;
        else
            throw UsageError("--format: " + Quoted(value) + " gibt es nicht; möglich sind " +
                             (o.command == Command::Datev        ? "text und json."
                              : o.command == Command::Rechnungen ? "text, csv, json, ics und xlsx."
                              : o.command == Command::Zahllauf   ? "text, csv, json und xlsx."
                                                                 : "text, csv und json."));
    } else if (name == "--heute") {
        o.today = DateOption(name, value);
    } else if (name == "--ausfuehrung") {
        o.execution = DateOption(name, value);
    } else if (name == "--naechster-lauf") {
        o.nextRun = DateOption(name, value);
    } else if (name == "--vorlauf") {
        // The order of the tests matters: stoi is reached only with one or two digits, so it can
        // neither throw nor overflow. "-1" and "007" fail earlier, "05" is taken as 5, and "31"
        // fails on the last test.
        if (value.empty() || value.size() > 2 || !std::all_of(value.begin(), value.end(), IsDigit) ||
            std::stoi(value) > 30)
            throw UsageError("--vorlauf: " + Quoted(value) + " ist keine Zahl von Banktagen von 0 bis 30.");
        o.leadDays = std::stoi(value);
        // Tells an explicit "--vorlauf 1" from the default, which is 1 as well.
        o.leadDaysGiven = true;
    } else if (name == "--bundesland") {
        if (!pay::StateFromCode(value))
            throw UsageError("--bundesland: " + Quoted(value) +
                             " gibt es nicht; möglich sind BW BY BE BB HB HH HE MV NI NW RP SL SN ST SH TH.");
        // Stores the text, not the parsed state; it has just been shown to be a code that
        // StateFromCode knows.
        o.state = value;
    } else if (name == "--konto") {
        o.account = IbanOption(name, value);
    } else if (name == "--neue-iban") {
        // Appends, so the option can be given once for each new IBAN.
        o.newIbans.push_back(IbanOption(name, value));
    } else if (name == "--name") {
        // A name of blanks and tabs counts as missing, and so does an empty one. Otherwise the
        // text is kept as typed, outer blanks included.
        if (value.find_first_not_of(" \t") == std::string::npos)
            throw UsageError("--name: der Name des Kontoinhabers fehlt.");
        o.name = value;
    } else if (name == "--bic") {
        const std::string bic = einvoice::NormalizeBic(value);
        if (!pay::IsBicForm(bic))
            throw UsageError("--bic: " + Quoted(value) + " ist keine BIC (8 oder 11 Zeichen).");
        o.bic = bic;
    } else if (name == "--strasse" || name == "--plz" || name == "--ort") {
        // The three address parts share one check; the nested conditional below then selects the
        // field itself, not a copy, so the assignment reaches Options.
        if (value.find_first_not_of(" \t") == std::string::npos)
            throw UsageError(std::string(name) + ": der Wert fehlt.");
        (name == "--strasse" ? o.street : name == "--plz" ? o.postCode : o.town) = value;
    } else if (name == "--land") {
        // Lower case is accepted and raised, "at" becoming "AT". The letter test is needed besides
        // the length: one umlaut is two bytes in UTF-8 and would pass as two characters.
        std::string code;
        for (char c : value)
            code += c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c;
        if (code.size() != 2 || !std::all_of(code.begin(), code.end(), [](char c) { return c >= 'A' && c <= 'Z'; }))
            throw UsageError("--land: " + Quoted(value) + " ist kein Ländercode aus zwei Buchstaben (DE, AT …).");
        o.country = code;
    } else if (name == "--sepa") {
        if (value.empty())
            throw UsageError("--sepa: der Dateiname fehlt.");
        o.sepaFile = value;
    } else if (name == "--pain") {
        if (value != "09" && value != "03")
            throw UsageError("--pain: " + Quoted(value) + " gibt es nicht; möglich sind 09 und 03.");
        // Assigned for both values, so a later "--pain 09" undoes an earlier "--pain 03".
        o.pain03 = value == "03";
    } else if (name == "--von") {
        o.from = DateOption(name, value);
    } else if (name == "--bis") {
        o.to = DateOption(name, value);
    } else if (name == "--ausgabe" || name == "--kreditoren") {
        if (value.empty())
            throw UsageError(std::string(name) + ": der Dateiname fehlt.");
        (name == "--ausgabe" ? o.output : o.creditorFile) = value;
    } else if (IsIn(name, kDatevValueOptions)) {
        // Kept as text under its settings key, so "--skr 03" becomes SKR with the value "03" and
        // the leading zero survives.
        o.datevSettings[SettingKey(name)] = value;
    } else if (name == "--kredit") {
        o.credit = NumberOption(name, value);
    } else if (name == "--skonto") {
        o.discount = NumberOption(name, value);
    } else if (name == "--tage") {
        o.discountDays = NumberOption(name, value);
    } else if (name == "--ziel") {
        o.paymentDays = NumberOption(name, value);
    } else if (name == "--journal") {
        if (value.empty())
            throw UsageError("--journal: der Dateiname fehlt.");
        o.journal = value;
    } else if (name == "--zuruecknehmen") {
        if (value.empty())
            throw UsageError("--zuruecknehmen: die Datei oder die Lauf-ID fehlt.");
        o.takeBack = value;
    } else if (name == "--betrag") {
        o.amount = NumberOption(name, value);
    }
}

// A workbook is a file, never standard output, and never one that exists.
void CheckWorkbook(const Options& o)
{
    // The two tests together tie --format xlsx and --ausgabe to each other: past them, either both
    // are given or neither is.
    if (o.format == Format::Xlsx && !o.output)
        throw UsageError("--format xlsx braucht --ausgabe DATEI: eine Arbeitsmappe geht in eine Datei.");
    if (o.output && o.format != Format::Xlsx)
        throw UsageError("--ausgabe gehört zu --format xlsx.");
    // symlink_status looks at the name itself and does not follow a link, so a link whose target
    // is gone still counts as an existing file. With `ec` passed, a failed lookup does not throw.
    std::error_code ec;
    if (o.output && std::filesystem::exists(std::filesystem::symlink_status(PathFromName(*o.output), ec)))
        throw UsageError("Die Datei " + Quoted(*o.output) + " gibt es schon; sie wird nicht ersetzt.");
}

// Holds the rules that need the whole command line. Each case throws on the first breach, so the
// user sees one message at a time.
void CheckComplete(const Options& o)
{
    switch (o.command) {
    case Command::Einfach:
        if (o.operands.size() != 2)
            throw UsageError("einfach braucht genau zwei Zahlen: BETRAG und SATZ.");
        // Operands did not pass through SetOption, so their number form is checked here. Only the
        // possible throw matters; the returned text is not needed.
        for (const std::string& n : o.operands)
            NumberOption("einfach", n);
        break;
    case Command::Vergleich:
        if (!o.discount || !o.discountDays || !o.paymentDays)
            throw UsageError("vergleich braucht --skonto, --tage und --ziel.");
        // The reverse is permitted: --kredit without --betrag passes.
        if (o.amount && !o.credit)
            throw UsageError("--betrag braucht --kredit: der Vorteil hängt vom Kreditzins ab.");
        if (!o.operands.empty())
            throw UsageError("vergleich nimmt nur Optionen, nicht " + Quoted(o.operands.front()) + ".");
        break;
    case Command::Rechnungen:
        if (o.operands.empty())
            throw UsageError("rechnungen braucht mindestens eine Datei oder einen Ordner.");
        CheckWorkbook(o);
        break;
    case Command::Zahllauf:
        // Taking a run back is a mode of its own, which is why the next test for missing files has
        // to exempt it.
        if (o.takeBack && (!o.operands.empty() || o.sepaFile))
            throw UsageError("--zuruecknehmen nimmt nur einen Zahllauf zurück, ohne Rechnungen und ohne --sepa.");
        if (o.operands.empty() && !o.takeBack)
            throw UsageError("zahllauf braucht mindestens eine Datei oder einen Ordner.");
        if ((o.account || o.name || o.bic) && !o.sepaFile)
            throw UsageError("--konto, --name und --bic gehören zu --sepa.");
        // Compared only when both dates are given. The same day is refused too: the next run must
        // be strictly later.
        if (o.execution && o.nextRun && *o.nextRun <= *o.execution)
            throw UsageError("--naechster-lauf muss nach dem Ausführungstag liegen.");
        CheckWorkbook(o);
        break;
    case Command::Datev:
        if (!o.from || !o.to)
            throw UsageError("datev braucht --von und --bis: den Zeitraum der Buchungen.");
        // Equal dates pass, which makes a period of a single day possible.
        if (*o.to < *o.from)
            throw UsageError("--bis liegt vor --von.");
        if (!o.operands.empty())
            throw UsageError("datev nimmt nur Optionen, nicht " + Quoted(o.operands.front()) + ".");
        break;
    default:
        break;
    }
}

} // namespace

// Expects the arguments without the program name, so args[0] is the command word.
Options ParseArguments(const std::vector<std::string>& args)
{
    Options o;
    if (args.empty())
        throw UsageError("Welcher Befehl? einfach, vergleich, rechnungen, zahllauf oder datev.");
    const auto command = CommandFromWord(args[0]);
    if (!command)
        throw UsageError("Den Befehl " + Quoted(args[0]) +
                         " gibt es nicht; möglich sind einfach, vergleich, rechnungen, zahllauf und datev.");
    o.command = *command;
    // Returns before the remaining arguments are looked at, so whatever follows the help or
    // version word raises no error.
    if (o.command == Command::Help || o.command == Command::Version)
        return o;

    bool optionsEnded = false;
    for (std::size_t i = 1; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // For rechnungen and zahllauf the first operand ends the options: in "rechnungen a.xml -r"
        // the "-r" is a file name. For einfach, "100 --mwst 7 2" still reads --mwst and leaves 100
        // and 2 as operands.
        if (optionsEnded || !LooksLikeOption(arg)) {
            o.operands.push_back(arg);
            // Files end the options; the numbers of einfach do not.
            optionsEnded = o.command == Command::Rechnungen || o.command == Command::Zahllauf;
            continue;
        }
        if (arg == "--") {
            optionsEnded = true;
            continue;
        }
        // Help wins over everything after it, but an error in an earlier argument has already been
        // thrown. CheckComplete is skipped, so missing operands do not matter.
        if (arg == "--help" || arg == "-h") {
            o.command = Command::Help;
            return o;
        }
        std::string name = arg;
        std::optional<std::string> value;
        // Only long options are split, at the first "=": "--name=a=b" has the value "a=b".
        // "--name=" yields an empty value, which differs from none and so does not take the next
        // argument. "-r=1" stays whole and is refused as unknown.
        if (const std::size_t eq = arg.find('='); arg.starts_with("--") && eq != std::string::npos) {
            name = arg.substr(0, eq);
            value = arg.substr(eq + 1);
        }
        if (!Allows(o.command, name))
            throw UsageError(std::string(CommandWord(o.command)) + " kennt die Option " + Quoted(name) + " nicht.");
        if (!TakesValue(name)) {
            if (value)
                throw UsageError(name + " nimmt keinen Wert.");
            // The flags of the settings list go into the map; the other switches set a bool. The
            // chain below ends in `recursive`, which covers both -r and --rekursiv, so a new
            // switch needs its own test before it.
            if (IsIn(name, kDatevFlags))
                o.datevSettings[SettingKey(name)] = "1";
            else
                (name == "--erneut" ? o.again : name == "--auch-ungebucht" ? o.unbooked : o.recursive) = true;
            continue;
        }
        // The next argument is taken whatever it looks like, even with a leading dash, and the ++i
        // keeps the loop from reading it again as an option or operand.
        if (!value) {
            if (i + 1 >= args.size())
                throw UsageError(name + " braucht einen Wert.");
            value = args[++i];
        }
        SetOption(o, name, *value);
    }
    CheckComplete(o);
    return o;
}

} // namespace skonto
