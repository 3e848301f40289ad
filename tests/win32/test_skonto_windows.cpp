// skonto.exe as a Windows user runs it. File and folder names with umlauts,
// "–" and letters beyond the ANSI code page ("ř") come from the wide command
// line, are found when named and when a folder is walked, and are printed
// back as UTF-8.
// Output into a file is byte for byte what Linux writes: "\n" stays "\n",
// and the CSV's own "\r\n" gets no second "\r". On a console the same text
// shows as written, whatever the console's code page.
//
// SKONTO_EXE is the command's path as Windows sees it.
#define WIN32_LEAN_AND_MEAN
#define NOMINMAX
#include <windows.h>

#include <knownfolders.h>
#include <shlobj.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace
{

namespace fs = std::filesystem;

constexpr DWORD kWaitMs = 30000; // a guard against a hang, not a speed limit

std::wstring Wide(const std::string& utf8)
{
    std::wstring w(utf8.size(), L'\0');
    w.resize(std::size_t(::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), int(utf8.size()), w.data(), int(w.size()))));
    return w;
}

std::string Utf8(const fs::path& p)
{
    const std::u8string u = p.u8string();
    return std::string(u.begin(), u.end());
}

std::string ReadFile(const fs::path& p)
{
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::string Replaced(std::string s, const std::string& from, const std::string& to)
{
    for (std::size_t at = 0; (at = s.find(from, at)) != std::string::npos; at += to.size())
        s.replace(at, from.size(), to);
    return s;
}

struct Outcome {
    DWORD exit = DWORD(-1);
    std::string out;
    std::string err;
};

// Starts the command with `args` (UTF-8), standard output and error going to
// `out` and `err`, and waits for it.
DWORD RunSkonto(const std::vector<std::string>& args, HANDLE out, HANDLE err, DWORD flags)
{
    // Each argument in quotes: none used here holds a quote or ends in "\".
    std::wstring exe = Wide(SKONTO_EXE);
    std::replace(exe.begin(), exe.end(), L'/', L'\\');
    std::wstring line = L"\"" + exe + L"\"";
    for (const std::string& a : args)
        line += L" \"" + Wide(a) + L"\"";
    STARTUPINFOW si{};
    si.cb = sizeof si;
    si.dwFlags = STARTF_USESTDHANDLES;
    si.hStdOutput = out;
    si.hStdError = err;
    PROCESS_INFORMATION pi{};
    if (!::CreateProcessW(exe.c_str(), line.data(), nullptr, nullptr, TRUE, flags, nullptr, nullptr, &si, &pi))
        return DWORD(-1);
    DWORD code = DWORD(-1);
    if (::WaitForSingleObject(pi.hProcess, kWaitMs) == WAIT_OBJECT_0)
        ::GetExitCodeProcess(pi.hProcess, &code);
    else
        ::TerminateProcess(pi.hProcess, 99);
    ::CloseHandle(pi.hThread);
    ::CloseHandle(pi.hProcess);
    return code;
}

// A folder "Rechnungen März" holding "Dvořák–Größe.xml" (an e-invoice) and
// "Müller Übersicht.csv" (a list whose line 3 is bad), in a folder of the
// test's own.
class SkontoWindows : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_top = fs::temp_directory_path() / ("skonto-" + std::to_string(::GetCurrentProcessId()));
        m_dir = m_top / u8"Rechnungen März";
        fs::create_directories(m_dir);
        const fs::path fixtures = fs::path(ZALVIMO_FIXTURES) / "skonto";
        fs::copy_file(fixtures / "rechnung-ubl.xml", m_dir / u8"Dvořák–Größe.xml");
        fs::copy_file(fixtures / "liste.csv", m_dir / u8"Müller Übersicht.csv");
    }

    void TearDown() override
    {
        std::error_code ec;
        fs::remove_all(m_top, ec);
    }

    // "{top}" and "{dir}" stand for the two folders, "{json-dir}" and
    // "{json-top}" for them as a JSON string holds them.
    std::string Expand(const std::string& s) const
    {
        const std::string dir = Utf8(m_dir), top = Utf8(m_top);
        return Replaced(
            Replaced(Replaced(Replaced(s, "{json-top}", Replaced(top, "\\", "\\\\")), "{top}", top), "{dir}", dir),
            "{json-dir}", Replaced(dir, "\\", "\\\\"));
    }

    Outcome IntoFiles(const std::vector<std::string>& args) const
    {
        std::vector<std::string> expanded;
        for (const std::string& a : args)
            expanded.push_back(Expand(a));
        SECURITY_ATTRIBUTES sa{sizeof sa, nullptr, TRUE};
        auto create = [&](const wchar_t* name) {
            return ::CreateFileW((m_top / name).c_str(), GENERIC_WRITE, FILE_SHARE_READ, &sa, CREATE_ALWAYS,
                                 FILE_ATTRIBUTE_NORMAL, nullptr);
        };
        const HANDLE out = create(L"stdout"), err = create(L"stderr");
        Outcome r;
        r.exit = RunSkonto(expanded, out, err, DETACHED_PROCESS);
        ::CloseHandle(out);
        ::CloseHandle(err);
        r.out = ReadFile(m_top / "stdout");
        r.err = ReadFile(m_top / "stderr");
        return r;
    }

    fs::path m_top, m_dir;
};

