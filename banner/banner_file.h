#pragma once
// The window-free part of the banner list: parsing "banner1.txt", splitting
// a banner line into the fields the rotation uses, and forming a banner's
// image path inside the program directory.

#include <cstddef>
#include <string_view>

#include "platform/carray.h"
#include "platform/cstring.h"

// At most this much of a banner list is read; lines beyond it are ignored.
inline constexpr std::size_t kMaxBannerListBytes = std::size_t(4) << 20;

// Appends every accepted line (more than six ";"-separated fields), trimmed,
// in file order. The content ends at the first NUL byte; text that is not
// valid UTF-8 is read as Windows-1252; every CR is dropped.
void ParseBannerListText(std::string_view fileBytes, CArray<CString, CString>& out);

// Reads and parses the list at `path`. False when the file is missing, its
// path too long, or it cannot be read; `out` is left as it was then.
bool ReadBannerListFile(const char* path, CArray<CString, CString>& out);

// Strips all trailing "/" and appends exactly one; an empty string stays empty.
void EnsureTrailingBackslash(CString& dir);

// The fields of a banner line the rotation uses. `displayMs` is field 4 read
// like atol on a 32-bit long and passed on as a 32-bit unsigned count, so a
// negative time is a very large wait.
struct BannerFields {
    CString image;   // field 2
    CString url;     // field 3
    CString tooltip; // field 6
    unsigned long displayMs = 0;
};

BannerFields SplitBannerLine(const CString& line);

// programDir (with exactly one trailing "/") + field 2, "\" read as "/".
// False, meaning a missing image, for a name that is absolute or has ".." as a
// path component, or when the program directory is unknown (empty). An empty
// name gives the program directory itself.
bool BannerImagePath(const CString& programDir, const CString& field2, CString& outPath);
