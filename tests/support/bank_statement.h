/*
 * Builds statement text by joining strings: ReadPain cuts the payment facts out of a pain.001, and
 * Camt053, Camt054, Return and Mt940 turn them into whole documents. On the camt side TxDetails
 * makes the transfer part, Entry wraps it in a booking, and Document adds the account and the
 * envelope. Values are copied as found, neither decoded nor escaped, so XML escapes in the input
 * reach the camt output unchanged. Nothing is kept between calls; the Pain value carries the
 * facts.
 */
#pragma once
// Bank statements made from a saved transfer file (pain.001), as a German
// bank would send them back: camt.053 in .001.08 or .001.02, a camt.054
// resolving a collective booking, and MT940; each booked on a day the test
// chooses (early, in time or late for a Skonto term).

#include <string>
#include <vector>

namespace bankfix
{

struct PainTransfer {
    std::string endToEndId, amount, name, iban, remittance;
};

struct Pain {
    std::string messageId, paymentInfoId, payerIban, execution, sum;
    std::vector<PainTransfer> transfers;
};

// Gives the text between the next open and close from pos on and moves pos past close, so repeated
// calls walk through repeated elements. With "[" and "]", the text "[x][y]" gives "x" and pos 3,
// then "y" and pos 6. When open is not found, the result is empty and pos stays where it was.
inline std::string Between(const std::string& text, const std::string& open, const std::string& close, std::size_t& pos)
{
    const std::size_t a = text.find(open, pos);
    if (a == std::string::npos)
        return {};
    const std::size_t b = text.find(close, a + open.size());
    pos = b + close.size();
    return text.substr(a + open.size(), b - a - open.size());
}

// Searches from the start, for elements whose first occurrence is the wanted one.
inline std::string Between(const std::string& text, const std::string& open, const std::string& close)
{
    std::size_t pos = 0;
    return Between(text, open, close, pos);
}

// The facts of a pain.001 this program wrote.
inline Pain ReadPain(const std::string& xml)
{
    Pain p;
    p.messageId = Between(xml, "<MsgId>", "</MsgId>");
    p.paymentInfoId = Between(xml, "<PmtInfId>", "</PmtInfId>");
    p.payerIban = Between(Between(xml, "<DbtrAcct>", "</DbtrAcct>"), "<IBAN>", "</IBAN>");
    // Looked up inside PmtInf because the group header, which comes first, can carry a CtrlSum of
    // its own.
    p.sum = Between(Between(xml, "<PmtInf>", "</PmtInf>"), "<CtrlSum>", "</CtrlSum>");
    std::size_t pos = 0;
    for (;;) {
        const std::string tx = Between(xml, "<CdtTrfTxInf>", "</CdtTrfTxInf>", pos);
        if (tx.empty())
            break;
        // The tag is searched without its end because a Ccy attribute follows the name; the amount
        // then runs from the end of that tag to the start of the next.
        std::size_t at = tx.find("<InstdAmt");
        p.transfers.push_back({Between(tx, "<EndToEndId>", "</EndToEndId>"), Between(tx.substr(at), ">", "<"),
                               Between(Between(tx, "<Cdtr>", "</Cdtr>"), "<Nm>", "</Nm>"),
                               Between(Between(tx, "<CdtrAcct>", "</CdtrAcct>"), "<IBAN>", "</IBAN>"),
                               Between(tx, "<Ustrd>", "</Ustrd>")});
    }
    return p;
}

enum class Form { Single, Collective, CollectiveWithDetails };

// The versions differ in nesting: .001.08 puts the name inside Pty and Amt directly under TxDtls,
// while .001.02 has no Pty and wraps the amount in AmtDtls/TxAmt. An empty msgId leaves the MsgId
// element out.
inline std::string TxDetails(const PainTransfer& t, bool v08, const std::string& msgId)
{
    const std::string cdtr =
        v08 ? "<Cdtr><Pty><Nm>" + t.name + "</Nm></Pty></Cdtr>" : "<Cdtr><Nm>" + t.name + "</Nm></Cdtr>";
    const std::string amount = v08 ? "<Amt Ccy=\"EUR\">" + t.amount + "</Amt>"
                                   : "<AmtDtls><TxAmt><Amt Ccy=\"EUR\">" + t.amount + "</Amt></TxAmt></AmtDtls>";
    return "<TxDtls><Refs>" + (msgId.empty() ? std::string() : "<MsgId>" + msgId + "</MsgId>") + "<EndToEndId>" +
           t.endToEndId + "</EndToEndId></Refs>" + amount + "<RltdPties>" + cdtr + "<CdtrAcct><Id><IBAN>" + t.iban +
           "</IBAN></Id></CdtrAcct></RltdPties><RmtInf><Ustrd>" + t.remittance + "</Ustrd></RmtInf></TxDtls>";
}

// code and details are ready-made XML. ref fills both NtryRef and AcctSvcrRef, date serves as
// booking and value date, and the status is BOOK, written in the notation of the chosen version.
inline std::string Entry(bool v08, const std::string& amount, const char* direction, const std::string& date,
                         const std::string& ref, const std::string& code, const std::string& details)
{
    return "<Ntry><NtryRef>" + ref + "</NtryRef><Amt Ccy=\"EUR\">" + amount + "</Amt><CdtDbtInd>" + direction +
           "</CdtDbtInd>" + (v08 ? "<Sts><Cd>BOOK</Cd></Sts>" : "<Sts>BOOK</Sts>") + "<BookgDt><Dt>" + date +
           "</Dt></BookgDt><ValDt><Dt>" + date + "</Dt></ValDt><AcctSvcrRef>" + ref + "</AcctSvcrRef><BkTxCd>" + code +
           "</BkTxCd><NtryDtls>" + details + "</NtryDtls></Ntry>";
}

// A message other than camt.054 gets the statement root. The ids and the creation time are fixed
// and do not follow the booking date.
inline std::string Document(const char* message, bool v08, const std::string& account, const std::string& entries)
{
    const std::string ns = std::string("urn:iso:std:iso:20022:tech:xsd:") + message + (v08 ? ".001.08" : ".001.02");
    const bool notification = std::string(message) == "camt.054";
    const char* root = notification ? "BkToCstmrDbtCdtNtfctn" : "BkToCstmrStmt";
    const char* block = notification ? "Ntfctn" : "Stmt";
    return std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Document xmlns=\"") + ns + "\"><" + root +
           "><GrpHdr><MsgId>B1</MsgId><CreDtTm>2026-03-27T22:00:00</CreDtTm></GrpHdr><" + block +
           "><Id>S1</Id><Acct><Id><IBAN>" + account + "</IBAN></Id><Ccy>EUR</Ccy></Acct>" + entries + "</" + block +
           "></" + root + "></Document>\n";
}

