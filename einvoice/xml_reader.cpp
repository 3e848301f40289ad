// Elements are matched by namespace URI and local name along the paths of
// invoice_paths.h; text is collected only inside the elements those paths end
// in, so the parse does little beyond what the parser itself does.
#include "einvoice/xml_reader.h"

#include <algorithm>
#include <cstring>
#include <expat.h>
#include <memory>
#include <stdexcept>

#include "einvoice/collected.h"
#include "einvoice/invoice_paths.h"
#include "einvoice/limits.h"
#include "einvoice/messages.h"
#include "einvoice/skonto_text.h"

namespace einvoice
{

namespace
{

std::string_view Trimmed(std::string_view s)
{
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    while (!s.empty() && blank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && blank(s.back()))
        s.remove_suffix(1);
    return s;
}

// The parser's complaint in the reader's words.
const char* Problem(XML_Error code)
{
    switch (code) {
    case XML_ERROR_NO_MEMORY:
        return "nicht genug Speicher";
    case XML_ERROR_SYNTAX:
    case XML_ERROR_INVALID_TOKEN:
        return "unerwartetes Zeichen";
    case XML_ERROR_UNCLOSED_TOKEN:
    case XML_ERROR_PARTIAL_CHAR:
    case XML_ERROR_NO_ELEMENTS:
        return "die Datei endet mitten im Text";
    case XML_ERROR_TAG_MISMATCH:
        return "ein Element wird mit falschem Namen geschlossen";
    case XML_ERROR_DUPLICATE_ATTRIBUTE:
        return "ein Attribut steht doppelt";
    case XML_ERROR_JUNK_AFTER_DOC_ELEMENT:
        return "Inhalt nach dem Ende des Dokuments";
    case XML_ERROR_UNDEFINED_ENTITY:
        return "ein unbekannter Entity-Verweis";
    case XML_ERROR_UNBOUND_PREFIX:
        return "ein Namensraum-Präfix ohne Deklaration";
    case XML_ERROR_UNKNOWN_ENCODING:
    case XML_ERROR_INCORRECT_ENCODING:
        return "eine unbekannte oder falsch angegebene Zeichenkodierung";
    case XML_ERROR_BAD_CHAR_REF:
        return "ein Zeichenverweis auf ein unzulässiges Zeichen";
    case XML_ERROR_MISPLACED_XML_PI:
        return "die XML-Deklaration steht nicht am Anfang";
    default:
        return "kein wohlgeformtes XML";
    }
}

struct ParserDeleter {
    void operator()(XML_Parser p) const { XML_ParserFree(p); }
};

// One parse. The handlers fill `m_collected`; a reason to stop ends the parse at once.
class InvoiceParser
{
public:
    explicit InvoiceParser(const std::string& name) : m_name(name), m_paths(InvoicePaths::Get())
    {
        m_parser.reset(XML_ParserCreateNS(nullptr, kNamespaceSeparator));
        if (!m_parser)
            throw std::bad_alloc();
        XML_Parser p = m_parser.get();
        XML_SetUserData(p, this);
        XML_SetElementHandler(p, OnStart, OnEnd);
        XML_SetStartDoctypeDeclHandler(p, OnDoctype);
        XML_SetEntityDeclHandler(p, OnEntity);
        XML_SetParamEntityParsing(p, XML_PARAM_ENTITY_PARSING_NEVER);
        m_stack.reserve(kMaxXmlDepth + 1);
    }

    ReadResult Run(std::string_view xml)
    {
        const XML_Status status = XML_Parse(m_parser.get(), xml.data(), int(xml.size()), XML_TRUE);
        if (m_stop)
            return {std::nullopt, m_stop};
        if (status != XML_STATUS_OK || !m_rootSeen) {
            if (!m_rootSeen)
                return {std::nullopt, NotAnInvoiceError(m_name)};
            XML_Parser p = m_parser.get();
            return {std::nullopt,
                    DamagedError(m_name, "Fehler im XML in Zeile " + std::to_string(XML_GetCurrentLineNumber(p)) +
                                             ", Spalte " + std::to_string(XML_GetCurrentColumnNumber(p) + 1) + ": " +
                                             Problem(XML_GetErrorCode(p)))};
        }
        if (m_collected.invoice.seller.empty())
            m_collected.invoice.seller = m_tradingName;
        try {
            return {Assemble(std::move(m_collected)), std::nullopt};
        } catch (const std::overflow_error&) {
            return {std::nullopt, DamagedError(m_name, "ein Betrag liegt außerhalb des lesbaren Bereichs")};
        }
    }

private:
    void Stop(ReadError error)
    {
        if (!m_stop)
            m_stop = std::move(error);
        XML_StopParser(m_parser.get(), XML_FALSE);
    }

    static void OnDoctype(void* self, const XML_Char*, const XML_Char*, const XML_Char*, int)
    {
        auto* me = static_cast<InvoiceParser*>(self);
        me->Stop(RefusedError(me->m_name, "sie enthält eine Dokumenttyp-Deklaration (DTD), die in einer E-Rechnung "
                                          "nichts zu suchen hat"));
    }

