#pragma once
// One entry per reader of outside data. Each feeds the bytes to the reader as
// the program would meet them and checks what must hold for any input: no
// crash or overrun (the sanitizers watch), no block or file descriptor left
// behind, and the reader's own promises. The fuzz targets call these, and
// tests/test_fuzz_corpus.cpp replays every corpus file through them.

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "banner/banner_file.h"
#include "banner/tokenizer.h"
#include "calc/credit_line.h"
#include "calc/number_text.h"
#include "fuzz/fuzz_decimal.h"
#include "fuzz/fuzz_creditors.h"
#include "fuzz/fuzz_einvoice.h"
#include "fuzz/fuzz_invoice_csv.h"
#include "fuzz/fuzz_journal.h"
#include "fuzz/fuzz_sepa_text.h"
#include "fuzz/fuzz_statement.h"
#include "fuzz/fuzz_support.h"
#include "image/dib.h"
#include "image/jpeg_loader.h"
#include "platform/dib_render.h"
#include "platform/file.h"
#include "platform/memory.h"
#include "platform/profile.h"
#include "platform/textcodec.h"
#include "tests/support/layer_test.h"

namespace zalvimo::fuzz
{

namespace detail
{

inline std::string_view AsText(const std::uint8_t* data, std::size_t size)
{
    return {reinterpret_cast<const char*>(data), size};
}

inline std::string WithoutDots(std::string s)
{
    s.erase(std::remove(s.begin(), s.end(), '.'), s.end());
    return s;
}

// Without white space (bytes 9-13 and 32) at both ends.
inline std::string Trimmed(std::string_view s)
{
    const auto space = [](char c) { return c == ' ' || (c >= 9 && c <= 13); };
    while (!s.empty() && space(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && space(s.back()))
        s.remove_suffix(1);
    return std::string(s);
}

inline std::size_t OpenDescriptors()
{
    return EntriesIn("/proc/self/fd");
}

// fixed(): optional "-", digits, and for p > 0 a "." with exactly p digits.
inline bool IsFixedShape(std::string_view s, int p)
{
    if (!s.empty() && s.front() == '-')
        s.remove_prefix(1);
    const std::size_t dot = s.find('.');
    const std::string_view whole = s.substr(0, dot);
    if (whole.empty() || whole.find_first_not_of("0123456789") != whole.npos)
        return false;
    if (p <= 0)
        return dot == s.npos;
    if (dot == s.npos)
        return false;
    const std::string_view fraction = s.substr(dot + 1);
    return fraction.size() == std::size_t(p) && fraction.find_first_not_of("0123456789") == fraction.npos;
}

// What a tokenizer must produce from its working text `w`: the pieces between
// delimiters, empty ones included, spaces stripped when trimming; none at all
// for an empty text.
inline std::vector<std::string> ExpectedTokens(const std::string& w, char d, bool trim)
{
    std::vector<std::string> out;
    if (w.empty())
        return out;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = w.find(d, start);
        std::string piece = w.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (trim) {
            const auto first = piece.find_first_not_of(' ');
            piece = first == std::string::npos ? std::string()
                                               : piece.substr(first, piece.find_last_not_of(' ') - first + 1);
        }
        out.push_back(std::move(piece));
        if (end == std::string::npos)
            return out;
        start = end + 1;
    }
}

// Delimiters at the start dropped, every run of them shrunk to one.
inline std::string Collapsed(const std::string& s, char d)
{
    std::string out;
    for (char c : s)
        if (c != d || (!out.empty() && out.back() != d))
            out += c;
    return out;
}

// Where the pixel bytes read by CheckImage go, so the reads are not dropped.
inline volatile unsigned g_pixelSum = 0;

inline std::uint64_t Stride(std::uint64_t width, std::uint32_t bitCount)
{
    return ((width * bitCount + 31) / 32) * 4;
}

// A loaded image must lie wholly inside its block; its first and last pixel
// bytes are read and the picture drawn, as the banner control would. A block taken as it
// came (`strict` off) may describe no picture at all; it must still not
// reach past its end.
inline void CheckImage(const TBitmap_Base& dib, bool strict = true)
{
    FUZZ_CHECK(dib.m_hDib && dib.m_pInfo && dib.m_pBits);
    if (!dib.m_pInfo || !dib.m_pBits)
        return;
    const BITMAPINFOHEADER& h = dib.m_pInfo->bmiHeader;
    FUZZ_CHECK(h.biSize == 40);
    if (strict)
        FUZZ_CHECK(h.biWidth > 0 && h.biHeight != 0);
    const std::uint64_t rows = std::uint64_t(std::llabs(std::int64_t(h.biHeight)));
    const std::uint64_t pixels = h.biWidth > 0 ? Stride(std::uint32_t(h.biWidth), h.biBitCount) * rows : 0;
    const auto* start = reinterpret_cast<const BYTE*>(dib.m_pInfo);
    const std::uint64_t used = std::uint64_t(dib.m_pBits - start) + pixels;
    FUZZ_CHECK(used <= GlobalSize(dib.m_hDib));
    if (used > GlobalSize(dib.m_hDib))
        return;
    if (pixels)
        g_pixelSum = dib.m_pBits[0] + dib.m_pBits[pixels - 1]; // the sanitizer sees both ends
    std::vector<std::uint32_t> out(23 * 37);
    platform::RenderDibScaled(dib.m_pInfo, dib.m_pBits, platform::DibBitsSize(h), 0, 0, dib.m_nWidth,
                              int(std::min<std::uint64_t>(rows, 0x7FFFFFFF)), 23, 37, out.data());
}

} // namespace detail

// ReadNumberText with both dot readings and both precisions, FormatNumber
// with and without grouping under "," and "." as the decimal mark, the
// credit-line comparison on the text's first four lines, GroupThousands on the
// raw text, FixedText on the raw bits of a double.
inline int NumberText(const std::uint8_t* data, std::size_t size)
{
    using namespace detail;
    const std::string_view in = AsText(data, size);
    for (bool strip : {false, true}) {
        for (int p : {0, 2}) {
            const double r = ReadNumberText(in, p, strip);
            FUZZ_CHECK(std::isfinite(r));
            const std::string fixed = FixedText(r, p);
            FUZZ_CHECK(IsFixedShape(fixed, p));
            // Reading rounds: a rounded value reads back as itself.
            if (fixed.size() <= kNumberFieldMaxBytes)
                FUZZ_CHECK(ReadNumberText(fixed, p, false) == r);
            FUZZ_CHECK(FormatNumber(r, p, false, true, ',') == fixed);
            std::string german = fixed;
            std::replace(german.begin(), german.end(), '.', ',');
            for (bool group : {false, true}) {
                const std::string shown = FormatNumber(r, p, true, group, ',');
                FUZZ_CHECK((group ? WithoutDots(shown) : shown) == german);
                // What is shown reads back as the value (dots as thousands marks).
                if (shown.size() <= kNumberFieldMaxBytes)
                    FUZZ_CHECK(ReadNumberText(shown, p, group) == r);
                // Under "." as the decimal mark the two separators swap.
                std::string swapped = shown;
                for (char& c : swapped)
                    c = c == '.' ? ',' : c == ',' ? '.' : c;
                FUZZ_CHECK(FormatNumber(r, p, true, group, '.') == swapped);
            }
        }
    }

    {
        // The comparison's four inputs: the lines of the text.
        std::array<std::string, kCreditLineInputs> inputs;
        std::size_t start = 0;
        for (std::size_t i = 0; i < kCreditLineInputs && start <= in.size(); ++i) {
            const std::size_t end = std::min(in.find('\n', start), in.size());
            inputs[i] = std::string(in.substr(start, end - start));
            start = end + 1;
        }
        const CreditLineOutcome out = EvaluateCreditLine(inputs, ',');
        FUZZ_CHECK(out.message == kMsgFillAll || out.message == kMsgNetAfterDiscount || out.message == kMsgWorthIt ||
                   out.message == kMsgNotWorthIt);
        for (std::size_t i = 0; i < kCreditLineInputs; ++i)
            if (out.rewrite[i])
                FUZZ_CHECK(out.cleaned[i].find_first_of("-.") == std::string::npos);
        if (out.setRate)
            FUZZ_CHECK(out.rateText == FormatNumber(out.rate, 2, true, false, ','));
    }

    std::string text{in};
    GroupThousands(text);
    FUZZ_CHECK(WithoutDots(text) == WithoutDots(Trimmed(in)));

    if (size >= sizeof(double)) {
        double v;
        std::memcpy(&v, data, sizeof v);
        for (int p : {-3, 0, 2, 25}) {
            const std::string s = FixedText(v, p);
            if (!std::isfinite(v)) {
                FUZZ_CHECK(s.empty());
                continue;
            }
            FUZZ_CHECK(IsFixedShape(s, p));
            FUZZ_CHECK((s.front() == '-') == (v < 0));
            FUZZ_CHECK(s.size() <= 312u + unsigned(std::max(p, 0)));
            const double back = std::strtod(s.c_str(), nullptr);
            const double step = std::pow(10.0, -std::max(p, 0));
            FUZZ_CHECK(std::fabs(back - v) <= step * 0.5000001 + std::fabs(v) * 1e-15);
        }
    }
    return 0;
}

// c_StringTokenizer with every flag combination; the first byte is the
// delimiter, the rest the source.
inline int Tokenizer(const std::uint8_t* data, std::size_t size)
{
    using namespace detail;
    if (size == 0)
        return 0;
    const char d = char(data[0]);
    const std::string source(AsText(data + 1, size - 1));
    for (bool trim : {false, true}) {
        for (bool collapse : {false, true}) {
            CString s{source};
            c_StringTokenizer t(s, d, trim, collapse);
            const std::string expectSource = trim ? Trimmed(source) : source;
            FUZZ_CHECK(s.str() == expectSource);
            const std::string w = collapse ? Collapsed(expectSource, d) : expectSource;
            const std::vector<std::string> expected = ExpectedTokens(w, d, trim);
            FUZZ_CHECK(std::size_t(t.m_aTokens.GetSize()) == expected.size());
            for (int i = 0; i < t.m_aTokens.GetSize() && std::size_t(i) < expected.size(); ++i)
                FUZZ_CHECK(t.m_aTokens[i].str() == expected[std::size_t(i)]);
        }
    }
    return 0;
}

// ParseBannerListText, the same bytes read from a file, every accepted
// line's fields and image path; and the raw bytes as a single line.
inline int BannerList(const std::uint8_t* data, std::size_t size)
{
    using namespace detail;
    const std::string_view in = AsText(data, size);
    CArray<CString, CString> lines;
    ParseBannerListText(in, lines);
    const CString programDir("/prog/");
    for (const CString& line : lines) {
        const std::string& s = line.str();
        FUZZ_CHECK(IsValidUtf8(s));
        FUZZ_CHECK(s.find_first_of(std::string_view("\r\n\0", 3)) == std::string::npos);
        FUZZ_CHECK(Trimmed(s) == s);
        FUZZ_CHECK(std::count(s.begin(), s.end(), ';') >= 6);
        const BannerFields f = SplitBannerLine(line);
        CString path;
        if (BannerImagePath(programDir, f.image, path)) {
            FUZZ_CHECK(path.str().starts_with("/prog/"));
            FUZZ_CHECK(path.str().find('\\') == std::string::npos);
            FUZZ_CHECK(("/" + path.str() + "/").find("/../") == std::string::npos);
        }
    }

    const std::string file = ScratchDir::Get().Path("banner1.txt");
    WriteBytes(file, in);
    CArray<CString, CString> fromFile;
    FUZZ_CHECK(ReadBannerListFile(file.c_str(), fromFile));
    FUZZ_CHECK(fromFile.GetSize() == lines.GetSize());
    for (int i = 0; i < fromFile.GetSize() && i < lines.GetSize(); ++i)
        FUZZ_CHECK(fromFile[i] == lines[i]);

    const BannerFields raw = SplitBannerLine(CString(in));
    CString path;
    if (BannerImagePath(programDir, CString(in), path))
        FUZZ_CHECK(path.str().starts_with("/prog/"));
    FUZZ_CHECK(!BannerImagePath(CString(), raw.image, path));
    return 0;
}

// The settings file: the bytes as the file, the program's eight keys read
// (also into tiny buffers), a write cut short by a full disk (the file must
// stay as it was), the write done, the key read back, the other keys
// unchanged, the key removed again. The file must stay valid UTF-8.
inline int Profile(const std::uint8_t* data, std::size_t size)
{
    using namespace detail;
    static constexpr const char* kKeys[] = {"USE_KP", "ZKK", "SK", "SKZ", "ZZ", "BRUTTO", "SKONTO", "MWST"};
    static constexpr const char* kMissing = "\x01missing";
    const std::string_view in = AsText(data, size);
    // A directory of its own: nothing but the settings file may stay in it.
    const std::string dir = ScratchDir::Get().Path("settings");
    std::filesystem::create_directory(dir);
    const std::string file = dir + "/Zalvimo.INI";
    WriteBytes(file, in);
    const std::size_t fds = OpenDescriptors();

    std::vector<char> buffer(1 << 16);
    const auto read = [&](const char* key) {
        const DWORD n = LayerGetProfileString("MAIN", key, kMissing, buffer.data(), DWORD(buffer.size()), file.c_str());
        FUZZ_CHECK(n < buffer.size() && buffer[n] == '\0');
        return std::string(buffer.data(), std::min<std::size_t>(n, buffer.size()));
    };
    std::string before[8];
    for (int i = 0; i < 8; ++i) {
        before[i] = read(kKeys[i]);
        (void)LayerGetProfileInt("MAIN", kKeys[i], 2, file.c_str());
        for (DWORD small : {1u, 2u, 3u, 4u}) {
            char tiny[4];
            const DWORD n = LayerGetProfileString("MAIN", kKeys[i], kMissing, tiny, small, file.c_str());
            FUZZ_CHECK(n < small && tiny[n] == '\0');
            FUZZ_CHECK(before[i].compare(0, n, tiny, n) == 0);
            if (IsValidUtf8(before[i]))
                FUZZ_CHECK(IsValidUtf8(std::string_view(tiny, n)));
        }
    }

    const int k = size ? data[0] % 8 : 0;
    const std::string value(in.substr(size / 2).substr(0, in.substr(size / 2).find('\0')));
    const std::string rawBefore = ReadBytes(file);

    platform::test::SetProfileWriteFailAfter(size ? data[size - 1] : 0);
    const BOOL cut = LayerWriteProfileString("MAIN", kKeys[k], value.c_str(), file.c_str());
    platform::test::SetProfileWriteFailAfter(-1);
    if (!cut)
        FUZZ_CHECK(ReadBytes(file) == rawBefore);
    FUZZ_CHECK(EntriesIn(dir) == 1);

    FUZZ_CHECK(LayerWriteProfileString("MAIN", kKeys[k], value.c_str(), file.c_str()));
    const std::string stored = DecodeFileText(std::string_view(value).substr(0, value.find_first_of("\r\n")));
    std::string expected = Trimmed(stored);
    if (expected.size() >= 2 && (expected.front() == '"' || expected.front() == '\'') &&
        expected.back() == expected.front())
        expected = expected.substr(1, expected.size() - 2);
    FUZZ_CHECK(read(kKeys[k]) == expected);
    for (int i = 0; i < 8; ++i)
        if (i != k)
            FUZZ_CHECK(read(kKeys[i]) == before[i]);
    const std::string written = ReadBytes(file);
    FUZZ_CHECK(IsValidUtf8(written));
    FUZZ_CHECK(written.find('\0') == std::string::npos);

    // Removing takes the first entry of the key; a later duplicate shows next.
    for (std::size_t n = 0, lines = std::size_t(std::count(written.begin(), written.end(), '\n')) + 1;
         n < lines && read(kKeys[k]) != kMissing; ++n)
        FUZZ_CHECK(LayerWriteProfileString("MAIN", kKeys[k], nullptr, file.c_str()));
    FUZZ_CHECK(read(kKeys[k]) == kMissing);
    for (int i = 0; i < 8; ++i)
        if (i != k)
            FUZZ_CHECK(read(kKeys[i]) == before[i]);
    FUZZ_CHECK(EntriesIn(dir) == 1);
    FUZZ_CHECK(OpenDescriptors() == fds);
    return 0;
}

// A BMP file through LoadFile and through Load with options; a loaded image
// is checked, drawn, written with WriteBmp and read back the same. The bytes
// also go in as a packed block to the block-taking constructor.
inline int Bmp(const std::uint8_t* data, std::size_t size)
{
    using namespace detail;
    const std::string_view in = AsText(data, size);
    const ScratchDir& dir = ScratchDir::Get();
    const std::string file = dir.Path("image.bmp");
    WriteBytes(file, in);
    const std::size_t blocks = platform::test::LiveGlobalBlocks();
    const std::size_t fds = OpenDescriptors();
    {
        _TDIB dib;
        if (dib.LoadFile(file.c_str()) == DIB_OK) {
            detail::CheckImage(dib);
            const std::string copy = dir.Path("copy.bmp");
            {
                CFile out;
                FUZZ_CHECK(out.Open(copy.c_str(), CFile::modeCreate | CFile::modeWrite));
                FUZZ_CHECK(dib.WriteBmp(out, dib.m_hDib) == DIB_OK);
            }
            _TDIB back;
            FUZZ_CHECK(back.LoadFile(copy.c_str()) == DIB_OK);
            FUZZ_CHECK(back.m_nWidth == dib.m_nWidth && back.m_nHeight == dib.m_nHeight &&
                       back.m_nBitCount == dib.m_nBitCount && back.m_nColors == dib.m_nColors);
            if (back.m_pBits && back.m_nImageSize == dib.m_nImageSize)
                FUZZ_CHECK(std::memcmp(back.m_pBits, dib.m_pBits, dib.m_nImageSize) == 0);
            std::filesystem::remove(copy);
        }
        for (const char* options : {"inv invb", "index=1", "INDEX=2,inv", "index=99999999999"}) {
            CFile f;
            FUZZ_CHECK(f.Open(file.c_str(), CFile::modeRead));
            _TDIB other;
            if (other.Load(f, options) == DIB_OK)
                detail::CheckImage(other);
        }
    }
    if (HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, size)) {
        if (size)
            std::memcpy(GlobalLock(block), data, size);
        const _TDIB dib(block);
        if (dib.m_pInfo)
            detail::CheckImage(dib, false);
    }
    FUZZ_CHECK(platform::test::LiveGlobalBlocks() == blocks);
    FUZZ_CHECK(OpenDescriptors() == fds);
    return 0;
}

