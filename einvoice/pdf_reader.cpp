#include "einvoice/pdf_reader.h"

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
#include "einvoice/messages.h"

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
        if (len > kMaxInflatedBytes - m_out.size()) {
            m_over = true;
            throw std::length_error("embedded file too large");
        }
        m_out.append(reinterpret_cast<const char*>(data), len);
    }
    void finish() override {}
    bool Over() const { return m_over; }

private:
    std::string& m_out;
    bool m_over = false;
};

bool EqualsIgnoringCase(std::string_view a, std::string_view b)
{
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

struct Candidate {
    int rank = -1;
    std::string name;
    QPDFObjectHandle entry;
};

void Consider(Candidate& best, const std::string& key, QPDFObjectHandle entry)
{
    if (!entry.isDictionary())
        return;
    std::vector<std::string> names{key};
    for (const auto& [k, v] : QPDFFileSpecObjectHelper(entry).getFilenames())
        names.push_back(v);
    for (const std::string& n : names) {
        const int r = Rank(n);
        if (r >= 0 && (best.rank < 0 || r < best.rank)) {
            best = {r, n, entry};
            return;
        }
    }
}

bool IntegerAbove(QPDFObjectHandle value, std::uint64_t limit)
{
    return value.isInteger() && value.getIntValue() > 0 && std::uint64_t(value.getIntValue()) > limit;
}

std::string TooLarge()
{
    return "die eingebettete Rechnung ist entpackt größer als " + std::to_string(kMaxInflatedBytes >> 20) + " MiB";
}

} // namespace

bool LooksLikePdf(std::string_view bytes)
{
    return bytes.substr(0, 1024).find("%PDF-") != std::string_view::npos;
}

ExtractedXml ExtractInvoiceXml(std::string_view pdf, const std::string& name)
{
    ExtractedXml out;
    BoundedSink sink(out.xml);
    try {
        QPDF q;
        std::shared_ptr<QPDFLogger> logger = QPDFLogger::create();
        logger->setInfo(logger->discard());
        logger->setWarn(logger->discard());
        logger->setError(logger->discard());
        q.setLogger(logger);
        q.setSuppressWarnings(true);
        q.processMemoryFile(name.c_str(), pdf.data(), pdf.size());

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
            out.error = NotAnInvoiceError(name);
            return out;
        }

        QPDFObjectHandle stream = QPDFFileSpecObjectHelper(best.entry).getEmbeddedFileStream();
        if (!stream.isStream()) {
            out.error = DamagedError(name, "der Anhang '" + Excerpt(best.name) + "' hat keinen Inhalt");
            return out;
        }
        QPDFObjectHandle dict = stream.getDict();
        QPDFObjectHandle params = dict.getKey("/Params");
        if (IntegerAbove(dict.getKey("/Length"), kMaxInflatedBytes) ||
            (params.isDictionary() && IntegerAbove(params.getKey("/Size"), kMaxInflatedBytes))) {
            out.error = RefusedError(name, TooLarge());
            return out;
        }
        const bool decoded = stream.pipeStreamData(&sink, 0, qpdf_dl_generalized, true, false);
        if (sink.Over()) {
            out.error = RefusedError(name, TooLarge());
        } else if (!decoded) {
            out.error = DamagedError(name, "der Anhang '" + Excerpt(best.name) + "' lässt sich nicht entpacken");
        }
    } catch (const QPDFExc& e) {
        if (sink.Over())
            out.error = RefusedError(name, TooLarge());
        else if (e.getErrorCode() == qpdf_e_password)
            out.error = CannotOpenError(name, "sie ist durch ein Kennwort geschützt");
        else
            out.error = DamagedError(name, Excerpt(e.getMessageDetail(), 200));
    } catch (const std::exception& e) {
        out.error = sink.Over() ? RefusedError(name, TooLarge()) : DamagedError(name, Excerpt(e.what(), 200));
    }
    if (out.error)
        out.xml.clear();
    return out;
}

} // namespace einvoice
