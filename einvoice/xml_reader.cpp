// Elements are matched by namespace URI and local name along the paths of
// invoice_paths.h; text is collected only inside the elements those paths end
// in, so the parse does little beyond what the parser itself does.
#include "einvoice/xml_reader.h"

#include <algorithm>
#include <cstring>
#include <expat.h>
#include <memory>

#include "einvoice/codes.h"
#include "einvoice/collected.h"
#include "einvoice/iban.h"
#include "einvoice/invoice_paths.h"
#include "einvoice/limits.h"
#include "einvoice/messages.h"
#include "einvoice/skonto_text.h"
#include "einvoice/skonto_words.h"
#include "einvoice/xml_parser.h"

namespace einvoice
{

// Strips the four characters XML counts as white space, and no others. The result is a view into
// `s`, so the text behind it must outlive it.
std::string_view TrimXmlSpace(std::string_view s)
{
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    while (!s.empty() && blank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && blank(s.back()))
        s.remove_suffix(1);
    return s;
}

namespace
{

// The parser's complaint in the reader's words.
const char* Problem(XML_Error code)
{
    // Codes share a text where the user sees the same thing: a file that ends before its first
    // element is reported like one cut off inside a token.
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

// Compares without regard to ASCII case by setting bit 0x20 on both sides: 'U' (0x55) and 'u'
// (0x75) become equal, while digits and '-' already have the bit and stay as they are.
bool SameLetters(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if ((a[i] | 0x20) != (b[i] | 0x20))
            return false;
    return true;
}

// The encoding an XML declaration names when the parser knows none by that
// name ("UTF-8-W/O-BOM"); empty otherwise. The parser refuses some such
// names as a malformed declaration before it asks for the encoding.
std::string UnknownDeclaredEncoding(std::string_view xml)
{
    // A UTF-8 byte order mark would otherwise hide the "<?xml" the next test looks for.
    if (xml.starts_with("\xEF\xBB\xBF"))
        xml.remove_prefix(3);
    if (!xml.starts_with("<?xml"))
        return {};
    // Cut to the declaration, so that the word "encoding" later in the document is not taken for
    // the attribute. Without "?>" the whole text remains.
    xml = xml.substr(0, xml.find("?>"));
    const std::size_t key = xml.find("encoding");
    if (key == xml.npos)
        return {};
    std::size_t i = xml.find_first_not_of(" \t\r\n", key + 8);
    if (i == xml.npos || xml[i] != '=')
        return {};
    i = xml.find_first_not_of(" \t\r\n", i + 1);
    if (i == xml.npos || (xml[i] != '"' && xml[i] != '\''))
        return {};
    // The value ends at the same kind of quote that opened it.
    const std::size_t end = xml.find(xml[i], i + 1);
    if (end == xml.npos)
        return {};
    const std::string_view name = xml.substr(i + 1, end - i - 1);
    // A name from this list means the parse failed for another reason, so the empty result leaves
    // the error to the general message in Run.
    for (std::string_view known : {"UTF-8", "UTF8", "UTF-16", "UTF-16LE", "UTF-16BE", "ISO-8859-1", "US-ASCII"})
        if (SameLetters(name, known))
            return {};
    return std::string(name);
}

// One parse. The handlers fill `m_collected`; a reason to stop ends the parse at once.
class InvoiceParser
{
public:
    // The parser keeps `this` as its user data, so the object must stay at its address as long as
    // it parses.
    explicit InvoiceParser(const std::string& name) : m_name(name), m_paths(InvoicePaths::Get())
    {
        m_parser = NewXmlParser(this, OnStart, OnEnd, OnDoctype, OnEntity);
        XML_SetUnknownEncodingHandler(m_parser.get(), OnUnknownEncoding, this);
        // One more than the limit, because Start still pushes the element that goes too deep
        // before it stops the parse.
        m_stack.reserve(kMaxXmlDepth + 1);
    }

    // Parses the document and turns the outcome into an invoice or one error. The order of the
    // checks matters: a reason set by a handler also makes XML_Parse fail, so `m_stop` is asked
    // first; then come the encoding, the root element, the syntax and last the content.
    ReadResult Run(std::string_view xml)
    {
        // The whole text goes in as one final chunk. Expat takes the length as an int;
        // ReadInvoiceXml has compared it with kMaxFileBytes before.
        const XML_Status status = XML_Parse(m_parser.get(), xml.data(), int(xml.size()), XML_TRUE);
        if (m_stop)
            return {std::nullopt, m_stop};
        XML_Parser p = m_parser.get();
        // Only a failure before the first element can come from the declaration. A later error
        // keeps its line and column.
        if (status != XML_STATUS_OK && !m_rootSeen && m_unknownEncoding.empty())
            m_unknownEncoding = UnknownDeclaredEncoding(xml);
        if (status != XML_STATUS_OK && !m_unknownEncoding.empty())
            return {std::nullopt,
                    RefusedError(m_name, "unbekannte Zeichenkodierung '" + Excerpt(m_unknownEncoding) + "'")};
        // Asked before the syntax error, so a file that breaks off before any element is called no
        // invoice and not a damaged one.
        if (!m_rootSeen)
            return {std::nullopt, NotAnInvoiceError(m_name)};
        // Expat counts lines from 1 but columns from 0, hence the + 1.
        if (status != XML_STATUS_OK)
            return {std::nullopt,
                    DamagedError(m_name, "Fehler im XML in Zeile " + std::to_string(XML_GetCurrentLineNumber(p)) +
                                             ", Spalte " + std::to_string(XML_GetCurrentColumnNumber(p) + 1) + ": " +
                                             Problem(XML_GetErrorCode(p)))};
        if (!NoteMissing())
            return {std::nullopt, NotAnInvoiceError(m_name)};
        // Notes are searched only when the payment terms gave no term at all. No terms block is
        // open any more, so rates without days or date in a note are dropped by AddWordTerms.
        if (m_collected.terms.empty())
            for (const std::string& note : m_collected.notes)
                AddWordTerms(note);
        // Hands over everything collected; `m_collected` must not be used after this line.
        std::optional<Invoice> invoice = Assemble(std::move(m_collected));
        if (!invoice)
            return {std::nullopt, DamagedError(m_name, "ein Betrag liegt außerhalb des lesbaren Bereichs")};
        return {std::move(invoice), std::nullopt};
    }

private:
    // Records which of the mandatory fields are missing, each with a warning.
    // False when the file is no invoice at all: a CII document without its
    // header, or a document with none of the four.
    bool NoteMissing()
    {
        Invoice& inv = m_collected.invoice;
        if (inv.syntax == Syntax::Cii && !m_collected.documentHeader)
            return false;
        // Exactly the four fields whose joint absence means "no invoice". The seller and an
        // invalid currency are recorded further down, so that the count compared below covers
        // these four alone.
        const std::pair<MissingField, bool> fields[] = {{MissingField::Number, inv.number.empty()},
                                                        {MissingField::IssueDate, !inv.issueDate},
                                                        {MissingField::Currency, inv.currency.empty()},
                                                        {MissingField::AmountDue, !inv.amountDue}};
        for (const auto& [field, missing] : fields)
            if (missing)
                inv.missing.push_back(field);
        if (inv.missing.size() == std::size(fields))
            return false;
        for (MissingField field : inv.missing)
            AddWarning(inv.warnings, IncompleteMessage(m_name, field));
        // An empty currency is already recorded as missing above, so only a stated one is checked
        // here and no currency is reported twice.
        if (!inv.currency.empty() && !IsIsoCurrency(inv.currency)) {
            inv.missing.push_back(MissingField::InvalidCurrency);
            Warn("Die Datei '" + m_name + "' ist unvollständig: die Währung '" + Excerpt(inv.currency) +
                 "' ist kein Währungscode nach ISO 4217");
        }
        // With a trading name the seller counts as present: the user gets a warning, but
        // MissingField::Seller is not recorded.
        if (inv.seller.empty() && !m_tradingName.empty()) {
            inv.seller = m_tradingName;
            Warn("Der Name des Verkäufers fehlt; sein Handelsname '" + Excerpt(m_tradingName) + "' wird genommen.");
        } else if (inv.seller.empty()) {
            inv.missing.push_back(MissingField::Seller);
            Warn(IncompleteMessage(m_name, MissingField::Seller));
        }
        return true;
    }
    void Stop(ReadError error)
    {
        // The first reason stays. Expat may still call a handler after XML_StopParser, and a
        // follow-up complaint must not replace the cause.
        if (!m_stop)
            m_stop = std::move(error);
        // XML_FALSE aborts for good instead of suspending, so XML_Parse returns with an error and
        // Run continues with `m_stop`.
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

    // An encoding the parser does not know: noted for the message, and the parse ends.
    static int OnUnknownEncoding(void* self, const XML_Char* name, XML_Encoding*)
    {
        // No message is built here, since Run does that from the name; the returned error makes
        // Expat give up on the document.
        static_cast<InvoiceParser*>(self)->m_unknownEncoding = name ? name : "";
        return XML_STATUS_ERROR;
    }

    static void OnText(void* self, const XML_Char* s, int len)
    {
        // Appended, because Expat may deliver the text of one element in several pieces, for
        // instance around line breaks and character references.
        static_cast<InvoiceParser*>(self)->m_text.append(s, std::size_t(len));
    }

    static void OnStart(void* self, const XML_Char* name, const XML_Char** attributes)
    {
        static_cast<InvoiceParser*>(self)->Start(name, attributes);
    }

    static void OnEnd(void* self, const XML_Char*) { static_cast<InvoiceParser*>(self)->End(); }

    // Keeps one stack entry for each open element: its node on the paths, or -1 when it lies off
    // them. Fields and blocks are recognised by the node; End pops the entry and evaluates what
    // was gathered between the two calls.
    void Start(const char* name, const char** attributes)
    {
        // The stack holds the open ancestors, so an element with kMaxXmlDepth of them is the first
        // one refused. It is pushed all the same, to keep End in step if Expat still reports its
        // end.
        if (m_stack.size() >= std::size_t(kMaxXmlDepth)) {
            m_stack.push_back(-1);
            Stop(RefusedError(m_name, "ihre Elemente sind tiefer als " + std::to_string(kMaxXmlDepth) +
                                          " Ebenen verschachtelt"));
            return;
        }
        // Node 0 stands above the document element, which is therefore looked up like any other
        // child.
        const int parent = m_stack.empty() ? 0 : m_stack.back();
        // Nothing below an element off the paths can be on them, so its whole subtree costs one
        // push and one pop per element without any name lookup.
        if (parent < 0) {
            m_stack.push_back(-1);
            return;
        }
        const int node = m_paths.Child(parent, name);
        m_stack.push_back(node);
        if (m_stack.size() == 1) {
            StartRoot(name, node);
            return;
        }
        if (node < 0)
            return;
        const Field field = m_paths.FieldOf(node);
        if (field == Field::None)
            return;
        if (IsBlock(field)) {
            StartBlock(field);
            return;
        }
        // Only these fields depend on an attribute: the unit of a period, or the scheme of a tax
        // or account id.
        if (field == Field::DiscountPeriod || field == Field::SettlementDuration || field == Field::SellerTaxId ||
            field == Field::Iban) {
            const bool unit = field == Field::DiscountPeriod || field == Field::SettlementDuration;
            const char* wanted = unit ? "unitCode" : "schemeID";
            // Cleared first, so that an element without the attribute does not inherit the value
            // of an earlier one.
            m_attribute.clear();
            // Expat passes names and values in turn, ended by a null pointer, hence the steps of
            // two.
            for (const char** a = attributes; a[0]; a += 2)
                if (std::strcmp(a[0], wanted) == 0)
                    m_attribute = a[1];
        }
        // Text is gathered from here until End removes the handler again; elsewhere Expat has no
        // one to deliver it to.
        m_text.clear();
        XML_SetCharacterDataHandler(m_parser.get(), OnText);
    }

    void StartRoot(const char* name, int node)
    {
        // Set for a foreign root too: it tells Run that the document got as far as an element, not
        // that the element was accepted.
        m_rootSeen = true;
        const std::string_view n(name);
        if (node < 0) {
            // An invoice in the older format gets a message of its own. The separator is part of
            // the comparison so that the whole local name has to match, not just its end.
            if (n.starts_with(kZugferd1Ns) &&
                n.ends_with(std::string(1, kNamespaceSeparator) + "CrossIndustryDocument"))
                Stop({ErrorKind::NotAnInvoice, "Die Datei '" + m_name +
                                                   "' enthält eine Rechnung im älteren Format ZUGFeRD 1.0, "
                                                   "das nicht gelesen wird."});
            else
                Stop(NotAnInvoiceError(m_name));
            return;
        }
        Invoice& inv = m_collected.invoice;
        // The root is on the paths at this point, so what has neither of the two UBL namespaces is
        // treated as CII.
        inv.syntax = n.starts_with(kUblInvoiceNs)      ? Syntax::UblInvoice
                     : n.starts_with(kUblCreditNoteNs) ? Syntax::UblCreditNote
                                                       : Syntax::Cii;
        if (inv.syntax == Syntax::UblCreditNote)
            inv.kind = DocumentKind::CreditNote;
    }

    // Clears the values of a block when it opens. Blocks can repeat, and EndBlock uses whatever
    // stands in the members, so a value left over from the previous block would be booked to the
    // next one.
    void StartBlock(Field field)
    {
        switch (field) {
        case Field::TermsBlock:
            m_block = {};
            // Terms from this index on belong to the block now open; EndTermsBlock gives them its
            // due date.
            m_blockFirstTerm = m_collected.terms.size();
            m_inTermsBlock = true;
            break;
        case Field::DiscountBlock:
            m_discount = RawTerm{};
            m_discount.source = TermSource::Structured;
            break;
        case Field::Document:
            m_collected.documentHeader = true;
            break;
        case Field::SellerTaxBlock:
            m_taxId.clear();
            m_taxScheme.clear();
            break;
        case Field::MeansBlock:
            m_account = {};
            m_accountId.clear();
            m_accountScheme.clear();
            m_proprietaryId.clear();
            m_bankId.clear();
            ++m_meansBlocks;
            break;
        case Field::VatBlock:
            m_vat = {};
            m_vatRate.reset();
            m_vatTaxable.reset();
            m_vatTax.reset();
            break;
        default:
            break;
        }
    }

    // Counterpart of Start: takes the element off the stack and evaluates its text or its block.
    // Elements off the paths and the document element itself end here without effect.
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
        if (IsBlock(field)) {
            EndBlock(field);
            return;
        }
        XML_SetCharacterDataHandler(m_parser.get(), nullptr);
        // The three methods share the fields among them: the first two return false for a field
        // that is not theirs, which passes it on to the next.
        if (!TermValue(field) && !PaymentValue(field, TrimXmlSpace(m_text)))
            DocumentValue(field, TrimXmlSpace(m_text));
    }

    void Warn(std::string text) { AddWarning(m_collected.invoice.warnings, std::move(text)); }

    // Reads an amount or a rate, first in the standard form and then with a comma. The second form
    // is used but leaves a warning; text that fits neither gives none, so the field stays as if it
    // had not been stated. `what` is the German subject of the warning.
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

    // `compact` picks the form tried first, the one the syntax prescribes. The other form is
    // accepted without a warning, because the result is the same date.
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
        // Beyond kMaxTerms terms are dropped. `m_termsCut` keeps the warning to one, however many
        // follow.
        if (m_collected.terms.size() < kMaxTerms)
            m_collected.terms.push_back(std::move(term));
        else if (m_collected.terms.size() == kMaxTerms && !m_termsCut) {
            m_termsCut = true;
            Warn("Weitere Skonto-Angaben wurden ausgelassen.");
        }
    }

    void AddTextTerms(std::string_view text)
    {
        // The text is read twice, for "#SKONTO#" lines and then for words. The word reader leaves
        // out lines starting with '#', so a term does not come back a second time.
        for (const SkontoLine& line : ParseSkontoText(text, m_collected.invoice.warnings)) {
            RawTerm t;
            t.days = line.days;
            t.percent = line.percent;
            t.base = line.base;
            AddTerm(std::move(t));
        }
        AddWordTerms(text);
    }

    // Terms written in words; a net term in words is kept for the due date,
    // and rates without days or date for the payment-terms block's own date.
    void AddWordTerms(std::string_view text)
    {
        const WordTerms words = ReadSkontoWords(Bounded(text));
        for (const WordTerm& w : words.terms) {
            RawTerm t;
            t.source = TermSource::Words;
            t.days = w.days;
            t.deadline = w.deadline;
            t.percent = w.percent;
            t.untilDueDate = w.untilDueDate;
            AddTerm(std::move(t));
        }
        // Such rates are useful only where a due date can follow, so outside a terms block they
        // are discarded.
        if (m_inTermsBlock)
            m_block.undated.insert(m_block.undated.end(), words.undated.begin(), words.undated.end());
        // Days and date are taken together from the first text that names either, so that the days
        // of one text are never combined with the date of another.
        if (!m_collected.netDays && !m_collected.netDate) {
            m_collected.netDays = words.netDays;
            m_collected.netDate = words.netDate;
        }
    }

    // The start of a text that is read for words, cut at a character boundary.
    static std::string_view Bounded(std::string_view text)
    {
        if (text.size() <= kMaxWordsTextBytes)
            return text;
        std::size_t cut = kMaxWordsTextBytes;
        // Bytes of the form 10xxxxxx continue a UTF-8 character. If the limit falls on the second
        // byte of "ä" (C3 A4), the cut moves back by one and the character is left out whole.
        while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80)
            --cut;
        return text.substr(0, cut);
    }

