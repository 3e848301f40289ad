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

// The payer's postal address, as a transfer outside the EEA needs it.
struct PostalAddress {
    std::string street; // street and number
    std::string postCode;
    std::string town;
    std::string country; // ISO 3166 alpha-2, upper case
    // All four are there, the country in its form.
    bool Complete() const;
};

struct Payer {
    std::string name;
    std::string iban;           // electronic form
    std::string bic;            // empty: not known
    PostalAddress address = {}; // written into pain.001.001.09 when complete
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

// The whole XML document; the payer's address goes into a .09 file when
// complete (.03 has no room for it in structured form). `batchBooking`
// (BtchBookg) asks the bank for one booking of the whole run; false asks
// for one booking per transfer, so that the statement shows each. Throws std::invalid_argument, naming the
// transaction, when an amount is outside 0.01..999 999 999.99.
std::string SepaDocument(PainVersion version, const std::string& messageId, const std::string& createdAt,
                         const Payer& payer, const Date& execution, const std::vector<Transfer>& transfers,
                         bool batchBooking = true);

} // namespace pay
