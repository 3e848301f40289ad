#pragma once
// Reading a file whole, with a bound: what the e-invoice and the statement
// readers do before they look at the bytes.

#include <cstdint>
#include <string>

namespace einvoice
{

enum class FileProblem { None, Missing, Folder, TooLarge, Unreadable };

// Why a file cannot be opened, as the readers say it ("sie ist nicht
// vorhanden"); empty for None and TooLarge, which the reader words itself.
const char* CannotOpenReason(FileProblem problem);

// The bytes of the file `path` (UTF-8 on every system) into `bytes`. A
// regular file over `limit` is refused by its size before it is read; a
// device or pipe, which has no size, is read only up to the bound.
FileProblem ReadFileBytes(const std::string& path, std::uintmax_t limit, std::string& bytes);

} // namespace einvoice