    // The first value wins. An empty one leaves the slot open for a later element. The argument is
    // evaluated in any case, so a repeated field that cannot be read still causes its warning.
    template <class T> static void SetOnce(std::optional<T>& slot, std::optional<T> value)
    {
        if (!slot)
            slot = std::move(value);
    }

    static void SetOnce(std::string& slot, std::string_view value)
    {
        if (slot.empty())
            slot = value;
    }

    // The invoice's header: number, parties, dates, amounts, kind, references.
    void DocumentValue(Field field, std::string_view text)
    {
        Invoice& inv = m_collected.invoice;
        switch (field) {
        case Field::Number:
            SetOnce(inv.number, text);
            break;
        case Field::Seller:
            SetOnce(inv.seller, text);
            break;
        case Field::TradingName:
            SetOnce(m_tradingName, text);
            break;
        case Field::SellerCountry:
            SetOnce(inv.sellerCountry, text);
            break;
        case Field::Currency:
            SetOnce(inv.currency, text);
            break;
        case Field::IssueDate:
        case Field::CiiIssueDate:
            // The slot is tested before the text is parsed, so a repeated date causes no warning,
            // unlike with SetOnce.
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
        case Field::Prepaid:
            if (!inv.prepaid)
                inv.prepaid = Number(text, "Der vorausbezahlte Betrag");
            break;
        case Field::TypeCode:
            // The code can only turn the document into a credit note, never back, so a UBL credit
            // note recognised by its root stays one.
            if (IsCreditNoteTypeCode(text))
                inv.kind = DocumentKind::CreditNote;
            break;
        case Field::InvoiceNote:
            // Notes are kept for Run, which reads them after the parse. Their number and length
            // are both bounded, which limits the memory a document can claim.
            if (m_collected.notes.size() < kMaxNotes)
                m_collected.notes.emplace_back(Bounded(m_text));
            break;
        case Field::BuyerReference:
            SetOnce(inv.buyerReference, text);
            break;
        default:
            break;
        }
    }