struct FileCase {
    const char* name;
    std::vector<std::string> args;
    DWORD exit;
    std::vector<std::string> out; // parts of standard output
    std::vector<std::string> err; // parts of standard error
    bool csv = false;             // lines end in "\r\n", not "\n"
};

void PrintTo(const FileCase& c, std::ostream* os)
{
    *os << c.name;
}

class SkontoWindowsFiles : public SkontoWindows, public ::testing::WithParamInterface<FileCase>
{
};

TEST_P(SkontoWindowsFiles, NamesAndBytesAsOnLinux)
{
    const FileCase& c = GetParam();
    const Outcome r = IntoFiles(c.args);
    EXPECT_EQ(r.exit, c.exit) << r.err;
    for (const std::string& part : c.out)
        EXPECT_NE(r.out.find(Expand(part)), std::string::npos) << Expand(part) << "\nin:\n" << r.out;
    for (const std::string& part : c.err)
        EXPECT_NE(r.err.find(Expand(part)), std::string::npos) << Expand(part) << "\nin:\n" << r.err;
    EXPECT_EQ(r.err.find('\r'), std::string::npos) << r.err;
    if (c.csv) {
        EXPECT_EQ(r.out.find("\r\r"), std::string::npos) << r.out;
        EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), std::count(r.out.begin(), r.out.end(), '\r'));
    } else {
        EXPECT_EQ(r.out.find('\r'), std::string::npos) << r.out;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SkontoWindowsFiles,
    ::testing::Values(
        FileCase{"einfach",
                 {"einfach", "1.190,00", "2"},
                 0,
                 {"Brutto-Endbetrag:       1.166,20\nSkontobetrag:              23,80\n"
                  "Netto-Endbetrag:          980,00\nMehrwertsteuer (19 %):    186,20\n"},
                 {}},
        FileCase{"vergleich_json",
                 {"vergleich", "--format", "json", "--kredit", "10", "--skonto", "2", "--tage", "10", "--ziel", "30",
                  "--betrag", "1.000,00"},
                 0,
                 {"\"advantage\": \"14.56\"}\n"},
                 {}},
        FileCase{
            "vergleich_text", {"vergleich", "--skonto", "2,5", "--tage", "10", "--ziel", "50"}, 0, {"22,50 %\n"}, {}},
        FileCase{"folder_json",
                 {"rechnungen", "--format", "json", "--heute", "15.12.2026", "{dir}"},
                 1,
                 {"\"file\": \"{json-dir}\\\\Dvořák–Größe.xml\"", "\"file\": \"{json-dir}\\\\Müller Übersicht.csv\"",
                  "Müller Bürobedarf GmbH"},
                 {"skonto: Die Datei '{dir}\\Müller Übersicht.csv', Zeile 3: "}},
        FileCase{
            "named_files_csv",
            {"rechnungen", "--format", "csv", "--heute", "15.12.2026", "{dir}\\Dvořák–Größe.xml", "{dir}\\fehlt-ä.xml"},
            1,
            {"\xEF\xBB\xBFRechnung;", "{dir}\\Dvořák–Größe.xml"},
            {"{dir}\\fehlt-ä.xml"},
            true},
        FileCase{"subfolders_text",
                 {"rechnungen", "-r", "--heute", "15.12.2026", "{top}"},
                 1,
                 {"Kaiser Holz", "Müller Bürobedarf GmbH", "–"},
                 {"{dir}\\Müller Übersicht.csv', Zeile 3"}}),
    [](const auto& info) { return std::string(info.param.name); });

