// Reliability end to end: a whole run leaves nothing behind (blocks, files,
// windows; under the leak sanitizer no leak either), hostile files next to the
// program and in the settings are met quietly, a huge paste stays bounded,
// and the user's stored inputs survive a save that is cut off at any point.
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTimer>

#include <csignal>
#include <cstdint>
#include <filesystem>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

#include "banner/banner_scheduler.h"
#include "calc/number_text.h"
#include "fuzz/fuzz_support.h"
#include "image/jpeg_loader.h"
#include "platform/memory.h"
#include "platform/profile.h"
#include "platform/textcodec.h"
#include "support/dialog_fixture.h"
#include "support/modal_watchdog.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#define ZALVIMO_LEAK_CHECK 1
#endif

// After the layer's headers: jpeglib.h defines TRUE and FALSE.
#include <jpeglib.h>
#include "support/layer_test.h"
#include "support/qt_test.h"

namespace
{

namespace fs = std::filesystem;

constexpr const char* kKeys[] = {"USE_KP", "ZKK", "SK", "SKZ", "ZZ", "BRUTTO", "SKONTO", "MWST"};

// Descriptors of files in the file system: what the program's own reading
// and writing could leave open (the toolkit's event and pipe descriptors are
// not counted).
std::size_t OpenFiles()
{
    std::size_t n = 0;
    std::error_code ec;
    for (const auto& fd : fs::directory_iterator("/proc/self/fd", ec)) {
        const std::string target = fs::read_symlink(fd.path(), ec).string();
        if (!ec && target.starts_with("/") && !target.starts_with("/dev/") && !target.starts_with("/proc/"))
            ++n;
    }
    return n;
}

// The text of a settings file as "KEY=value" lines of section MAIN.
std::vector<std::string> MainLines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    bool inMain = false;
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.front() == '[')
            inMain = line == "[MAIN]";
        else if (inMain)
            lines.push_back(line);
    }
    return lines;
}

// A progressive JPEG whose scans are repeated `rounds` times (10 scans each).
std::string ProgressiveWithRepeatedScans(int rounds)
{
    const int w = 16, h = 16;
    std::vector<JSAMPLE> pixels(std::size_t(w * h * 3));
    for (std::size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = JSAMPLE(i * 13);
    unsigned char* mem = nullptr;
    unsigned long size = 0;
    jpeg_compress_struct c{};
    jpeg_error_mgr err{};
    c.err = jpeg_std_error(&err);
    jpeg_create_compress(&c);
    jpeg_mem_dest(&c, &mem, &size);
    c.image_width = w;
    c.image_height = h;
    c.input_components = 3;
    c.in_color_space = JCS_RGB;
    jpeg_set_defaults(&c);
    jpeg_simple_progression(&c);
    jpeg_start_compress(&c, TRUE);
    while (c.next_scanline < c.image_height) {
        JSAMPROW row = &pixels[std::size_t(c.next_scanline) * w * 3];
        jpeg_write_scanlines(&c, &row, 1);
    }
    jpeg_finish_compress(&c);
    jpeg_destroy_compress(&c);
    const std::string file(reinterpret_cast<char*>(mem), size);
    std::free(mem);

    // Segments up to the first scan, then the scans (with their tables) again
    // and again, then the end marker.
    std::size_t pos = 2;
    while (pos + 4 <= file.size() && static_cast<unsigned char>(file[pos + 1]) != 0xDA)
        pos += 2 + ((static_cast<unsigned char>(file[pos + 2]) << 8) | static_cast<unsigned char>(file[pos + 3]));
    const std::string scans = file.substr(pos, file.size() - 2 - pos);
    std::string out = file.substr(0, pos);
    for (int i = 0; i < rounds; ++i)
        out += scans;
    return out + "\xFF\xD9";
}

class Reliability : public DialogFixture
{
protected:
    void CopyData(const char* name, const char* as = nullptr)
    {
        QFile::copy(QString(ZALVIMO_DATA_DIR) + "/" + name, programDir.filePath(as ? as : name));
    }
    static void SetText(CQuorvelDlg& d, int id, const std::string& text)
    {
        d.GetDlgItem(id)->SetWindowText(text.c_str());
    }
    // Closes the modal dialog that is open once the event loop runs again.
    static void CloseModalSoon()
    {
        QTimer::singleShot(30, [] {
            if (QWidget* modal = QApplication::activeModalWidget())
                ::SendMessage(platform::test::HandleOfWidget(modal), WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
        });
    }
};

TEST_F(Reliability, WholeRunLeavesNoBlockFileWindowOrLeak)
{
    for (const char* name :
         {"banner1.txt", "banner_skonto.jpg", "banner_kredit.jpg", "banner_termin.jpg", "berechnung13.dat"})
        CopyData(name);
    const std::size_t blocks = platform::test::LiveGlobalBlocks();
    const std::size_t files = OpenFiles();
    const auto windows = QApplication::topLevelWidgets().size();

    Start();
    ASSERT_NE(dlg->m_picBanner.m_pDib, nullptr);
    Type(IDC_BRUTTO, "1.190,00");
    Type(IDC_SKONTO, "2");
    Type(IDC_ZKK, "12");
    Type(IDC_SK, "2");
    Type(IDC_SKZ, "10");
    Type(IDC_ZZ, "30");
    dlg->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_BERECHNEN, BN_CLICKED), 0);
    EXPECT_EQ(boxes.size(), 1u);
    for (int i = 0; i < 7; ++i)
        ASSERT_TRUE(platform::test::FireTimer(dlg->m_hWnd, kBannerTimerId)) << i;
    ASSERT_NE(dlg->m_picBanner.m_pDib, nullptr);
    CloseModalSoon();
    {
        ModalWatchdog watchdog("the About dialog");
        dlg->SendMessage(WM_SYSCOMMAND, IDM_ABOUTBOX, 0);
    }
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    Close();
    dlg.reset();
    BannerList.RemoveAll();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    EXPECT_NE(SettingsText().find("BRUTTO=1.190,00\n"), std::string::npos);
    EXPECT_EQ(platform::test::LiveGlobalBlocks(), blocks);
    EXPECT_EQ(OpenFiles(), files);
    EXPECT_EQ(QApplication::topLevelWidgets().size(), windows);
#ifdef ZALVIMO_LEAK_CHECK
    EXPECT_EQ(__lsan_do_recoverable_leak_check(), 0) << "see the leak report above";
#endif
}

