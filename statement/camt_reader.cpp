// Elements are matched by namespace and local name along a small graph of the
// paths read (camt.052/053/054 share everything below Rpt/Stmt/Ntfctn, and
// the entry and its details share the bank transaction code); text is
// collected only inside the elements those paths end in. Both versions' forms
// are on the graph: Sts (.02) and Sts/Cd (.08), Cdtr/Nm and Cdtr/Pty/Nm,
// AmtDtls/TxAmt/Amt and TxDtls/Amt.
#include "statement/camt_reader.h"

#include <algorithm>
#include <cstring>
#include <expat.h>
#include <memory>

#include "einvoice/iban.h"
#include "einvoice/xml_parser.h"
#include "einvoice/xml_reader.h"
#include "statement/limits.h"
#include "statement/reading.h"

namespace statement
{

namespace
{

using einvoice::TrimXmlSpace;
using namespace detail;

// Prefix shared by the three messages and their versions. Its last seven characters, "camt.05",
// also begin the format name that StartRoot cuts out, so its length and ending matter there.
constexpr std::string_view kCamtNs = "urn:iso:std:iso:20022:tech:xsd:camt.05";

// What a graph node means to the parser. None marks a connecting element whose own text is
// ignored. Several nodes may carry the same field, as both spellings of a creditor's name do.
enum class Field {
    None,
    Document,
    StmtWrapper,
    RptWrapper,
    NtfctnWrapper,
    Report,
    ReportId,
    AcctIban,
    AcctOther,
    AcctCcy,
    FromDate,
    ToDate,
    Entry,
    EntryRef,
    EntryAmt,
    EntryCdtDbt,
    EntryReversal,
    EntryStatus,   // .02: the code as the element's text
    EntryStatusCd, // .08: Sts/Cd or Sts/Prtry
    BookingDate,
    BookingDateTime,
    ValueDate,
    ValueDateTime,
    ServicerRef,
    AdditionalInfo,
    CodeDomain,
    CodeFamily,
    CodeSubFamily,
    CodeProprietary,
    CodeIssuer,
    Batch,
    BatchMsgId,
    BatchPmtInfId,
    BatchCount,
    BatchTotal,
    Tx,
    TxMsgId,
    TxPmtInfId,
    TxEndToEndId,
    TxMandateId,
    TxAmt,
    TxTxAmt,
    TxInstdAmt,
    CreditorName,
    CreditorIban,
    DebtorName,
    DebtorIban,
    Unstructured,
    CreditorRef,
    ReturnInfo,
    ReturnReason,
    ReturnReasonPrtry,
};

// Block elements open and close a record instead of carrying text: Start sends them to StartBlock
// and End to EndBlock, and text directly inside them is not collected.
bool IsBlock(Field f)
{
    return f == Field::Report || f == Field::Entry || f == Field::Batch || f == Field::Tx || f == Field::ReturnInfo;
}

// Fields whose Ccy attribute must be noted when the element starts, because the end callback gets
// no attributes and the amount is parsed there.
bool IsAmount(Field f)
{
    return f == Field::EntryAmt || f == Field::BatchTotal || f == Field::TxAmt || f == Field::TxTxAmt ||
           f == Field::TxInstdAmt;
}

// The graph of the paths read. Node 0 is above the root element.
class CamtPaths
{
public:
    // The graph is built on the first call and then shared read-only by the parsers, which is why
    // they may keep a reference to it.
    static const CamtPaths& Get()
    {
        static const CamtPaths paths;
        return paths;
    }

    // Returns -1 for a name off the paths. The empty name LocalName gives for a foreign namespace
    // matches no child either, so such elements drop out the same way.
    int Child(int node, std::string_view name) const
    {
        for (const auto& [n, child] : m_nodes[std::size_t(node)].children)
            if (n == name)
                return child;
        return -1;
    }
    // Needs a real node; a -1 from Child must be sorted out by the caller first.
    Field FieldOf(int node) const { return m_nodes[std::size_t(node)].field; }

private:
    struct Node {
        // The names are views of the string literals in the constructor, so a name added here must
        // outlive the graph.
        std::vector<std::pair<std::string_view, int>> children;
        Field field = Field::None;
    };

