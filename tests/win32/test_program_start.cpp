// Zalvimo.exe as a user starts it: the main dialog comes up with its
// controls, Escape ends the program with exit status 0, and the settings file
// is written. Also what the executable file carries: only imports of DLLs
// that ship with Windows, and its icon (the window icon's own maps at 16 and
// 32 pixels), version information and manifest.
//
// ZALVIMO_EXE is the program's path as Windows sees it. The settings live in
// the user's real %APPDATA% (the known folder does not follow the
// environment), so a Zalvimo.INI found there is moved aside for the run and
// put back afterwards.
#define WIN32_LEAN_AND_MEAN
#define NOMINMAX
#define STRICT
#include <windows.h>

#include <shlobj.h>

#include <gtest/gtest.h>

#include "res/resources.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <cwctype>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace
{

constexpr DWORD kWaitMs = 30000; // a guard against a hang, not a speed limit

// Measures first, then converts. The length -1 makes the count n include the terminating null, so
// "abc" gives n = 4 and a string of 3. An empty string gives n = 1 and a failed conversion n = 0,
// and both return an empty result.
std::wstring Widen(const char* s)
{
    std::wstring w;
    const int n = ::MultiByteToWideChar(CP_UTF8, 0, s, -1, nullptr, 0);
    if (n > 1) {
        w.resize(n - 1);
        ::MultiByteToWideChar(CP_UTF8, 0, s, -1, w.data(), n);
    }
    return w;
}

std::wstring ProgramPath()
{
    std::wstring p = Widen(ZALVIMO_EXE);
    // Folder() looks for backslashes only, so a path built with forward slashes has to be turned
    // round before it is split.
    std::replace(p.begin(), p.end(), L'/', L'\\');
    return p;
}

// Cuts at the last backslash and drops it: "C:\a\b.exe" gives "C:\a". A path without a backslash
// comes back whole, because substr then takes everything up to npos.
std::wstring Folder(const std::wstring& path)
{
    return path.substr(0, path.find_last_of(L'\\'));
}

std::wstring Lower(std::wstring s)
{
    for (auto& c : s)
        c = wchar_t(std::towlower(c));
    return s;
}

// True for a folder as well as a file. Whatever makes the attribute query fail counts as not
// existing.
bool Exists(const std::wstring& path)
{
    return ::GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// The names of the DLLs in a PE32+ file's import directory, read from the
// file itself.
std::vector<std::string> ImportedDlls(const std::wstring& path)
{
    std::ifstream in(path.c_str(), std::ios::binary);
    const std::vector<char> file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Bounds check for each structure read from the file. The offset is tested first so that the
    // subtraction cannot wrap, and no sum is formed that could overflow: with 100 bytes, offset 90
    // and size 20 compare 20 with 10 and give nullptr.
    auto at = [&](std::size_t offset, std::size_t size) -> const char* {
        return offset <= file.size() && size <= file.size() - offset ? file.data() + offset : nullptr;
    };
    std::vector<std::string> names;
    IMAGE_DOS_HEADER dos;
    const char* p = at(0, sizeof dos);
    if (!p)
        return names;
    std::memcpy(&dos, p, sizeof dos);
    IMAGE_NT_HEADERS64 nt;
    // e_lfanew is signed. A negative value becomes a huge offset in the cast, and at() refuses it.
    p = at(std::size_t(dos.e_lfanew), sizeof nt);
    if (dos.e_magic != IMAGE_DOS_SIGNATURE || !p)
        return names;
    std::memcpy(&nt, p, sizeof nt);
    if (nt.Signature != IMAGE_NT_SIGNATURE || nt.OptionalHeader.Magic != IMAGE_NT_OPTIONAL_HDR64_MAGIC)
        return names;
    // The section table starts right after the optional header, whose length the file header
    // states, so that field is used and not sizeof.
    const std::size_t sections =
        std::size_t(dos.e_lfanew) + offsetof(IMAGE_NT_HEADERS64, OptionalHeader) + nt.FileHeader.SizeOfOptionalHeader;
    // Import data is addressed by its place in memory, while the file is laid out by sections.
    // With a section at VirtualAddress 0x2000 and PointerToRawData 0x600, rva 0x2010 becomes
    // offset 0x610. An address in no section yields file.size(), where at() finds no bytes and so
    // ends the caller's loop.
    auto fileOffset = [&](DWORD rva) -> std::size_t {
        for (WORD i = 0; i < nt.FileHeader.NumberOfSections; ++i) {
            IMAGE_SECTION_HEADER s;
            const char* q = at(sections + i * sizeof s, sizeof s);
            if (!q)
                break;
            std::memcpy(&s, q, sizeof s);
            // Either size can be the larger one: the raw size is rounded up to the file alignment,
            // and the virtual size may include a tail that is not stored.
            if (rva >= s.VirtualAddress && rva < s.VirtualAddress + std::max(s.Misc.VirtualSize, s.SizeOfRawData))
                return rva - s.VirtualAddress + s.PointerToRawData;
        }
        return file.size();
    };
    const IMAGE_DATA_DIRECTORY dir = nt.OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    // The directory's Size is not used. The list ends at the descriptor whose Name is 0, or where
    // the file has no more bytes for a descriptor or a name.
    for (std::size_t d = fileOffset(dir.VirtualAddress);; d += sizeof(IMAGE_IMPORT_DESCRIPTOR)) {
        IMAGE_IMPORT_DESCRIPTOR desc;
        const char* q = at(d, sizeof desc);
        if (!q)
            break;
        std::memcpy(&desc, q, sizeof desc);
        if (desc.Name == 0)
            break;
        const std::size_t n = fileOffset(desc.Name);
        const char* name = at(n, 1);
        if (!name)
            break;
        // strnlen stops at the end of the file, so a name without its terminating null cannot lead
        // past the buffer.
        names.emplace_back(name, strnlen(name, file.size() - n));
    }
    return names;
}

// The pixels (0xAARRGGBB, top row first) of the size x size image of an
// icon group as the file holds it: a BITMAPINFOHEADER of twice the height,
// 32-bit rows bottom-up. Empty when the group has no such 32-bit DIB.
std::vector<std::uint32_t> IconPixels(HMODULE m, int group, int size)
{
    std::vector<std::uint32_t> argb;
    HRSRC dir = ::FindResourceW(m, MAKEINTRESOURCEW(group), RT_GROUP_ICON);
    if (!dir)
        return argb;
    const auto* g = static_cast<const unsigned char*>(::LockResource(::LoadResource(m, dir)));
    const DWORD gsize = ::SizeofResource(m, dir);
    WORD count = 0;
    // The group starts with 6 bytes, the number of entries in the last two, followed by 14 bytes
    // per entry.
    if (gsize < 6)
        return argb;
    std::memcpy(&count, g + 4, 2);
    // Besides the count, the resource's real size limits the loop. Three entries need 6 + 14 * 3 =
    // 48 bytes, and an entry that is cut off is not read.
    for (WORD i = 0; i < count && 6u + 14u * (i + 1u) <= gsize; ++i) {
        const unsigned char* e = g + 6 + 14 * i; // width, height, colours, 0, planes, bits, bytes, id
        WORD bits = 0, id = 0;
        std::memcpy(&bits, e + 6, 2);
        std::memcpy(&id, e + 12, 2);
        // The width is a single byte, so only sizes up to 255 can match here.
        if (e[0] != size || bits != 32)
            continue;
        HRSRC image = ::FindResourceW(m, MAKEINTRESOURCEW(id), RT_ICON);
        if (!image)
            return argb;
        const auto* p = static_cast<const unsigned char*>(::LockResource(::LoadResource(m, image)));
        BITMAPINFOHEADER h;
        const std::size_t rowBytes = std::size_t(size) * 4;
        // Only the header and the colour rows have to be present, since the mask behind them is
        // not read. For 16 pixels that is 40 + 64 * 16 = 1064 bytes.
        if (::SizeofResource(m, image) < sizeof h + rowBytes * size)
            return argb;
        std::memcpy(&h, p, sizeof h);
        // The doubled height counts the colour rows and the mask rows stacked in one image.
        if (h.biWidth != size || h.biHeight != 2 * size || h.biBitCount != 32 || h.biCompression != BI_RGB)
            return argb;
        argb.resize(std::size_t(size) * size);
        // Turns the rows over: for size 16, y = 0 takes stored row 15. A pixel is stored as blue,
        // green, red, alpha, which reads as 0xAARRGGBB in a little-endian integer, so whole rows
        // can be copied. Rows of 4-byte pixels need no padding.
        for (int y = 0; y < size; ++y)
            std::memcpy(&argb[std::size_t(y) * size], p + h.biSize + rowBytes * (size - 1 - y), rowBytes);
        return argb;
    }
    return argb;
}

// Zalvimo.INI in the settings folder, moved aside while the test runs.
class SettingsFile
{
public:
    SettingsFile()
    {
        // If the folder lookup fails the path stays empty, which the test checks before it starts
        // the program. The shell allocates the string, so it is released with CoTaskMemFree, which
        // also accepts null.
        PWSTR p = nullptr;
        if (SUCCEEDED(::SHGetKnownFolderPath(FOLDERID_RoamingAppData, KF_FLAG_CREATE, nullptr, &p)) && p)
            m_path = std::wstring(p) + L"\\Zalvimo.INI";
        ::CoTaskMemFree(p);
        // The process id keeps the backup names of test processes running at the same time apart.
        m_backup = m_path + L".test-" + std::to_wstring(::GetCurrentProcessId());
        m_moved = Exists(m_path) && ::MoveFileExW(m_path.c_str(), m_backup.c_str(), MOVEFILE_REPLACE_EXISTING);
    }
    ~SettingsFile()
    {
        ::DeleteFileW(m_path.c_str());
        // When no file stood there at the start, m_moved is false and the folder is left without
        // one, as it was found.
        if (m_moved)
            ::MoveFileExW(m_backup.c_str(), m_path.c_str(), MOVEFILE_REPLACE_EXISTING);
    }
    const std::wstring& Path() const { return m_path; }

private:
    std::wstring m_path, m_backup;
    bool m_moved = false;
};

// The started program; ended if a test leaves it running.
struct Child {
    // Zeroed, so that the destructor has nothing to end or close when the process was never
    // started.
    PROCESS_INFORMATION pi{};
    ~Child()
    {
        // A wait of 0 ms only asks whether the process still runs. TerminateProcess returns before
        // the process is gone, hence the second wait before the handles are closed.
        if (pi.hProcess && ::WaitForSingleObject(pi.hProcess, 0) == WAIT_TIMEOUT) {
            ::TerminateProcess(pi.hProcess, 99);
            ::WaitForSingleObject(pi.hProcess, kWaitMs);
        }
        if (pi.hThread)
            ::CloseHandle(pi.hThread);
        if (pi.hProcess)
            ::CloseHandle(pi.hProcess);
    }
};

std::wstring ClassOf(HWND w)
{
    wchar_t name[256] = {};
    ::GetClassNameW(w, name, 256);
    return name;
}

// For a window of another process this reads the stored caption and sends no message, so a hanging
// program cannot block it. It gives button and dialog captions, but not what an edit field
// contains. Longer text is cut to 255 characters.
std::wstring TextOf(HWND w)
{
    wchar_t text[256] = {};
    ::GetWindowTextW(w, text, 256);
    return text;
}

// Passed through EnumWindows: pid is the input, and found stays null until a window matches.
struct Search {
    DWORD pid;
    HWND found;
};

BOOL CALLBACK FindMainDialog(HWND w, LPARAM lp)
{
    auto* s = reinterpret_cast<Search*>(lp);
    DWORD pid = 0;
    ::GetWindowThreadProcessId(w, &pid);
    // #32770 is the system's class for dialogs. The process id keeps out a dialog with the same
    // title that belongs to another running instance.
    if (pid == s->pid && ClassOf(w) == L"#32770" && TextOf(w) == L"Skonto-Berechnung" && ::IsWindowVisible(w)) {
        s->found = w;
        // FALSE ends the enumeration at the first match. EnumWindows then returns FALSE too, so
        // the caller looks at found and not at that result.
        return FALSE;
    }
    return TRUE;
}

// Polls, because an idle message queue does not yet mean a visible dialog. The idle wait and the
// loop each have their own kWaitMs, so the longest wait is about twice that. The do loop looks at
// least once.
HWND WaitForMainDialog(const Child& child)
{
    ::WaitForInputIdle(child.pi.hProcess, kWaitMs);
    const ULONGLONG end = ::GetTickCount64() + kWaitMs;
    do {
        Search s{child.pi.dwProcessId, nullptr};
        ::EnumWindows(FindMainDialog, reinterpret_cast<LPARAM>(&s));
        if (s.found)
            return s.found;
        // Serves as the pause between two looks and notices at once when the process ends.
        if (::WaitForSingleObject(child.pi.hProcess, 50) == WAIT_OBJECT_0)
            return nullptr; // ended before it showed its dialog
    } while (::GetTickCount64() < end);
    return nullptr;
}

TEST(ProgramStart, ImportsOnlyDllsThatShipWithWindows)
{
    const std::vector<std::string> dlls = ImportedDlls(ProgramPath());
    // An empty list would let the loop below pass without checking anything.
    ASSERT_FALSE(dlls.empty()) << "no import directory read from " << ZALVIMO_EXE;
    wchar_t system[MAX_PATH] = {};
    ASSERT_GT(::GetSystemDirectoryW(system, MAX_PATH), 0u);
    // Proves the parser on a name a Windows program is expected to import, in whatever case the
    // file spells it.
    bool kernel32 = false;
    for (const std::string& dll : dlls) {
        const std::wstring name = Widen(dll.c_str());
        kernel32 = kernel32 || Lower(name) == L"kernel32.dll";
        EXPECT_TRUE(Exists(std::wstring(system) + L"\\" + name)) << dll << " is not a system DLL";
        // The loader generally looks in the program's folder before the system folder, so a copy
        // there could be used in place of the system's.
        EXPECT_FALSE(Exists(Folder(ProgramPath()) + L"\\" + name)) << dll << " lies beside the program";
    }
    EXPECT_TRUE(kernel32) << "the import directory was misread";
}

TEST(ProgramStart, CarriesItsIconVersionAndManifest)
{
    const std::wstring exe = ProgramPath();
    // Mapped as data only: its resources can be read, but none of its code runs.
    HMODULE m = ::LoadLibraryExW(exe.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    ASSERT_NE(m, nullptr);
    EXPECT_NE(::FindResourceW(m, MAKEINTRESOURCEW(128), RT_GROUP_ICON), nullptr) << "ICON 128";
    // Explorer's icon and the window's (res/icon128.cpp) are the same maps.
    for (const platform::IconImage& image : ProgramIcon().images) {
        const std::vector<std::uint32_t> pixels = IconPixels(m, 128, image.size);
        ASSERT_EQ(pixels.size(), image.argb.size()) << image.size << " x " << image.size;
        // ASSERT stops at the first differing pixel, where EXPECT could report every one of them.
        for (std::size_t i = 0; i < pixels.size(); ++i)
            ASSERT_EQ(pixels[i], image.argb[i]) << image.size << " x " << image.size << ", pixel " << i;
    }
    for (int size : {16, 32, 48, 256}) {
        HICON icon = static_cast<HICON>(::LoadImageW(m, MAKEINTRESOURCEW(128), IMAGE_ICON, size, size, 0));
        ICONINFO info{};
        BITMAP bm{};
        ASSERT_NE(icon, nullptr) << size;
        // GetIconInfo creates new bitmaps that the caller must delete. hbmColor is null for a
        // monochrome icon, and then the mask is measured.
        ASSERT_TRUE(::GetIconInfo(icon, &info)) << size;
        ::GetObjectW(info.hbmColor ? info.hbmColor : info.hbmMask, sizeof bm, &bm);
        EXPECT_EQ(bm.bmWidth, size) << "the icon has its own image of this size";
        ::DeleteObject(info.hbmColor);
        ::DeleteObject(info.hbmMask);
        ::DestroyIcon(icon);
    }
    HRSRC manifest = ::FindResourceW(m, MAKEINTRESOURCEW(1), RT_MANIFEST);
    ASSERT_NE(manifest, nullptr) << "RT_MANIFEST 1";
    // The resource is not null-terminated, so its size has to set the string's length.
    const std::string text(static_cast<const char*>(::LockResource(::LoadResource(m, manifest))),
                           ::SizeofResource(m, manifest));
    for (const char* part :
         {"Microsoft.Windows.Common-Controls", "PerMonitorV2", "asInvoker", "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}"})
        EXPECT_NE(text.find(part), std::string::npos) << part;
    ::FreeLibrary(m);

    DWORD ignored = 0;
    std::vector<char> info(::GetFileVersionInfoSizeW(exe.c_str(), &ignored));
    ASSERT_FALSE(info.empty()) << "no version information";
    ASSERT_TRUE(::GetFileVersionInfoW(exe.c_str(), 0, DWORD(info.size()), info.data()));
    // VerQueryValueW returns pointers into info. They are not freed and hold only as long as that
    // vector lives.
    WORD* translation = nullptr;
    UINT size = 0;
    ASSERT_TRUE(
        ::VerQueryValueW(info.data(), L"\\VarFileInfo\\Translation", reinterpret_cast<void**>(&translation), &size));
    // One translation is two 16-bit words, the language and then the code page.
    ASSERT_GE(size, 4u);
    EXPECT_EQ(translation[0], 0x0407) << "German";
    EXPECT_EQ(translation[1], 1200) << "Unicode";
    const struct {
        const wchar_t* key;
        const wchar_t* value;
    } strings[] = {
        {L"ProductName", L"Zalvimo"},
        {L"FileDescription", L"Zalvimo \u2013 Skonto-Berechnung"},
        {L"OriginalFilename", L"Zalvimo.exe"},
    };
    for (const auto& s : strings) {
        wchar_t* value = nullptr;
        // The string table is named after the translation checked above, in hexadecimal: language
        // 0x0407 and code page 1200, which is 0x04B0, give 040704B0.
        const std::wstring key = std::wstring(L"\\StringFileInfo\\040704B0\\") + s.key;
        EXPECT_TRUE(::VerQueryValueW(info.data(), key.c_str(), reinterpret_cast<void**>(&value), &size) && value &&
                    std::wstring(value) == s.value)
            << s.key;
    }
}

TEST(ProgramStart, ShowsTheMainDialogEndsOnEscapeAndSavesItsSettings)
{
    // Must be declared before child. Locals are destroyed in reverse order, so a program still
    // running is ended before the settings file is deleted and the user's own put back.
    SettingsFile settings;
    ASSERT_FALSE(settings.Path().empty());
    ASSERT_FALSE(Exists(settings.Path()));

    const std::wstring exe = ProgramPath();
    // CreateProcessW may write to the command line, so it needs a modifiable string. The quotes
    // keep a path with spaces together as one argument.
    std::wstring command = L"\"" + exe + L"\"";
    STARTUPINFOW si{};
    si.cb = sizeof si;
    Child child;
    // Started from its own folder, as a double click in Explorer does.
    ASSERT_TRUE(::CreateProcessW(exe.c_str(), command.data(), nullptr, nullptr, FALSE, 0, nullptr, Folder(exe).c_str(),
                                 &si, &child.pi))
        << "error " << ::GetLastError();

    HWND dlg = WaitForMainDialog(child);
    ASSERT_NE(dlg, nullptr) << "no visible \"Skonto-Berechnung\" dialog of the started program";
    EXPECT_FALSE(::IsIconic(dlg));

    // The main dialog's controls (template 102): the inputs, the results
    // (read-only), the VAT rates and the two buttons.
    const struct {
        int id;
        const wchar_t* cls;
        const wchar_t* text; // nullptr: not checked
        bool readOnly;
    } controls[] = {
        {1014, L"Edit", nullptr, false},        {1015, L"Edit", nullptr, false},
        {1008, L"Edit", nullptr, false},        {1009, L"Edit", nullptr, false},
        {1010, L"Edit", nullptr, false},        {1013, L"Edit", nullptr, false},
        {1016, L"Edit", nullptr, true},         {1017, L"Edit", nullptr, true},
        {1018, L"Edit", nullptr, true},         {1019, L"Edit", nullptr, true},
        {1002, L"Edit", nullptr, true},         {1005, L"ComboBox", nullptr, false},
        {1012, L"Button", L"Berechnen", false}, {IDCANCEL, L"Button", L"Beenden", false},
    };
    for (const auto& c : controls) {
        HWND w = ::GetDlgItem(dlg, c.id);
        ASSERT_NE(w, nullptr) << "control " << c.id;
        // Compared without case, because GetClassNameW returns the spelling under which the class
        // was registered.
        EXPECT_EQ(Lower(ClassOf(w)), Lower(c.cls)) << "control " << c.id;
        EXPECT_TRUE(::IsWindowVisible(w)) << "control " << c.id;
        if (c.text) {
            EXPECT_EQ(TextOf(w), c.text) << "control " << c.id;
        }
        if (Lower(c.cls) == L"edit") {
            EXPECT_EQ((::GetWindowLongW(w, GWL_STYLE) & ES_READONLY) != 0, c.readOnly) << "control " << c.id;
        }
    }
    HWND vat = ::GetDlgItem(dlg, 1005);
    ASSERT_EQ(::SendMessageW(vat, CB_GETCOUNT, 0, 0), 4);
    const wchar_t* rates[] = {L"0", L"7", L"16", L"19"};
    for (int i = 0; i < 4; ++i) {
        wchar_t item[16] = {};
        // CB_GETLBTEXT takes no buffer size, so the length is checked first: at most 15 characters
        // and the null fit into item.
        ASSERT_LT(::SendMessageW(vat, CB_GETLBTEXTLEN, i, 0), 16);
        ::SendMessageW(vat, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(item));
        EXPECT_STREQ(item, rates[i]) << "item " << i;
    }

    // Escape, as the keyboard delivers it: to the control with the focus.
    ::SetForegroundWindow(dlg);
    GUITHREADINFO gui{};
    gui.cbSize = sizeof gui;
    // Focus belongs to a thread, so the dialog's own thread is asked. If it reports none, the
    // dialog itself gets the key.
    HWND target =
        ::GetGUIThreadInfo(::GetWindowThreadProcessId(dlg, nullptr), &gui) && gui.hwndFocus ? gui.hwndFocus : dlg;
    // The low word of lParam is the repeat count and the scan code starts at bit 16: Escape, scan
    // code 1, gives 0x00010001. The release also sets bits 30 and 31, for a key that was down and
    // is now let go. The key is posted, not sent, so that it passes through the program's message
    // loop.
    const UINT scan = ::MapVirtualKeyW(VK_ESCAPE, MAPVK_VK_TO_VSC);
    ASSERT_TRUE(::PostMessageW(target, WM_KEYDOWN, VK_ESCAPE, LPARAM(1 | (scan << 16))));
    ::PostMessageW(target, WM_KEYUP, VK_ESCAPE, LPARAM(1 | (scan << 16) | (1u << 30) | (1u << 31)));

    ASSERT_EQ(::WaitForSingleObject(child.pi.hProcess, kWaitMs), WAIT_OBJECT_0) << "still running after Escape";
    DWORD code = 1;
    ASSERT_TRUE(::GetExitCodeProcess(child.pi.hProcess, &code));
    EXPECT_EQ(code, 0u);
    ASSERT_TRUE(Exists(settings.Path())) << "no settings file after the end";
    // MWST holds a position in the list of rates, counted from 0, so 3 is the "19" checked above.
    // The default -1 makes a missing key fail.
    EXPECT_EQ(::GetPrivateProfileIntW(L"MAIN", L"MWST", -1, settings.Path().c_str()), 3) << "19 % on a first run";
}

} // namespace
