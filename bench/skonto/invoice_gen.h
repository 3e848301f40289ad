/*
 * Builds invoice text in memory from a number and touches neither files nor processes. MakeInvoice
 * writes the lines first, adding up their net amounts, then sets head and totals around them and
 * takes the payee account from SellerIban. The same names stand in namespace bench in
 * bench_common.h, so a source file can include only one of the two headers, and a change to the
 * generator belongs in both.
 */
#pragma once
// Generated XRechnung files of about 15 KB, each seller with its own valid
// IBAN; portable, so the Windows benches write the same files.
#include <cstdio>
#include <string>

namespace bench
{

// A German IBAN with valid check digits for seller `s`.
inline std::string SellerIban(int s)
{
    char bban[32];
    // Ten digits with leading zeros keep the length fixed; s = 1 gives 370400440532013001.
    std::snprintf(bban, sizeof bban, "37040044%010d", 532013000 + s);
    // ISO 13616: BBAN + "DE00" as digits (D = 13, E = 14), 98 − (that mod 97).
    const std::string digits = std::string(bban) + "131400";
    // Long division by 97, one digit at a time, as the 24 digits fit no built-in integer.
    int rest = 0;
    for (char c : digits)
        rest = (rest * 10 + (c - '0')) % 97;
    char iban[40];
    // For s = 1 the remainder is 36, so the check digits are 62. A value below 10 needs its
    // leading zero.
    std::snprintf(iban, sizeof iban, "DE%02d%s", 98 - rest, bban);
    return iban;
}

// Compared with the text's length in bytes; MakeInvoice subtracts the share of head and totals.
constexpr std::size_t kTargetBytes = 15 * 1024;

// One UBL invoice with enough lines to reach about 15 KB; no two alike.
inline std::string MakeInvoice(int n)
{
    const std::string ns = std::string("urn:oasis:names:spe") + "cification:ubl:schema:xsd:";
    std::string lines;
    long netCents = 0;
    // Tests the length before each line, so the number of lines follows from the text and is not
    // fixed.
    for (int i = 1; lines.size() < kTargetBytes - 2200; ++i) {
        // The remainder keeps each amount between 1000 and 90999 cents. With n = 0 the first line
        // has 1101 cents, or 11.01.
        const long cents = 1000 + (n * 37 + i * 101) % 90000;
        // Adds the same cents that the line shows, so the net total matches the sum of the lines.
        netCents += cents;
        char amount[32];
        std::snprintf(amount, sizeof amount, "%ld.%02ld", cents / 100, cents % 100);
        lines += "  <cac:InvoiceLine>\n    <cbc:ID>" + std::to_string(i) +
                 "</cbc:ID>\n    <cbc:InvoicedQuantity unitCode=\"H87\">1</cbc:InvoicedQuantity>\n"
                 "    <cbc:LineExtensionAmount currencyID=\"EUR\">" +
                 amount + "</cbc:LineExtensionAmount>\n    <cac:Item>\n      <cbc:Name>Artikel " + std::to_string(n) +
                 "-" + std::to_string(i) +
                 "</cbc:Name>\n      <cac:ClassifiedTaxCategory><cbc:ID>S</cbc:ID><cbc:Percent>19</cbc:Percent>"
                 "<cac:TaxScheme><cbc:ID>VAT</cbc:ID></cac:TaxScheme></cac:ClassifiedTaxCategory>\n    </cac:Item>\n"
                 "    <cac:Price><cbc:PriceAmount currencyID=\"EUR\">" +
                 amount + "</cbc:PriceAmount></cac:Price>\n  </cac:InvoiceLine>\n";
    }
    // Adding 50 before the division rounds to the nearest cent: 1101 net gives 20969 / 100 = 209,
    // or 2.09.
    const long taxCents = (netCents * 19 + 50) / 100;
    auto money = [](long c) {
        char b[32];
        // The remainder needs two digits, or 1105 cents would read 11.5 instead of 11.05.
        std::snprintf(b, sizeof b, "%ld.%02ld", c / 100, c % 100);
        return std::string(b);
    };
    // No day above 28, so both dates are valid for any n from 0 up; the due date is the same day
    // one month later.
    const int day = 1 + n % 28;
    char issue[16], due[16];
    std::snprintf(issue, sizeof issue, "2026-11-%02d", day);
    std::snprintf(due, sizeof due, "2026-12-%02d", day);
    // The lines come last, although their sum is needed in the totals before them; that is why
    // they are built first. The gross amount is net plus the rounded tax, and the two discount
    // terms, 3 % for 10 days and 2 % for 20, are the same in each invoice.
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ubl:Invoice xmlns:ubl=\"" + ns + "Invoice-2\" xmlns:cac=\"" +
           ns + "CommonAggregateComponents-2\" xmlns:cbc=\"" + ns + "CommonBasicComponents-2\">\n" +
           "  <cbc:CustomizationID>urn:cen.eu:en16931:2017#compliant#urn:xeinkauf.de:kosit:xrechnung_3.0"
           "</cbc:CustomizationID>\n  <cbc:ID>RE-" +
           std::to_string(100000 + n) + "</cbc:ID>\n  <cbc:IssueDate>" + issue + "</cbc:IssueDate>\n  <cbc:DueDate>" +
           due +
           "</cbc:DueDate>\n  <cbc:InvoiceTypeCode>380</cbc:InvoiceTypeCode>\n"
           "  <cbc:DocumentCurrencyCode>EUR</cbc:DocumentCurrencyCode>\n  <cbc:BuyerReference>04011000-12345-03"
           "</cbc:BuyerReference>\n  <cac:AccountingSupplierParty><cac:Party><cac:PartyLegalEntity>"
           "<cbc:RegistrationName>Lieferant " +
           std::to_string(n % 97) +
           " GmbH</cbc:RegistrationName></cac:PartyLegalEntity></cac:Party></cac:AccountingSupplierParty>\n"
           "  <cac:PaymentMeans><cbc:PaymentMeansCode>58</cbc:PaymentMeansCode><cac:PayeeFinancialAccount><cbc:ID>" +
           SellerIban(n % 97) +
           "</cbc:ID></cac:PayeeFinancialAccount></cac:PaymentMeans>\n"
           "  <cac:PaymentTerms><cbc:Note>#SKONTO#TAGE=10#PROZENT=3.00#\n#SKONTO#TAGE=20#PROZENT=2.00#\n"
           "</cbc:Note></cac:PaymentTerms>\n  <cac:TaxTotal><cbc:TaxAmount currencyID=\"EUR\">" +
           money(taxCents) + "</cbc:TaxAmount><cac:TaxSubtotal><cbc:TaxableAmount currencyID=\"EUR\">" +
           money(netCents) + "</cbc:TaxableAmount><cbc:TaxAmount currencyID=\"EUR\">" + money(taxCents) +
           "</cbc:TaxAmount><cac:TaxCategory><cbc:ID>S</cbc:ID><cbc:Percent>19</cbc:Percent><cac:TaxScheme>"
           "<cbc:ID>VAT</cbc:ID></cac:TaxScheme></cac:TaxCategory></cac:TaxSubtotal></cac:TaxTotal>\n"
           "  <cac:LegalMonetaryTotal><cbc:LineExtensionAmount currencyID=\"EUR\">" +
           money(netCents) + "</cbc:LineExtensionAmount><cbc:TaxExclusiveAmount currencyID=\"EUR\">" + money(netCents) +
           "</cbc:TaxExclusiveAmount><cbc:TaxInclusiveAmount currencyID=\"EUR\">" + money(netCents + taxCents) +
           "</cbc:TaxInclusiveAmount><cbc:PayableAmount currencyID=\"EUR\">" + money(netCents + taxCents) +
           "</cbc:PayableAmount></cac:LegalMonetaryTotal>\n" + lines + "</ubl:Invoice>\n";
}

} // namespace bench