    // The payment terms: text lines and words, and the structured blocks'
    // fields. False for any other field.
    bool TermValue(Field field)
    {
        const std::string_view text = TrimXmlSpace(m_text);
        switch (field) {
        case Field::TermsNote:
        case Field::TermsDescription:
            AddTextTerms(m_text); // untrimmed: the final line feed counts
            return true;
        case Field::TermsDueDate:
            // CII writes this date in compact form, UBL in ISO form.
            SetOnce(m_block.due, DateValue(text, m_collected.invoice.syntax == Syntax::Cii, "Das Fälligkeitsdatum"));
            return true;
        case Field::SettlementPercent:
            SetOnce(m_block.settlePercent, Number(text, "Der Skontosatz"));
            return true;
        case Field::SettlementAmount:
            SetOnce(m_block.settleAmount, Number(text, "Der Skontobetrag"));
            return true;
        case Field::TermsAmount:
            SetOnce(m_block.amount, Number(text, "Der Basisbetrag des Skontos"));
            return true;
        case Field::SettlementEnd:
            SetOnce(m_block.settleEnd, DateValue(text, false, "Das Ende der Skontofrist"));
            return true;
        case Field::SettlementDuration:
            // The flag passed along belongs to the block, because the term itself is only built in
            // EndTermsBlock.
            if (const std::optional<int> days = PeriodDays(text, m_block.periodIgnored))
                SetOnce(m_block.settleDays, days);
            return true;
        case Field::DiscountBasisDate:
            SetOnce(m_discount.basisDate, DateValue(text, true, "Das Basisdatum des Skontos"));
            return true;
        case Field::DiscountPeriod:
            DiscountPeriod(text);
            return true;
        case Field::DiscountBasisAmount:
            SetOnce(m_discount.base, Number(text, "Der Basisbetrag des Skontos"));
            return true;
        case Field::DiscountPercent:
            SetOnce(m_discount.percent, Number(text, "Der Skontosatz"));
            return true;
        case Field::DiscountActual:
            SetOnce(m_discount.actual, Number(text, "Der Skontobetrag"));
            return true;
        default:
            return false;
        }
    }

