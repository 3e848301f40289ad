// The shell side on Windows: the text handed to and taken from the system
// (the open dialog's filter, the command line, dropped files' names) keeps
// every character, and the beep goes through its service.
#include "platform/types.h"

#include <oleacc.h>
#include <shellapi.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/cmdline.h"
#include "platform/filedrop.h"
#include "platform/misc.h"
#include "platform/win32/shell_system.h"
#include "platform/win32/wide.h"
#include "support/layer_test.h"

namespace
{

using namespace std::string_literals;

TEST(ShellSystem, OpenDialogFilterIsNulSeparatedWideText)
{
    // No filters give an empty string, without even the closing null that ends a non-empty list.
    EXPECT_EQ(platform::win32::OpenFileFilter({}), L"");
    const std::vector<platform::FileFilter> filters =
        platform::ParseFileFilter("E-Rechnungen (*.xml;*.pdf)|*.xml;*.pdf|Alle Dateien (*.*)|*.*||");
    // The s suffix keeps the embedded nulls in the expected string. A plain literal would be
    // compared only up to the first one.
    EXPECT_EQ(platform::win32::OpenFileFilter(filters),
              L"E-Rechnungen (*.xml;*.pdf)\0*.xml;*.pdf\0Alle Dateien (*.*)\0*.*\0\0"s);
    EXPECT_EQ(platform::win32::OpenFileFilter({{"Bel\xC3\xA4ge", {"*.t\xC3\xBCt"}}}), L"Bel\u00e4ge\0*.t\u00fct\0\0"s);
}

TEST(ShellSystem, CommandLineIsSplitTheSystemsWayIntoUtf8)
{
    struct Row {
        const wchar_t* line;
        std::vector<std::string> args;
    };
    // The emoji is two UTF-16 units and must become one four-byte UTF-8 sequence. In the last row
    // three backslashes before a quote give one backslash and a literal quote, and "" stays as an
    // empty argument. The literal is split before "e.pdf" because e would be read as another hex
    // digit of \x9F.
    const Row rows[] = {
        {L"Zalvimo.exe", {"Zalvimo.exe"}},
        {L"Zalvimo.exe \"C:\\Rechnungen\\M\u00e4rz 2024.xml\" -v",
         {"Zalvimo.exe", "C:\\Rechnungen\\M\xC3\xA4rz 2024.xml", "-v"}},
        {L"Zalvimo.exe Gr\u00f6\u00dfe.pdf \u20ac\U0001F4C4.xml",
         {"Zalvimo.exe",
          "Gr\xC3\xB6\xC3\x9F"
          "e.pdf",
          "\xE2\x82\xAC\xF0\x9F\x93\x84.xml"}},
        {L"\"C:\\Program Files\\Zalvimo\\Zalvimo.exe\" a\\\\\\\"b \"\"",
         {"C:\\Program Files\\Zalvimo\\Zalvimo.exe", "a\\\"b", ""}},
    };
    for (const Row& r : rows)
        EXPECT_EQ(platform::win32::SplitCommandLine(r.line), r.args) << platform::win32::Narrow(r.line);
}

// Run as a child of the test below (ZALVIMO_ARGS_CHILD set): the process's
// own arguments, as the program reads them, name the file with its umlauts;
// the child ends with 42 when they do.
TEST(ShellSystem, ChildSeesItsArguments)
{
    if (!std::getenv("ZALVIMO_ARGS_CHILD"))
        GTEST_SKIP() << "runs only as the child of ProcessArgumentsArriveAsUtf8";
    CCommandLineInfo info;
    // The child's command line also carries --gtest_filter, so the file name has to be picked out
    // from behind an option.
    ParseCommandLine(info);
    EXPECT_EQ(info.m_strFileName, "C:\\Rechnungen\\M\xC3\xA4rz \xE2\x82\xAC.xml");
    // A code of its own shows the parent that the check ran.
    std::exit(HasFailure() ? 1 : 42);
}

TEST(ShellSystem, ProcessArgumentsArriveAsUtf8)
{
    wchar_t self[MAX_PATH];
    ASSERT_GT(GetModuleFileNameW(nullptr, self, MAX_PATH), 0u);
    // The filter limits the child to the one test. Without it the child would run this test as
    // well and start children of its own.
    std::wstring line = L"\"" + std::wstring(self) +
                        L"\" --gtest_filter=ShellSystem.ChildSeesItsArguments \"C:\\Rechnungen\\M\u00e4rz \u20ac.xml\"";
    // The child inherits the environment, so the variable must be set before the start. It is
    // cleared before the result is checked, so that ChildSeesItsArguments still skips in this
    // process even if the start failed.
    ASSERT_TRUE(SetEnvironmentVariableW(L"ZALVIMO_ARGS_CHILD", L"1"));
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    const BOOL started =
        CreateProcessW(self, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process);
    SetEnvironmentVariableW(L"ZALVIMO_ARGS_CHILD", nullptr);
    ASSERT_TRUE(started);
    WaitForSingleObject(process.hProcess, INFINITE);
    // Starts as a failure, so an exit code that cannot be read does not pass. A child that merely
    // skipped its test would end with 0, not 42.
    DWORD code = 1;
    GetExitCodeProcess(process.hProcess, &code);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    EXPECT_EQ(code, 42u);
}

TEST(ShellSystem, DroppedFileNamesKeepEveryCharacter)
{
    // Three names go in and two come out: the empty one is left out, because in this format an
    // empty name marks the end of the list. The euro file therefore has index 1.
    HDROP h = platform::MakeDropFiles({"C:\\Rechnungen\\Gr\xC3\xB6\xC3\x9F"
                                       "e.pdf",
                                       "", "Z:\\tmp\\\xE2\x82\xAC.xml"},
                                      POINT{12, 34});
    ASSERT_NE(h, nullptr);
    // The shell's own functions read the block.
    EXPECT_EQ(DragQueryFileW(h, 0xFFFFFFFFu, nullptr, 0), 2u);
    wchar_t name[64];
    // The result counts characters without the null: 7 for "Z:\tmp\", 1 for the euro sign and 4
    // for ".xml".
    EXPECT_EQ(DragQueryFileW(h, 1, name, 64), 12u);
    EXPECT_STREQ(name, L"Z:\\tmp\\\u20ac.xml");
    POINT pt{};
    EXPECT_TRUE(DragQueryPoint(h, &pt));
    EXPECT_EQ(pt.x, 12);
    EXPECT_EQ(pt.y, 34);
    EXPECT_EQ(platform::DroppedFileNames(h), (std::vector<std::string>{"C:\\Rechnungen\\Gr\xC3\xB6\xC3\x9F"
                                                                       "e.pdf",
                                                                       "Z:\\tmp\\\xE2\x82\xAC.xml"}));
    // DragFinish frees the block, so every read of h has to come before it.
    DragFinish(h);

    // A block with single-byte names, as older sources make it.
    const char names[] = "C:\\a.xml\0D:\\b.pdf\0";
    HGLOBAL block = GlobalAlloc(GHND, sizeof(DROPFILES) + sizeof names);
    auto* base = static_cast<char*>(GlobalLock(block));
    // fWide stays FALSE, which marks the names as single-byte text. pFiles is the distance from
    // the start of the block to the first name.
    DROPFILES header{};
    header.pFiles = sizeof header;
    std::memcpy(base, &header, sizeof header);
    std::memcpy(base + sizeof header, names, sizeof names);
    GlobalUnlock(block);
    EXPECT_EQ(platform::DroppedFileNames(reinterpret_cast<HDROP>(block)),
              (std::vector<std::string>{"C:\\a.xml", "D:\\b.pdf"}));
    DragFinish(reinterpret_cast<HDROP>(block));
    EXPECT_TRUE(platform::DroppedFileNames(nullptr).empty());
}

TEST(ShellSystem, BeepGoesThroughTheService)
{
    std::vector<UINT> heard;
    // The lambda refers to heard, so the old service must be back before heard goes out of scope.
    // Putting it back returns the lambda, which is why that result is not empty.
    platform::BeepService old = platform::SetBeepService([&](UINT type) { heard.push_back(type); });
    EXPECT_TRUE(MessageBeep(MB_ICONEXCLAMATION));
    EXPECT_TRUE(MessageBeep(MB_OK));
    EXPECT_TRUE(bool(platform::SetBeepService(std::move(old))));
    EXPECT_EQ(heard, (std::vector<UINT>{MB_ICONEXCLAMATION, MB_OK}));
}

TEST(ShellSystem, AccessibleNameReachesScreenReaders)
{
    // Wine's accessibility objects take no annotations: there the window
    // text stays the name.
    if (GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "wine_get_version"))
        GTEST_SKIP() << "no dynamic annotation under Wine";
    // Created without WS_VISIBLE, so nothing appears on the screen.
    HWND label = CreateWindowW(L"STATIC", L"42,00", WS_POPUP, 0, 0, 50, 20, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(label, nullptr);
    // Asks for the name through the accessibility interface, as a screen reader does. A missing
    // object and a missing name give different texts, so a failed comparison shows which step went
    // wrong.
    auto nameOf = [&] {
        IAccessible* object = nullptr;
        if (FAILED(AccessibleObjectFromWindow(label, DWORD(OBJID_CLIENT), __uuidof(IAccessible),
                                              reinterpret_cast<void**>(&object))))
            return std::string("(no object)");
        VARIANT self;
        VariantInit(&self);
        self.vt = VT_I4;
        // CHILDID_SELF asks for the window's own name, not that of an element inside it.
        self.lVal = CHILDID_SELF;
        BSTR name = nullptr;
        std::string result = "(no name)";
        if (object->get_accName(self, &name) == S_OK && name)
            result = platform::win32::Narrow(name);
        SysFreeString(name);
        object->Release();
        return result;
    };
    platform::SetAccessibleName(label, "Zahlbetrag in \xE2\x82\xAC");
    EXPECT_EQ(nameOf(), "Zahlbetrag in \xE2\x82\xAC");
    platform::SetAccessibleName(label, nullptr);
    // After null the name set before must be gone. What takes its place is left open.
    EXPECT_NE(nameOf(), "Zahlbetrag in \xE2\x82\xAC");
    DestroyWindow(label);
}

} // namespace
