// skonto: Skonto for one amount, one comparison, or many invoices at once.

#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "cli/commands.h"
#include "cli/options.h"

#include "platform/console.h"

// Parses the arguments, runs one command and returns its exit code. Results go to standard output
// and problems to standard error, so the output can be redirected cleanly.
int main(int argc, char** argv)
{
    using namespace skonto;
    // Has to come before any input or output, because its effect is not defined portably
    // afterwards.
    std::ios::sync_with_stdio(false);
    platform::SetUpStandardStreams();
    const std::vector<std::string> args = platform::ConsoleArguments(argc, argv);
    Options o;
    try {
        o = ParseArguments(args);
    } catch (const UsageError& e) {
        std::cerr << "skonto: " << e.what() << "\nMehr dazu: skonto --help\n";
        return kExitUsage;
    }

    int code = kExitOk;
    switch (o.command) {
    case Command::Help:
        std::cout << HelpText();
        break;
    case Command::Version:
        std::cout << "skonto " ZALVIMO_VERSION "\n";
        break;
    case Command::Einfach:
        code = RunEinfach(o, std::cout);
        break;
    case Command::Vergleich:
        code = RunVergleich(o, std::cout);
        break;
    case Command::Rechnungen:
        code = RunRechnungen(o, std::cout);
        break;
    case Command::Zahllauf:
        code = RunZahllauf(o, std::cout);
        break;
    case Command::Datev:
        code = RunDatev(o, std::cout);
        break;
    case Command::Kontoauszug:
        code = RunKontoauszug(o, std::cout);
        break;
    }
    // Output is buffered, so a full disk or a closed pipe may only show on flushing. A failed
    // write then replaces the command's own code, even if that was kExitOk.
    std::cout.flush();
    if (!std::cout) {
        std::cerr << "skonto: Die Ausgabe ließ sich nicht schreiben.\n";
        return kExitUnreadable;
    }
    return code;
}
