#pragma once
// Private-profile (INI) files with the Windows rules the program relies on,
// under the layer's own names on every system (the same INI code writes the
// settings file on Windows too, so the system's profile functions are never
// reached by accident):
// section and key names compare case-insensitively (ASCII), a value read
// loses its surrounding blanks and one pair of matching quotes, everything
// not touched by a write keeps its place. Files are read as UTF-8 or, when
// not valid UTF-8, as Windows-1252; they are always written as UTF-8 with one
// line end throughout (LF on Linux; on Windows the file's own, CR LF for a
// new file), and a write replaces the file atomically or not at all.

#include "platform/cstring.h"
#include "platform/types.h"

#include <cstddef>

// Settings files are tiny; only this much of one is read, in whole lines, and
// a write keeps only what was read.
inline constexpr std::size_t kMaxProfileBytes = std::size_t(16) << 20;

// Copies the value (or `deflt` without its trailing spaces when section, key
// or file is missing) into `out`, cut to size-1 bytes on a UTF-8 boundary, and
// returns the bytes copied. A null section or key gets an empty result: the
// listing forms of the Windows function are not offered.
DWORD LayerGetProfileString(LPCSTR section, LPCSTR key, LPCSTR deflt, LPSTR out, DWORD size, LPCSTR file);

// The value read as a decimal integer (leading blanks, optional sign, digits
// up to the first other character; no digits gives 0). A missing key or an
// empty value gives `deflt`. Negative values come back as their unsigned
// 32-bit form, so "-1" read into an int is -1.
UINT LayerGetProfileInt(LPCSTR section, LPCSTR key, int deflt, LPCSTR file);

// Sets section/key to value ("KEY=" for an empty value). A new key goes to the
// end of its section, a new section to the end of the file. A null value
// removes the key, a null key the whole section. A value is stored up to its
// first CR or LF. Names that cannot be stored without changing the file's
// structure (containing CR/LF, "=" in a key, "]" in a section, a key opening
// with "[") are refused. FALSE, with the old file left whole, on any failure,
// also when an existing file cannot be read.
BOOL LayerWriteProfileString(LPCSTR section, LPCSTR key, LPCSTR value, LPCSTR file);

// Where the settings are written. Linux: $XDG_CONFIG_HOME (when absolute),
// else $HOME/.config, + "/" + baseName + ".INI". Windows: %APPDATA% + "\\" +
// baseName + ".INI". The directory is created when missing.
CString SettingsFilePath(const CString& baseName);

// Where the settings are read from: SettingsFilePath, except on Windows while
// that file does not exist yet and an earlier installation's does (in its
// VirtualStore copy under %LOCALAPPDATA%, else in the Windows directory): then
// that one, until the first write creates the new file.
CString SettingsReadPath(const CString& baseName);
