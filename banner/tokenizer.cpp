/*
 * Splits in one pass over a working copy, after an optional trim of the source and an optional
 * pass that collapses delimiter runs.
 */
#include "banner/tokenizer.h"

#include <string>

namespace
{

void StripSpaces(std::string& s)
{
    const auto first = s.find_first_not_of(' ');
    if (first == std::string::npos) {
        s.clear();
        return;
    }
    s.erase(s.find_last_not_of(' ') + 1);
    s.erase(0, first);
}

} // namespace

c_StringTokenizer::c_StringTokenizer(CString& source, char delimiter, bool trim, bool collapse)
{
    if (trim)
        source.Trim();

    std::string work = source.str();
    if (collapse && !work.empty()) {
        // Drops delimiters at the start and shrinks every run to one.
        work.clear();
        // Seeding with the first character makes a leading delimiter look like a repeat: ";;a;;b"
        // becomes "a;b".
        char last = source.str().front();
        for (char c : source.str()) {
            if (c == delimiter && last == delimiter)
                continue;
            work += c;
            last = c;
        }
    }

    std::string token;
    bool endedOnDelimiter = false;
    for (char c : work) {
        if (c != delimiter) {
            token += c;
            endedOnDelimiter = false;
            continue;
        }
        if (trim)
            StripSpaces(token);
        m_aTokens.Add(CString(std::move(token)));
        // A moved-from string has an unspecified value, so it must be emptied before reuse.
        token.clear();
        endedOnDelimiter = true;
    }
    if (trim)
        StripSpaces(token);
    // "a;" yields "a" and an empty token, while an empty source yields none.
    if (!token.empty() || endedOnDelimiter)
        m_aTokens.Add(CString(std::move(token)));
}
