#pragma once
// Standard output and standard error of a console program (the command
// `skonto`), and its arguments, on every system. It writes UTF-8 with "\n"
// line ends. On Linux the streams stay as they are. On Windows a console gets that text
// as UTF-16 through WriteConsoleW, so umlauts, "€" and "–" show whatever the
// console's code page is (the code page stays as it was). A file or a pipe
// gets the bytes unchanged: no "\r" is added before "\n", so redirected JSON
// and CSV are byte for byte what Linux writes (the CSV brings its own
// "\r\n").

#include <string>
#include <vector>

namespace platform
{

// The arguments after the program's name, UTF-8: on Linux `argv` as it is,
// on Windows the wide command line (argv holds the ANSI code page's version,
// which loses every character beyond it).
std::vector<std::string> ConsoleArguments(int argc, char** argv);

// Call once, after std::ios::sync_with_stdio(false) and before any output.
void SetUpStandardStreams();

// Whether standard error is a console the user watches (a file, a pipe or
// the NUL device is none).
bool StandardErrorIsConsole();

} // namespace platform
