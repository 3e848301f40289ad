/*
 * Finds the invoice among a PDF's embedded files and decodes it into memory under a fixed bound.
 * Consider keeps the best-ranked entry, first from the embedded files and, if none matches, from
 * the catalogue's /AF array. The chosen stream is then piped through BoundedSink straight into the
 * result's bytes. Failures, including qpdf's exceptions, come back as an Outcome.
 */
#include "einvoice/pdf_attachment.h"

#include <qpdf/Pipeline.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFEmbeddedFileDocumentHelper.hh>
#include <qpdf/QPDFExc.hh>
#include <qpdf/QPDFFileSpecObjectHelper.hh>
#include <qpdf/QPDFLogger.hh>

#include <iterator>
#include <stdexcept>
#include <vector>

#include "einvoice/limits.h"

namespace einvoice
{

namespace
{

// Keeps a decoded stream up to kMaxInflatedBytes and stops the decoding
// (by throwing) as soon as more arrives.
class BoundedSink : public Pipeline
{
public:
    explicit BoundedSink(std::string& out) : Pipeline("bounded sink", nullptr), m_out(out) {}
    void write(unsigned char const* data, size_t len) override
    {
        // The stored size never exceeds the bound, so the subtraction cannot wrap, whereas adding
        // len to the size could. The flag is set before the throw because the caller asks Over()
        // and does not rely on which exception type reaches it.
        if (len > kMaxInflatedBytes - m_out.size()) {
            m_over = true;
            throw std::length_error("embedded file too large");
        }
        m_out.append(reinterpret_cast<const char*>(data), len);
    }
    // The sink is the end of the pipeline and holds nothing back, so there is nothing to flush or
    // pass on.
    void finish() override {}
    bool Over() const { return m_over; }

private:
    std::string& m_out;
    bool m_over = false;
};

bool EqualsIgnoringCase(std::string_view a, std::string_view b)
{
    // Only ASCII letters are folded, independent of the locale; the size check also keeps b[i] in
    // range.
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i]))
            return false;
    }
    return true;
}

// The preference of a name among the invoice names; -1 when it is none of them.
int Rank(std::string_view name)
{
    for (std::size_t i = 0; i < std::size(kInvoiceAttachmentNames); ++i)
        if (EqualsIgnoringCase(name, kInvoiceAttachmentNames[i]))
            return int(i);
    return -1;
}

// A negative rank means that nothing has been chosen yet; otherwise a lower rank is the better
// one.
struct Candidate {
    int rank = -1;
    std::string name;
    QPDFObjectHandle entry;
};

void Consider(Candidate& best, const std::string& key, QPDFObjectHandle entry)
{
    if (!entry.isDictionary())
        return;
    // The key in the file list and the names inside the file specification can differ, so each of
    // them is tried, the key first.
    std::vector<std::string> names{key};
    for (const auto& [k, v] : QPDFFileSpecObjectHelper(entry).getFilenames())
        names.push_back(v);
    for (const std::string& n : names) {
        const int r = Rank(n);
        // Only a strictly better rank replaces the choice, so of two equally ranked entries the
        // first stays. After "xrechnung.xml" (2), a "factur-x.xml" (0) takes over, and a later
        // "zugferd-invoice.xml" (1) changes nothing.
        if (r >= 0 && (best.rank < 0 || r < best.rank)) {
            best = {r, n, entry};
            return;
        }
    }
}

bool IntegerAbove(QPDFObjectHandle value, std::uint64_t limit)
{
    // The sign is tested before the cast, since a negative value would turn into a huge unsigned
    // one: -1 would become 2^64 - 1.
    return value.isInteger() && value.getIntValue() > 0 && std::uint64_t(value.getIntValue()) > limit;
}

} // namespace

PdfAttachment TakeInvoiceAttachment(std::string_view pdf, const std::string& description)
{
    using Outcome = PdfAttachment::Outcome;
    PdfAttachment out;
    // The sink writes into out.bytes by reference, so `out` has to be declared before it and
    // outlive it.
    BoundedSink sink(out.bytes);
    try {
        QPDF q;
        std::shared_ptr<QPDFLogger> logger = QPDFLogger::create();
        logger->setInfo(logger->discard());
        logger->setWarn(logger->discard());
        logger->setError(logger->discard());
        q.setLogger(logger);
        q.setSuppressWarnings(true);
        // qpdf reads from the caller's buffer without copying it, so `pdf` must stay valid as long
        // as `q` is in use.
        q.processMemoryFile(description.c_str(), pdf.data(), pdf.size());

        Candidate best;
        QPDFEmbeddedFileDocumentHelper files(q);
        for (const auto& [key, file] : files.getEmbeddedFiles())
            Consider(best, key, file->getObjectHandle());
        if (best.rank < 0) {
            // Some writers list the invoice only in the catalogue's /AF.
            QPDFObjectHandle af = q.getRoot().getKey("/AF");
            if (af.isArray())
                for (int i = 0; i < af.getArrayNItems() && i < 1000; ++i)
                    Consider(best, "", af.getArrayItem(i));
        }
        if (best.rank < 0) {
            out.outcome = Outcome::NoInvoice;
            return out;
        }
        out.name = best.name;

        QPDFObjectHandle stream = QPDFFileSpecObjectHelper(best.entry).getEmbeddedFileStream();
        if (!stream.isStream()) {
            out.outcome = Outcome::Empty;
            return out;
        }
        QPDFObjectHandle dict = stream.getDict();
        QPDFObjectHandle params = dict.getKey("/Params");
        // Sizes declared in the file allow a refusal before any decoding. They may be absent or
        // untrue, so the sink still counts the bytes that really arrive.
        if (IntegerAbove(dict.getKey("/Length"), kMaxInflatedBytes) ||
            (params.isDictionary() && IntegerAbove(params.getKey("/Size"), kMaxInflatedBytes))) {
            out.outcome = Outcome::TooLarge;
            return out;
        }
        const bool decoded = stream.pipeStreamData(&sink, 0, qpdf_dl_generalized, true, false);
        out.outcome = sink.Over() ? Outcome::TooLarge : decoded ? Outcome::Found : Outcome::Undecodable;
    } catch (const QPDFExc& e) {
        // The sink's flag is asked first: once the bound was passed, the exception is only a
        // consequence of stopping, not a sign of damage or a password.
        out.outcome = sink.Over()                           ? Outcome::TooLarge
                      : e.getErrorCode() == qpdf_e_password ? Outcome::Password
                                                            : Outcome::Damaged;
        out.detail = e.getMessageDetail();
    } catch (const std::exception& e) {
        out.outcome = sink.Over() ? Outcome::TooLarge : Outcome::Damaged;
        out.detail = e.what();
    }
    // A decoding that broke off leaves a partial invoice in the buffer; it is dropped, so bytes
    // are handed out only with Found.
    if (out.outcome != Outcome::Found)
        out.bytes.clear();
    return out;
}

} // namespace einvoice
