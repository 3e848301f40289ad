// Reading a typical XRechnung (UBL, about 17 KB, 20 invoice lines) into the
// record, against the floor: the same bytes through the same parser, namespace
// processing on, no handlers. The reader should stay within 1.3× the floor.
#include <benchmark/benchmark.h>

#include <expat.h>

#include <string>

#include "einvoice/invoice.h"
#include "einvoice/xml_reader.h"

namespace
{

// Builds the whole document in memory, so no file access enters the timings. The head is fixed
// text and the invoice lines are appended by a loop.
std::string TypicalInvoice()
{
    // The adjacent literals join into one prefix, which the root element completes three times,
    // once for each namespace it declares.
    const std::string ubl = "urn:oasis:names:spe"
                            "cification:ubl:schema:xsd:";
    // Raw strings keep line breaks and indentation, so these count towards the measured bytes too.
    // The tax figures fit together: 19 % of 2180.00 is 414.20, and the sum is 2594.20. The payment
    // note holds two #SKONTO# lines, which the check in BM_ReadInvoice relies on; changing their
    // number means changing that check.
    std::string x = R"(<?xml version="1.0" encoding="UTF-8"?>
<ubl:Invoice xmlns:ubl=")" +
                    ubl + R"(Invoice-2" xmlns:cac=")" + ubl + R"(CommonAggregateComponents-2" xmlns:cbc=")" + ubl +
                    R"(CommonBasicComponents-2">
  <cbc:CustomizationID>urn:cen.eu:en16931:2017#compliant#urn:xeinkauf.de:kosit:xrechnung_3.0</cbc:CustomizationID>
  <cbc:ProfileID>urn:fdc:peppol.eu:2017:poacc:billing:01:1.0</cbc:ProfileID>
  <cbc:ID>RE-2026-0815</cbc:ID>
  <cbc:IssueDate>2026-12-01</cbc:IssueDate>
  <cbc:DueDate>2026-12-31</cbc:DueDate>
  <cbc:InvoiceTypeCode>380</cbc:InvoiceTypeCode>
  <cbc:Note>#ADU#Lieferung Dezember</cbc:Note>
  <cbc:DocumentCurrencyCode>EUR</cbc:DocumentCurrencyCode>
  <cbc:BuyerReference>04011000-12345-34</cbc:BuyerReference>
  <cac:AccountingSupplierParty><cac:Party>
    <cbc:EndpointID schemeID="EM">rechnung@lieferant.example</cbc:EndpointID>
    <cac:PartyName><cbc:Name>Müller Bürobedarf</cbc:Name></cac:PartyName>
    <cac:PostalAddress><cbc:StreetName>Hauptstraße 1</cbc:StreetName><cbc:CityName>Kassel</cbc:CityName>
      <cbc:PostalZone>34117</cbc:PostalZone><cac:Country><cbc:IdentificationCode>DE</cbc:IdentificationCode></cac:Country></cac:PostalAddress>
    <cac:PartyTaxScheme><cbc:CompanyID>DE123456789</cbc:CompanyID><cac:TaxScheme><cbc:ID>VAT</cbc:ID></cac:TaxScheme></cac:PartyTaxScheme>
    <cac:PartyLegalEntity><cbc:RegistrationName>Müller Bürobedarf GmbH</cbc:RegistrationName></cac:PartyLegalEntity>
    <cac:Contact><cbc:Name>Frau Schmidt</cbc:Name><cbc:Telephone>0561 123456</cbc:Telephone>
      <cbc:ElectronicMail>schmidt@lieferant.example</cbc:ElectronicMail></cac:Contact>
  </cac:Party></cac:AccountingSupplierParty>
  <cac:AccountingCustomerParty><cac:Party>
    <cbc:EndpointID schemeID="EM">einkauf@kunde.example</cbc:EndpointID>
    <cac:PostalAddress><cbc:StreetName>Am Markt 5</cbc:StreetName><cbc:CityName>Göttingen</cbc:CityName>
      <cbc:PostalZone>37073</cbc:PostalZone><cac:Country><cbc:IdentificationCode>DE</cbc:IdentificationCode></cac:Country></cac:PostalAddress>
    <cac:PartyLegalEntity><cbc:RegistrationName>Kunde AG</cbc:RegistrationName></cac:PartyLegalEntity>
  </cac:Party></cac:AccountingCustomerParty>
  <cac:PaymentMeans><cbc:PaymentMeansCode>58</cbc:PaymentMeansCode>
    <cac:PayeeFinancialAccount><cbc:ID>DE02120300000000202051</cbc:ID></cac:PayeeFinancialAccount></cac:PaymentMeans>
  <cac:PaymentTerms><cbc:Note>Zahlbar innerhalb von 30 Tagen ohne Abzug.
#SKONTO#TAGE=14#PROZENT=2.00#
#SKONTO#TAGE=21#PROZENT=1.00#BASISBETRAG=357.93#
</cbc:Note></cac:PaymentTerms>
  <cac:TaxTotal><cbc:TaxAmount currencyID="EUR">414.20</cbc:TaxAmount>
    <cac:TaxSubtotal><cbc:TaxableAmount currencyID="EUR">2180.00</cbc:TaxableAmount><cbc:TaxAmount currencyID="EUR">414.20</cbc:TaxAmount>
      <cac:TaxCategory><cbc:ID>S</cbc:ID><cbc:Percent>19</cbc:Percent><cac:TaxScheme><cbc:ID>VAT</cbc:ID></cac:TaxScheme></cac:TaxCategory>
    </cac:TaxSubtotal></cac:TaxTotal>
  <cac:LegalMonetaryTotal>
    <cbc:LineExtensionAmount currencyID="EUR">2180.00</cbc:LineExtensionAmount>
    <cbc:TaxExclusiveAmount currencyID="EUR">2180.00</cbc:TaxExclusiveAmount>
    <cbc:TaxInclusiveAmount currencyID="EUR">2594.20</cbc:TaxInclusiveAmount>
    <cbc:PayableAmount currencyID="EUR">2594.20</cbc:PayableAmount>
  </cac:LegalMonetaryTotal>
)";
    // The counter goes into the line's ID, quantity, description, name and article number, so pass
    // 7 gives "ART-7" and a quantity of 7. The amounts stay constant. From 10 on, each line is a
    // few bytes longer.
    for (int i = 1; i <= 20; ++i) {
        const std::string n = std::to_string(i);
        x += R"(  <cac:InvoiceLine>
    <cbc:ID>)" +
             n + R"(</cbc:ID>
    <cbc:InvoicedQuantity unitCode="H87">)" +
             n + R"(</cbc:InvoicedQuantity>
    <cbc:LineExtensionAmount currencyID="EUR">90.83</cbc:LineExtensionAmount>
    <cac:Item><cbc:Description>Artikel )" +
             n + R"(, Kopierpapier A4, 80 g/m², 500 Blatt</cbc:Description>
      <cbc:Name>Kopierpapier )" +
             n + R"(</cbc:Name>
      <cac:SellersItemIdentification><cbc:ID>ART-)" +
             n + R"(</cbc:ID></cac:SellersItemIdentification>
      <cac:ClassifiedTaxCategory><cbc:ID>S</cbc:ID><cbc:Percent>19</cbc:Percent><cac:TaxScheme><cbc:ID>VAT</cbc:ID></cac:TaxScheme></cac:ClassifiedTaxCategory>
    </cac:Item>
    <cac:Price><cbc:PriceAmount currencyID="EUR">90.83</cbc:PriceAmount></cac:Price>
  </cac:InvoiceLine>
)";
    }
    return x + "</ubl:Invoice>\n";
}