    void DiscountPeriod(std::string_view text)
    {
        if (const std::optional<int> days = PeriodDays(text, m_discount.periodIgnored))
            m_discount.days = days;
    }

    // A Skonto period in days (unitCode DAY or none); `ignored` when in another unit.
    std::optional<int> PeriodDays(std::string_view text, bool& ignored)
    {
        const std::optional<Decimal> n = Number(text, "Die Skontofrist");
        if (!n)
            return std::nullopt;
        // A value that changes when rounded is no whole number of days: 14.5 is refused, whereas 0
        // passes as a valid period.
        const Decimal days = n->Rounded(0);
        if (days != *n || days.units < 0 || days.units > kMaxSkontoDays)
            Warn("Die Skontofrist '" + Excerpt(text) + "' ist keine Zahl von Tagen; nicht gelesen.");
        else if (!m_attribute.empty() && m_attribute != "DAY")
            ignored = true;
        else
            return int(days.units);
        return std::nullopt;
    }

    // Who is paid and how: seller VAT ID, payee, payment means, accounts, the
    // VAT breakdown. False for any other field.
    bool PaymentValue(Field field, std::string_view text)
    {
        Invoice& inv = m_collected.invoice;
        switch (field) {
        case Field::SellerTaxId:
            // UBL names the scheme in an element of its own, so the id waits in `m_taxId` until
            // the block ends. CII has it in the attribute, where "VA" marks the VAT ID, and can
            // decide at once.
            if (inv.syntax != Syntax::Cii)
                m_taxId = text;
            else if (TrimXmlSpace(m_attribute) == "VA")
                SetOnce(inv.sellerVatId, text);
            return true;
        case Field::SellerTaxScheme:
            m_taxScheme = text;
            return true;
        case Field::PayeeName:
            SetOnce(inv.payeeName, text);
            return true;
        case Field::MeansCode:
            // The code comes from the first payment-means block only; later blocks still
            // contribute accounts.
            if (m_meansBlocks == 1)
                SetOnce(inv.paymentMeansCode, text);
            return true;
        case Field::Remittance:
            SetOnce(inv.remittance, text);
            return true;
        case Field::Iban:
            // Id and scheme are taken as a pair from the same element, so that a second id cannot
            // leave its scheme with the first.
            if (m_accountId.empty()) {
                m_accountId = text;
                m_accountScheme = TrimXmlSpace(m_attribute);
            }
            return true;
        case Field::ProprietaryId:
            SetOnce(m_proprietaryId, text);
            return true;
        case Field::BankId:
            SetOnce(m_bankId, text);
            return true;
        case Field::AccountName:
            SetOnce(m_account.name, text);
            return true;
        case Field::Bic:
            SetOnce(m_account.bic, text);
            return true;
        case Field::VatTaxable:
            SetOnce(m_vatTaxable, Number(text, "Der steuerpflichtige Betrag"));
            return true;
        case Field::VatTax:
            SetOnce(m_vatTax, Number(text, "Der Steuerbetrag"));
            return true;
        case Field::VatCategory:
            SetOnce(m_vat.category, text);
            return true;
        case Field::VatRate:
            // The rate serves two purposes: `m_vatRate` completes the open breakdown line, and
            // `inv.vatRates` lists each rate once, even if its line turns out to lack an amount.
            if (auto rate = Number(text, "Der Steuersatz")) {
                SetOnce(m_vatRate, rate);
                if (std::find(inv.vatRates.begin(), inv.vatRates.end(), *rate) == inv.vatRates.end())
                    inv.vatRates.push_back(*rate);
            }
            return true;
        default:
            return false;
        }
    }

