// The entry points: a file or bytes, XML or PDF told apart by content.
#include <filesystem>
#include <fstream>
#include <new>

#include "einvoice/invoice.h"
#include "einvoice/limits.h"
#include "einvoice/messages.h"
#include "einvoice/pdf_reader.h"
#include "einvoice/xml_reader.h"

namespace einvoice
{

namespace
{

std::string TooLarge()
{
    return "sie ist größer als " + std::to_string(kMaxFileBytes >> 20) + " MiB";
}

} // namespace

ReadResult ReadInvoiceBytes(std::string_view bytes, const std::string& name)
{
    if (bytes.size() > kMaxFileBytes)
        return {std::nullopt, RefusedError(name, TooLarge())};
    try {
        if (!LooksLikePdf(bytes))
            return ReadInvoiceXml(bytes, name);
        ExtractedXml extracted = ExtractInvoiceXml(bytes, name);
        if (extracted.error)
            return {std::nullopt, extracted.error};
        ReadResult result = ReadInvoiceXml(extracted.xml, name);
        if (result.invoice)
            result.invoice->fromPdf = true;
        return result;
    } catch (const std::bad_alloc&) {
        return {std::nullopt, RefusedError(name, "für sie reicht der Speicher nicht")};
    } catch (const std::exception& e) {
        return {std::nullopt, DamagedError(name, Excerpt(e.what(), 200))};
    }
}

ReadResult ReadInvoiceFile(const std::string& path)
{
    namespace fs = std::filesystem;
    // The name is UTF-8 on every system (on Windows the path goes to the
    // system's wide-character calls).
    const fs::path file(std::u8string(path.begin(), path.end()));
    std::error_code ec;
    const fs::file_status status = fs::status(file, ec);
    if (ec || !fs::exists(status))
        return {std::nullopt, CannotOpenError(path, "sie ist nicht vorhanden")};
    if (fs::is_directory(status))
        return {std::nullopt, CannotOpenError(path, "das ist ein Ordner")};
    std::uintmax_t expected = 0;
    if (fs::is_regular_file(status)) {
        const std::uintmax_t size = fs::file_size(file, ec);
        if (!ec && size > kMaxFileBytes)
            return {std::nullopt, RefusedError(path, TooLarge())};
        if (!ec)
            expected = size;
    }
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return {std::nullopt, CannotOpenError(path, "sie lässt sich nicht lesen")};
    // Read with the bound in place: the size seen above may change, and a
    // device or pipe has none.
    std::string bytes;
    bytes.reserve(std::size_t(expected)); // one allocation of the right size, not a doubling past it
    char buffer[1 << 16];
    while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
        bytes.append(buffer, std::size_t(in.gcount()));
        if (bytes.size() > kMaxFileBytes)
            return {std::nullopt, RefusedError(path, TooLarge())};
    }
    if (in.bad())
        return {std::nullopt, CannotOpenError(path, "sie lässt sich nicht lesen")};
    return ReadInvoiceBytes(bytes, path);
}

} // namespace einvoice
