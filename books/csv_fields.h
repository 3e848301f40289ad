#pragma once
// Records of a ";"-separated file: fields optionally in double quotes (a
// quote doubled inside), a quoted field may span lines, CR LF or LF.

#include <string>
#include <string_view>
#include <vector>

namespace books
{

class CsvFields
{
public:
    CsvFields(std::string_view text, char separator) : m_text(text), m_separator(separator) {}

    // The next record into `fields` and the number of its first line; false
    // at the end.
    bool Next(std::vector<std::string>& fields, int& line);
    // False when the last record ended inside quotes.
    bool Closed() const { return m_closed; }

private:
    std::string_view m_text;
    char m_separator;
    std::size_t m_pos = 0;
    int m_line = 1;
    bool m_closed = true;
};

} // namespace books
