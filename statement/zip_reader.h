#pragma once
// The members of a ZIP file, unpacked into memory under the bounds of
// limits.h: at most kMaxZipEntries members and kMaxUnpackedBytes together,
// the bytes counted as they are unpacked (a header's sizes are never
// trusted). Directories and a Mac's "__MACOSX/" side files are skipped.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "statement/statement.h"

namespace statement
{

bool LooksLikeZip(std::string_view bytes);

struct ZipMember {
    std::string name; // as the archive names it (UTF-8)
    std::string bytes;
};

// The members, or why the archive is not read; `archive` names it in messages.
std::optional<ReadError> UnpackZip(std::string_view bytes, const std::string& archive, std::vector<ZipMember>& out);

} // namespace statement