// Every file next to the program is hostile: a banner list of 100 MB (only
// its first 4 MiB are read) naming images that are endless, absurdly large,
// text, empty, a folder, or outside the program directory. The dialog starts,
// rotates through all of them and keeps at most one image.
TEST_F(Reliability, HostileProgramDirectoryIsMetQuietly)
{
    // A real file whose frame header claims 65500 x 65500 pixels.
    std::string claimsHuge = ProgressiveWithRepeatedScans(1);
    const auto sof = claimsHuge.find("\xFF\xC2");
    ASSERT_NE(sof, std::string::npos);
    for (std::size_t i : {5u, 6u, 7u, 8u})
        claimsHuge[sof + i] = char(i % 2 ? 0xFF : 0xDC);
    WriteFile("endless.jpg", ProgressiveWithRepeatedScans(40));
    WriteFile("berechnung13.dat", ProgressiveWithRepeatedScans(40));
    WriteFile("huge.jpg", claimsHuge);
    WriteFile("text.jpg", "1;a.jpg;https://a.example/;5000;1.1.2026;A;0\n");
    WriteFile("empty.jpg", "");
    ASSERT_TRUE(QDir(programDir.path()).mkdir("folder.jpg"));
    CopyData("banner_skonto.jpg", "good.jpg");
    std::string list;
    for (const char* image : {"endless.jpg", "huge.jpg", "text.jpg", "empty.jpg", "folder.jpg", "../good.jpg",
                              "/etc/passwd", "good.jpg", "missing.jpg"})
        list += std::string("x;") + image + ";https://x.example/;-1;1.1.2026;" + image + ";0\r\n";
    WriteFile("banner1.txt", list);
    ASSERT_EQ(::truncate(programDir.filePath("banner1.txt").toUtf8().constData(), 100 << 20), 0);

    const std::size_t blocks = platform::test::LiveGlobalBlocks();
    platform::test::ResetLargestGlobalAlloc();
    Start();
    EXPECT_EQ(dlg->m_picBanner.m_pDib, nullptr);
    ASSERT_EQ(BannerList.GetSize(), 9);
    for (int i = 0; i < 40; ++i) {
        ASSERT_TRUE(platform::test::FireTimer(dlg->m_hWnd, kBannerTimerId)) << i;
        EXPECT_LE(platform::test::LiveGlobalBlocks(), blocks + 1);
        dlg->m_picBanner.UpdateWindow();
    }
    EXPECT_LT(platform::test::LargestGlobalAlloc(), std::size_t(1) << 20);
    Close();
}

