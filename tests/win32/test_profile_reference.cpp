// The layer's INI code against the system's own profile functions as a
// reference: every case is answered by LayerGetProfileString/Int and
// LayerWriteProfileString and by GetPrivateProfileStringA/IntA and
// WritePrivateProfileStringA on real files in a temporary folder. Where the
// layer answers otherwise on purpose, the case says why and what the layer
// answers; any other difference fails.
#include <windows.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "platform/profile.h"
#include "support/temp_dir.h"

namespace fs = std::filesystem;
using namespace std::string_literals;

namespace
{

enum class Call { String, Int, Write };

struct Case {
    const char* name;
    std::optional<std::string> file; // content before the call; none: no file
    Call call = Call::String;
    const char* section = "MAIN";
    const char* key = "ZKK";
    const char* arg = "<default>"; // the default, or the value written
    DWORD size = 4096;             // the buffer for a string
    int intDefault = 2;
    const char* differs = nullptr; // why the layer answers otherwise on purpose
    std::string layer = {};        // and what it answers then
};

// Files a write must keep as they are but for the line written: names in
// another spelling, a comment, CR LF line ends; the second one also with
// blank lines and blanks around a key.
const std::string kPlain = "; Einstellungen\r\n"
                           "[Other]\r\n"
                           "A=1\r\n"
                           "[main]\r\n"
                           "zkk=5\r\n"
                           "SK=3\r\n"
                           "[Last]\r\n"
                           "B=2\r\n";
const std::string kSpaced = "; Einstellungen\r\n"
                            "[Other]\r\n"
                            "A=1\r\n"
                            "\r\n"
                            "[main]\r\n"
                            "  zkk = 5 \r\n"
                            "SK=3\r\n"
                            "\r\n"
                            "[Last]\r\n"
                            "B=2\r\n";

// Wine rewrites every line of the file on a write; the layer touches only the
// line it writes, so the layout a user gave the file stays.
constexpr const char* kRewritesAll = "Wine drops blank lines and blanks around names; the layer keeps other lines";

const Case kCases[] = {
    // Reading a string.
    {"names case-insensitive", "[Main]\r\nzkk=5\r\n"},
    {"blanks around names and value", "  [ MAIN ]  \r\n\t ZKK \t=  5 x \t\r\n"},
    {"double quotes dropped", "[MAIN]\r\nZKK=\" 12 \"\r\n"},
    {"single quotes dropped", "[MAIN]\r\nZKK='12'\r\n"},
    {"one pair of quotes dropped", "[MAIN]\r\nZKK=\"\"12\"\"\r\n"},
    {"lone quote kept", "[MAIN]\r\nZKK=\"abc\r\n"},
    {"quote alone kept", "[MAIN]\r\nZKK=\"\r\n"},
    {"unmatched quotes kept", "[MAIN]\r\nZKK=\"12'\r\n"},
    {"equals signs inside the value", "[MAIN]\r\nZKK=a=b=c\r\n"},
    {"empty value is not the default", "[MAIN]\r\nZKK=\r\n"},
    {"first of duplicate keys", "[MAIN]\r\nZKK=1\r\nZKK=2\r\n"},
    {"LF line ends", "[MAIN]\nSK=1\nZKK=7\n"},
    {"no final line end", "[MAIN]\r\nZKK=7"},
    {"comment line is no key", "[MAIN]\r\n; ZKK=9\r\nZKK=7\r\n"},
    {"key of another section", "[OTHER]\r\nZKK=7\r\n[MAIN]\r\nSK=1\r\n"},
    {"missing key gives the default", "[MAIN]\r\nSK=1\r\n"},
    {"missing file gives the default", std::nullopt},
    {"default loses trailing blanks", "[MAIN]\r\n", Call::String, "MAIN", "ZKK", "  def \t  "},
    {"null default reads empty", "[MAIN]\r\n", Call::String, "MAIN", "ZKK", nullptr},
    {"value cut at n-1", "[MAIN]\r\nZKK=" + std::string(5000, 'x') + "\r\n"},
    {"value cut to a small buffer", "[MAIN]\r\nZKK=123456\r\n", Call::String, "MAIN", "ZKK", "", 4},
    {"default cut to a small buffer", "[MAIN]\r\n", Call::String, "MAIN", "ZKK", "abcdef", 4},
    {"buffer of one", "[MAIN]\r\nZKK=123456\r\n", Call::String, "MAIN", "ZKK", "", 1},
    {"null key lists the section's keys", "[MAIN]\r\nZKK=1\r\nsk=2\r\n[X]\r\nY=3\r\n", Call::String, "MAIN", nullptr,
     "<default>", 4096, 2, "the layer offers no listing: a null name reads empty", "0:"},
    {"null section lists the sections", "[MAIN]\r\nZKK=1\r\n[Other]\r\nY=3\r\n", Call::String, nullptr, "ZKK",
     "<default>", 4096, 2, "the layer offers no listing: a null name reads empty", "0:"},

    // Reading an integer.
    {"plain number", "[MAIN]\r\nZKK=42\r\n", Call::Int},
    {"leading blanks", "[MAIN]\r\nZKK=   7  \r\n", Call::Int},
    {"plus sign", "[MAIN]\r\nZKK=+2\r\n", Call::Int},
    {"minus sign", "[MAIN]\r\nZKK=-1\r\n", Call::Int},
    {"digits up to other text", "[MAIN]\r\nZKK=12abc\r\n", Call::Int},
    {"not a number", "[MAIN]\r\nZKK=abc\r\n", Call::Int},
    {"sign alone", "[MAIN]\r\nZKK=-\r\n", Call::Int},
    {"quoted number", "[MAIN]\r\nZKK=\"5\"\r\n", Call::Int},
    {"empty value", "[MAIN]\r\nZKK=\r\n", Call::Int},
    {"missing key", "[MAIN]\r\nSK=5\r\n", Call::Int},
    {"more than 32 bits", "[MAIN]\r\nZKK=4294967297\r\n", Call::Int},

    // Writing.
    {"new file", std::nullopt, Call::Write, "MAIN", "ZKK", "5"},
    {"existing key keeps its spelling and place", kPlain, Call::Write, "MAIN", "ZKK", "7"},
    {"new key at the end of its section", kPlain, Call::Write, "MAIN", "BRUTTO", "1.190,00"},
    {"empty value", kPlain, Call::Write, "MAIN", "SK", ""},
    {"null value removes the key", kPlain, Call::Write, "MAIN", "SK", nullptr},
    {"null key removes the section", kPlain, Call::Write, "main", nullptr, nullptr},
    {"removing a missing key", kPlain, Call::Write, "MAIN", "NONE", nullptr},
    {"removing a missing section", kPlain, Call::Write, "NONE", nullptr, nullptr},
    {"file without final line end", "[MAIN]\r\nZKK=1", Call::Write, "MAIN", "SK", "2"},
    {"new section at the end", kPlain, Call::Write, "NEU", "X", "1", 0, 2,
     "the layer sets a new section off with a blank line", "TRUE:" + kPlain + "\r\n[NEU]\r\nX=1\r\n"},
    {"LF file keeps its line ends", "[MAIN]\nZKK=1\n\n[X]\nY=2\n", Call::Write, "MAIN", "SK", "2", 0, 2,
     "the layer keeps an existing file's line ends", "TRUE:[MAIN]\nZKK=1\nSK=2\n\n[X]\nY=2\n"},
    {"layout kept around a changed key", kSpaced, Call::Write, "MAIN", "ZKK", "7", 0, 2, kRewritesAll,
     "TRUE:; Einstellungen\r\n[Other]\r\nA=1\r\n\r\n[main]\r\nzkk=7\r\nSK=3\r\n\r\n[Last]\r\nB=2\r\n"},
    {"layout kept around a new key", kSpaced, Call::Write, "MAIN", "BRUTTO", "1", 0, 2, kRewritesAll,
     "TRUE:; Einstellungen\r\n[Other]\r\nA=1\r\n\r\n[main]\r\n  zkk = 5 \r\nSK=3\r\nBRUTTO=1\r\n\r\n[Last]\r\nB=2\r\n"},
    {"layout kept around a removed section", kSpaced, Call::Write, "MAIN", nullptr, nullptr, 0, 2, kRewritesAll,
     "TRUE:; Einstellungen\r\n[Other]\r\nA=1\r\n\r\n[Last]\r\nB=2\r\n"},
    {"a write that changes nothing", kSpaced, Call::Write, "MAIN", "SK", "3"},
};

std::string Show(const std::string& s)
{
    std::string out;
    for (char c : s) {
        if (c == '\r')
            out += "\\r";
        else if (c == '\n')
            out += "\\n";
        else if (c == '\0')
            out += "\\0";
        else
            out += c;
    }
    return out;
}

std::string Contents(const std::string& path)
{
    if (!fs::exists(path))
        return "<no file>";
    std::ifstream in(path, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// The answer of the layer (system == false) or the system: the count and the
// buffer up to it, the integer, or the result and the file afterwards.
std::string Answer(const Case& c, const std::string& path, bool system)
{
    if (c.file)
        std::ofstream(path, std::ios::binary) << *c.file;
    switch (c.call) {
    case Call::String: {
        std::string buf(c.size + 1, '#');
        const DWORD n = system ? ::GetPrivateProfileStringA(c.section, c.key, c.arg, buf.data(), c.size, path.c_str())
                               : LayerGetProfileString(c.section, c.key, c.arg, buf.data(), c.size, path.c_str());
        return std::to_string(n) + ":" + buf.substr(0, n);
    }
    case Call::Int: {
        const UINT v = system ? ::GetPrivateProfileIntA(c.section, c.key, c.intDefault, path.c_str())
                              : LayerGetProfileInt(c.section, c.key, c.intDefault, path.c_str());
        return std::to_string(int(v));
    }
    case Call::Write: {
        const BOOL ok = system ? ::WritePrivateProfileStringA(c.section, c.key, c.arg, path.c_str())
                               : LayerWriteProfileString(c.section, c.key, c.arg, path.c_str());
        if (system)
            ::WritePrivateProfileStringA(nullptr, nullptr, nullptr, path.c_str()); // flush the system's cache
        return (ok ? "TRUE:"s : "FALSE:"s) + Contents(path);
    }
    }
    return {};
}

TEST(ProfileReference, LayerAnswersAsTheSystem)
{
    TempDir tmp("zalvimo-inidiff");
    int index = 0;
    for (const Case& c : kCases) {
        // Files of their own per case: the system may cache what it read.
        const std::string n = std::to_string(index++);
        const std::string layer = Answer(c, tmp.Path("layer" + n + ".ini"), false);
        const std::string system = Answer(c, tmp.Path("system" + n + ".ini"), true);
        if (!c.differs) {
            EXPECT_EQ(Show(layer), Show(system)) << c.name;
            continue;
        }
        EXPECT_EQ(Show(layer), Show(c.layer)) << c.name << " (" << c.differs << ")";
        EXPECT_NE(Show(layer), Show(system)) << c.name << ": the system now agrees; the exception is no longer needed";
    }
}

} // namespace