    static void OnEntity(void* self, const XML_Char*, int, const XML_Char*, int, const XML_Char*, const XML_Char*,
                         const XML_Char*, const XML_Char*)
    {
        auto* me = static_cast<InvoiceParser*>(self);
        me->Stop(RefusedError(me->m_name, "sie deklariert eine Entity"));
    }

    static void OnText(void* self, const XML_Char* s, int len)
    {
        static_cast<InvoiceParser*>(self)->m_text.append(s, std::size_t(len));
    }

    static void OnStart(void* self, const XML_Char* name, const XML_Char** attributes)
    {
        static_cast<InvoiceParser*>(self)->Start(name, attributes);
    }

    static void OnEnd(void* self, const XML_Char*) { static_cast<InvoiceParser*>(self)->End(); }

    void Start(const char* name, const char** attributes)
    {
        if (m_stack.size() >= std::size_t(kMaxXmlDepth)) {
            m_stack.push_back(-1);
            Stop(RefusedError(m_name, "ihre Elemente sind tiefer als " + std::to_string(kMaxXmlDepth) +
                                          " Ebenen verschachtelt"));
            return;
        }
        const int parent = m_stack.empty() ? 0 : m_stack.back();
        if (parent < 0) {
            m_stack.push_back(-1);
            return;
        }
        const int node = m_paths.Child(parent, name);
        m_stack.push_back(node);
        if (m_stack.size() == 1) {
            m_rootSeen = true;
            if (node < 0) {
                const std::string_view n(name);
                if (n.starts_with(kZugferd1Ns) &&
                    n.ends_with(std::string(1, kNamespaceSeparator) + "CrossIndustryDocument"))
                    Stop({ErrorKind::NotAnInvoice, "Die Datei '" + m_name +
                                                       "' enthält eine Rechnung im älteren Format ZUGFeRD 1.0, "
                                                       "das nicht gelesen wird."});
                else
                    Stop(NotAnInvoiceError(m_name));
                return;
            }
            const std::string_view n(name);
            m_collected.invoice.syntax = n.starts_with(kUblInvoiceNs)      ? Syntax::UblInvoice
                                         : n.starts_with(kUblCreditNoteNs) ? Syntax::UblCreditNote
                                                                           : Syntax::Cii;
            return;
        }
        if (node < 0)
            return;
        const Field field = m_paths.FieldOf(node);
        if (field == Field::None)
            return;
        if (field == Field::TermsBlock) {
            m_block = {};
            m_blockFirstTerm = m_collected.terms.size();
            return;
        }
        if (field == Field::DiscountBlock) {
            m_discount = RawTerm{};
            m_discount.structured = true;
            return;
        }
        if (field == Field::DiscountPeriod) {
            m_unit.clear();
            for (const char** a = attributes; a[0]; a += 2)
                if (std::strcmp(a[0], "unitCode") == 0)
                    m_unit = a[1];
        }
        m_text.clear();
        XML_SetCharacterDataHandler(m_parser.get(), OnText);
    }

    void End()
    {
        if (m_stack.empty())
            return;
        const int node = m_stack.back();
        m_stack.pop_back();
        if (node <= 0 || m_stack.empty())
            return;
        const Field field = m_paths.FieldOf(node);
        if (field == Field::None)
            return;
        if (!IsBlock(field))
            XML_SetCharacterDataHandler(m_parser.get(), nullptr);
        Value(field, Trimmed(m_text));
    }

    void Warn(std::string text) { AddWarning(m_collected.invoice.warnings, std::move(text)); }

    std::optional<Decimal> Number(std::string_view text, const char* what)
    {
        if (auto d = Decimal::Parse(text))
            return d;
        if (auto d = Decimal::Parse(text, true)) {
            Warn(std::string(what) + " '" + Excerpt(text) + "' steht mit Komma; so gelesen.");
            return d;
        }
        Warn(std::string(what) + " '" + Excerpt(text) + "' ist keine Zahl; nicht gelesen.");
        return std::nullopt;
    }

    std::optional<Date> DateValue(std::string_view text, bool compact, const char* what)
    {
        if (auto d = compact ? Date::ParseCompact(text) : Date::ParseIso(text))
            return d;
        if (auto d = compact ? Date::ParseIso(text) : Date::ParseCompact(text))
            return d;
        Warn(std::string(what) + " '" + Excerpt(text) + "' ist kein Datum; nicht gelesen.");
        return std::nullopt;
    }

    void AddTerm(RawTerm term)
    {
        if (m_collected.terms.size() < kMaxTerms)
            m_collected.terms.push_back(std::move(term));
        else if (m_collected.terms.size() == kMaxTerms && !m_termsCut) {
            m_termsCut = true;
            Warn("Weitere Skonto-Angaben wurden ausgelassen.");
        }
    }

