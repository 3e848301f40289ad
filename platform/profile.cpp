// The INI rules, the same on every system; where the file lives and how it
// is replaced are the system's part (platform/profile_system.h).
#include "platform/profile.h"

#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "platform/environment.h"
#include "platform/file_system.h"
#include "platform/profile_system.h"
#include "platform/safe_file.h"
#include "platform/textcodec.h"

namespace
{

std::string_view Trim(std::string_view s)
{
    while (!s.empty() && CString::IsSpace(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && CString::IsSpace(s.back()))
        s.remove_suffix(1);
    return s;
}

// One line of the text: content [begin, end) without its line end; the next
// line starts at `next`.
struct Line {
    // A CR before the LF belongs to the line end, so in "x=1\r\n" end is 3 and next is 5. On a
    // last line without a line end, next equals end.
    std::size_t begin = 0, end = 0, next = 0;
};

enum class Kind { Other, Section, Key };

// Both views point into the line given to Classify, so that text must outlive the entry.
struct Entry {
    Kind kind = Kind::Other;
    std::string_view name;
    std::string_view value; // raw, as it follows the "="
};

// A line that starts with "[" is a section even when it holds "=" or lacks the "]", in which case
// the rest of the line is the name. Otherwise the first "=" splits key from value, so "a=b=c" is
// key "a" with value "b=c". There is no comment syntax: "; a=1" is a key named "; a".
Entry Classify(std::string_view line)
{
    const std::string_view t = Trim(line);
    if (!t.empty() && t.front() == '[') {
        const auto close = t.find(']');
        return {Kind::Section, Trim(t.substr(1, close == t.npos ? t.npos : close - 1)), {}};
    }
    const auto eq = t.find('=');
    if (eq != t.npos)
        return {Kind::Key, Trim(t.substr(0, eq)), t.substr(eq + 1)};
    return {};
}

// Where a section and a key stand in the text.
struct Location {
    bool sectionFound = false;
    // Runs from the start of the header line to the next header or the end of the text, so
    // removing the range also takes the blank lines before that header.
    std::size_t sectionBegin = 0, sectionEnd = 0;
    std::size_t insertAt = 0; // after the section's last non-blank line
    bool keyFound = false;
    Line keyLine;
    // Points into the text given to Locate and still carries its blanks and quotes.
    std::string_view value;
};

// Only the first section of that name is searched, and in it the first key of that name wins. An
// empty key matches nothing, which lets a caller ask for the section alone. In "[A]\nx=1\n\n[B]\n"
// section A spans 0 to 9 and insertAt is 8, so a new key lands before the blank line.
Location Locate(std::string_view text, std::string_view section, std::string_view key)
{
    Location loc;
    bool inSection = false;
    std::size_t pos = 0;
    while (pos < text.size()) {
        const auto lf = text.find('\n', pos);
        Line line;
        line.begin = pos;
        line.end = lf == text.npos ? text.size() : lf;
        line.next = lf == text.npos ? text.size() : lf + 1;
        if (line.end > line.begin && text[line.end - 1] == '\r')
            --line.end;
        pos = line.next;

        const std::string_view content = text.substr(line.begin, line.end - line.begin);
        const Entry e = Classify(content);
        if (e.kind == Kind::Section) {
            // Any header ends the section, even one that repeats its name.
            if (inSection) {
                loc.sectionEnd = line.begin;
                return loc;
            }
            if (!loc.sectionFound && EqualsIgnoringAsciiCase(e.name, section)) {
                loc.sectionFound = inSection = true;
                loc.sectionBegin = line.begin;
                loc.insertAt = line.next;
            }
            continue;
        }
        if (!inSection)
            continue;
        if (!Trim(content).empty())
            loc.insertAt = line.next;
        if (e.kind == Kind::Key && !loc.keyFound && !key.empty() && EqualsIgnoringAsciiCase(e.name, key)) {
            loc.keyFound = true;
            loc.keyLine = line;
            loc.value = e.value;
        }
    }
    if (inSection)
        loc.sectionEnd = text.size();
    return loc;
}

// Missing and Unreadable are kept apart because a writer may start a missing file afresh but must
// not replace one whose contents it could not read.
enum class LoadStatus { Missing, Read, Unreadable };

struct Loaded {
    LoadStatus status = LoadStatus::Missing;
    std::string raw;  // the bytes as read (up to the limit)
    std::string text; // UTF-8, up to the first NUL
};

Loaded LoadProfile(const char* file)
{
    Loaded l;
    bool truncated = false;
    if (!platform::ReadFilePrefix(file, kMaxProfileBytes, l.raw, &truncated)) {
        l.status = platform::system::PathExists(file) ? LoadStatus::Unreadable : LoadStatus::Missing;
        return l;
    }
    l.status = LoadStatus::Read;
    std::string_view bytes = l.raw;
    if (truncated) {
        // Keep whole lines only; a cut line would be a value that never was.
        const auto lf = bytes.rfind('\n');
        bytes = bytes.substr(0, lf == bytes.npos ? 0 : lf + 1);
    }
    bytes = bytes.substr(0, bytes.find('\0'));
    l.text = DecodeFileText(bytes);
    return l;
}

// Strips one pair of equal quotes. The size check keeps a lone quote from counting as both ends of
// a pair.
std::string_view Unquote(std::string_view v)
{
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
        return v.substr(1, v.size() - 2);
    return v;
}

// The stored value with the reading rules applied, or nothing when missing.
std::optional<std::string> ReadValue(LPCSTR section, LPCSTR key, LPCSTR file)
{
    if (!section || !key || !file)
        return std::nullopt;
    const Loaded l = LoadProfile(file);
    const std::string sec = DecodeFileText(Trim(section));
    const std::string k = DecodeFileText(Trim(key));
    const Location loc = Locate(l.text, sec, k);
    if (!loc.keyFound)
        return std::nullopt;
    // Trimming comes before unquoting, so blanks inside quotes survive. The result is a copy
    // because the view ends with the loaded text.
    return std::string(Unquote(Trim(loc.value)));
}

// text[0, from) + insert + text[to, end), built in one allocation.
std::string Splice(std::string_view text, std::size_t from, std::size_t to, std::string_view insert)
{
    std::string out;
    out.reserve(text.size() - (to - from) + insert.size());
    out.append(text.substr(0, from)).append(insert).append(text.substr(to));
    return out;
}

bool HasLineBreak(std::string_view s)
{
    return s.find_first_of("\r\n") != s.npos;
}

// Compacts in place: "a\r\nb\r\nc" moves "\nb" and then "\nc" down over the CRs and shrinks from 7
// bytes to 5. A CR without an LF after it stays.
void UseLfLineEnds(std::string& text)
{
    std::size_t pos = text.find("\r\n");
    if (pos == std::string::npos)
        return;
    std::size_t out = pos;
    while (pos < text.size()) {
        // The search starts past the current CR, or it would find the same one again.
        const std::size_t next = text.find("\r\n", pos + 1);
        const std::size_t stop = next == std::string::npos ? text.size() : next;
        // Copy what follows the CR up to the next CR LF.
        std::memmove(&text[out], &text[pos + 1], stop - pos - 1);
        out += stop - pos - 1;
        pos = stop;
    }
    text.resize(out);
}

// LF line ends as CR LF (the text has no CR LF left).
void UseCrLfLineEnds(std::string& text)
{
    std::string out;
    out.reserve(text.size() + text.size() / 16);
    for (char c : text) {
        if (c == '\n')
            out += '\r';
        out += c;
    }
    text = std::move(out);
}

} // namespace

// Returns the bytes written without the closing NUL. The default stands in for a missing key only:
// "k=" yields an empty string, as does a null section or key.
DWORD LayerGetProfileString(LPCSTR section, LPCSTR key, LPCSTR deflt, LPSTR out, DWORD size, LPCSTR file)
{
    if (!out || size == 0)
        return 0;
    std::string result;
    if (section && key) {
        const auto value = ReadValue(section, key, file);
        if (value) {
            result = *value;
        } else if (deflt) {
            // As the system does: a default's trailing spaces are dropped.
            std::string_view d = deflt;
            while (!d.empty() && d.back() == ' ')
                d.remove_suffix(1);
            result = d;
        }
    }
    const std::size_t n = Utf8SafePrefixLength(result, std::size_t(size) - 1);
    std::memcpy(out, result.data(), n);
    out[n] = '\0';
    return DWORD(n);
}

// A missing or empty value gives the default, but one that does not start with a number gives 0.
// Reading stops at the first non-digit, so "12x" is 12, and "-1" comes back as 4294967295.
UINT LayerGetProfileInt(LPCSTR section, LPCSTR key, int deflt, LPCSTR file)
{
    const auto value = ReadValue(section, key, file);
    if (!value || value->empty())
        return UINT(deflt);
    // A quoted value can still have blanks inside its quotes.
    std::string_view v = Trim(*value);
    bool negative = false;
    if (!v.empty() && (v.front() == '+' || v.front() == '-')) {
        negative = v.front() == '-';
        v.remove_prefix(1);
    }
    // Unsigned arithmetic: an overflowing number wraps instead of being UB.
    UINT n = 0;
    for (char c : v) {
        if (c < '0' || c > '9')
            break;
        n = n * 10u + UINT(c - '0');
    }
    return negative ? 0u - n : n;
}

// A null key removes the whole section and a null value removes the key; finding nothing to remove
// counts as success.
BOOL LayerWriteProfileString(LPCSTR section, LPCSTR key, LPCSTR value, LPCSTR file)
{
    if (!section || !file || !*file)
        return FALSE;
    const std::string sec = DecodeFileText(Trim(section));
    // A "]" would end the name early when the header is read back, and a line break would split
    // the header.
    if (HasLineBreak(sec) || sec.find(']') != std::string::npos)
        return FALSE;
    std::string k;
    if (key) {
        k = DecodeFileText(Trim(key));
        // Each of these names would read back as something else: "=" would cut the key short, and
        // a leading "[" would make the line a header.
        if (k.empty() || HasLineBreak(k) || k.find('=') != std::string::npos || k.front() == '[')
            return FALSE;
    }
    std::string v;
    if (value) {
        std::string_view raw = value;
        // The value stops at its first line break, since the rest would become lines of their own.
        v = DecodeFileText(raw.substr(0, raw.find_first_of("\r\n")));
    }

    const Loaded l = LoadProfile(file);
    if (l.status == LoadStatus::Unreadable)
        return FALSE;
    const std::string& text = l.text;
    const Location loc = Locate(text, sec, k);

    std::string updated;
    if (!key || !value) {
        if (!key && !loc.sectionFound)
            return TRUE;
        if (key && !loc.keyFound)
            return TRUE;
        const std::size_t from = key ? loc.keyLine.begin : loc.sectionBegin;
        const std::size_t to = key ? loc.keyLine.next : loc.sectionEnd;
        updated = Splice(text, from, to, {});
    } else if (loc.keyFound) {
        // Keeps the key's stored spelling and the line's own end: setting "name" to 2 turns " Name
        // = 1" into "Name=2".
        const auto& kl = loc.keyLine;
        const std::string_view storedKey = Classify(std::string_view(text).substr(kl.begin, kl.end - kl.begin)).name;
        updated = Splice(text, kl.begin, kl.end, std::string(storedKey) + "=" + v);
    } else if (loc.sectionFound) {
        const std::size_t at = loc.insertAt;
        // True when the section's last line ends the text without an LF; the new key would
        // otherwise be glued to it.
        const bool needBreak = at > 0 && text[at - 1] != '\n';
        updated = Splice(text, at, at, (needBreak ? "\n" : "") + k + "=" + v + "\n");
    } else {
        updated = text;
        if (!updated.empty()) {
            if (updated.back() != '\n')
                updated += '\n';
            updated += '\n';
        }
        updated += "[" + sec + "]\n" + k + "=" + v + "\n";
    }
    // All line ends become LF first, so the inserted "\n" and any mixed ends come out alike, and
    // UseCrLfLineEnds cannot double a CR.
    UseLfLineEnds(updated);
    if (platform::detail::LineEndFor(text) == "\r\n")
        UseCrLfLineEnds(updated);
    // Compared with the bytes as read, not the decoded text, so a file whose bytes differ from the
    // result is rewritten even when the value is unchanged.
    if (l.status == LoadStatus::Read && updated == l.raw)
        return TRUE;
    if (platform::SafeWrite(file, updated, true) != platform::SafeWriteResult::Ok)
        return FALSE;
    // What writers that died mid-save left beside it goes.
    const std::string path(file);
    // "conf/app.ini" splits into "conf/" and "app.ini"; a bare name belongs to the current folder.
    const std::size_t slash = path.find_last_of("/\\");
    platform::RemoveLeftoverTemporaries(slash == std::string::npos ? std::string(".") : path.substr(0, slash + 1),
                                        slash == std::string::npos ? path : path.substr(slash + 1));
    return TRUE;
}
