#pragma once
// The creditor file: which creditor account the adviser keeps for which
// supplier. A CSV with the header "USt-IdNr;Name;Kreditor", ";" between
// fields, UTF-8 (with or without BOM) or Windows-1252. A row names the
// supplier by VAT ID, by name, or both; a payment is matched by VAT ID first,
// then by name, both in their normal forms (pay/identity.h).

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace books
{

// Largest creditor file read, in bytes.
inline constexpr std::size_t kMaxCreditorFileBytes = 16u << 20;

class Creditors
{
public:
    // Reads the file's bytes; false, with `error` (German, naming `name` and
    // the line) set, on the first bad row: a wrong header, a row without
    // VAT ID and name, an account that is no number or longer than
    // `maxDigits`, a supplier named twice with different accounts.
    bool Parse(std::string_view bytes, const std::string& name, std::size_t maxDigits, std::string& error);
    // The same from a file; a file that cannot be read is an error too.
    bool Load(const std::string& path, std::size_t maxDigits, std::string& error);

    // The account of a seller: by VAT ID when the file has it, else by name.
    std::optional<std::string> Find(const std::string& vatId, const std::string& seller) const;

    std::size_t Size() const { return m_rows; }

private:
    std::map<std::string, std::string> m_byVatId, m_byName;
    std::size_t m_rows = 0;
};

} // namespace books