    // Reuses a child that exists already, so paths with a common start share nodes: Acct/Id/IBAN
    // and Acct/Id/Othr/Id both run through one Acct and one Id. For a reused node the field
    // argument is ignored, so an element that needs a field as well as children must be added with
    // its field first.
    int Add(int parent, std::string_view name, Field field = Field::None)
    {
        if (const int existing = Child(parent, name); existing >= 0)
            return existing;
        // This may move the vector's storage, so the parent is looked up by index afterwards and
        // no reference to a node is held across it.
        m_nodes.push_back({{}, field});
        const int id = int(m_nodes.size() - 1);
        m_nodes[std::size_t(parent)].children.emplace_back(name, id);
        return id;
    }
    // Adds a second way into an existing node, which makes the tree a graph. Unlike Add it does
    // not look for a child of the same name; Child would find the earlier one.
    void Link(int parent, std::string_view name, int node)
    {
        m_nodes[std::size_t(parent)].children.emplace_back(name, node);
    }
    // A path of names below `from`, the last one with `field`.
    int Path(int from, std::initializer_list<std::string_view> names, Field field)
    {
        int node = from;
        std::size_t i = 0;
        // The counter is raised before the comparison, so of {"Acct", "Id", "IBAN"} the first two
        // are added with None and the third, at i == 3, gets the field.
        for (std::string_view n : names)
            node = Add(node, n, ++i == names.size() ? field : Field::None);
        return node;
    }

    CamtPaths()
    {
        m_nodes.emplace_back();
        const int doc = Add(0, "Document", Field::Document);
        // The report node is made without a parent and then linked below the three wrappers, so
        // one set of paths serves Stmt, Rpt and Ntfctn.
        m_nodes.push_back({{}, Field::Report});
        const int report = int(m_nodes.size() - 1);
        Link(Add(doc, "BkToCstmrStmt", Field::StmtWrapper), "Stmt", report);
        Link(Add(doc, "BkToCstmrAcctRpt", Field::RptWrapper), "Rpt", report);
        Link(Add(doc, "BkToCstmrDbtCdtNtfctn", Field::NtfctnWrapper), "Ntfctn", report);

        Path(report, {"Id"}, Field::ReportId);
        Path(report, {"Acct", "Id", "IBAN"}, Field::AcctIban);
        Path(report, {"Acct", "Id", "Othr", "Id"}, Field::AcctOther);
        Path(report, {"Acct", "Ccy"}, Field::AcctCcy);
        Path(report, {"FrToDt", "FrDtTm"}, Field::FromDate);
        Path(report, {"FrToDt", "ToDtTm"}, Field::ToDate);

        const int entry = Add(report, "Ntry", Field::Entry);
        Path(entry, {"NtryRef"}, Field::EntryRef);
        Path(entry, {"Amt"}, Field::EntryAmt);
        Path(entry, {"CdtDbtInd"}, Field::EntryCdtDbt);
        Path(entry, {"RvslInd"}, Field::EntryReversal);
        // Sts has a field of its own and children too. In the older form its text is the code; in
        // the newer one the start of Cd or Prtry ends the collecting for Sts, so just the child
        // delivers a value.
        const int status = Add(entry, "Sts", Field::EntryStatus);
        Path(status, {"Cd"}, Field::EntryStatusCd);
        Path(status, {"Prtry"}, Field::EntryStatusCd);
        Path(entry, {"BookgDt", "Dt"}, Field::BookingDate);
        Path(entry, {"BookgDt", "DtTm"}, Field::BookingDateTime);
        Path(entry, {"ValDt", "Dt"}, Field::ValueDate);
        Path(entry, {"ValDt", "DtTm"}, Field::ValueDateTime);
        Path(entry, {"AcctSvcrRef"}, Field::ServicerRef);
        Path(entry, {"AddtlNtryInf"}, Field::AdditionalInfo);

        const int code = Add(entry, "BkTxCd");
        Path(code, {"Domn", "Cd"}, Field::CodeDomain);
        Path(code, {"Domn", "Fmly", "Cd"}, Field::CodeFamily);
        Path(code, {"Domn", "Fmly", "SubFmlyCd"}, Field::CodeSubFamily);
        Path(code, {"Prtry", "Cd"}, Field::CodeProprietary);
        Path(code, {"Prtry", "Issr"}, Field::CodeIssuer);

        const int details = Add(entry, "NtryDtls");
        const int batch = Add(details, "Btch", Field::Batch);
        Path(batch, {"MsgId"}, Field::BatchMsgId);
        Path(batch, {"PmtInfId"}, Field::BatchPmtInfId);
        Path(batch, {"NbOfTxs"}, Field::BatchCount);
        Path(batch, {"TtlAmt"}, Field::BatchTotal);

        const int tx = Add(details, "TxDtls", Field::Tx);
        Path(tx, {"Refs", "MsgId"}, Field::TxMsgId);
        Path(tx, {"Refs", "PmtInfId"}, Field::TxPmtInfId);
        Path(tx, {"Refs", "EndToEndId"}, Field::TxEndToEndId);
        Path(tx, {"Refs", "MndtId"}, Field::TxMandateId);
        Path(tx, {"Amt"}, Field::TxAmt);
        Path(tx, {"AmtDtls", "TxAmt", "Amt"}, Field::TxTxAmt);
        Path(tx, {"AmtDtls", "InstdAmt", "Amt"}, Field::TxInstdAmt);
        // The transaction reuses the entry's code nodes. The field therefore doesn't tell whose
        // code is being read; Code() decides that by m_inTx.
        Link(tx, "BkTxCd", code);
        const int parties = Add(tx, "RltdPties");
        Path(parties, {"Cdtr", "Nm"}, Field::CreditorName);
        Path(parties, {"Cdtr", "Pty", "Nm"}, Field::CreditorName);
        Path(parties, {"CdtrAcct", "Id", "IBAN"}, Field::CreditorIban);
        Path(parties, {"Dbtr", "Nm"}, Field::DebtorName);
        Path(parties, {"Dbtr", "Pty", "Nm"}, Field::DebtorName);
        Path(parties, {"DbtrAcct", "Id", "IBAN"}, Field::DebtorIban);
        Path(tx, {"RmtInf", "Ustrd"}, Field::Unstructured);
        Path(tx, {"RmtInf", "Strd", "CdtrRefInf", "Ref"}, Field::CreditorRef);
        const int ret = Add(tx, "RtrInf", Field::ReturnInfo);
        Path(ret, {"Rsn", "Cd"}, Field::ReturnReason);
        Path(ret, {"Rsn", "Prtry"}, Field::ReturnReasonPrtry);
    }

