#pragma once
// Small PDFs with embedded files, made with qpdf for the e-invoice tests.

#include <qpdf/Buffer.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFEFStreamObjectHelper.hh>
#include <qpdf/QPDFEmbeddedFileDocumentHelper.hh>
#include <qpdf/QPDFFileSpecObjectHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace einvoice::test
{

struct Attachment {
    std::string name;
    std::string bytes;
    bool dropDeclaredSize = false; // remove /Params (and so /Size) from the stream
};

// An empty one-document PDF carrying `attachments` in its /EmbeddedFiles
// name tree, streams compressed with Flate. `edit` may change the document
// before it is written.
inline std::string MakePdf(const std::vector<Attachment>& attachments, const std::function<void(QPDF&)>& edit = nullptr)
{
    QPDF q;
    q.emptyPDF();
    QPDFEmbeddedFileDocumentHelper files(q);
    for (const Attachment& a : attachments) {
        QPDFEFStreamObjectHelper stream = QPDFEFStreamObjectHelper::createEFStream(q, a.bytes);
        stream.setSubtype("text/xml");
        if (a.dropDeclaredSize)
            stream.getObjectHandle().getDict().removeKey("/Params");
        files.replaceEmbeddedFile(a.name, QPDFFileSpecObjectHelper::createFileSpec(q, a.name, stream));
    }
    if (edit)
        edit(q);
    QPDFWriter w(q);
    w.setOutputMemory();
    w.setCompressStreams(true);
    w.write();
    const std::shared_ptr<Buffer> buffer = w.getBufferSharedPointer();
    return std::string(reinterpret_cast<const char*>(buffer->getBuffer()), buffer->getSize());
}

} // namespace einvoice::test