// The payment run on Windows: the journal in %APPDATA%\Zalvimo\, the transfer
// file in a folder with umlauts, written once and never over itself. The
// user's own journal is moved aside and back.
class SkontoWindowsZahllauf : public SkontoWindows
{
protected:
    void SetUp() override
    {
        SkontoWindows::SetUp();
        PWSTR p = nullptr;
        ASSERT_TRUE(SUCCEEDED(::SHGetKnownFolderPath(FOLDERID_RoamingAppData, 0, nullptr, &p)) && p);
        m_journal = fs::path(p) / "Zalvimo" / "zahllaeufe.csv";
        ::CoTaskMemFree(p);
        m_saved = m_top / "zahllaeufe.csv.saved";
        std::error_code ec;
        if (fs::exists(m_journal, ec))
            fs::rename(m_journal, m_saved);
        const fs::path fixtures = fs::path(ZALVIMO_FIXTURES) / "zahllauf";
        fs::create_directories(m_dir / "lauf");
        for (const char* name : {"mueller.xml", "schmidt.xml", "kaiser.xml"})
            fs::copy_file(fixtures / name, m_dir / "lauf" / name);
    }

    void TearDown() override
    {
        std::error_code ec;
        fs::remove(m_journal, ec);
        if (fs::exists(m_saved, ec))
            fs::rename(m_saved, m_journal, ec);
        SkontoWindows::TearDown();
    }

    fs::path m_journal, m_saved;
};

TEST_F(SkontoWindowsZahllauf, JournalInAppDataAndTheFileNeverOverwritten)
{
    const std::vector<std::string> run{"zahllauf",
                                       "--heute",
                                       "26.03.2026",
                                       "--ausfuehrung",
                                       "26.03.2026",
                                       "--konto",
                                       "DE44500105175407324931",
                                       "--name",
                                       "Muster Händler GmbH",
                                       "--sepa",
                                       "{top}\\Überweisung März.xml",
                                       "--format",
                                       "json",
                                       "{dir}\\lauf"};
    const Outcome first = IntoFiles(run);
    ASSERT_EQ(first.exit, 0u) << first.err;
    EXPECT_NE(first.out.find("\"amount\": \"2542.32\""), std::string::npos) << first.out;
    EXPECT_NE(first.out.find(Expand("\"file\": \"{json-top}\\\\Überweisung März.xml\"")), std::string::npos)
        << first.out;
    const std::string sepa = ReadFile(m_top / u8"Überweisung März.xml");
    EXPECT_NE(sepa.find("<CtrlSum>3696.62</CtrlSum>"), std::string::npos) << sepa;
    EXPECT_NE(sepa.find("<Nm>Muster Haendler GmbH</Nm>"), std::string::npos);
    const std::string journal = ReadFile(m_journal);
    EXPECT_NE(journal.find(";Schmidt & Söhne KG;DE987654321;2026-133;20.03.2026;1190,00;35,70;30.03.2026;1154,30;"
                           "DE02120300000000202051;;DE44500105175407324931;"),
              std::string::npos)
        << journal;

    // The same file again: refused with 2, file and journal as they were.
    const Outcome again = IntoFiles(run);
    EXPECT_EQ(again.exit, 2u);
    EXPECT_EQ(ReadFile(m_top / u8"Überweisung März.xml"), sepa);
    EXPECT_EQ(ReadFile(m_journal), journal);

    // Another file: what the first paid is already paid.
    std::vector<std::string> second = run;
    second[10] = "{top}\\zwei.xml"; // after --sepa
    const Outcome next = IntoFiles(second);
    EXPECT_EQ(next.exit, 0u) << next.err;
    EXPECT_NE(next.out.find("already_paid"), std::string::npos) << next.out;
    EXPECT_NE(next.out.find("\"sepa\": null"), std::string::npos) << next.out;
    EXPECT_FALSE(fs::exists(m_top / "zwei.xml"));
}