TEST(HostileJpeg, EndlessScansAreRefusedOrdinaryProgressionLoads)
{
    const std::string path = zalvimo::fuzz::ScratchDir::Get().Path("scans.jpg");
    const std::size_t blocks = platform::test::LiveGlobalBlocks();
    const struct {
        int rounds;
        bool loads;
    } cases[] = {{1, true}, {5, true}, {11, false}, {200, false}};
    for (const auto& c : cases) {
        ASSERT_TRUE(zalvimo::fuzz::WriteBytes(path, ProgressiveWithRepeatedScans(c.rounds)));
        HGLOBAL block = LoadJpegAsDib(path.c_str());
        EXPECT_EQ(block != nullptr, c.loads) << c.rounds * 10 << " scans";
        if (block) {
            const _TDIB dib(block);
            EXPECT_EQ(dib.m_nWidth, 16);
        }
        EXPECT_EQ(platform::test::LiveGlobalBlocks(), blocks);
    }
}

// A tiny progressive file that claims 9000 x 9000 pixels would make the
// library set up a 486 MB coefficient buffer beside a 243 MB image block.
TEST(HostileJpeg, ClaimedHugeProgressiveImageIsRefusedWithoutItsBuffers)
{
    std::string bytes = ProgressiveWithRepeatedScans(1);
    const std::size_t sof = bytes.find("\xFF\xC2");
    ASSERT_NE(sof, std::string::npos);
    for (std::size_t at : {sof + 5, sof + 7}) { // height, then width
        bytes[at] = char(9000 >> 8);
        bytes[at + 1] = char(9000 & 0xFF);
    }
    const std::string path = zalvimo::fuzz::ScratchDir::Get().Path("claims-huge.jpg");
    ASSERT_TRUE(zalvimo::fuzz::WriteBytes(path, bytes));
    const std::size_t blocks = platform::test::LiveGlobalBlocks();
    platform::test::ResetLargestGlobalAlloc();
    EXPECT_EQ(LoadJpegAsDib(path.c_str()), nullptr);
    EXPECT_EQ(platform::test::LiveGlobalBlocks(), blocks);
    EXPECT_LT(platform::test::LargestGlobalAlloc(), std::size_t(1) << 20);
}

// A megabyte pasted into an input: the edit keeps its 32767 characters, the
// calculation reads the first 127 bytes, the save stores the whole text and
// the next start brings back its first 4095 bytes, never half a character.
TEST_F(Reliability, MegabytePasteIsBoundedEverywhere)
{
    const struct {
        const char* name;
        QString text;
    } pastes[] = {
        {"digits", QString(1 << 20, QLatin1Char('9'))},
        {"umlauts", QString(1 << 20, QChar(0x00E4))},
    };
    for (const auto& p : pastes) {
        SCOPED_TRACE(p.name);
        Start();
        auto* edit = qobject_cast<QLineEdit*>(Item(IDC_BRUTTO));
        QApplication::clipboard()->setText(p.text);
        edit->setFocus();
        edit->selectAll();
        edit->paste();
        EXPECT_EQ(edit->text().size(), edit->maxLength());
        EXPECT_EQ(edit->maxLength(), 32767);
        const std::string stored = Get(IDC_BRUTTO).str();
        EXPECT_EQ(ReadNumberText(stored, 2, true),
                  ReadNumberText(stored.substr(0, Utf8SafePrefixLength(stored, 127)), 2, true));
        for (int id : {IDC_BRUTTO_END, IDC_SKONTO_BETRAG, IDC_NETTO_END, IDC_MWST_BETRAG})
            EXPECT_FALSE(Get(id).IsEmpty()) << id;
        Close();
        EXPECT_NE(SettingsText().find("BRUTTO=" + stored + "\n"), std::string::npos);

        Start();
        const std::string restored = Get(IDC_BRUTTO).str();
        EXPECT_EQ(restored, stored.substr(0, Utf8SafePrefixLength(stored, 4095)));
        EXPECT_TRUE(IsValidUtf8(restored));
        Close();
        dlg.reset();
    }
    QApplication::clipboard()->clear();
}

