#pragma once
// Invoice records built in a test, and the schema check of a transfer file.

#include <cstdlib>
#include <string>

#include "einvoice/invoice.h"

namespace payfix
{

using einvoice::Date;
using einvoice::Decimal;

inline Decimal Dec(const char* text)
{
    return *Decimal::Parse(text);
}

inline Date D(const char* iso)
{
    return *Date::ParseIso(iso);
}

// A complete EUR invoice paid by transfer to a valid IBAN.
inline einvoice::Invoice Invoice(const std::string& number, const char* amount,
                                 const std::string& seller = "Müller GmbH")
{
    einvoice::Invoice inv;
    inv.number = number;
    inv.seller = seller;
    inv.currency = "EUR";
    inv.issueDate = D("2026-03-20");
    inv.amountDue = Dec(amount);
    inv.totalWithVat = inv.amountDue;
    inv.paymentMeansCode = "58";
    inv.accounts.push_back({"DE89370400440532013000", "", "", true});
    return inv;
}

inline einvoice::SkontoTerm Term(const char* deadline, const char* percent, const Decimal& base)
{
    einvoice::SkontoTerm t;
    t.deadline = D(deadline);
    t.percent = Dec(percent);
    t.base = base;
    t.discount = Decimal::PercentOf(base, t.percent);
    t.pay = base - t.discount;
    return t;
}

inline einvoice::Invoice& WithTerm(einvoice::Invoice& inv, const char* deadline, const char* percent)
{
    inv.terms.push_back(Term(deadline, percent, *inv.amountDue));
    return inv;
}

#ifdef ZALVIMO_XSD_DIR
// xmllint's verdict on `file` against the schema of `version` ("09", "03"),
// from the official XSDs the build extracted. Empty when valid.
inline std::string SchemaErrors(const std::string& file, const std::string& version)
{
    const std::string xsd = std::string(ZALVIMO_XSD_DIR) + "/pain.001.001." + version + ".xsd";
    const std::string log = file + ".xmllint";
    const std::string command = "xmllint --noout --schema '" + xsd + "' '" + file + "' > '" + log + "' 2>&1";
    const int rc = std::system(command.c_str());
    std::string out;
    if (FILE* f = std::fopen(log.c_str(), "rb")) {
        char buf[4096];
        for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;)
            out.append(buf, n);
        std::fclose(f);
    }
    std::remove(log.c_str());
    return rc == 0 ? std::string() : "xmllint failed (" + std::to_string(rc) + "): " + out;
}
#endif

} // namespace payfix