// The DATEV export reads the same journal in %APPDATA%: the run's payments
// with their Skonto and its split go into the batch, under a name with
// umlauts; a batch file that is there is never written over.
TEST_F(SkontoWindowsZahllauf, DatevReadsTheJournalInAppData)
{
    const Outcome run =
        IntoFiles({"zahllauf", "--heute", "26.03.2026", "--ausfuehrung", "26.03.2026", "--konto",
                   "DE44500105175407324931", "--name", "Muster GmbH", "--sepa", "{top}\\lauf.xml", "{dir}\\lauf"});
    ASSERT_EQ(run.exit, 0u) << run.err;
    const std::vector<std::string> datev{
        "datev",     "--von", "01.03.2026", "--bis", "31.03.2026", "--auch-ungebucht",       "--berater", "29098",
        "--mandant", "55003", "--kreditor", "70000", "--ausgabe",  "{top}\\Stapel März.csv", "--format",  "json"};
    const Outcome written = IntoFiles(datev);
    EXPECT_EQ(written.exit, 0u) << written.err << written.out;
    EXPECT_NE(written.out.find("\"number\": \"2026-133\""), std::string::npos) << written.out;
    EXPECT_TRUE(fs::exists(m_top / u8"Stapel März.csv"));
    const std::string batch = ReadFile(m_top / u8"Stapel März.csv");
    EXPECT_EQ(batch.rfind("\"EXTF\";700;21;", 0), 0u) << batch.substr(0, 80);

    const Outcome there = IntoFiles(datev);
    EXPECT_EQ(there.exit, 2u);
    EXPECT_NE(there.err.find("gibt es schon"), std::string::npos) << there.err;
    EXPECT_EQ(ReadFile(m_top / u8"Stapel März.csv"), batch);
}

// The reading of a console's screen: what the command's text looks like to
// the user.
class SkontoWindowsConsole : public SkontoWindows
{
protected:
    void SetUp() override
    {
        SkontoWindows::SetUp();
        ::FreeConsole();
        ASSERT_TRUE(::AllocConsole());
        SECURITY_ATTRIBUTES sa{sizeof sa, nullptr, TRUE};
        m_console = ::CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &sa,
                                  OPEN_EXISTING, 0, nullptr);
        ASSERT_NE(m_console, INVALID_HANDLE_VALUE);
    }

    void TearDown() override
    {
        if (m_console != INVALID_HANDLE_VALUE)
            ::CloseHandle(m_console);
        ::FreeConsole();
        SkontoWindows::TearDown();
    }

    // Runs the command on the console and returns its screen, the rows one
    // after the other (a wrapped line reads on).
    std::string Screen(const std::vector<std::string>& args, DWORD& exit)
    {
        std::vector<std::string> expanded;
        for (const std::string& a : args)
            expanded.push_back(Expand(a));
        exit = RunSkonto(expanded, m_console, m_console, 0);
        CONSOLE_SCREEN_BUFFER_INFO info{};
        if (!::GetConsoleScreenBufferInfo(m_console, &info))
            return {};
        std::wstring screen;
        std::wstring row(std::size_t(info.dwSize.X), L' ');
        for (SHORT y = 0; y <= info.dwCursorPosition.Y; ++y) {
            DWORD read = 0;
            ::ReadConsoleOutputCharacterW(m_console, row.data(), DWORD(row.size()), COORD{0, y}, &read);
            screen.append(row, 0, read);
        }
        const int n =
            ::WideCharToMultiByte(CP_UTF8, 0, screen.data(), int(screen.size()), nullptr, 0, nullptr, nullptr);
        std::string text(std::size_t(n), '\0');
        ::WideCharToMultiByte(CP_UTF8, 0, screen.data(), int(screen.size()), text.data(), n, nullptr, nullptr);
        return text;
    }

    HANDLE m_console = INVALID_HANDLE_VALUE;
};

TEST_F(SkontoWindowsConsole, ShowsUmlautsEuroAndDashAsWritten)
{
    // Whatever the console's code page is: the text does not depend on it.
    ::SetConsoleOutputCP(850);
    DWORD exit = 0;
    const std::string screen =
        Screen({"rechnungen", "--heute", "15.12.2026", "{dir}\\Müller Übersicht.csv", "{dir}\\fehlt-ä.xml"}, exit);
    EXPECT_EQ(exit, 1u);
    for (const std::string& part : {Expand("'{dir}\\Müller Übersicht.csv', Zeile 3"), Expand("{dir}\\fehlt-ä.xml"),
                                    std::string("Lange & Co"), std::string("–"), std::string("geöffnet")})
        EXPECT_NE(screen.find(part), std::string::npos) << part << "\nin:\n" << screen;
    EXPECT_EQ(::GetConsoleOutputCP(), 850u);

    const std::string euro = Screen(
        {"vergleich", "--kredit", "10", "--skonto", "2", "--tage", "10", "--ziel", "30", "--betrag", "1.000,00"}, exit);
    EXPECT_EQ(exit, 0u);
    EXPECT_NE(euro.find("14,56 €"), std::string::npos) << euro;
}

} // namespace
