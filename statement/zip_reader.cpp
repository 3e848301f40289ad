/*
 * Turns an archive held in memory into named byte strings through libzip, and maps libzip's error
 * codes to German clauses that complete the shared error messages. UnpackZip opens the buffer
 * read-only, bounds the entry count, then streams one member after another through a fixed buffer
 * while keeping a running total. The first problem ends the work and comes back as a ReadError;
 * success is an empty optional.
 */
#include "statement/zip_reader.h"

#include <memory>
#include <zip.h>

#include "statement/limits.h"
#include "statement/reading.h"

namespace statement
{

namespace
{

using namespace detail;

// Discards instead of closing: the archive was opened for reading, so there is nothing to write
// back.
struct ArchiveCloser {
    void operator()(zip_t* z) const { zip_discard(z); }
};
struct FileCloser {
    void operator()(zip_file_t* f) const { zip_fclose(f); }
};

// libzip's complaint in the reader's words.
std::string Problem(int code)
{
    switch (code) {
    case ZIP_ER_NOZIP:
        return "sie ist keine lesbare ZIP-Datei";
    case ZIP_ER_CRC:
        return "die Prüfsumme eines Eintrags stimmt nicht";
    case ZIP_ER_COMPNOTSUPP:
        return "ein Eintrag ist mit einem nicht unterstützten Verfahren gepackt";
    case ZIP_ER_ENCRNOTSUPP:
    case ZIP_ER_NOPASSWD:
    case ZIP_ER_WRONGPASSWD:
        return "ein Eintrag ist verschlüsselt";
    case ZIP_ER_MEMORY:
        return "nicht genug Speicher";
    default:
        return "das ZIP-Archiv ist fehlerhaft";
    }
}

std::string TooLarge()
{
    return "sie entpackt zu mehr als " + std::to_string(kMaxUnpackedBytes >> 20) + " MiB";
}

} // namespace

bool LooksLikeZip(std::string_view bytes)
{
    // The second signature is the end record with which an archive without entries begins, so an
    // empty ZIP is recognised too.
    return bytes.starts_with("PK\x03\x04") || bytes.starts_with("PK\x05\x06");
}

std::optional<ReadError> UnpackZip(std::string_view bytes, const std::string& archive, std::vector<ZipMember>& out)
{
    zip_error_t error;
    zip_error_init(&error);
    // The 0 leaves the buffer with the caller: libzip reads from it directly, so bytes must stay
    // valid until the archive is discarded.
    zip_source_t* source = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &error);
    if (!source) {
        const int code = zip_error_code_zip(&error);
        zip_error_fini(&error);
        return DamagedError(archive, Problem(code));
    }
    std::unique_ptr<zip_t, ArchiveCloser> zip(zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &error));
    if (!zip) {
        // A failed open does not take over the source, so it is freed here; after a successful
        // open the archive owns it.
        zip_source_free(source);
        const int code = zip_error_code_zip(&error);
        zip_error_fini(&error);
        return DamagedError(archive, Problem(code));
    }
    zip_error_fini(&error);
    const zip_int64_t count = zip_get_num_entries(zip.get(), 0);
    if (count < 0)
        return DamagedError(archive, Problem(ZIP_ER_INCONS));
    // Directories and side files count here too, as names are looked at later.
    if (std::uint64_t(count) > kMaxZipEntries)
        return RefusedError(archive, "sie enthält mehr als " + std::to_string(kMaxZipEntries) + " Einträge");
    std::uint64_t unpacked = 0;
    std::string buffer(1 << 16, '\0');
    for (zip_int64_t i = 0; i < count; ++i) {
        const char* name = zip_get_name(zip.get(), zip_uint64_t(i), 0);
        if (!name)
            return DamagedError(archive, Problem(zip_error_code_zip(zip_get_error(zip.get()))));
        const std::string_view n(name);
        if (n.empty() || n.ends_with('/') || n.starts_with("__MACOSX/"))
            continue;
        std::unique_ptr<zip_file_t, FileCloser> file(zip_fopen_index(zip.get(), zip_uint64_t(i), 0));
        if (!file)
            return DamagedError(archive + ":" + std::string(n), Problem(zip_error_code_zip(zip_get_error(zip.get()))));
        ZipMember member{std::string(n), {}};
        for (;;) {
            const zip_int64_t got = zip_fread(file.get(), buffer.data(), buffer.size());
            if (got < 0)
                return DamagedError(archive + ":" + member.name,
                                    Problem(zip_error_code_zip(zip_file_get_error(file.get()))));
            if (got == 0)
                break;
            unpacked += std::uint64_t(got);
            // The total runs across the members and is checked before the append, so no chunk that
            // passes the limit is stored.
            if (unpacked > kMaxUnpackedBytes)
                return RefusedError(archive, TooLarge());
            member.bytes.append(buffer.data(), std::size_t(got));
        }
        // release() gives up the handle so that FileCloser does not close it a second time;
        // closing by hand yields the error code, which the deleter would drop.
        if (const int closed = zip_fclose(file.release()); closed != 0)
            return DamagedError(archive + ":" + member.name, Problem(closed));
        out.push_back(std::move(member));
    }
    return std::nullopt;
}

} // namespace statement