    void EndBlock(Field field)
    {
        Invoice& inv = m_collected.invoice;
        switch (field) {
        case Field::DiscountBlock:
            // The term may still lack days at this point; EndTermsBlock then gives it the due
            // date.
            AddTerm(m_discount);
            break;
        case Field::TermsBlock:
            EndTermsBlock();
            break;
        case Field::SellerTaxBlock:
            // A registration under another scheme is no VAT ID and is ignored.
            if (TrimXmlSpace(m_taxScheme) == "VAT")
                SetOnce(inv.sellerVatId, m_taxId);
            break;
        case Field::MeansBlock:
            EndMeansBlock();
            break;
        case Field::VatBlock:
            // A line without both amounts is left out, and the flag records that the remaining
            // lines are not the full breakdown.
            if (!m_vatTaxable || !m_vatTax) {
                m_collected.vatIncomplete = true;
                Warn("Eine Zeile der USt-Aufschlüsselung nennt keinen Betrag: keine Aufteilung des Skontos");
            } else if (inv.vat.size() < kMaxVatLines) {
                // The index the line is about to get, so it must be taken before the push_back. It
                // is what later tells a missing rate from a stated zero, since both look alike in
                // `m_vat.rate`.
                if (!m_vatRate && IsTaxedCategory(TrimXmlSpace(m_vat.category)))
                    m_collected.vatWithoutRate.push_back(inv.vat.size());
                m_vat.rate = m_vatRate.value_or(Decimal{});
                m_vat.taxable = *m_vatTaxable;
                m_vat.tax = *m_vatTax;
                inv.vat.push_back(m_vat);
            }
            break;
        default:
            break;
        }
    }

