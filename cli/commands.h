#pragma once
// The commands of `skonto`. Each writes its result to `out`, its
// messages to standard error, and returns the exit code.

#include <iosfwd>

#include "cli/options.h"

namespace skonto
{

inline constexpr int kExitOk = 0;
inline constexpr int kExitUnreadable = 1;
inline constexpr int kExitUsage = 2;
inline constexpr int kExitBusy = 3; // the journal stayed locked by another run

int RunEinfach(const Options& o, std::ostream& out);
int RunVergleich(const Options& o, std::ostream& out);
int RunRechnungen(const Options& o, std::ostream& out);
int RunZahllauf(const Options& o, std::ostream& out);
int RunDatev(const Options& o, std::ostream& out);
int RunKontoauszug(const Options& o, std::ostream& out);

// Today on this machine's clock.
einvoice::Date LocalToday();

} // namespace skonto