// LoadJpegAsDib on the bytes as a file: null, or a block exactly as the
// loader promises (layout, grey table, zero pads), drawn like the banner.
inline int Jpeg(const std::uint8_t* data, std::size_t size)
{
    using namespace detail;
    const std::string file = ScratchDir::Get().Path("banner.jpg");
    WriteBytes(file, AsText(data, size));
    const std::size_t blocks = platform::test::LiveGlobalBlocks();
    const std::size_t fds = OpenDescriptors();
    if (HGLOBAL block = LoadJpegAsDib(file.c_str())) {
        const std::size_t total = GlobalSize(block);
        const _TDIB dib(block);
        detail::CheckImage(dib);
        if (dib.m_pInfo) {
            const BITMAPINFOHEADER& h = dib.m_pInfo->bmiHeader;
            const bool grey = h.biBitCount == 8;
            FUZZ_CHECK(grey || h.biBitCount == 24);
            FUZZ_CHECK(h.biHeight > 0 && h.biCompression == BI_RGB && h.biPlanes == 1);
            FUZZ_CHECK(h.biClrUsed == (grey ? 256u : 0u));
            FUZZ_CHECK(h.biXPelsPerMeter == 2953 && h.biYPelsPerMeter == 2953);
            const std::uint64_t stride = Stride(std::uint32_t(h.biWidth), h.biBitCount);
            FUZZ_CHECK(total == 40 + 4 * h.biClrUsed + stride * std::uint64_t(h.biHeight));
            for (unsigned i = 0; i < h.biClrUsed && dib.m_pPalette; ++i)
                FUZZ_CHECK(dib.m_pPalette[i].rgbRed == i && dib.m_pPalette[i].rgbBlue == i);
            const std::uint64_t rowBytes = std::uint64_t(h.biWidth) * (h.biBitCount / 8);
            if (total == 40 + 4 * h.biClrUsed + stride * std::uint64_t(h.biHeight))
                for (std::int32_t r = 0; r < h.biHeight; ++r)
                    for (std::uint64_t x = rowBytes; x < stride; ++x)
                        FUZZ_CHECK(dib.m_pBits[std::size_t(r) * stride + x] == 0);
        }
    }
    FUZZ_CHECK(platform::test::LiveGlobalBlocks() == blocks);
    FUZZ_CHECK(OpenDescriptors() == fds);
    return 0;
}

} // namespace zalvimo::fuzz
