#include "einvoice/invoice_paths.h"

#include "einvoice/xml_reader.h"

namespace einvoice
{

namespace
{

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

const InvoicePaths& InvoicePaths::Get()
{
    static const InvoicePaths paths;
    return paths;
}

InvoicePaths::InvoicePaths()
{
    m_nodes.push_back({});
    for (const char* root : {"inv:Invoice", "cn:CreditNote"}) {
        Add({root, "cbc:ID"}, Field::Number);
        Add({root, "cbc:IssueDate"}, Field::IssueDate);
        Add({root, "cbc:DueDate"}, Field::DueDate);
        Add({root, "cbc:DocumentCurrencyCode"}, Field::Currency);
        Add({root, "cac:AccountingSupplierParty", "cac:Party", "cac:PartyLegalEntity", "cbc:RegistrationName"},
            Field::Seller);
        Add({root, "cac:AccountingSupplierParty", "cac:Party", "cac:PartyName", "cbc:Name"}, Field::TradingName);
        Add({root, "cac:PaymentMeans", "cbc:PaymentDueDate"}, Field::PaymentDueDate);
        Add({root, "cac:PaymentTerms", "cbc:Note"}, Field::TermsNote);
        Add({root, "cac:TaxTotal", "cac:TaxSubtotal", "cac:TaxCategory", "cbc:Percent"}, Field::VatRate);
        Add({root, "cac:LegalMonetaryTotal", "cbc:TaxInclusiveAmount"}, Field::Total);
        Add({root, "cac:LegalMonetaryTotal", "cbc:PayableAmount"}, Field::AmountDue);
    }
    const char* r = "rsm:CrossIndustryInvoice";
    const char* t = "rsm:SupplyChainTradeTransaction";
    const char* s = "ram:ApplicableHeaderTradeSettlement";
    const char* p = "ram:SpecifiedTradePaymentTerms";
    const char* d = "ram:ApplicableTradePaymentDiscountTerms";
    const char* m = "ram:SpecifiedTradeSettlementHeaderMonetarySummation";
    Add({r, "rsm:ExchangedDocument", "ram:ID"}, Field::Number);
    Add({r, "rsm:ExchangedDocument", "ram:IssueDateTime", "udt:DateTimeString"}, Field::CiiIssueDate);
    Add({r, t, "ram:ApplicableHeaderTradeAgreement", "ram:SellerTradeParty", "ram:Name"}, Field::Seller);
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
    Add({r, t, s, "ram:ApplicableTradeTax", "ram:RateApplicablePercent"}, Field::VatRate);
    Add({r, t, s, m, "ram:GrandTotalAmount"}, Field::Total);
    Add({r, t, s, m, "ram:DuePayableAmount"}, Field::AmountDue);
}

void InvoicePaths::Add(std::initializer_list<const char*> path, Field field)
{
    int node = 0;
    for (const char* step : path) {
        const std::string name = Expanded(step);
        int next = Child(node, name);
        if (next < 0) {
            next = int(m_nodes.size());
            m_nodes.push_back({name, Field::None, {}});
            m_nodes[std::size_t(node)].children.push_back(next);
        }
        node = next;
    }
    m_nodes[std::size_t(node)].field = field;
}

} // namespace einvoice