// Both share the ISO code; the proprietary code tells them apart, with 191 as its second part for
// a collective booking and 116 for a single transfer.
inline const char* DebitCode(bool collective)
{
    return collective ? "<Domn><Cd>PMNT</Cd><Fmly><Cd>ICDT</Cd><SubFmlyCd>ESCT</SubFmlyCd></Fmly></Domn>"
                        "<Prtry><Cd>NMSC+191+9310</Cd><Issr>DK</Issr></Prtry>"
                      : "<Domn><Cd>PMNT</Cd><Fmly><Cd>ICDT</Cd><SubFmlyCd>ESCT</SubFmlyCd></Fmly></Domn>"
                        "<Prtry><Cd>NTRF+116+9310</Cd><Issr>DK</Issr></Prtry>";
}

// The run booked on `date` (ISO): one entry per transfer, or one collective
// booking with or without the transfers' details.
inline std::string Camt053(const Pain& p, bool v08, Form form, const std::string& date,
                           const std::string& refPrefix = "R")
{
    std::string entries;
    if (form == Form::Single) {
        int n = 0;
        for (const PainTransfer& t : p.transfers)
            entries += Entry(v08, t.amount, "DBIT", date, refPrefix + std::to_string(++n), DebitCode(false),
                             TxDetails(t, v08, p.messageId));
    } else {
        // Btch ties the one entry to its payment block. The details added below carry no message
        // id, and without details a NOTPROVIDED placeholder stands in for the transfers.
        std::string details = "<Btch><PmtInfId>" + p.paymentInfoId + "</PmtInfId><NbOfTxs>" +
                              std::to_string(p.transfers.size()) + "</NbOfTxs></Btch>";
        if (form == Form::CollectiveWithDetails)
            for (const PainTransfer& t : p.transfers)
                details += TxDetails(t, v08, "");
        else
            details += "<TxDtls><Refs><EndToEndId>NOTPROVIDED</EndToEndId></Refs></TxDtls>";
        entries = Entry(v08, p.sum, "DBIT", date, refPrefix + "S", DebitCode(true), details);
    }
    return Document("camt.053", v08, p.payerIban, entries);
}

