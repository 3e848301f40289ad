#pragma once
// The command line of `skonto`: a command word, then its options in any
// order and its operands. The files of `rechnungen` end the options (as "--"
// does), so no file name can be taken for an option once the files have
// begun; the two numbers of `einfach` may stand before or after --mwst.

#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "einvoice/invoice.h"

namespace skonto
{

enum class Command { Einfach, Vergleich, Rechnungen, Zahllauf, Datev, Kontoauszug, Help, Version };
enum class Format { Text, Csv, Json, Ics, Xlsx };

struct Options {
    Command command = Command::Help;
    Format format = Format::Text;
    int vatPercent = 19;                     // einfach --mwst
    std::optional<std::string> credit;       // --kredit Z (German number text)
    std::optional<std::string> discount;     // vergleich --skonto S
    std::optional<std::string> discountDays; // --tage a
    std::optional<std::string> paymentDays;  // --ziel b
    std::optional<std::string> amount;       // --betrag B
    std::optional<einvoice::Date> today;     // --heute
    bool recursive = false;                  // -r
    int leadDays = 1;                        // --vorlauf N
    bool leadDaysGiven = false;
    std::optional<std::string> state; // --bundesland XX (a known code)
    // zahllauf
    std::optional<einvoice::Date> execution; // --ausfuehrung
    std::optional<einvoice::Date> nextRun;   // --naechster-lauf
    std::optional<std::string> account;      // --konto, an IBAN in electronic form
    std::optional<std::string> name;         // --name
    std::optional<std::string> bic;          // --bic, upper case
    std::optional<std::string> sepaFile;     // --sepa
    bool pain03 = false;                     // --pain 03
    bool again = false;                      // --erneut
    std::vector<std::string> newIbans;       // --neue-iban, electronic form
    std::optional<std::string> journal;      // --journal
    std::optional<std::string> takeBack;     // --zuruecknehmen DATEI|LAUF-ID (kontoauszug: REFERENZ)
    bool single = false;                     // --einzeln: one booking per transfer
    // kontoauszug
    std::vector<std::string> invoiceFolders; // --rechnungen ORDNER, repeatable
    int waitDays = 2;                        // --frist N
    bool onlyShow = false;                   // --nur-anzeigen
    // datev
    std::optional<einvoice::Date> from, to;  // --von, --bis
    std::optional<std::string> output;       // --ausgabe
    std::optional<std::string> creditorFile; // --kreditoren
    bool unbooked = false;                   // --auch-ungebucht
    // The [DATEV] settings given as options, by key ("SKONTO_19" for
    // --skonto-19); they win over the settings file.
    std::map<std::string, std::string> datevSettings;
    // The payer's postal address (a transfer outside the EEA needs it).
    std::optional<std::string> street;   // --strasse
    std::optional<std::string> postCode; // --plz
    std::optional<std::string> town;     // --ort
    std::optional<std::string> country;  // --land, two capital letters
    std::vector<std::string> operands;
};

// Wrong usage: the message says what is wrong, in German.
class UsageError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// Parses argv[1..]; throws UsageError. Number texts are checked here to be
// German numbers, so the commands only see well-formed ones.
Options ParseArguments(const std::vector<std::string>& args);

// The text of `skonto --help`.
const char* HelpText();

} // namespace skonto
