// The entry points: a file or bytes, a ZIP, camt XML or MT940 told apart by
// content.
#include <filesystem>
#include <fstream>
#include <new>

#include "einvoice/messages.h"
#include "statement/camt_reader.h"
#include "statement/limits.h"
#include "statement/mt940_reader.h"
#include "statement/reading.h"
#include "statement/zip_reader.h"

namespace statement
{

namespace
{

using namespace detail;

std::string TooLarge()
{
    return "sie ist größer als " + std::to_string(kMaxFileBytes >> 20) + " MiB";
}

ReadResult ReadPlain(std::string_view bytes, const std::string& name)
{
    if (LooksLikeXml(bytes))
        return ReadCamt(bytes, name);
    if (LooksLikeMt940(bytes))
        return ReadMt940(bytes, name);
    return Failed(NotAStatementError(name));
}

// Every member of the archive, or none: one that cannot be read refuses the
// whole file, named by its member.
ReadResult ReadArchive(std::string_view bytes, const std::string& name)
{
    std::vector<ZipMember> members;
    if (std::optional<ReadError> error = UnpackZip(bytes, name, members))
        return Failed(std::move(*error));
    ReadResult all;
    for (const ZipMember& m : members) {
        const std::string memberName = name + ":" + m.name;
        if (LooksLikeZip(m.bytes))
            return Failed(RefusedError(memberName, "ein ZIP-Archiv in einem ZIP-Archiv wird nicht entpackt"));
        ReadResult r = ReadPlain(m.bytes, memberName);
        if (r.error)
            return r;
        for (Statement& s : r.statements)
            all.statements.push_back(std::move(s));
    }
    if (all.statements.empty())
        return Failed(NotAStatementError(name));
    return all;
}

} // namespace

ReadResult ReadStatementBytes(std::string_view bytes, const std::string& name)
{
    if (bytes.size() > kMaxFileBytes)
        return Failed(RefusedError(name, TooLarge()));
    try {
        return LooksLikeZip(bytes) ? ReadArchive(bytes, name) : ReadPlain(bytes, name);
    } catch (const std::bad_alloc&) {
        return Failed(RefusedError(name, "für sie reicht der Speicher nicht"));
    }
}

ReadResult ReadStatementFile(const std::string& path)
{
    namespace fs = std::filesystem;
    // The name is UTF-8 on every system (on Windows the path goes to the
    // system's wide-character calls).
    const fs::path file(std::u8string(path.begin(), path.end()));
    std::error_code ec;
    const fs::file_status status = fs::status(file, ec);
    if (ec || !fs::exists(status))
        return Failed(CannotOpenError(path, "sie ist nicht vorhanden"));
    if (fs::is_directory(status))
        return Failed(CannotOpenError(path, "das ist ein Ordner"));
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return Failed(CannotOpenError(path, "sie lässt sich nicht lesen"));
    // Read with the bound in place: a size seen before may change, and a
    // device or pipe has none.
    std::string bytes;
    if (fs::is_regular_file(status)) {
        const std::uintmax_t size = fs::file_size(file, ec);
        if (!ec && size > kMaxFileBytes)
            return Failed(RefusedError(path, TooLarge()));
        if (!ec) {
            bytes.resize(std::size_t(size));
            in.read(bytes.data(), std::streamsize(size));
            bytes.resize(std::size_t(in.gcount()));
        }
    }
    char buffer[1 << 16];
    while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
        bytes.append(buffer, std::size_t(in.gcount()));
        if (bytes.size() > kMaxFileBytes)
            return Failed(RefusedError(path, TooLarge()));
    }
    if (in.bad())
        return Failed(CannotOpenError(path, "sie lässt sich nicht lesen"));
    return ReadStatementBytes(bytes, path);
}

} // namespace statement
