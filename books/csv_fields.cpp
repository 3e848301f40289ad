/*
 * Splits text into records, one for each call of Next. The place and the line number carry over
 * between calls, so reading only goes forward, and Closed() speaks of the last record read.
 */
#include "books/csv_fields.h"

namespace books
{

bool CsvFields::Next(std::vector<std::string>& fields, int& line)
{
    fields.assign(1, {});
    if (m_pos >= m_text.size())
        return false;
    line = m_line;
    bool quoted = false;
    while (m_pos < m_text.size()) {
        const char c = m_text[m_pos++];
        if (quoted) {
            // A doubled quote is tested before a closing one: "a""b" gives a"b.
            if (c == '"' && m_pos < m_text.size() && m_text[m_pos] == '"') {
                fields.back() += '"';
                ++m_pos;
            } else if (c == '"') {
                quoted = false;
            } else {
                m_line += c == '\n';
                fields.back() += c;
            }
        } else if (c == '"') {
            quoted = true;
        } else if (c == m_separator) {
            fields.emplace_back();
        } else if (c == '\n' || c == '\r') {
            // CR LF counts as one break; a lone CR ends a record too.
            if (c == '\r' && m_pos < m_text.size() && m_text[m_pos] == '\n')
                ++m_pos;
            ++m_line;
            break;
        } else {
            fields.back() += c;
        }
    }
    m_closed = !quoted;
    return true;
}

} // namespace books
