// The invoice XML taken out of a PDF: chosen by its name among other
// attachments, bounded while it is decoded, damaged files reported.
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "einvoice/invoice.h"
#include "einvoice/limits.h"
#include "support/einvoice_pdf.h"

namespace
{

using namespace einvoice;
using einvoice::test::MakePdf;

// Read in binary, so that line ends stay as they are on each platform. A file that cannot be
// opened gives an empty string, which shows up only when a later check fails.
std::string Fixture(const std::string& name)
{
    std::ifstream in(ZALVIMO_FIXTURES "/einvoice/" + name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(EinvoicePdf, TheInvoiceIsChosenByNameNotPosition)
{
    // order-x.xml is a valid CII document too, and comes first.
    std::string order = Fixture("cii_invoice.xml");
    // Only the invoice number is changed, so the two attachments are equally readable and the
    // number in the result tells which one was taken.
    order.replace(order.find("471102"), 6, "ORDER1");
    const std::string pdf = MakePdf({{"order-x.xml", order}, {"factur-x.xml", Fixture("cii_invoice.xml")}});
    const ReadResult r = ReadInvoiceBytes(pdf, "rechnung.pdf");
    ASSERT_TRUE(r) << r.error->message;
    EXPECT_TRUE(r.invoice->fromPdf);
    EXPECT_EQ(r.invoice->number, "471102");
    // ASSERT guards the index below it, as terms[0] must not be read from an empty list.
    ASSERT_EQ(r.invoice->terms.size(), 2u);
    EXPECT_EQ(r.invoice->terms[0].pay.ToString(), "345.48");
}

// The name under which the fixture is attached, the fixture file, and the invoice number expected
// from it.
struct NameCase {
    const char* attachment;
    const char* fixture;
    const char* number;
};

class EinvoicePdfNames : public ::testing::TestWithParam<NameCase>
{
};

TEST_P(EinvoicePdfNames, EveryInvoiceNameInAnyCase)
{
    // A plain text file is attached first, so the invoice has to be found by its name among
    // several files.
    const std::string pdf = MakePdf({{"beleg.txt", "Quittung"}, {GetParam().attachment, Fixture(GetParam().fixture)}});
    const ReadResult r = ReadInvoiceBytes(pdf, "r.pdf");
    ASSERT_TRUE(r) << r.error->message;
    EXPECT_EQ(r.invoice->number, GetParam().number);
}

// Two names differ from others in the list only by capitals. The fixtures carry different numbers,
// which ties each result to its own file.
INSTANTIATE_TEST_SUITE_P(Names, EinvoicePdfNames,
                         ::testing::Values(NameCase{"factur-x.xml", "cii_invoice.xml", "471102"},
                                           NameCase{"zugferd-invoice.xml", "cii_extended.xml", "EXT-7"},
                                           NameCase{"ZUGFeRD-invoice.xml", "cii_invoice.xml", "471102"},
                                           NameCase{"xrechnung.xml", "ubl_invoice.xml", "RE-2026-0815"},
                                           NameCase{"Factur-X.XML", "cii_invoice.xml", "471102"}));

TEST(EinvoicePdf, FileListedOnlyInTheCatalogueAssociatedFiles)
{
    // The callback edits the PDF's objects before the bytes are made. A /Names array alternates
    // name and file specification, so item 1 is the specification of the first attachment. It is
    // reached through /Names and has to be fetched before that key is removed.
    const std::string pdf = MakePdf({{"factur-x.xml", Fixture("cii_invoice.xml")}}, [](QPDF& q) {
        QPDFObjectHandle root = q.getRoot();
        QPDFObjectHandle tree = root.getKey("/Names").getKey("/EmbeddedFiles");
        QPDFObjectHandle entry = tree.getKey("/Names").getArrayItem(1);
        root.replaceKey("/AF", QPDFObjectHandle::newArray({entry}));
        root.removeKey("/Names");
    });
    const ReadResult r = ReadInvoiceBytes(pdf, "r.pdf");
    ASSERT_TRUE(r) << r.error->message;
    EXPECT_EQ(r.invoice->number, "471102");
}

TEST(EinvoicePdf, PdfWithoutInvoiceIsNoEInvoice)
{
    // The second PDF holds a readable invoice under a name that does not count, so the content
    // alone must not be enough.
    for (const std::string& pdf : {MakePdf({}), MakePdf({{"order-x.xml", Fixture("cii_invoice.xml")}})}) {
        const ReadResult r = ReadInvoiceBytes(pdf, "brief.pdf");
        ASSERT_TRUE(r.error);
        EXPECT_EQ(r.error->kind, ErrorKind::NotAnInvoice);
        EXPECT_EQ(r.error->message, "Die Datei 'brief.pdf' enthält keine E-Rechnung.");
    }
}

TEST(EinvoicePdf, EmbeddedZugferd1IsNamedAsSuch)
{
    // The attachment's name is an accepted one, so the file is opened and the refusal comes from
    // its content. The message has to name the old format.
    const ReadResult r = ReadInvoiceBytes(MakePdf({{"ZUGFeRD-invoice.xml", Fixture("zugferd1.xml")}}), "alt.pdf");
    ASSERT_TRUE(r.error);
    EXPECT_NE(r.error->message.find("ZUGFeRD 1.0"), std::string::npos);
}

TEST(EinvoicePdf, DamagedPdfIsReportedQuietly)
{
    const std::string good = MakePdf({{"factur-x.xml", Fixture("cii_invoice.xml")}});
    // A header with nothing behind it, a good file cut in half, and a file without a
    // cross-reference table whose attachment claims to be deflated but holds five bytes that are
    // no zlib data.
    const std::string cases[] = {
        "%PDF-1.7\nnothing else",
        good.substr(0, good.size() / 2),
        "%PDF-1.4\n1 0 obj << /Type /Catalog /Names 2 0 R >> endobj\n2 0 obj << /EmbeddedFiles << /Names "
        "[(factur-x.xml) 3 0 "
        "R] >> >> endobj\n3 0 obj << /EF << /F 4 0 R >> >> endobj\n4 0 obj << /Length 5 /Filter /FlateDecode >> "
        "stream\nxxxxx\nendstream endobj\ntrailer << /Root 1 0 R >>\n%%EOF\n",
    };
    for (const std::string& pdf : cases) {
        ::testing::internal::CaptureStdout();
        ::testing::internal::CaptureStderr();
        const ReadResult r = ReadInvoiceBytes(pdf, "kaputt.pdf");
        // Both captures are collected before the first ASSERT can leave the test, since googletest
        // allows only one capture of each stream at a time. Nothing may be printed: the error
        // belongs in the result alone.
        EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
        EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
        ASSERT_TRUE(r.error);
        // Either kind will do, because damage can also hide the attachment itself, and then no
        // invoice is found. The wording is checked only for Damaged.
        EXPECT_TRUE(r.error->kind == ErrorKind::Damaged || r.error->kind == ErrorKind::NotAnInvoice)
            << r.error->message;
        if (r.error->kind == ErrorKind::Damaged) {
            EXPECT_TRUE(r.error->message.starts_with("Die Datei 'kaputt.pdf' ist beschädigt: ")) << r.error->message;
        }
    }
}

TEST(EinvoicePdf, StreamInflatingPastTheBoundIsRefused)
{
    // One declares its size; the other says nothing and is stopped while it inflates.
    const std::string declared = MakePdf({{"factur-x.xml", "<a/>"}}, [](QPDF& q) {
        // The content is a mere four bytes; only the declared /Size is one byte over the bound.
        // The refusal must therefore rest on the declaration.
        QPDFObjectHandle tree = q.getRoot().getKey("/Names").getKey("/EmbeddedFiles");
        QPDFObjectHandle stream = tree.getKey("/Names").getArrayItem(1).getKey("/EF").getKey("/F");
        stream.getDict().getKey("/Params").replaceKey(
            "/Size", QPDFObjectHandle::newInteger(std::int64_t(kMaxInflatedBytes) + 1));
    });
    const std::string silent = MakePdf({{"factur-x.xml", std::string(kMaxInflatedBytes + 1, ' '), true}});
    // Guards the test itself: the blanks must really have been compressed, or the input would be
    // large from the start and would show nothing about inflating.
    ASSERT_LT(silent.size(), 1u << 20) << "a small file that inflates";
    for (const std::string& pdf : {declared, silent}) {
        const ReadResult r = ReadInvoiceBytes(pdf, "bombe.pdf");
        ASSERT_TRUE(r.error);
        // Exceeding the bound counts as Refused and not as Damaged, since the file may be intact.
        EXPECT_EQ(r.error->kind, ErrorKind::Refused);
        EXPECT_EQ(
            r.error->message,
            "Die Datei 'bombe.pdf' wird nicht gelesen: die eingebettete Rechnung ist entpackt größer als 64 MiB.");
    }
}

} // namespace
