#pragma once
// The SEPA credit-transfer file (ISO 20022 pain.001): one message, one
// payment block for the payer's account and the execution date, one
// transaction per payment. Version .09 is ISO's current one, .03 the older
// one in the German banks' restricted form.

#include <optional>
#include <ctime>
#include <string>
#include <vector>

#include "einvoice/invoice.h"
#include "pay/plan.h"

namespace pay
{

enum class PainVersion { V09, V03 };

// "pain.001.001.09" or "pain.001.001.03".
const char* PainName(PainVersion v);

struct Payer {
    std::string name;
    std::string iban; // electronic form
    std::string bic;  // empty: not known
};

// One transaction, its texts already in the SEPA set and within their lengths.
struct Transfer {
    std::string endToEndId;
    Decimal amount;
    std::string name;
    std::string iban;
    std::string bic; // empty: not given
    std::string remittance;
};

// True when `bic` has the form of a BIC (8 or 11 characters) both schemas take.
bool IsBicForm(const std::string& bic);

// The transactions for the invoices paid now, in plan order: payee name,
// end-to-end ids made unique, remittance text.
std::vector<Transfer> TransfersOf(const std::vector<PlannedInvoice>& plan);

// A new message id: the time and random digits, at most 35 characters.
std::string NewMessageId();

// A local time as xs:dateTime without zone, "2026-12-16T18:59:09". The
// caller breaks the time down in the user's zone (the library knows no zones).
std::string CreationTime(const std::tm& local);

// The whole XML document. Throws std::invalid_argument, naming the
// transaction, when an amount is outside 0.01..999 999 999.99.
std::string SepaDocument(PainVersion version, const std::string& messageId, const std::string& createdAt,
                         const Payer& payer, const Date& execution, const std::vector<Transfer>& transfers);

} // namespace pay
