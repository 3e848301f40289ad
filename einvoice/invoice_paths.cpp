/*
 * Builds a tree of the XML element paths that matter in an invoice, with a field attached to the
 * node where each path ends. UBL invoices, UBL credit notes and CII each have their own root
 * element below node 0, yet largely share the same fields, so one set of fields serves the
 * different syntaxes. Paths are written with short prefixes, which are expanded to full namespace
 * names before they enter the tree. The constructor fills the tree through `Add`, and `Get` hands
 * out a single read-only instance.
 */
#include "einvoice/invoice_paths.h"

#include "einvoice/xml_reader.h"

namespace einvoice
{

namespace
{

// Turns "cbc:ID" into the namespace of `cbc`, the separator and "ID". The prefixes are this
// table's own shorthand, independent of those a file declares. A prefix not listed falls through
// to `kUdtNs`, so a new namespace needs its own branch here.
std::string Expanded(std::string_view qname)
{
    const std::size_t colon = qname.find(':');
    const std::string_view prefix = qname.substr(0, colon);
    const char* uri = prefix == "inv"   ? kUblInvoiceNs
                      : prefix == "cn"  ? kUblCreditNoteNs
                      : prefix == "cbc" ? kCbcNs
                      : prefix == "cac" ? kCacNs
                      : prefix == "rsm" ? kRsmNs
                      : prefix == "ram" ? kRamNs
                                        : kUdtNs;
    return std::string(uri) + kNamespaceSeparator + std::string(qname.substr(colon + 1));
}

} // namespace

// The tree is built on the first call and lives until the program ends; the language makes that
// initialization happen once even with several threads.
const InvoicePaths& InvoicePaths::Get()
{
    static const InvoicePaths paths;
    return paths;
}

InvoicePaths::InvoicePaths()
{
    // Node 0 stands above the root elements. It must exist before the first `Add`, which starts
    // its walk there.
    m_nodes.push_back({});
    // The two UBL document types differ in the root element and the name of the type code; the
    // other paths are the same, so each root gets its own copy of the subtree.
    for (const char* root : {"inv:Invoice", "cn:CreditNote"}) {
        Add({root, "cbc:ID"}, Field::Number);
        Add({root, "cbc:IssueDate"}, Field::IssueDate);
        Add({root, "cbc:DueDate"}, Field::DueDate);
        Add({root, "cbc:DocumentCurrencyCode"}, Field::Currency);
        Add({root, "cac:AccountingSupplierParty", "cac:Party", "cac:PartyLegalEntity", "cbc:RegistrationName"},
            Field::Seller);
        Add({root, "cac:AccountingSupplierParty", "cac:Party", "cac:PartyName", "cbc:Name"}, Field::TradingName);
        Add({root, "cac:PaymentMeans", "cbc:PaymentDueDate"}, Field::PaymentDueDate);
        // A block element can carry a field of its own and still have children with theirs: longer
        // paths pass through this node without changing its field.
        Add({root, "cac:PaymentTerms"}, Field::TermsBlock);
        Add({root, "cac:PaymentTerms", "cbc:Note"}, Field::TermsNote);
        Add({root, "cac:PaymentTerms", "cbc:PaymentDueDate"}, Field::TermsDueDate);
        Add({root, "cac:PaymentTerms", "cbc:SettlementDiscountPercent"}, Field::SettlementPercent);
        Add({root, "cac:PaymentTerms", "cbc:SettlementDiscountAmount"}, Field::SettlementAmount);
        Add({root, "cac:PaymentTerms", "cbc:Amount"}, Field::TermsAmount);
        Add({root, "cac:PaymentTerms", "cac:SettlementPeriod", "cbc:EndDate"}, Field::SettlementEnd);
        Add({root, "cac:PaymentTerms", "cac:SettlementPeriod", "cbc:DurationMeasure"}, Field::SettlementDuration);
        Add({root, "cac:AccountingSupplierParty", "cac:Party", "cac:PostalAddress", "cac:Country",
             "cbc:IdentificationCode"},
            Field::SellerCountry);
        Add({root, "cac:LegalMonetaryTotal", "cbc:TaxInclusiveAmount"}, Field::Total);
        Add({root, "cac:LegalMonetaryTotal", "cbc:PayableAmount"}, Field::AmountDue);
        Add({root, "cac:LegalMonetaryTotal", "cbc:PrepaidAmount"}, Field::Prepaid);
        // The first letter tells the roots apart: "inv:Invoice" starts with 'i', "cn:CreditNote"
        // with 'c'.
        Add({root, root[0] == 'i' ? "cbc:InvoiceTypeCode" : "cbc:CreditNoteTypeCode"}, Field::TypeCode);
        Add({root, "cbc:Note"}, Field::InvoiceNote);
        Add({root, "cbc:BuyerReference"}, Field::BuyerReference);
        const char* party[] = {root, "cac:AccountingSupplierParty", "cac:Party", "cac:PartyTaxScheme"};
        Add({party[0], party[1], party[2], party[3]}, Field::SellerTaxBlock);
        Add({party[0], party[1], party[2], party[3], "cbc:CompanyID"}, Field::SellerTaxId);
        Add({party[0], party[1], party[2], party[3], "cac:TaxScheme", "cbc:ID"}, Field::SellerTaxScheme);
        Add({root, "cac:PayeeParty", "cac:PartyName", "cbc:Name"}, Field::PayeeName);
        const char* means = "cac:PaymentMeans";
        const char* account = "cac:PayeeFinancialAccount";
        Add({root, means}, Field::MeansBlock);
        Add({root, means, "cbc:PaymentMeansCode"}, Field::MeansCode);
        Add({root, means, "cbc:PaymentID"}, Field::Remittance);
        // The same element name means different things by position: `cbc:ID` is the account here,
        // the BIC under the branch, and the bank id one level deeper. That is why whole paths are
        // matched, not names.
        Add({root, means, account, "cbc:ID"}, Field::Iban);
        Add({root, means, account, "cbc:Name"}, Field::AccountName);
        Add({root, means, account, "cac:FinancialInstitutionBranch", "cbc:ID"}, Field::Bic);
        Add({root, means, account, "cac:FinancialInstitutionBranch", "cac:FinancialInstitution", "cbc:ID"},
            Field::BankId);
        const char* sub = "cac:TaxSubtotal";
        // Only the subtotals are listed. The `cbc:TaxAmount` directly under `cac:TaxTotal` has no
        // path, so the document's tax total is not taken for one rate's tax.
        Add({root, "cac:TaxTotal", sub}, Field::VatBlock);
        Add({root, "cac:TaxTotal", sub, "cbc:TaxableAmount"}, Field::VatTaxable);
        Add({root, "cac:TaxTotal", sub, "cbc:TaxAmount"}, Field::VatTax);
        Add({root, "cac:TaxTotal", sub, "cac:TaxCategory", "cbc:ID"}, Field::VatCategory);
        Add({root, "cac:TaxTotal", sub, "cac:TaxCategory", "cbc:Percent"}, Field::VatRate);
    }
    // Steps shared by many CII paths, named once so that each path fits on a line.
    const char* r = "rsm:CrossIndustryInvoice";
    const char* t = "rsm:SupplyChainTradeTransaction";
    const char* s = "ram:ApplicableHeaderTradeSettlement";
    const char* p = "ram:SpecifiedTradePaymentTerms";
    const char* d = "ram:ApplicableTradePaymentDiscountTerms";
    const char* m = "ram:SpecifiedTradeSettlementHeaderMonetarySummation";
    const char* a = "ram:ApplicableHeaderTradeAgreement";
    const char* means = "ram:SpecifiedTradeSettlementPaymentMeans";
    const char* tax = "ram:ApplicableTradeTax";
    Add({r, "rsm:ExchangedDocument"}, Field::Document);
    Add({r, "rsm:ExchangedDocument", "ram:ID"}, Field::Number);
    Add({r, "rsm:ExchangedDocument", "ram:TypeCode"}, Field::TypeCode);
    Add({r, "rsm:ExchangedDocument", "ram:IncludedNote", "ram:Content"}, Field::InvoiceNote);
    Add({r, t, a, "ram:BuyerReference"}, Field::BuyerReference);
    // CII states the kind of tax number in an attribute of this ID, so there is no path for a
    // scheme element as in UBL.
    Add({r, t, a, "ram:SellerTradeParty", "ram:SpecifiedTaxRegistration", "ram:ID"}, Field::SellerTaxId);
    Add({r, t, s, "ram:PayeeTradeParty", "ram:Name"}, Field::PayeeName);
    Add({r, t, s, "ram:PaymentReference"}, Field::Remittance);
    Add({r, t, s, means}, Field::MeansBlock);
    Add({r, t, s, means, "ram:TypeCode"}, Field::MeansCode);
    Add({r, t, s, means, "ram:PayeePartyCreditorFinancialAccount", "ram:IBANID"}, Field::Iban);
    // CII has separate elements for an IBAN and a bank's own account id; UBL puts both in one
    // `cbc:ID`, filed above as `Iban`.
    Add({r, t, s, means, "ram:PayeePartyCreditorFinancialAccount", "ram:ProprietaryID"}, Field::ProprietaryId);
    Add({r, t, s, means, "ram:PayeePartyCreditorFinancialAccount", "ram:AccountName"}, Field::AccountName);
    Add({r, t, s, means, "ram:PayeeSpecifiedCreditorFinancialInstitution", "ram:BICID"}, Field::Bic);
    Add({r, t, s, tax}, Field::VatBlock);
    Add({r, t, s, tax, "ram:BasisAmount"}, Field::VatTaxable);
    Add({r, t, s, tax, "ram:CalculatedAmount"}, Field::VatTax);
    Add({r, t, s, tax, "ram:CategoryCode"}, Field::VatCategory);
    Add({r, t, s, m, "ram:TotalPrepaidAmount"}, Field::Prepaid);
    // The date text sits in a child element from the `udt` namespace. It has a field apart from
    // UBL's issue date, whereas the due date of the payment terms shares `TermsDueDate` in both
    // syntaxes.
    Add({r, "rsm:ExchangedDocument", "ram:IssueDateTime", "udt:DateTimeString"}, Field::CiiIssueDate);
    Add({r, t, a, "ram:SellerTradeParty", "ram:Name"}, Field::Seller);
    Add({r, t, a, "ram:SellerTradeParty", "ram:PostalTradeAddress", "ram:CountryID"}, Field::SellerCountry);
    Add({r, t, a, "ram:SellerTradeParty", "ram:SpecifiedLegalOrganization", "ram:TradingBusinessName"},
        Field::TradingName);
    Add({r, t, s, "ram:InvoiceCurrencyCode"}, Field::Currency);
    Add({r, t, s, p}, Field::TermsBlock);
    Add({r, t, s, p, "ram:Description"}, Field::TermsDescription);
    Add({r, t, s, p, "ram:DueDateDateTime", "udt:DateTimeString"}, Field::TermsDueDate);
    Add({r, t, s, p, d}, Field::DiscountBlock);
    Add({r, t, s, p, d, "ram:BasisDateTime", "udt:DateTimeString"}, Field::DiscountBasisDate);
    Add({r, t, s, p, d, "ram:BasisPeriodMeasure"}, Field::DiscountPeriod);
    Add({r, t, s, p, d, "ram:BasisAmount"}, Field::DiscountBasisAmount);
    Add({r, t, s, p, d, "ram:CalculationPercent"}, Field::DiscountPercent);
    Add({r, t, s, p, d, "ram:ActualDiscountAmount"}, Field::DiscountActual);
    // Spells out the name held in `tax`, so it ends below the same `VatBlock` node as the paths
    // above.
    Add({r, t, s, "ram:ApplicableTradeTax", "ram:RateApplicablePercent"}, Field::VatRate);
    Add({r, t, s, m, "ram:GrandTotalAmount"}, Field::Total);
    Add({r, t, s, m, "ram:DuePayableAmount"}, Field::AmountDue);
}

// Walks down from node 0, reusing nodes that exist and creating the others. The first path makes
// "inv:Invoice" node 1 and its "cbc:ID" node 2; the second finds node 1 again and adds
// "cbc:IssueDate" as node 3.
void InvoicePaths::Add(std::initializer_list<const char*> path, Field field)
{
    int node = 0;
    for (const char* step : path) {
        const std::string name = Expanded(step);
        int next = Child(node, name);
        if (next < 0) {
            // The size before the push is the new node's index. Nodes refer to each other by index
            // because growing the vector can move them, which would leave references or pointers
            // dangling.
            next = int(m_nodes.size());
            m_nodes.push_back({name, Field::None, {}});
            m_nodes[std::size_t(node)].children.push_back(next);
        }
        node = next;
    }
    // Only the last step gets the field; nodes created on the way stay `None` until a path ends
    // there, so blocks and their children can be added in either order. Adding the same path twice
    // keeps the later field.
    m_nodes[std::size_t(node)].field = field;
}

} // namespace einvoice