    // A discount without a period runs until the block's due date, which
    // then is no due date of the invoice; so does a rate the block's text
    // names with neither days nor a date. UBL's own discount runs to its
    // period's end, else for its days, else to the block's due date.
    void EndTermsBlock()
    {
        // Cleared before anything else, so that texts read later no longer add their rates to this
        // block.
        m_inTermsBlock = false;
        bool dueIsDeadline = false;
        // Only structured terms without days take the block's due date; terms from text keep their
        // own days or date. If the block states no due date, the deadline stays empty.
        for (std::size_t i = m_blockFirstTerm; i < m_collected.terms.size(); ++i) {
            RawTerm& t = m_collected.terms[i];
            if (t.source == TermSource::Structured && !t.days) {
                t.deadline = m_block.due;
                dueIsDeadline = true;
            }
        }
        if (m_block.settlePercent) {
            RawTerm t;
            t.source = TermSource::Structured;
            t.percent = m_block.settlePercent;
            t.base = m_block.amount;
            t.stated = m_block.settleAmount;
            t.periodIgnored = m_block.periodIgnored;
            t.countDays = true;
            // With an end date the days are carried along but the date is the deadline. With days
            // alone no deadline is set. With neither, the block's due date steps in and is used up
            // by the discount.
            if (m_block.settleEnd) {
                t.deadline = m_block.settleEnd;
                t.days = m_block.settleDays;
            } else if (m_block.settleDays) {
                t.days = m_block.settleDays;
            } else {
                t.deadline = m_block.due;
                dueIsDeadline = true;
            }
            AddTerm(std::move(t));
        } else if (m_block.due && m_collected.terms.size() == m_blockFirstTerm) {
            // Reached only when the block has a due date and gave no term. A text "2% Skonto" with
            // the due date 15 March becomes 2 % until 15 March, and that date is then no due date
            // of the invoice. Without such rates the loop does nothing and the date stays a
            // candidate.
            for (const Decimal& percent : m_block.undated) {
                RawTerm t;
                t.source = TermSource::Structured;
                t.percent = percent;
                t.deadline = m_block.due;
                t.countDays = true;
                t.rateFromWords = true;
                AddTerm(std::move(t));
                dueIsDeadline = true;
            }
        }
        // One candidate per block at most; the invoice's own due date is not touched here.
        if (m_block.due && !dueIsDeadline)
            m_collected.dueDateCandidates.push_back(*m_block.due);
    }

