#pragma once
// Standard output and standard error of a console program on Windows (the
// command `skonto`). It writes UTF-8 with "\n" line ends, as on Linux. A console gets that text
// as UTF-16 through WriteConsoleW, so umlauts, "€" and "–" show whatever the
// console's code page is (the code page stays as it was). A file or a pipe
// gets the bytes unchanged: no "\r" is added before "\n", so redirected JSON
// and CSV are byte for byte what Linux writes (the CSV brings its own
// "\r\n").

namespace platform
{

// Call once, after std::ios::sync_with_stdio(false) and before any output.
void SetUpStandardStreams();

// Whether standard error is a console the user watches (a file, a pipe or
// the NUL device is none).
bool StandardErrorIsConsole();

} // namespace platform