// Two copies of the program: whichever closes last leaves all its values.
TEST_F(Reliability, TwoRunsClosingOneAfterTheOtherLeaveTheLastOnesValues)
{
    const auto fill = [](CQuorvelDlg& d, const std::string& tag, int vat, int check) {
        for (int id : {IDC_ZKK, IDC_SK, IDC_SKZ, IDC_ZZ, IDC_BRUTTO, IDC_SKONTO})
            SetText(d, id, tag + std::to_string(id));
        d.m_comboMwst.SetCurSel(vat);
        d.m_checkUseKp.SetCheck(check);
    };
    const auto expected = [](const std::string& tag, int vat, int check) {
        std::string s = "[MAIN]\nUSE_KP=" + std::to_string(check) + "\n";
        const struct {
            const char* key;
            int id;
        } texts[] = {{"ZKK", IDC_ZKK}, {"SK", IDC_SK},         {"SKZ", IDC_SKZ},
                     {"ZZ", IDC_ZZ},   {"BRUTTO", IDC_BRUTTO}, {"SKONTO", IDC_SKONTO}};
        for (const auto& t : texts)
            s += std::string(t.key) + "=" + tag + std::to_string(t.id) + "\n";
        return s + "MWST=" + std::to_string(vat) + "\n";
    };
    for (bool firstClosesFirst : {true, false}) {
        SCOPED_TRACE(firstClosesFirst ? "first closes first" : "second closes first");
        Start();
        auto other = std::make_unique<CQuorvelDlg>();
        other->Create();
        fill(*dlg, "a", 0, 1);
        fill(*other, "b", 1, 0);
        CQuorvelDlg& early = firstClosesFirst ? *dlg : *other;
        CQuorvelDlg& late = firstClosesFirst ? *other : *dlg;
        early.DestroyWindow();
        late.DestroyWindow();
        EXPECT_EQ(SettingsText(), firstClosesFirst ? expected("b", 1, 0) : expected("a", 0, 1));
        other.reset();
        dlg.reset();
    }
}

