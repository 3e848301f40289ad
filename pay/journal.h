#pragma once
// The journal of payment runs, zahllaeufe.csv: one row per payment put into a
// transfer file. It answers the two questions that stop a payment going out
// twice or to a forged account: was this invoice of this seller paid before,
// and which IBAN did this seller get last. The caller finds the folder (the
// user's data folder) and hands in the file's path.

#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "einvoice/invoice.h"

namespace pay
{

inline constexpr const char* kJournalFileName = "zahllaeufe.csv";

struct JournalRow {
    einvoice::Date execution;
    std::string seller;
    std::string vatId;
    std::string number;
    einvoice::Decimal amount;
    std::string iban;
};

// A seller as the journal knows it: its VAT ID, else its name. The journal
// keeps texts on one line each: control characters count as blanks, here and
// in the invoice numbers asked for.
std::string SellerKey(const std::string& seller, const std::string& vatId);

class Journal
{
public:
    // Reads `path`; a missing file is an empty journal. False, with `error`
    // (German) set, when the file cannot be read or a row is damaged: a
    // journal that is only partly understood must not let a payment through.
    bool Load(const std::string& path, std::string& error);
    // The same from the file's text; `name` is used in messages.
    bool Parse(std::string_view text, const std::string& name, std::string& error);

    bool WasPaid(const std::string& sellerKey, const std::string& number) const;
    // The IBAN of the seller's latest row.
    std::optional<std::string> LastIban(const std::string& sellerKey) const;
    bool KnowsIban(const std::string& iban) const;

    const std::vector<JournalRow>& Rows() const { return m_rows; }

private:
    void Add(const JournalRow& row);

    std::vector<JournalRow> m_rows;
    std::set<std::pair<std::string, std::string>> m_paid;
    std::map<std::string, std::string> m_lastIban;
    std::set<std::string> m_ibans;
};

// The journal's text with `rows` appended (a header first when `text` is empty).
std::string AppendedJournal(std::string_view text, const std::vector<JournalRow>& rows);

// Appends `rows` to the journal at `path`: the whole file is written anew
// beside it and replaces it in one step. False, with `error` set, on failure.
// `previous`, when given, gets the text before (to put it back).
bool AppendToJournal(const std::string& path, const std::vector<JournalRow>& rows, std::string& error,
                     std::string* previous = nullptr);

} // namespace pay