    std::vector<Node> m_nodes;
};

// The parser's complaint in the reader's words.
const char* XmlProblem(XML_Error code)
{
    // The three codes grouped as a premature end cover a cut-off token, a cut-off character and
    // input that ends without a complete root element. Codes not listed fall to the general
    // wording.
    switch (code) {
    case XML_ERROR_NO_MEMORY:
        return "nicht genug Speicher";
    case XML_ERROR_UNCLOSED_TOKEN:
    case XML_ERROR_PARTIAL_CHAR:
    case XML_ERROR_NO_ELEMENTS:
        return "die Datei endet mitten im Text";
    case XML_ERROR_TAG_MISMATCH:
        return "ein Element wird mit falschem Namen geschlossen";
    case XML_ERROR_UNDEFINED_ENTITY:
        return "ein unbekannter Entity-Verweis";
    case XML_ERROR_UNKNOWN_ENCODING:
    case XML_ERROR_INCORRECT_ENCODING:
        return "eine unbekannte oder falsch angegebene Zeichenkodierung";
    default:
        return "kein wohlgeformtes XML";
    }
}

// The IBAN in its electronic form; most statements write it so already.
std::string Iban(std::string_view text)
{
    // Text of nothing but capitals and digits is taken as it is; one blank or small letter sends
    // it through NormalizeIban. The account number from Othr/Id passes through here too, so the
    // result need not be an IBAN.
    const bool plain =
        std::all_of(text.begin(), text.end(), [](char c) { return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); });
    return plain ? std::string(text) : einvoice::NormalizeIban(text);
}

// A date of an element (Dt) or the date part of a date and time (DtTm, which
// may carry a zone: the date as written counts).
std::optional<Date> DateOf(std::string_view text, bool withTime)
{
    // "2024-03-05T23:30:00+01:00" is cut at the T and gives 2024-03-05, with no shift to another
    // zone. A text without a T is refused here, even if it is a plain date.
    if (withTime) {
        const std::size_t t = text.find('T');
        if (t == text.npos)
            return std::nullopt;
        text = text.substr(0, t);
    }
    return Date::ParseIso(text);
}

// Reads one file in one pass. Start and End keep m_stack in step with the open elements, Value
// fills m_entry and m_statement, and closing an entry or report checks it and moves it on. The
// first fault ends the run, and statements finished before it are not returned.
class CamtParser
{
public:
    explicit CamtParser(const std::string& name) : m_name(name), m_paths(CamtPaths::Get())
    {
        // The parser gets this object's address for its callbacks, so the object must stay where
        // it is while Run works.
        m_parser = einvoice::NewXmlParser(this, OnStart, OnEnd, OnDoctype, OnEntity);
        // One place more than the depth allowed, for the entry Start still pushes when it refuses
        // an element as too deep.
        m_stack.reserve(kMaxXmlDepth + 1);
    }