    void AddTextTerms(std::string_view text)
    {
        for (const SkontoLine& line : ParseSkontoText(text, m_collected.invoice.warnings)) {
            RawTerm t;
            t.days = line.days;
            t.percent = line.percent;
            t.base = line.base;
            AddTerm(std::move(t));
        }
    }

    template <class T> static void SetOnce(std::optional<T>& slot, std::optional<T> value)
    {
        if (!slot)
            slot = std::move(value);
    }

    void Value(Field field, std::string_view text)
    {
        Invoice& inv = m_collected.invoice;
        switch (field) {
        case Field::Number:
            if (inv.number.empty())
                inv.number = text;
            break;
        case Field::Seller:
            if (inv.seller.empty())
                inv.seller = text;
            break;
        case Field::TradingName:
            if (m_tradingName.empty())
                m_tradingName = text;
            break;
        case Field::Currency:
            if (inv.currency.empty())
                inv.currency = text;
            break;
        case Field::IssueDate:
        case Field::CiiIssueDate:
            if (!inv.issueDate)
                inv.issueDate = DateValue(text, field == Field::CiiIssueDate, "Das Rechnungsdatum");
            break;
        case Field::DueDate:
            if (!inv.dueDate)
                inv.dueDate = DateValue(text, false, "Das Fälligkeitsdatum");
            break;
        case Field::PaymentDueDate:
            SetOnce(m_collected.paymentDueDate, DateValue(text, false, "Das Fälligkeitsdatum"));
            break;
        case Field::Total:
            if (!inv.totalWithVat)
                inv.totalWithVat = Number(text, "Der Bruttobetrag");
            break;
        case Field::AmountDue:
            if (!inv.amountDue)
                inv.amountDue = Number(text, "Der Zahlbetrag");
            break;
        case Field::VatRate:
            if (auto rate = Number(text, "Der Steuersatz"))
                if (std::find(inv.vatRates.begin(), inv.vatRates.end(), *rate) == inv.vatRates.end())
                    inv.vatRates.push_back(*rate);
            break;
        case Field::TermsNote:
        case Field::TermsDescription:
            AddTextTerms(m_text); // untrimmed: the final line feed counts
            break;
        case Field::TermsDueDate:
            SetOnce(m_block.due, DateValue(text, true, "Das Fälligkeitsdatum"));
            break;
        case Field::DiscountBasisDate:
            SetOnce(m_discount.basisDate, DateValue(text, true, "Das Basisdatum des Skontos"));
            break;
        case Field::DiscountPeriod:
            if (auto n = Number(text, "Die Skontofrist")) {
                const Decimal days = n->Rounded(0);
                if (days != *n || days.units < 0 || days.units > kMaxSkontoDays)
                    Warn("Die Skontofrist '" + Excerpt(text) + "' ist keine Zahl von Tagen; nicht gelesen.");
                else if (!m_unit.empty() && m_unit != "DAY")
                    m_discount.periodIgnored = true;
                else
                    m_discount.days = int(days.units);
            }
            break;
        case Field::DiscountBasisAmount:
            SetOnce(m_discount.base, Number(text, "Der Basisbetrag des Skontos"));
            break;
        case Field::DiscountPercent:
            SetOnce(m_discount.percent, Number(text, "Der Skontosatz"));
            break;
        case Field::DiscountActual:
            SetOnce(m_discount.actual, Number(text, "Der Skontobetrag"));
            break;
        case Field::DiscountBlock:
            AddTerm(m_discount);
            break;
        case Field::TermsBlock: {
            // A discount without a period runs until the block's due date, which
            // then is no due date of the invoice.
            bool dueIsDeadline = false;
            for (std::size_t i = m_blockFirstTerm; i < m_collected.terms.size(); ++i) {
                RawTerm& t = m_collected.terms[i];
                if (t.structured && !t.days) {
                    t.deadline = m_block.due;
                    dueIsDeadline = true;
                }
            }
            if (m_block.due && !dueIsDeadline)
                m_collected.dueDateCandidates.push_back(*m_block.due);
            break;
        }
        case Field::None:
            break;
        }
    }

    struct Block {
        std::optional<Date> due;
    };

    std::string m_name;
    const InvoicePaths& m_paths;
    std::unique_ptr<XML_ParserStruct, ParserDeleter> m_parser;
    std::vector<int> m_stack; // the trie node of each open element, -1 off the paths
    std::string m_text;
    std::string m_unit;
    std::string m_tradingName;
    Collected m_collected;
    Block m_block;
    std::size_t m_blockFirstTerm = 0;
    RawTerm m_discount;
    bool m_rootSeen = false;
    bool m_termsCut = false;
    std::optional<ReadError> m_stop;
};

} // namespace

ReadResult ReadInvoiceXml(std::string_view xml, const std::string& name)
{
    if (xml.size() > kMaxFileBytes)
        return {std::nullopt,
                RefusedError(name, "die Rechnung ist größer als " + std::to_string(kMaxFileBytes >> 20) + " MiB")};
    InvoiceParser parser(name);
    return parser.Run(xml);
}

} // namespace einvoice
