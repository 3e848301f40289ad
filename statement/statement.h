#pragma once
// Bank statements as the program needs them: whose account, which period, and
// every entry with its amount, dates, references and the details of the
// transfers behind it. statement/ reads ISO 20022 camt.052 (intraday report),
// camt.053 (statement) and camt.054 (debit/credit notification) in the
// German banks' versions .001.02 and .001.08, MT940 with the German
// structured field 86, and ZIP files holding them. It needs neither the
// window layer nor a toolkit.
//
// A file is read whole or not at all: one bad entry refuses the file, and a
// refused file gives no statement.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "einvoice/invoice.h"

namespace statement
{

using einvoice::Date;
using einvoice::Decimal;

enum class Message { Camt052, Camt053, Camt054, Mt940 };

enum class Direction { Credit, Debit }; // CRDT / DBIT; MT940 C / D

// BOOK counts; PDNG is listed only; anything else (INFO, FUTR) is neither.
enum class EntryStatus { Booked, Pending, Other };

// An amount as the statement writes it: positive (the direction says which
// way), exact, in cents (no more than two decimals are accepted), with its
// currency ("EUR", or any other ISO 4217 code, kept as written).
struct Amount {
    Decimal value;
    std::string currency;
};

// The bank transaction code: the ISO domain/family/sub-family
// (PMNT/ICDT/ESCT, PMNT/ICDT/RRTN for a return) and the proprietary code
// ("NMSC+191+9310", issuer "DK", formerly "ZKA"), with the German GVC taken
// from it (the second "+" part, three digits) or from MT940's field 86.
struct TransactionCode {
    std::string domain;
    std::string family;
    std::string subFamily;
    std::string proprietary;
    std::string issuer;
    std::string gvc; // "116", "159", "191"; empty when none is given
    bool IsEmpty() const { return domain.empty() && proprietary.empty() && gvc.empty(); }
};

// A collective booking's group (camt Btch): the payment block or message it
// books, with the count and total the bank gives.
struct Batch {
    std::string messageId;     // Btch/MsgId
    std::string paymentInfoId; // Btch/PmtInfId
    std::optional<int> count;  // Btch/NbOfTxs
    std::optional<Amount> total;
};

// One transfer behind an entry: a camt TxDtls, or MT940's field 86.
struct Transaction {
    std::string endToEndId;        // Refs/EndToEndId, MT940 EREF+; empty for none or "NOTPROVIDED"
    std::string messageId;         // Refs/MsgId
    std::string paymentInfoId;     // Refs/PmtInfId
    std::string customerRef;       // MT940 KREF+ (a collective booking's message or payment block id)
    std::string mandateId;         // Refs/MndtId, MT940 MREF+
    std::optional<Amount> amount;  // TxDtls/Amt, else AmtDtls/TxAmt/Amt, else AmtDtls/InstdAmt/Amt
    std::string creditorName;      // RltdPties/Cdtr(/Pty)/Nm; MT940 ?32–?33 of a debit
    std::string creditorIban;      // RltdPties/CdtrAcct/Id/IBAN (electronic form); MT940 ?31 of a debit
    std::string debtorName;        // RltdPties/Dbtr(/Pty)/Nm; MT940 ?32–?33 of a credit
    std::string debtorIban;        // RltdPties/DbtrAcct/Id/IBAN; MT940 ?31 of a credit
    std::string remittance;        // RmtInf/Ustrd (several joined by a blank), MT940 SVWZ+ or the whole purpose
    std::string creditorReference; // RmtInf/Strd/CdtrRefInf/Ref
    TransactionCode code;          // TxDtls/BkTxCd; empty when the details carry none
    bool returnInfo = false;       // RtrInf present
    std::string returnReason;      // RtrInf/Rsn/Cd, else RtrInf/Rsn/Prtry
};

struct Entry {
    EntryStatus status = EntryStatus::Other;
    std::string statusCode; // "BOOK", "PDNG" … as written; MT940 "BOOK"
    Direction direction = Direction::Debit;
    bool reversal = false; // RvslInd true; MT940 RC / RD
    Amount amount;
    std::optional<Date> bookingDate;       // BookgDt (Dt, or the date of DtTm); MT940 the entry date
    std::optional<Date> valueDate;         // ValDt; MT940 the value date
    std::string entryRef;                  // NtryRef
    std::string servicerRef;               // AcctSvcrRef; MT940 the bank reference after "//" in field 61
    std::string customerRef;               // MT940 the customer reference of field 61 (empty for NONREF)
    TransactionCode code;                  // Ntry/BkTxCd; MT940 GVC of field 86
    std::vector<Batch> batches;            // NtryDtls/Btch
    std::vector<Transaction> transactions; // NtryDtls/TxDtls in file order; MT940 one
    std::string additionalInfo;            // AddtlNtryInf; MT940 the booking text ?00
    int number = 0;                        // 1-based position in the file (messages name it)

    bool IsBooked() const { return status == EntryStatus::Booked; }
    // The bank's reference of the booking: AcctSvcrRef, else NtryRef.
    const std::string& Reference() const { return servicerRef.empty() ? entryRef : servicerRef; }
};

// One statement, report or notification (camt Stmt / Rpt / Ntfctn; one
// MT940 message).
struct Statement {
    std::string file; // as given; a ZIP member is "ARCHIV.zip:NAME.xml"
    Message message = Message::Camt053;
    std::string format;           // "camt.053.001.08", "camt.052.001.02", "mt940"
    std::string id;               // Stmt/Id, MT940 field 20
    std::string account;          // Acct/Id/IBAN (electronic form); MT940 field 25 as a German IBAN
    std::string accountAsWritten; // Acct/Id/IBAN or Othr/Id, MT940 field 25, as written
    std::string currency;         // Acct/Ccy; MT940 the opening balance's currency
    std::optional<Date> from, to; // FrToDt, else the first and last booking date
    std::vector<Entry> entries;
};

enum class ErrorKind {
    CannotOpen,    // missing, unreadable, a folder
    NotAStatement, // readable, but no statement of a kind read here
    Damaged,       // broken XML, ZIP or MT940, or an entry that cannot be read
    Refused,       // hostile or over a limit (DTD, entity, size, depth, ZIP bomb)
};

struct ReadError {
    ErrorKind kind;
    std::string message; // German, names the file (or the ZIP member) as given
};

// A file's statements, or why none is taken from it.
struct ReadResult {
    std::vector<Statement> statements; // empty when `error` is set
    std::optional<ReadError> error;
    explicit operator bool() const { return !error.has_value(); }
};

// Reads one file: camt XML, MT940 or a ZIP of them, told apart by content.
// `path` is also the name used in the records and messages, as given.
ReadResult ReadStatementFile(const std::string& path);
// The same for bytes already in memory; `name` is used in records and messages.
ReadResult ReadStatementBytes(std::string_view bytes, const std::string& name);

// True when the transfer is the return of an earlier one: a reversal, the ISO
// code PMNT/ICDT/RRTN, the GVC 159 (of the details or of the entry), or
// return information.
bool IsReturn(const Entry& entry, const Transaction& transaction);

// The German meaning of a return reason code of the SEPA credit-transfer
// rulebook ("AC04" → "Konto erloschen"); empty for any other code.
std::string_view ReturnReasonText(std::string_view code);

// The German IBAN of a bank code (BLZ, 8 digits) and account number (1 to 10
// digits), with its check digits; empty when either is not of that form.
std::string GermanIban(std::string_view bankCode, std::string_view account);

} // namespace statement