    ReadResult Run(std::string_view xml)
    {
        // The whole file is passed as one final buffer. The length is an int, so kMaxFileBytes,
        // which ReadCamt checks beforehand, must stay within its range.
        const XML_Status status = XML_Parse(m_parser.get(), xml.data(), int(xml.size()), XML_TRUE);
        // Asked first because a parser stopped by a callback also returns an error status; the
        // reader's own reason would otherwise be reported as broken XML.
        if (m_stop)
            return Failed(std::move(*m_stop));
        XML_Parser p = m_parser.get();
        // Broken input that never reached a root element counts as no statement at all; after a
        // root it is a damaged one.
        if (!m_rootSeen)
            return Failed(NotAStatementError(m_name));
        // Expat counts lines from 1 but columns from 0, hence the + 1 for the column alone.
        if (status != XML_STATUS_OK)
            return Failed(DamagedError(m_name, "Fehler im XML in Zeile " + std::to_string(XML_GetCurrentLineNumber(p)) +
                                                   ", Spalte " + std::to_string(XML_GetCurrentColumnNumber(p) + 1) +
                                                   ": " + XmlProblem(XML_GetErrorCode(p))));
        // Reached by a well-formed document without a report, or with its reports below the
        // wrapper of another message.
        if (m_statements.empty())
            return Failed(NotAStatementError(m_name));
        return {std::move(m_statements), std::nullopt};
    }

private:
    void Stop(ReadError error)
    {
        // The first error stays. Expat may still make some callbacks after a stop, such as the end
        // of an empty element, and they must not replace the reason.
        if (!m_stop)
            m_stop = std::move(error);
        // XML_FALSE makes the stop final: XML_Parse returns with an error and cannot be resumed.
        XML_StopParser(m_parser.get(), XML_FALSE);
    }
    void Damaged(const std::string& detail) { Stop(DamagedError(m_name, detail)); }

    // Refuses at the declaration itself, before the root element is reached.
    static void OnDoctype(void* self, const XML_Char*, const XML_Char*, const XML_Char*, int)
    {
        auto* me = static_cast<CamtParser*>(self);
        me->Stop(RefusedError(me->m_name, "sie enthält eine Dokumenttyp-Deklaration (DTD), die in einem "
                                          "Kontoauszug nichts zu suchen hat"));
    }

    // Entity declarations stand inside a doctype, so OnDoctype has normally stopped the parser
    // already and Stop keeps its message.
    static void OnEntity(void* self, const XML_Char*, int, const XML_Char*, int, const XML_Char*, const XML_Char*,
                         const XML_Char*, const XML_Char*)
    {
        auto* me = static_cast<CamtParser*>(self);
        me->Stop(RefusedError(me->m_name, "sie deklariert eine Entity"));
    }

    static void OnText(void* self, const XML_Char* s, int len)
    {
        // Expat may deliver the text of one element in several pieces, at line breaks or entity
        // references for instance, so it is appended and evaluated when the element ends.
        static_cast<CamtParser*>(self)->m_text.append(s, std::size_t(len));
    }

    static void OnStart(void* self, const XML_Char* name, const XML_Char** attributes)
    {
        static_cast<CamtParser*>(self)->Start(name, attributes);
    }

    static void OnEnd(void* self, const XML_Char*) { static_cast<CamtParser*>(self)->End(); }

    // The local name of an element of the document's namespace; empty for
    // any other.
    std::string_view LocalName(const char* name) const
    {
        // Expat reports a name as namespace, separator, local name. A name shorter than the
        // namespace already fails the comparison, so name[n] is read within the string; the
        // separator check rejects a longer namespace that merely begins the same.
        const std::size_t n = m_namespace.size();
        if (std::strncmp(name, m_namespace.data(), n) != 0 || name[n] != einvoice::kNamespaceSeparator)
            return {};
        return name + n + 1;
    }

    void Start(const char* name, const char** attributes)
    {
        if (m_stack.size() >= std::size_t(kMaxXmlDepth)) {
            // Pushed although the element is refused, because its end callback may still come and
            // End pops one node for each element.
            m_stack.push_back(-1);
            Stop(RefusedError(m_name, "ihre Elemente sind tiefer als " + std::to_string(kMaxXmlDepth) +
                                          " Ebenen verschachtelt"));
            return;
        }
        if (m_stack.empty()) {
            m_stack.push_back(StartRoot(name));
            return;
        }
        const int parent = m_stack.back();
        // Only the innermost open element collects text.
        if (m_collecting) {
            // Collecting is not resumed when the child closes, so an element with any child
            // element passes no text to Value.
            XML_SetCharacterDataHandler(m_parser.get(), nullptr);
            m_collecting = false;
        }
        // Below an element off the paths everything is -1 as well, so a whole unknown subtree is
        // skipped while the stack still follows its depth.
        const int node = parent < 0 ? -1 : m_paths.Child(parent, LocalName(name));
        m_stack.push_back(node);
        if (node < 0)
            return;
        const Field field = m_paths.FieldOf(node);
        if (field == Field::None)
            return;
        if (field == Field::StmtWrapper || field == Field::RptWrapper || field == Field::NtfctnWrapper) {
            const Message wrapped = field == Field::StmtWrapper  ? Message::Camt053
                                    : field == Field::RptWrapper ? Message::Camt052
                                                                 : Message::Camt054;
            // The wrapper must fit the message named by the namespace. A camt.053 document with
            // BkToCstmrAcctRpt has that subtree marked as off the paths; if nothing else is found,
            // Run reports that the file is no statement.
            if (wrapped != m_message)
                m_stack.back() = -1;
            return;
        }
        if (IsBlock(field)) {
            StartBlock(field);
            return;
        }
        if (IsAmount(field)) {
            // Cleared first, so that an amount without Ccy is reported and does not inherit the
            // currency of the amount before it.
            m_currency.reset();
            // Expat passes names and values alternately and ends the list with a null pointer.
            for (const char** a = attributes; a[0]; a += 2)
                if (std::strcmp(a[0], "Ccy") == 0)
                    m_currency = a[1];
        }
        m_text.clear();
        m_collecting = true;
        XML_SetCharacterDataHandler(m_parser.get(), OnText);
    }

