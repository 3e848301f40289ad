/*
 * Turns the planned invoices into the text of a pain.001 payment file. TransfersOf picks the
 * invoices due now and brings their names, ids and remittance texts into the SEPA character set;
 * SepaDocument then checks the amounts, adds them up and writes the XML as one string. Bank codes
 * and the address are written differently for the two schema versions. Nothing here touches the
 * disk, and the message id and creation time are passed in, so the same arguments give the same
 * document.
 */
#include "pay/sepa.h"

#include <algorithm>
#include <ctime>
#include <random>
#include <stdexcept>

#include "pay/clock.h"
#include "pay/sepa_text.h"

namespace pay
{

namespace
{

// The apostrophe may stay as it is, because the escaped values become element text and not
// attributes.
std::string Escaped(std::string_view s)
{
    std::string out;
    for (char c : s) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

// An agent's identification: the BIC, or the form for "not known".
std::string Agent(PainVersion v, const std::string& bic)
{
    // The two schemas name the element differently, and a file with the other one's name does not
    // validate.
    const std::string element = v == PainVersion::V09 ? "BICFI" : "BIC";
    return "<FinInstnId>" +
           (bic.empty() ? "<Othr><Id>NOTPROVIDED</Id></Othr>" : "<" + element + ">" + bic + "</" + element + ">") +
           "</FinInstnId>";
}

std::string Name(std::string_view s)
{
    // Transliterates before cutting, since "ü" grows to "ue" and a name cut first could end up too
    // long. A name with nothing left but blanks gets the placeholder, so that <Nm> is not empty.
    const std::string name = Fitted(SepaText(s), kMaxSepaName);
    return name.empty() ? "NOTPROVIDED" : name;
}

// The payer's address in structured form, within the schema's lengths.
std::string PostalAddressXml(const PostalAddress& a)
{
    // The country goes in as it is: SepaDocument calls this only after Complete() has found two
    // capital letters there.
    return "<PstlAdr><StrtNm>" + Escaped(Fitted(SepaText(a.street), 70)) + "</StrtNm><PstCd>" +
           Escaped(Fitted(SepaText(a.postCode), 16)) + "</PstCd><TwnNm>" + Escaped(Fitted(SepaText(a.town), 35)) +
           "</TwnNm><Ctry>" + a.country + "</Ctry></PstlAdr>";
}

} // namespace

bool PostalAddress::Complete() const
{
    // Tests the text as it would be written, so a street of blanks alone counts as missing instead
    // of giving an empty element.
    const auto filled = [](const std::string& s) { return Fitted(SepaText(s), 70).size() > 0; };
    return filled(street) && filled(postCode) && filled(town) && country.size() == 2 &&
           std::all_of(country.begin(), country.end(), [](char c) { return c >= 'A' && c <= 'Z'; });
}

const char* PainName(PainVersion v)
{
    return v == PainVersion::V09 ? "pain.001.001.09" : "pain.001.001.03";
}

bool IsBicForm(const std::string& bic)
{
    if (bic.size() != 8 && bic.size() != 11)
        return false;
    const auto upper = [](char c) { return c >= 'A' && c <= 'Z'; };
    const auto alnum = [&](char c) { return upper(c) || (c >= '0' && c <= '9'); };
    for (std::size_t i = 0; i < bic.size(); ++i) {
        const char c = bic[i];
        // Six letters, then a place that may not be 0 or 1, then one that may not be the letter O;
        // the optional last three are free. "ABCDDE2X" passes, "ABCDDE1X" fails at i == 6 and
        // "ABCDDE2O" at i == 7. Lower case fails everywhere.
        const bool ok = i < 6    ? upper(c)
                        : i == 6 ? (upper(c) || (c >= '2' && c <= '9'))
                        : i == 7 ? (alnum(c) && c != 'O')
                                 : alnum(c);
        if (!ok)
            return false;
    }
    return true;
}

std::vector<Transfer> TransfersOf(const std::vector<PlannedInvoice>& plan)
{
    std::vector<Transfer> out;
    // Runs parallel to `out`: both get one entry per transfer, so the index joins them again after
    // MakeUnique, which needs the whole list at once.
    std::vector<std::string> ids;
    for (const PlannedInvoice& p : plan) {
        if (p.decision != Decision::Now)
            continue;
        Transfer t;
        t.amount = p.amount;
        t.name = Name(p.payeeName);
        t.iban = p.iban;
        // A malformed BIC is dropped rather than passed on; SepaDocument then leaves out the
        // creditor's agent and the IBAN stands alone.
        t.bic = IsBicForm(p.bic) ? p.bic : std::string();
        std::optional<Decimal> discount, percent;
        if (p.term) {
            discount = p.discount;
            // The index counts within this same invoice's terms, so the terms must not be
            // reordered or shortened between planning and this call.
            percent = p.invoice.terms[p.term->index].percent;
        }
        t.remittance = RemittanceText(p.invoice, discount, percent);
        ids.push_back(EndToEndId(p.invoice.number));
        out.push_back(std::move(t));
    }
    MakeUnique(ids);
    for (std::size_t i = 0; i < out.size(); ++i)
        out[i].endToEndId = ids[i];
    return out;
}

std::string NewMessageId()
{
    std::random_device random;
    std::string digits;
    // Twelve digits fill the id up: 8 characters of prefix, 14 of time, a dash and 12 digits make
    // 35.
    while (digits.size() < 12)
        digits += std::to_string(random() % 10);
    return "ZALVIMO-" + UtcStamp("%Y%m%d%H%M%S") + "-" + digits; // 35 characters
}

std::string CreationTime(const std::tm& local)
{
    // The text takes 19 characters and its terminator, so 32 bytes leave room.
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &local);
    return text;
}

std::string SepaDocument(PainVersion v, const std::string& messageId, const std::string& createdAt, const Payer& payer,
                         const Date& execution, const std::vector<Transfer>& transfers, bool batchBooking)
{
    // Whole cents with two decimal places: 1 is 0.01 and 99999999999 is 999999999.99. Both limits
    // are themselves allowed.
    static const Decimal kMin{1, 2}, kMax{99999999999, 2};
    Decimal sum;
    for (const Transfer& t : transfers) {
        // Runs over all transfers before any XML is built, so a bad amount throws without leaving
        // a partial document.
        if (t.amount < kMin || t.amount > kMax)
            throw std::invalid_argument("Der Betrag " + t.amount.ToString(2) + " für '" + t.endToEndId +
                                        "' lässt sich nicht überweisen (0.01 bis 999999999.99).");
        sum = sum + t.amount;
    }
    const std::string count = std::to_string(transfers.size());
    const std::string ns = std::string("urn:iso:std:iso:20022:tech:xsd:") + PainName(v);
    const std::string date = execution.Iso();
    const std::string payerName = Name(payer.name);

    std::string x;
    // Only an estimate that saves reallocations; a longer document still grows as needed.
    x.reserve(1024 + transfers.size() * 512);
    x += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    x += "<Document xmlns=\"" + ns + "\" xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\">\n";
    x += "  <CstmrCdtTrfInitn>\n";
    x += "    <GrpHdr>\n";
    x += "      <MsgId>" + Escaped(messageId) + "</MsgId>\n";
    x += "      <CreDtTm>" + createdAt + "</CreDtTm>\n";
    x += "      <NbOfTxs>" + count + "</NbOfTxs>\n";
    x += "      <CtrlSum>" + sum.ToString(2) + "</CtrlSum>\n";
    x += "      <InitgPty><Nm>" + Escaped(payerName) + "</Nm></InitgPty>\n";
    x += "    </GrpHdr>\n";
    x += "    <PmtInf>\n";
    // The message holds a single payment block, so the message id can serve for the block too, and
    // count and sum are the same at both levels.
    x += "      <PmtInfId>" + Escaped(messageId) + "</PmtInfId>\n";
    x += "      <PmtMtd>TRF</PmtMtd>\n";
    x += batchBooking ? "      <BtchBookg>true</BtchBookg>\n" : "      <BtchBookg>false</BtchBookg>\n";
    x += "      <NbOfTxs>" + count + "</NbOfTxs>\n";
    x += "      <CtrlSum>" + sum.ToString(2) + "</CtrlSum>\n";
    x += "      <PmtTpInf><SvcLvl><Cd>SEPA</Cd></SvcLvl></PmtTpInf>\n";
    // Version .09 wants the date inside a <Dt> element, .03 directly.
    x += v == PainVersion::V09 ? "      <ReqdExctnDt><Dt>" + date + "</Dt></ReqdExctnDt>\n"
                               : "      <ReqdExctnDt>" + date + "</ReqdExctnDt>\n";
    x += "      <Dbtr><Nm>" + Escaped(payerName) + "</Nm>" +
         (v == PainVersion::V09 && payer.address.Complete() ? PostalAddressXml(payer.address) : std::string()) +
         "</Dbtr>\n";
    x += "      <DbtrAcct><Id><IBAN>" + Escaped(payer.iban) + "</IBAN></Id></DbtrAcct>\n";
    // Written even without a BIC, in the "not known" form, unlike the creditor's agent below,
    // which is then left out.
    x += "      <DbtrAgt>" + Agent(v, payer.bic) + "</DbtrAgt>\n";
    x += "      <ChrgBr>SLEV</ChrgBr>\n";
    for (const Transfer& t : transfers) {
        x += "      <CdtTrfTxInf>\n";
        x += "        <PmtId><EndToEndId>" + Escaped(t.endToEndId) + "</EndToEndId></PmtId>\n";
        x += "        <Amt><InstdAmt Ccy=\"EUR\">" + t.amount.ToString(2) + "</InstdAmt></Amt>\n";
        if (!t.bic.empty())
            x += "        <CdtrAgt>" + Agent(v, t.bic) + "</CdtrAgt>\n";
        x += "        <Cdtr><Nm>" + Escaped(t.name) + "</Nm></Cdtr>\n";
        x += "        <CdtrAcct><Id><IBAN>" + Escaped(t.iban) + "</IBAN></Id></CdtrAcct>\n";
        // An empty <Ustrd> would break the schema's minimum length, so the whole element goes.
        if (!t.remittance.empty())
            x += "        <RmtInf><Ustrd>" + Escaped(t.remittance) + "</Ustrd></RmtInf>\n";
        x += "      </CdtTrfTxInf>\n";
    }
    x += "    </PmtInf>\n";
    x += "  </CstmrCdtTrfInitn>\n";
    x += "</Document>\n";
    return x;
}

} // namespace pay
