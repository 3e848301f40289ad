// The entry points: a file or bytes, a ZIP, camt XML or MT940 told apart by
// content.
#include <new>

#include "einvoice/file_bytes.h"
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
    std::string bytes;
    switch (const einvoice::FileProblem problem = einvoice::ReadFileBytes(path, kMaxFileBytes, bytes)) {
    case einvoice::FileProblem::None:
        return ReadStatementBytes(bytes, path);
    case einvoice::FileProblem::TooLarge:
        return Failed(RefusedError(path, TooLarge()));
    default:
        return Failed(CannotOpenError(path, einvoice::CannotOpenReason(problem)));
    }
}

} // namespace statement
