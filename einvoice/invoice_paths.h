#pragma once
// The invoice elements the reader looks at, as paths of expanded names
// ("namespace-URI local-name") from the document element down: UBL Invoice
// and CreditNote, and CII. Kept as a trie, so an element is matched by one
// look among its parent's few children.

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace einvoice
{

#define ZALVIMO_UBL_NS                                                                                                 \
    "urn:oasis:names:spe"                                                                                              \
    "cification:ubl:schema:xsd:"
inline constexpr const char* kUblInvoiceNs = ZALVIMO_UBL_NS "Invoice-2";
inline constexpr const char* kUblCreditNoteNs = ZALVIMO_UBL_NS "CreditNote-2";
inline constexpr const char* kCbcNs = ZALVIMO_UBL_NS "CommonBasicComponents-2";
inline constexpr const char* kCacNs = ZALVIMO_UBL_NS "CommonAggregateComponents-2";
#undef ZALVIMO_UBL_NS
inline constexpr const char* kRsmNs = "urn:un:unece:uncefact:data:standard:CrossIndustryInvoice:100";
inline constexpr const char* kRamNs =
    "urn:un:unece:uncefact:data:standard:ReusableAggregateBusinessInformationEntity:100";
inline constexpr const char* kUdtNs = "urn:un:unece:uncefact:data:standard:UnqualifiedDataType:100";
inline constexpr const char* kZugferd1Ns = "urn:ferd:CrossIndustryDocument:invoice:1p0";

// What an element on a path holds; the blocks are events, the rest text.
enum class Field : std::uint8_t {
    None,
    Number,
    IssueDate,
    CiiIssueDate,
    DueDate,
    PaymentDueDate,
    Currency,
    Seller,
    TradingName,
    TermsNote,
    Total,
    AmountDue,
    VatRate,
    TermsBlock,
    TermsDescription,
    TermsDueDate,
    DiscountBlock,
    DiscountBasisDate,
    DiscountPeriod,
    DiscountBasisAmount,
    DiscountPercent,
    DiscountActual,
    // UBL's structured Skonto in a cac:PaymentTerms block.
    SettlementPercent,
    SettlementAmount,
    TermsAmount,
    SettlementEnd,
    SettlementDuration,
    SellerCountry,
    // The document header and kind.
    Document, // CII rsm:ExchangedDocument (block)
    TypeCode,
    InvoiceNote,
    BuyerReference,
    Prepaid,
    // Who is paid, and how.
    SellerTaxBlock, // UBL cac:PartyTaxScheme (block)
    SellerTaxId,    // UBL CompanyID, CII SpecifiedTaxRegistration/ID
    SellerTaxScheme,
    PayeeName,
    MeansBlock, // one payment-means block (block)
    MeansCode,
    Remittance,
    Iban,
    ProprietaryId, // CII: an account that need not be an IBAN
    AccountName,
    Bic,
    BankId, // UBL 2.0: the BIC one level down, FinancialInstitution/ID
    // One line of the VAT breakdown.
    VatBlock, // UBL cac:TaxSubtotal, CII ram:ApplicableTradeTax (block)
    VatTaxable,
    VatTax,
    VatCategory,
};

inline bool IsBlock(Field f)
{
    return f == Field::TermsBlock || f == Field::DiscountBlock || f == Field::Document || f == Field::SellerTaxBlock ||
           f == Field::MeansBlock || f == Field::VatBlock;
}

// The paths read, as a trie of expanded names ("URI local"); node 0 is above the root.
class InvoicePaths
{
public:
    static const InvoicePaths& Get();
    // The child of `node` with the expanded name `name`, or -1. Node 0 is above the document element.
    int Child(int node, std::string_view name) const
    {
        // The names share long namespace URIs: the length tells most apart at once.
        for (int c : m_nodes[std::size_t(node)].children) {
            const std::string& candidate = m_nodes[std::size_t(c)].name;
            if (candidate.size() == name.size() && std::memcmp(candidate.data(), name.data(), name.size()) == 0)
                return c;
        }
        return -1;
    }
    Field FieldOf(int node) const { return m_nodes[std::size_t(node)].field; }

private:
    struct Node {
        std::string name;
        Field field = Field::None;
        std::vector<int> children;
    };

    InvoicePaths();
    void Add(std::initializer_list<const char*> path, Field field);

    std::vector<Node> m_nodes;
};

} // namespace einvoice
