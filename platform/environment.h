#pragma once
// Where the program lives, and file-system questions asked before opening a
// file next to it.

#include <cstddef>
#include <string>

#include "platform/cstring.h"

// The directory of the running executable, ending with "/", determined afresh
// for every record (nothing is cached). Users append file names directly.
// Held whole, whatever its length: a directory too long for the 260-byte
// limit yields paths that FileExists refuses, so those files count as missing.
struct EnvironmentInfo {
    EnvironmentInfo();

    CString m_strProgramDir;
};

// True when `path` names an existing file or directory. Null and paths of 260
// bytes or more are false without asking the file system; permissions are not
// looked at.
bool FileExists(const char* path);

// The executable's own file name without directory and extension ("Zalvimo"
// for the built program), from the real file, never from argv[0].
CString ExecutableBaseName();

namespace platform
{

// Reads at most `maxBytes` bytes of a regular file into `out`. `truncated`
// (when given) tells whether the file held more. False for a missing,
// unreadable or non-regular file (a FIFO or device is never opened for
// reading in a way that could block).
bool ReadFilePrefix(const char* path, std::size_t maxBytes, std::string& out, bool* truncated = nullptr);

// This computer's name as the network knows it (UTF-8); empty when the
// system names none.
std::string ComputerName();

} // namespace platform