// Hands both benchmarks the same bytes, so their times and byte rates can be compared directly.
const std::string& Invoice()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid. Both callers fetch it before their timed loop, which keeps the building out of the
    // measurement.
    static const std::string bytes = TypicalInvoice();
    return bytes;
}

// Measures the floor. Creating and freeing the parser belongs to each pass, because an expat
// parser that has finished a document cannot take another without a reset.
void BM_BareParse(benchmark::State& state)
{
    const std::string& bytes = Invoice();
    for (auto _ : state) {
        // A null encoding leaves the choice to the document's own declaration, here UTF-8. The
        // separator is the character expat puts between namespace URI and local name.
        XML_Parser p = XML_ParserCreateNS(nullptr, einvoice::kNamespaceSeparator);
        // XML_TRUE marks this buffer as the last one, so expat also checks that the document is
        // complete. The length parameter is an int, which a text of this size fits easily.
        const XML_Status status = XML_Parse(p, bytes.data(), int(bytes.size()), XML_TRUE);
        benchmark::DoNotOptimize(status);
        XML_ParserFree(p);
    }
    // Total bytes over all passes, from which the library derives bytes per second. At 1.3 times
    // the floor's time, the reader would show about 77 % of the floor's rate.
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(bytes.size()));
    state.SetLabel(std::to_string(bytes.size()) + " bytes");
}

// Times the full path from bytes to record. The result is destroyed at the end of each pass, so
// releasing the record is part of the time.
void BM_ReadInvoice(benchmark::State& state)
{
    const std::string& bytes = Invoice();
    // One untimed read guards the measurement: a reader that lost a payment term would do less
    // work and look faster. After SkipWithError the loop below runs no passes and the benchmark is
    // reported as failed.
    if (einvoice::ReadInvoiceBytes(bytes, "bench.xml").invoice->terms.size() != 2)
        state.SkipWithError("the invoice did not read as expected");
    for (auto _ : state) {
        einvoice::ReadResult r = einvoice::ReadInvoiceBytes(bytes, "bench.xml");
        // Keeps the optimiser from treating the result as unused.
        benchmark::DoNotOptimize(r);
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(bytes.size()));
    state.SetLabel(std::to_string(bytes.size()) + " bytes");
}

// Registered with the floor first, so its line comes directly above the reader's in the report.
BENCHMARK(BM_BareParse);
BENCHMARK(BM_ReadInvoice);

} // namespace

BENCHMARK_MAIN();