    // The root: a camt Document of a version read here.
    int StartRoot(std::string_view name)
    {
        // Set before the checks: Run uses it to tell XML that broke before any element from XML
        // that broke later.
        m_rootSeen = true;
        const std::size_t sep = name.find(einvoice::kNamespaceSeparator);
        const std::string_view ns = name.substr(0, sep == name.npos ? 0 : sep);
        if (sep == name.npos || !ns.starts_with(kCamtNs) || name.substr(sep + 1) != "Document") {
            Stop(NotAStatementError(m_name));
            return -1;
        }
        // "camt.053.001.08": message 052, 053 or 054, versions 02 to 08.
        const std::string_view format = ns.substr(kCamtNs.size() - 7);
        const auto digit = [](char c) { return c >= '0' && c <= '9'; };
        // The length is tested first, which keeps the indexing after it in range. In
        // "camt.053.001.08" position 7 is the 3, positions 8 to 12 are ".001." and 13 and 14 the
        // version.
        if (format.size() != 15 || format[7] < '2' || format[7] > '4' || format.substr(8, 5) != ".001." ||
            !digit(format[13]) || !digit(format[14])) {
            Stop(NotAStatementError(m_name));
            return -1;
        }
        // Comparing as text works because both sides are two digits here: "09" sorts after "08"
        // and is refused, with a message naming the version found.
        if (const std::string_view version = format.substr(13); version < "02" || version > "08") {
            Stop({ErrorKind::NotAStatement, "Die Datei '" + m_name + "' enthält einen Kontoauszug der Fassung " +
                                                std::string(format) + ", die nicht gelesen wird."});
            return -1;
        }
        // The full namespace, version included. LocalName compares with it, so elements of another
        // version inside the document are ignored.
        m_namespace = std::string(ns);
        m_format = std::string(format);
        m_message = format[7] == '2' ? Message::Camt052 : format[7] == '3' ? Message::Camt053 : Message::Camt054;
        return m_paths.Child(0, "Document");
    }

    // Starts the record a block fills. Nested records are appended to the entry at once, and the
    // values that follow go to the last one.
    void StartBlock(Field field)
    {
        switch (field) {
        case Field::Report:
            // A fresh object is needed because EndReport has moved the previous one away; the two
            // period texts are emptied for the same reason of not carrying over.
            m_statement = Statement{};
            m_statement.file = m_name;
            m_statement.message = m_message;
            m_statement.format = m_format;
            m_fromText.clear();
            m_toText.clear();
            break;
        case Field::Entry:
            m_entry = Entry{};
            // The count runs through the whole file and does not restart with a statement, so the
            // second report's first entry after three others is number 4.
            m_entry.number = ++m_entries;
            m_problem.clear();
            m_inTx = false;
            break;
        case Field::Batch:
            m_entry.batches.emplace_back();
            break;
        case Field::Tx:
            m_entry.transactions.emplace_back();
            m_inTx = true;
            break;
        case Field::ReturnInfo:
            // The presence of RtrInf is noted by itself, whether or not a reason follows inside
            // it.
            m_entry.transactions.back().returnInfo = true;
            break;
        default:
            break;
        }
    }

    void End()
    {
        if (m_stack.empty())
            return;
        const int node = m_stack.back();
        m_stack.pop_back();
        // Remembered before the reset: it is true just when this element was collecting to its
        // end, with no child element in between.
        const bool collected = m_collecting;
        if (m_collecting) {
            XML_SetCharacterDataHandler(m_parser.get(), nullptr);
            m_collecting = false;
        }
        // Elements off the paths were pushed as -1 and have nothing to finish.
        if (node <= 0)
            return;
        const Field field = m_paths.FieldOf(node);
        if (IsBlock(field)) {
            EndBlock(field);
            return;
        }
        if (collected)
            Value(field, TrimXmlSpace(m_text));
    }