// The camt.054 that resolves the collective booking into its transfers.
inline std::string Camt054(const Pain& p, bool v08, const std::string& date)
{
    std::string details;
    for (const PainTransfer& t : p.transfers)
        details += TxDetails(t, v08, p.messageId);
    // RS equals the reference Camt053 gives a collective booking under its default prefix R; with
    // another prefix the two differ.
    return Document("camt.054", v08, p.payerIban, Entry(v08, p.sum, "DBIT", date, "RS", DebitCode(true), details));
}

// A returned transfer: a credit with the original end-to-end id and the reason.
inline std::string Return(const Pain& p, std::size_t index, const std::string& amount, const std::string& reason,
                          const std::string& date)
{
    // at() throws std::out_of_range for an index past the last transfer.
    const PainTransfer& t = p.transfers.at(index);
    const std::string details = "<TxDtls><Refs><EndToEndId>" + t.endToEndId + "</EndToEndId></Refs><Amt Ccy=\"EUR\">" +
                                amount + "</Amt><RtrInf><Rsn><Cd>" + reason + "</Cd></Rsn></RtrInf></TxDtls>";
    // The return shows twice, in the RRTN code and in RtrInf. The amount is the caller's and may
    // differ from the transfer's.
    return Document("camt.053", true, p.payerIban,
                    Entry(true, amount, "CRDT", date, "RT" + t.endToEndId,
                          "<Domn><Cd>PMNT</Cd><Fmly><Cd>ICDT</Cd><SubFmlyCd>RRTN</SubFmlyCd></Fmly></Domn>", details));
}

// "2026-03-27" → "260327".
inline std::string Yymmdd(const std::string& iso)
{
    // The offsets skip the century and the hyphens, so the date must have the full ten-character
    // form.
    return iso.substr(2, 2) + iso.substr(5, 2) + iso.substr(8, 2);
}

// MT940 writes amounts with a decimal comma.
inline std::string Comma(std::string amount)
{
    for (char& c : amount)
        if (c == '.')
            c = ',';
    return amount;
}

// 100 000,00 less `sum` ("1416.20"), the closing balance after the run.
inline std::string Closing(const std::string& sum)
{
    const std::size_t dot = sum.find('.');
    // Counted in whole cents to stay exact: 1416.20 gives 10000000 - 141620 = 9858380, hence
    // 98583.80. sum needs a point and two decimals, as the digits after the point are taken as
    // cents, and must not exceed 100000.00.
    const long cents = 10000000 - (std::stol(sum.substr(0, dot)) * 100 + std::stol(sum.substr(dot + 1)));
    const std::string c = std::to_string(cents % 100);
    // A one-digit remainder is padded, so 5 cents print as 05.
    return std::to_string(cents / 100) + "." + (c.size() == 1 ? "0" + c : c);
}

// The run in MT940: one :61:/:86: per transfer (EREF+), or the collective
// booking with KREF+ the payment block's id. The account is the IBAN.
inline std::string Mt940(const Pain& p, bool collective, const std::string& date)
{
    const std::string d = Yymmdd(date);
    // This opening balance is the amount Closing subtracts from; change one without the other and
    // the balances no longer add up.
    std::string s = ":20:STARTUMSE\r\n:25:" + p.payerIban + "\r\n:28C:00001/001\r\n:60F:C" + d + "EUR100000,00\r\n";
    if (collective) {
        // Field 61 starts with the value date and then the entry date without its year: 2026-03-27
        // gives 2603270327.
        s += ":61:" + d + d.substr(2) + "D" + Comma(p.sum) +
             "NMSCNONREF//M1S\r\n:86:191?00SAMMEL-UEBERWEISUNG?20KREF+" + p.paymentInfoId + "\r\n";
    } else {
        int n = 0;
        for (const PainTransfer& t : p.transfers)
            s += ":61:" + d + d.substr(2) + "D" + Comma(t.amount) + "NTRFNONREF//M" + std::to_string(++n) +
                 "\r\n:86:116?00SEPA-UEBERWEISUNG?20EREF+" + t.endToEndId + "?31" + t.iban + "\r\n";
    }
    return s + ":62F:C" + d + "EUR" + Comma(Closing(p.sum)) + "\r\n-\r\n";
}

} // namespace bankfix
