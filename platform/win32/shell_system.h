#pragma once
// Text the shell-side services of the Windows backend hand to or take from
// the system: the open dialog's filter, the process's command line and the
// address the shell opens.
// Internal to the layer; tests check the conversions.

#include <string>
#include <vector>

#include "platform/filedialog.h"

namespace platform::win32
{

// The filter for OPENFILENAMEW: each pair's label and its patterns joined by
// ";", every text ended by a NUL, one more NUL at the end. Empty when there
// are no pairs.
std::wstring OpenFileFilter(const std::vector<FileFilter>& filters);

// `line` split the way CommandLineToArgvW does, UTF-8; the program's name is
// the first entry (an empty line names the current executable).
std::vector<std::string> SplitCommandLine(const wchar_t* line);

// Hands an accepted web address (UTF-8) to the shell's "open" verb; true
// when the shell took it.
bool ShellOpen(HWND owner, const std::string& address);

} // namespace platform::win32
