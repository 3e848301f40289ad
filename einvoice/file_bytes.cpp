#include "einvoice/file_bytes.h"

#include <filesystem>
#include <fstream>
#include <system_error>

namespace einvoice
{

const char* CannotOpenReason(FileProblem problem)
{
    switch (problem) {
    case FileProblem::Missing:
        return "sie ist nicht vorhanden";
    case FileProblem::Folder:
        return "das ist ein Ordner";
    case FileProblem::Unreadable:
        return "sie lässt sich nicht lesen";
    case FileProblem::None:
    case FileProblem::TooLarge:
        break;
    }
    return "";
}

FileProblem ReadFileBytes(const std::string& path, std::uintmax_t limit, std::string& bytes)
{
    namespace fs = std::filesystem;
    // On Windows the path goes to the system's wide-character calls.
    const fs::path file(std::u8string(path.begin(), path.end()));
    std::error_code ec;
    const fs::file_status status = fs::status(file, ec);
    if (ec || !fs::exists(status))
        return FileProblem::Missing;
    if (fs::is_directory(status))
        return FileProblem::Folder;
    std::uintmax_t expected = 0;
    if (fs::is_regular_file(status)) {
        const std::uintmax_t size = fs::file_size(file, ec);
        if (!ec && size > limit)
            return FileProblem::TooLarge;
        if (!ec)
            expected = size;
    }
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return FileProblem::Unreadable;
    // Read with the bound in place: the size seen above may change, and a
    // device or pipe has none.
    bytes.clear();
    bytes.reserve(std::size_t(expected)); // one allocation of the right size, not a doubling past it
    char buffer[1 << 16];
    while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
        bytes.append(buffer, std::size_t(in.gcount()));
        if (bytes.size() > limit)
            return FileProblem::TooLarge;
    }
    return in.bad() ? FileProblem::Unreadable : FileProblem::None;
}

} // namespace einvoice