    // One payment-means block gives at most one payee account. Its id is an
    // IBAN by its scheme or its form, and then checked; any other id is kept
    // as written. A CII ProprietaryID counts only without an IBANID.
    void EndMeansBlock()
    {
        Invoice& inv = m_collected.invoice;
        const bool proprietary = m_accountId.empty();
        const std::string written(TrimXmlSpace(proprietary ? m_proprietaryId : m_accountId));
        // Without an id there is no account, even if the block names a holder or a BIC.
        if (written.empty() || inv.accounts.size() >= kMaxAccounts)
            return;
        const std::string electronic = NormalizeIban(written);
        // An id declared as IBAN is treated as one even if its form is wrong, so that the user
        // gets the warning. A ProprietaryID, or an id under another scheme, must look like an IBAN
        // first.
        if ((!proprietary && m_accountScheme == "IBAN") || HasIbanForm(electronic)) {
            m_account.iban = electronic;
            // An invalid IBAN is kept and marked, not discarded, so the account still reaches the
            // invoice.
            m_account.ibanValid = IsValidIban(electronic);
            if (!m_account.ibanValid)
                Warn("Die IBAN '" + Excerpt(electronic) + "' in '" + m_name + "' ist ungültig.");
        } else {
            m_account.id = written;
        }
        const std::string bank(TrimXmlSpace(m_bankId));
        // The bank id stands in for the BIC only where none is stated and it has the form of one;
        // a plain national bank code is not taken over.
        if (TrimXmlSpace(m_account.bic).empty() && HasBicForm(bank))
            m_account.bic = bank;
        // The member is left in a moved-from state; StartBlock assigns it anew before the next
        // block uses it.
        inv.accounts.push_back(std::move(m_account));
    }