// A settings file of 10 MB in Windows-1252 with another section, and one with
// binary junk behind a NUL byte: both are read, and the next save writes a
// valid file with the program's eight keys and everything it could read.
TEST_F(Reliability, HugeOrJunkSettingsFileIsReadAndRewrittenWhole)
{
    std::string history = "[Verlauf]\n";
    for (int i = 0; history.size() < (std::size_t(10) << 20); ++i)
        history += "E" + std::to_string(i) +
                   "=Gr\xF6\xDF"
                   "e " +
                   std::string(60, char('a' + i % 26)) + "\n";
    const std::string main = "[MAIN]\nUSE_KP=1\nZKK=12\nSK=2\nSKZ=10\nZZ=30\nBRUTTO=1.190,00\nSKONTO=3\nMWST=1\n";
    const std::string junk = std::string(1, '\0') + "\xFF\xFE[MAIN]\nBRUTTO=666\n" + std::string(5000, '\x9D');
    const struct {
        const char* name;
        std::string file;
        std::string keptAfter; // what the saved file holds after section MAIN
    } cases[] = {
        {"10 MB in Windows-1252", main + history, Windows1252ToUtf8(history)},
        {"junk after a NUL byte", main + junk, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WriteSettings(c.file);
        Start();
        EXPECT_EQ(Get(IDC_BRUTTO), "1.190,00");
        EXPECT_EQ(Get(IDC_ZZ), "30");
        EXPECT_EQ(dlg->m_comboMwst.GetCurSel(), 1);
        Type(IDC_BRUTTO, "2.380,00");
        Close();
        dlg.reset();
        const std::string saved = SettingsText();
        EXPECT_TRUE(IsValidUtf8(saved));
        EXPECT_EQ(saved,
                  "[MAIN]\nUSE_KP=1\nZKK=12\nSK=2\nSKZ=10\nZZ=30\nBRUTTO=2.380,00\nSKONTO=3\nMWST=1\n" + c.keptAfter);
    }
}

// The sizes of the temporary files the writer `pid` has left in `dir`.
std::vector<std::uintmax_t> TemporariesOf(const std::string& dir, pid_t pid)
{
    const std::string head = ".Zalvimo.INI." + std::to_string(pid) + "-";
    std::vector<std::uintmax_t> sizes;
    std::error_code ec;
    for (auto it = fs::directory_iterator(dir, ec); !ec && it != fs::directory_iterator(); it.increment(ec)) {
        const std::string name = it->path().filename().string();
        std::error_code size_ec;
        const std::uintmax_t size = fs::file_size(it->path(), size_ec);
        if (name.starts_with(head) && name.ends_with(".tmp") && !size_ec)
            sizes.push_back(size);
    }
    return sizes;
}

// A writer killed at random moments while it saves the eight keys over and
// over (the process dying mid-save): the settings file is always one whole file with every key holding
// one of the two values it was ever given.
TEST(InterruptedSave, KilledWriterLeavesOldOrNewValuesOnly)
{
    const std::string dir = zalvimo::fuzz::ScratchDir::Get().Path("killed");
    fs::create_directory(dir);
    const std::string file = dir + "/Zalvimo.INI";
    // Long values make every write take a while, so kills land inside them.
    const auto value = [](int key, char set) { return std::string(1, set) + std::string(150000, char('0' + key)); };
    std::string initial = "[MAIN]\n";
    for (int k = 0; k < 8; ++k)
        initial += std::string(kKeys[k]) + "=" + value(k, 'a') + "\n";
    ASSERT_TRUE(zalvimo::fuzz::WriteBytes(file, initial));

    std::mt19937 random(20240607);
    // Rounds whose kill left a temporary file shorter than a whole file: the
    // kill landed inside a write. After the 25 random rounds, rounds that kill
    // as soon as a write has begun follow until one such kill has happened.
    int cutMidWrite = 0;
    for (int round = 0; round < 25 || (cutMidWrite == 0 && round < 225); ++round) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::alarm(20); // never outlives a parent that failed to kill it
            for (int pass = 0;; ++pass)
                for (int k = 0; k < 8; ++k)
                    LayerWriteProfileString("MAIN", kKeys[k], value(k, pass % 2 ? 'a' : 'b').c_str(), file.c_str());
        }
        // Once the child is inside a write (its temporary file exists), kill it
        // a random moment later: while it writes, syncs, renames, or after.
        for (int wait = 0; wait < 20000 && TemporariesOf(dir, child).empty(); ++wait)
            ::usleep(100);
        if (round < 25)
            ::usleep(useconds_t(std::uniform_int_distribution<int>(0, 8000)(random)));
        ::kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        for (std::uintmax_t size : TemporariesOf(dir, child))
            if (size < initial.size()) {
                ++cutMidWrite;
                break;
            }

        const std::vector<std::string> lines = MainLines(zalvimo::fuzz::ReadBytes(file));
        ASSERT_EQ(lines.size(), 8u) << "round " << round;
        for (int k = 0; k < 8; ++k) {
            const std::string prefix = std::string(kKeys[k]) + "=";
            EXPECT_TRUE(lines[std::size_t(k)] == prefix + value(k, 'a') ||
                        lines[std::size_t(k)] == prefix + value(k, 'b'))
                << "round " << round << ", key " << kKeys[k];
        }
    }
    EXPECT_GE(cutMidWrite, 1) << "no kill landed inside a write";
    RecordProperty("writes_cut_mid_write", cutMidWrite);
    // Each write cut off inside its temporary file leaves that file behind.
    RecordProperty("writes_cut_off", int(zalvimo::fuzz::EntriesIn(dir) - 1));
    // The next writer carries on as if nothing had happened.
    ASSERT_TRUE(LayerWriteProfileString("MAIN", "ZKK", "5", file.c_str()));
    char out[8];
    LayerGetProfileString("MAIN", "ZKK", "", out, sizeof out, file.c_str());
    EXPECT_STREQ(out, "5");
}

} // namespace
