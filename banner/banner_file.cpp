/*
 * Reads the semicolon-separated banner list and resolves image names below the program directory.
 * ReadBannerListFile loads a limited prefix and passes it to ParseBannerListText, which keeps
 * lines with enough fields; SplitBannerLine takes such a line apart, and BannerImagePath turns its
 * image field into a path or refuses it.
 */
#include "banner/banner_file.h"

#include <climits>
#include <string>

#include "banner/tokenizer.h"
#include "platform/environment.h"
#include "platform/textcodec.h"
#include "platform/types.h"

namespace
{

// atol as on the original platform, where long has 32 bits: leading
// whitespace, an optional sign, digits; saturating at the 32-bit bounds.
std::int32_t ReadLong32(std::string_view s)
{
    std::size_t i = 0;
    while (i < s.size() && CString::IsSpace(s[i]))
        ++i;
    bool negative = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-'))
        negative = s[i++] == '-';
    std::int64_t value = 0;
    // Clamping after each digit also keeps the next multiplication within 64 bits: "3000000000"
    // ends as 2147483647.
    const std::int64_t limit = negative ? -std::int64_t(INT32_MIN) : INT32_MAX;
    for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i) {
        value = value * 10 + (s[i] - '0');
        if (value > limit)
            value = limit;
    }
    return std::int32_t(negative ? -value : value);
}

} // namespace

void ParseBannerListText(std::string_view fileBytes, CArray<CString, CString>& out)
{
    // Text ends at the first NUL byte; without one, find gives npos and substr takes everything.
    CString text(DecodeFileText(fileBytes.substr(0, fileBytes.find('\0'))));
    text.Remove('\r');

    c_StringTokenizer lines(text, '\n', true, false);
    for (int i = 0; i < lines.m_aTokens.GetSize(); ++i) {
        CString& line = lines.m_aTokens[i];
        c_StringTokenizer fields(line, ';', true, false); // trims `line` in place
        // At least seven fields are required, although SplitBannerLine reads none beyond the
        // sixth.
        if (fields.m_aTokens.GetSize() > 6)
            out.Add(line);
    }
}

bool ReadBannerListFile(const char* path, CArray<CString, CString>& out)
{
    if (!FileExists(path))
        return false;
    std::string bytes;
    bool truncated = false;
    if (!platform::ReadFilePrefix(path, kMaxBannerListBytes, bytes, &truncated))
        return false;
    if (truncated) {
        // Whole lines only: a line cut at the limit is not the banner it was.
        const auto lf = bytes.rfind('\n');
        // "a;b\nc;d" cut at the limit keeps "a;b\n"; without a line feed nothing is kept.
        bytes.resize(lf == std::string::npos ? 0 : lf + 1);
    }
    ParseBannerListText(bytes, out);
    return true;
}

void EnsureTrailingBackslash(CString& dir)
{
    if (dir.IsEmpty())
        return;
    // Trailing slashes collapse into one: "app//" becomes "app/", and "/" stays "/".
    dir.TrimRight('/');
    dir += '/';
}

BannerFields SplitBannerLine(const CString& line)
{
    CString source = line;
    c_StringTokenizer fields(source, ';', true, false);
    const auto& t = fields.m_aTokens;
    // Fields count from 1; a missing one reads as empty, which makes displayMs 0.
    const auto field = [&t](int n) { return n <= t.GetSize() ? t[n - 1] : CString(); };

    BannerFields f;
    f.image = field(2);
    f.url = field(3);
    f.tooltip = field(6);
    f.displayMs = DWORD(ReadLong32(field(4).str()));
    return f;
}

bool BannerImagePath(const CString& programDir, const CString& field2, CString& outPath)
{
    CString name = field2;
    // Done first so the checks below see a single separator and also catch "..\x".
    name.Replace('\\', '/');
    if (!name.IsEmpty() && name[0] == '/')
        return false;
    const std::string& s = name.str();
    for (std::size_t start = 0; start <= s.size();) {
        auto end = s.find('/', start);
        if (end == std::string::npos)
            end = s.size();
        // Compares whole segments: "a/../b" is refused, "a..b" is not.
        if (s.compare(start, end - start, "..") == 0)
            return false;
        start = end + 1;
    }
    CString dir = programDir;
    EnsureTrailingBackslash(dir);
    if (dir.IsEmpty()) // program directory unknown: never fall back on the working directory
        return false;
    outPath = dir + name;
    return true;
}