    // What one payment-terms block has stated so far. StartBlock replaces it as a whole, and
    // EndTermsBlock turns it into terms or a due date candidate.
    struct Block {
        std::optional<Date> due;
        std::vector<Decimal> undated; // rates in the block's text without days or a date
        // UBL SettlementDiscountPercent and what goes with it.
        std::optional<Decimal> settlePercent, settleAmount, amount;
        std::optional<Date> settleEnd;
        std::optional<int> settleDays;
        bool periodIgnored = false;
    };

    std::string m_name;
    const InvoicePaths& m_paths;
    XmlParserPtr m_parser;
    std::vector<int> m_stack; // the trie node of each open element, -1 off the paths
    // One buffer for the text of the current field, emptied when a field starts, so its memory is
    // reused throughout the parse.
    std::string m_text;
    std::string m_attribute; // unitCode of a period, schemeID of a tax registration
    // Used by NoteMissing when the seller's name is absent.
    std::string m_tradingName;
    std::string m_unknownEncoding;
    Collected m_collected;
    Block m_block;
    // Index into `m_collected.terms`, not an iterator, so it stays valid while the vector grows.
    std::size_t m_blockFirstTerm = 0;
    bool m_inTermsBlock = false;
    std::string m_accountId, m_accountScheme, m_proprietaryId, m_bankId;
    RawTerm m_discount;
    std::string m_taxId, m_taxScheme;
    PayeeAccount m_account;
    // Counts the blocks opened so far, so it is 1 while the first one is read.
    int m_meansBlocks = 0;
    VatBreakdown m_vat;
    std::optional<Decimal> m_vatRate, m_vatTaxable, m_vatTax;
    bool m_rootSeen = false;
    bool m_termsCut = false;
    // Once set, it alone decides the result of Run, whatever has been collected.
    std::optional<ReadError> m_stop;
};

} // namespace

ReadResult ReadInvoiceXml(std::string_view xml, const std::string& name)
{
    // Checked before a parser is created, so an oversized document costs no parsing. Shifting by
    // 20 bits turns bytes into MiB: 1048576 becomes 1.
    if (xml.size() > kMaxFileBytes)
        return {std::nullopt,
                RefusedError(name, "die Rechnung ist größer als " + std::to_string(kMaxFileBytes >> 20) + " MiB")};
    // A new parser for each document, as its members hold the state of a single parse.
    InvoiceParser parser(name);
    return parser.Run(xml);
}

} // namespace einvoice