    // The first problem of an entry; the entry names it when it ends, with
    // its reference, which may follow the amount.
    void Problem(std::string text)
    {
        if (m_problem.empty())
            m_problem = std::move(text);
    }

    // Joins the text with the currency Start noted. Each failure is recorded through Problem, so
    // even an unreadable amount of a single transaction makes the entry, and with it the file,
    // fail.
    std::optional<Amount> AmountValue(std::string_view text)
    {
        ParsedAmount parsed = ParseAmount(text, '.');
        if (!parsed.value) {
            Problem("der Betrag " + Quoted(text) + " " + parsed.why);
            return std::nullopt;
        }
        if (!m_currency || m_currency->empty()) {
            Problem("der Betrag " + Quoted(text) + " hat keine Währung");
            return std::nullopt;
        }
        if (!IsCurrencyCode(*m_currency)) {
            Problem("der Betrag " + Quoted(text) + " hat keine gültige Währung (" + Quoted(*m_currency) + ")");
            return std::nullopt;
        }
        return Amount{*parsed.value, *m_currency};
    }

    // The caller passes the German name of the date for the message. On failure the date stays
    // empty and the recorded problem fails the entry.
    std::optional<Date> EntryDate(std::string_view text, bool withTime, const char* what)
    {
        std::optional<Date> d = DateOf(text, withTime);
        if (!d)
            Problem(std::string(what) + " " + Quoted(text) + " ist kein Datum");
        return d;
    }

    // The first non-empty value wins. An empty one leaves the slot open for a later element of the
    // same field.
    static void SetOnce(std::string& slot, std::string_view value)
    {
        if (slot.empty())
            slot = value;
    }

    TransactionCode& Code() { return m_inTx ? m_entry.transactions.back().code : m_entry.code; }

    void Value(Field field, std::string_view text)
    {
        Statement& s = m_statement;
        Entry& e = m_entry;
        // Null outside TxDtls. Inside, it points to the last transaction, which is the open one.
        Transaction* tx = m_inTx ? &e.transactions.back() : nullptr;
        switch (field) {
        case Field::ReportId:
            SetOnce(s.id, text);
            break;
        case Field::AcctIban:
        case Field::AcctOther:
            // The first account wins, whether it came as IBAN or as another number; the written
            // and the electronic form are set together so that they belong to the same text.
            if (s.accountAsWritten.empty()) {
                s.accountAsWritten = text;
                s.account = Iban(text);
            }
            break;
        case Field::AcctCcy:
            SetOnce(s.currency, text);
            break;
        case Field::FromDate:
            SetOnce(m_fromText, text);
            break;
        case Field::ToDate:
            SetOnce(m_toText, text);
            break;
        case Field::EntryRef:
            SetOnce(e.entryRef, text);
            break;
        case Field::EntryAmt:
            if (!m_entryAmount) {
                // Marks that an amount was present even when it cannot be read; EndEntry asks just
                // for its presence.
                m_entryAmount = true;
                if (auto a = AmountValue(text))
                    e.amount = *a;
            }
            break;
        case Field::EntryCdtDbt:
            m_cdtDbt = text;
            break;
        case Field::EntryReversal:
            // XML Schema allows four spellings of a boolean; anything else, empty text included,
            // is a problem.
            if (text == "true" || text == "1")
                e.reversal = true;
            else if (text != "false" && text != "0")
                Problem("die Angabe der Stornierung " + Quoted(text) + " ist weder true noch false");
            break;
        case Field::EntryStatus:
        case Field::EntryStatusCd:
            if (!text.empty())
                SetOnce(e.statusCode, text);
            break;
        case Field::BookingDate:
        case Field::BookingDateTime:
            // Dt and DtTm fill the same date. Once one is read, the other is not even parsed.
            if (!e.bookingDate)
                e.bookingDate = EntryDate(text, field == Field::BookingDateTime, "das Buchungsdatum");
            break;
        case Field::ValueDate:
        case Field::ValueDateTime:
            if (!e.valueDate)
                e.valueDate = EntryDate(text, field == Field::ValueDateTime, "das Valutadatum");
            break;
        case Field::ServicerRef:
            SetOnce(e.servicerRef, text);
            break;
        case Field::AdditionalInfo:
            SetOnce(e.additionalInfo, text);
            break;
        case Field::CodeDomain:
            SetOnce(Code().domain, text);
            break;
        case Field::CodeFamily:
            SetOnce(Code().family, text);
            break;
        case Field::CodeSubFamily:
            SetOnce(Code().subFamily, text);
            break;
        case Field::CodeProprietary:
            // The code and the number GvcOf takes from it are set from the same text, so a
            // repeated element cannot split the pair.
            if (Code().proprietary.empty()) {
                Code().proprietary = text;
                Code().gvc = GvcOf(text);
            }
            break;
        case Field::CodeIssuer:
            SetOnce(Code().issuer, text);
            break;
        case Field::BatchMsgId:
            SetOnce(e.batches.back().messageId, text);
            break;
        case Field::BatchPmtInfId:
            SetOnce(e.batches.back().paymentInfoId, text);
            break;
        case Field::BatchCount:
            BatchCount(text);
            break;
        case Field::BatchTotal:
            // A repeated total is still parsed, and may still raise a problem, but the first one
            // is kept.
            if (auto a = AmountValue(text); a && !e.batches.back().total)
                e.batches.back().total = a;
            break;
        default:
            if (tx)
                TxValue(field, text, *tx);
            break;
        }
    }

    void BatchCount(std::string_view text)
    {
        int n = 0;
        bool ok = !text.empty() && text.size() <= 9;
        for (char c : text)
            if (c >= '0' && c <= '9')
                n = n * 10 + (c - '0');
            else
                ok = false;
        if (!ok)
            Problem("die Anzahl " + Quoted(text) + " der Sammelbuchung ist keine Zahl");
        else if (!m_entry.batches.back().count)
            m_entry.batches.back().count = n;
    }

    void TxValue(Field field, std::string_view text, Transaction& tx)
    {
        switch (field) {
        case Field::TxMsgId:
            SetOnce(tx.messageId, text);
            break;
        case Field::TxPmtInfId:
            SetOnce(tx.paymentInfoId, text);
            break;
        case Field::TxEndToEndId:
            // NOTPROVIDED is the SEPA filler for a missing end-to-end reference; leaving the field
            // empty keeps it from passing as a real one.
            if (text != "NOTPROVIDED")
                SetOnce(tx.endToEndId, text);
            break;
        case Field::TxMandateId:
            SetOnce(tx.mandateId, text);
            break;
        case Field::TxAmt:
        case Field::TxTxAmt:
        case Field::TxInstdAmt: {
            // The transfer's own amount before the instructed one.
            const int rank = field == Field::TxAmt ? 3 : field == Field::TxTxAmt ? 2 : 1;
            // Works in any order of the elements. With InstdAmt 100.00 USD first (rank 1), then
            // TxAmt 92.00 EUR (rank 2), the second replaces the first, and a later InstdAmt no
            // longer counts. Equal ranks keep the earlier amount.
            if (auto a = AmountValue(text); a && rank > m_txAmountRank) {
                tx.amount = a;
                m_txAmountRank = rank;
            }
            break;
        }
        case Field::CreditorName:
            SetOnce(tx.creditorName, text);
            break;
        case Field::CreditorIban:
            if (tx.creditorIban.empty())
                tx.creditorIban = Iban(text);
            break;
        case Field::DebtorName:
            SetOnce(tx.debtorName, text);
            break;
        case Field::DebtorIban:
            if (tx.debtorIban.empty())
                tx.debtorIban = Iban(text);
            break;
        case Field::Unstructured:
            // Several Ustrd lines become one text with single blanks between them: "Rechnung 4711"
            // and "Kunde 12" give "Rechnung 4711 Kunde 12". Empty lines add no blank.
            if (!text.empty()) {
                if (!tx.remittance.empty())
                    tx.remittance += ' ';
                tx.remittance += text;
            }
            break;
        case Field::CreditorRef:
            SetOnce(tx.creditorReference, text);
            break;
        case Field::ReturnReason:
            // The code overwrites a proprietary reason read before it, and the flag keeps one read
            // after it from being considered.
            tx.returnReason = text;
            m_reasonCoded = true;
            break;
        case Field::ReturnReasonPrtry:
            if (!m_reasonCoded)
                SetOnce(tx.returnReason, text);
            break;
        default:
            break;
        }
    }

    void EndBlock(Field field)
    {
        switch (field) {
        case Field::Tx:
            // Resets what belongs to one transaction, so the next starts with rank 0 and without a
            // coded reason. With m_inTx false, Code() means the entry again.
            m_inTx = false;
            m_txAmountRank = 0;
            m_reasonCoded = false;
            break;
        case Field::Entry:
            EndEntry();
            break;
        case Field::Report:
            EndReport();
            break;
        default:
            break;
        }
    }

    // Completes the checks that need the whole entry, since its elements may be missing. Problem
    // keeps the earliest complaint, so a fault found while reading outranks one found here.
    void EndEntry()
    {
        Entry& e = m_entry;
        if (!m_entryAmount)
            Problem("sie hat keinen Betrag");
        if (m_cdtDbt == "CRDT")
            e.direction = Direction::Credit;
        else if (m_cdtDbt == "DBIT")
            e.direction = Direction::Debit;
        else if (m_cdtDbt.empty())
            Problem("sie sagt nicht, ob sie Soll oder Haben ist");
        else
            Problem("die Angabe " + Quoted(m_cdtDbt) + " ist weder Soll (DBIT) noch Haben (CRDT)");
        if (e.statusCode.empty())
            Problem("sie hat keinen Status");
        // An unknown status is no fault: any code besides BOOK and PDNG becomes Other, and the
        // code itself stays in statusCode.
        e.status = e.statusCode == "BOOK"   ? EntryStatus::Booked
                   : e.statusCode == "PDNG" ? EntryStatus::Pending
                                            : EntryStatus::Other;
        if (e.IsBooked() && !e.bookingDate && m_problem.empty())
            Problem("sie ist gebucht, hat aber kein Buchungsdatum");
        // Both are reset here and not in StartBlock; without this the next entry would pass with
        // the amount and direction mark of this one.
        m_entryAmount = false;
        m_cdtDbt.clear();
        if (!m_problem.empty()) {
            std::string what = "Buchung Nr. " + std::to_string(e.number);
            if (!e.Reference().empty())
                what += " (Referenz " + Quoted(e.Reference()) + ")";
            // One faulty entry stops the file, with a text such as "Buchung Nr. 3: sie hat keinen
            // Status".
            Damaged(what + ": " + m_problem);
            return;
        }
        // Leaves m_entry moved from; StartBlock gives it a new value before the next entry is
        // filled.
        m_statement.entries.push_back(std::move(e));
    }

    void EndReport()
    {
        Statement& s = m_statement;
        const std::string which = s.id.empty() ? "ein Kontoauszug" : "der Kontoauszug " + Quoted(s.id);
        if (s.account.empty()) {
            Damaged(which + " nennt kein Konto");
            return;
        }
        // Assigns and tests in one step. A missing start is allowed and leaves from unset, while a
        // text that is there but gives no date fails the file. The end of the period below follows
        // the same rule.
        if (!m_fromText.empty() && !(s.from = DateOf(m_fromText, true))) {
            Damaged("der Beginn " + Quoted(m_fromText) + " des Zeitraums ist kein Datum");
            return;
        }
        if (!m_toText.empty() && !(s.to = DateOf(m_toText, true))) {
            Damaged("das Ende " + Quoted(m_toText) + " des Zeitraums ist kein Datum");
            return;
        }
        // Comes after both dates and all entries are in place, so it works on the complete
        // statement.
        FillPeriod(s);
        m_statements.push_back(std::move(s));
    }

    std::string m_name;
    const CamtPaths& m_paths;
    einvoice::XmlParserPtr m_parser;
    std::vector<int> m_stack; // the graph node of each open element, -1 off the paths
    std::string m_text;
    // True exactly while OnText is installed as the handler; the two must be changed together.
    bool m_collecting = false;
    std::optional<std::string> m_currency; // the Ccy of the amount being read
    // Both are empty until StartRoot has accepted the root element.
    std::string m_namespace, m_format;
    Message m_message = Message::Camt053;
    bool m_rootSeen = false;

    // The statement being filled, valid between the start of a report and EndReport.
    Statement m_statement;
    std::string m_fromText, m_toText;
    Entry m_entry;
    int m_entries = 0;
    // While this is true, m_entry.transactions is not empty and its last element is the open
    // transaction.
    bool m_inTx = false;
    bool m_entryAmount = false;
    bool m_reasonCoded = false;
    // Rank of the amount stored in the open transaction, 0 while it has none.
    int m_txAmountRank = 0;
    std::string m_cdtDbt;
    // The open entry's first problem; empty means that none has been found so far.
    std::string m_problem;

    std::vector<Statement> m_statements;
    // Why a callback ended the parsing; empty if none did.
    std::optional<ReadError> m_stop;
};

} // namespace

// A cheap look at the start that decides nothing about the content. A UTF-8 byte order mark is
// skipped; a UTF-16 one is enough for a yes, since the text after it can't be searched byte by
// byte. Empty or blank input gives false.
bool LooksLikeXml(std::string_view bytes)
{
    if (bytes.starts_with("\xEF\xBB\xBF"))
        bytes.remove_prefix(3);
    else if (bytes.starts_with("\xFF\xFE") || bytes.starts_with("\xFE\xFF"))
        return true;
    const std::size_t first = bytes.find_first_not_of(" \t\r\n");
    return first != bytes.npos && bytes[first] == '<';
}

ReadResult ReadCamt(std::string_view xml, const std::string& name)
{
    // Checked before a parser is created. A file of exactly the limit is still read; the shift by
    // 20 turns bytes into MiB, so 33554432 would be shown as 32.
    if (xml.size() > kMaxFileBytes)
        return Failed(RefusedError(name, "sie ist größer als " + std::to_string(kMaxFileBytes >> 20) + " MiB"));
    CamtParser parser(name);
    return parser.Run(xml);
}

} // namespace statement
