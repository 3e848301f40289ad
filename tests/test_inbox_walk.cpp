// The walk over the folders the user names: what it lists, what it refuses
// with which reason, and that depth and links cost it nothing but the
// folders themselves.
#ifndef _WIN32
#include <sys/stat.h>
#endif

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "inbox/csv_invoices.h"
#include "inbox/file_name.h"
#include "inbox/read_invoices.h"
#include "inbox/walk.h"
#include "support/temp_dir.h"

namespace
{

namespace fs = std::filesystem;
using skonto::CollectFiles;
using skonto::FileList;

// A string and not a char, because adding a char to a literal such as "'DIR" would move the
// pointer and join no text.
const std::string kSep(1, skonto::kFolderSeparator);

// Creates the file with one byte in it, or empties an existing one first. The stream is a
// temporary, so the file is written and closed when the statement ends. The parent folder has to
// exist already.
void Touch(const fs::path& file)
{
    std::ofstream(file, std::ios::binary) << "x";
}

// False when the system (or its rights) makes no symbolic links.
bool Link(const fs::path& target, const fs::path& link, bool folder = false)
{
    // With an error code the calls do not throw: a system that refuses links gives false here, and
    // the caller can skip its case.
    std::error_code ec;
    // Windows keeps links to files and links to folders apart, so the caller has to say which one
    // it wants. A relative target counts from the folder that holds the link, not from the current
    // one.
    if (folder)
        fs::create_directory_symlink(target, link, ec);
    else
        fs::create_symlink(target, link, ec);
    return !ec;
}

// Cuts the root and the separator after it from each path and keeps the walk's order. With the
// root "/tmp/x" (6 characters) "/tmp/x/b/r.xml" is cut at 7 and gives "b/r.xml". The root must
// therefore come without a separator at its end.
std::vector<std::string> Files(const FileList& list, const std::string& root)
{
    std::vector<std::string> out;
    for (const auto& f : list.files)
        out.push_back(f.path.substr(root.size() + 1));
    return out;
}

std::vector<std::string> Errors(const FileList& list)
{
    std::vector<std::string> out;
    for (const auto& e : list.errors)
        out.push_back(e.message);
    return out;
}

// One folder content and what the walk must make of it. The content is made by a function because
// each case runs in a folder of its own, which is not known until then.
struct EntryCase {
    const char* name;
    bool recursive;
    std::function<bool(const fs::path& dir)> make; // false: the system cannot make it here
    std::vector<std::string> files;                // relative to the folder, in the walk's order
    std::vector<std::string> errors;               // "DIR" stands for the folder
};

TEST(InboxWalk, EntriesAreListedOrRefusedWithTheirReason)
{
    const std::vector<EntryCase> cases = {
        {"a link that points nowhere, with an invoice's name",
         false,
         [](const fs::path& d) {
             Touch(d / "a.xml");
             return Link("nirgends.xml", d / "weg.xml");
         },
         {"a.xml"},
         {"'DIR" + kSep + "weg.xml' lässt sich nicht lesen: die Verknüpfung zeigt ins Leere."}},
        {"a link that points nowhere, with another name, not walking subfolders",
         false,
         [](const fs::path& d) { return Link("nirgends", d / "weg"); },
         {},
         {}},
        {"a link that points nowhere may be a folder when walking subfolders",
         true,
         [](const fs::path& d) { return Link("nirgends", d / "weg"); },
         {},
         {"'DIR" + kSep + "weg' lässt sich nicht lesen: die Verknüpfung zeigt ins Leere."}},
        {"a link to itself",
         true,
         [](const fs::path& d) { return Link("kreis.pdf", d / "kreis.pdf"); },
         {},
         {"'DIR" + kSep + "kreis.pdf' lässt sich nicht lesen: die Verknüpfungen führen im Kreis."}},
        {"links to a file and to a folder are followed, a folder reached twice is read once",
         true,
         [](const fs::path& d) {
             // The folder b can be reached three ways: by its name, through z, and through
             // b/c/hoch, whose ".." counts from b/c. Its invoice must still appear once. The file
             // link l.csv is listed beside its target, so only folders are held to one visit. The
             // upper-case ending counts as an invoice, notiz.txt does not.
             fs::create_directories(d / "b" / "c");
             Touch(d / "b" / "c" / "r.CSV");
             Touch(d / "b" / "notiz.txt");
             return Link("b" + kSep + "c" + kSep + "r.CSV", d / "l.csv") && Link("b", d / "z", true) &&
                    Link("..", d / "b" / "c" / "hoch", true);
         },
         {"b" + kSep + "c" + kSep + "r.CSV", "l.csv"},
         {}},
        {"subfolders only when asked",
         false,
         [](const fs::path& d) {
             fs::create_directories(d / "b");
             Touch(d / "b" / "r.xml");
             Touch(d / "r.pdf");
             return true;
         },
         {"r.pdf"},
         {}},
#ifndef _WIN32
        {"a pipe with an invoice's name in a folder is no invoice",
         true,
         [](const fs::path& d) { return ::mkfifo((d / "pipe.xml").c_str(), 0600) == 0; },
         {},
         {}},
#endif
    };
    for (const EntryCase& c : cases) {
        TempDir dir("inbox-walk");
        if (!c.make(dir.Dir())) {
            // Printed and not GTEST_SKIP, which would return from the test and drop the cases that
            // follow.
            std::printf("skipped (the system cannot make it): %s\n", c.name);
            continue;
        }
        const FileList list = CollectFiles({dir.Dir()}, c.recursive);
        EXPECT_EQ(Files(list, dir.Dir()), c.files) << c.name;
        std::vector<std::string> errors;
        // Taken by value, as the replacement changes the string. Each expected message must
        // contain "DIR": without it find gives npos and replace throws.
        for (std::string e : c.errors)
            errors.push_back(e.replace(e.find("DIR"), 3, dir.Dir()));
        EXPECT_EQ(Errors(list), errors) << c.name;
    }
}

#ifndef _WIN32
TEST(InboxWalk, NamesThatAreNeitherFileNorFolderAreRefusedUnopened)
{
    TempDir dir("inbox-named");
    const std::string pipe = dir.Path("pipe.xml");
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    // Opening the pipe would wait for a writer for ever.
    for (const std::string& name : {pipe, std::string("/dev/null")}) {
        // Named by the user, the pipe gets an error; the same pipe met inside a folder is passed
        // over silently, as the case above expects.
        const FileList list = CollectFiles({name}, false);
        EXPECT_TRUE(list.files.empty()) << name;
        EXPECT_EQ(Errors(list), std::vector<std::string>{"'" + name + "' ist keine Datei."});
    }
    // A missing name stays the reader's to report.
    EXPECT_EQ(CollectFiles({dir.Path("fehlt.xml")}, false).files.size(), 1u);
}
#endif

TEST(InboxWalk, AThousandNestedFoldersAreWalkedWhole)
{
    TempDir dir("inbox-deep");
    fs::path at = dir.Dir();
    std::vector<std::string> expected;
    std::string rel;
    std::error_code ec;
    // Each round puts a file into the current folder and then goes one folder down, so the 1000
    // files lie at depths 0 to 999 and the last folder holds none. The first folder that cannot be
    // made ends the loop.
    for (int level = 0; level < 1000 && !ec; ++level) {
        Touch(at / "r.xml");
        expected.push_back(rel + "r.xml");
        at /= "d";
        rel += "d" + kSep;
        fs::create_directory(at, ec);
    }
    if (ec)
        GTEST_SKIP() << "the system makes no path " << at.string().size() << " long: " << ec.message();
    // A link from the bottom back to the top ends the walk there.
    Link(dir.Dir(), at / "oben", true);
    const FileList list = CollectFiles({dir.Dir()}, true);
    // The message is evaluated only when the check fails, so front() is not called on an empty
    // list.
    EXPECT_TRUE(list.errors.empty()) << list.errors.front().message;
    // Sorted per folder: "d" before "r.xml", so the deepest file comes first.
    std::reverse(expected.begin(), expected.end());
    EXPECT_EQ(Files(list, dir.Dir()), expected);
}

// Folders of 200 characters each below `top`, as deep as the system's
// longest path allows, and in the deepest a file and a folder whose paths
// would exceed it; taken away again, deepest first. On Linux (4,096 bytes)
// they are made one step at a time, as a path this long cannot be named
// whole; on Windows (32,767 units) by their names in the long-path form.
class LongChain
{
public:
#ifdef _WIN32
    static constexpr std::size_t kLimit = 32767;
#else
    static constexpr std::size_t kLimit = 4096;
#endif
    // Each name fits the usual limit of 255 for a single name, yet is longer than the 200 of the
    // chain's folders. The chain stops less than 201 short of the limit, so adding a separator and
    // 230 or more characters always goes past it.
    const std::string kFile = std::string(230, 'e') + ".xml", kFolder = std::string(230, 'o');

    explicit LongChain(const fs::path& top) : m_home(fs::current_path()), m_top(top)
    {
        const std::string name(200, 'o');
        std::size_t length = top.string().size();
        std::error_code ec;
#ifdef _WIN32
        // The prefix takes no relative path, hence the absolute one.
        fs::path at = L"\\\\?\\" + fs::absolute(top).wstring();
        for (; !ec && length + 1 + name.size() < kLimit; length += 1 + name.size()) {
            at /= name;
            if (fs::create_directory(at, ec))
                m_depth.push_back(name);
        }
        if (!ec) {
            std::ofstream(at / kFile) << "x";
            fs::create_directory(at / kFolder, ec);
        }
        m_made = !ec && fs::exists(at / kFile);
#else
        fs::current_path(top, ec);
        // Goes on while another separator and name still fit. With a top of 20 characters it makes
        // 20 folders and ends at 20 + 20 * 201 = 4040; the file would then be at 4040 + 1 + 234 =
        // 4275, over 4096.
        for (; !ec && length + 1 + name.size() < kLimit; length += 1 + name.size()) {
            fs::create_directory(name, ec);
            if (!ec)
                fs::current_path(name, ec);
            if (!ec)
                m_depth.push_back(name);
        }
        if (!ec) {
            std::ofstream(kFile) << "x";
            fs::create_directory(kFolder, ec);
        }
        // The stream reports no failure by itself, so the file is looked for. This has to come
        // before the return to the old folder: the name is relative, and the next call overwrites
        // the error code.
        m_made = !ec && fs::exists(kFile);
        fs::current_path(m_home, ec);
#endif
    }
    ~LongChain()
    {
        std::error_code ec;
#ifdef _WIN32
        fs::path at = L"\\\\?\\" + fs::absolute(m_top).wstring();
        for (const std::string& name : m_depth)
            at /= name;
        fs::remove(at / kFile, ec);
        fs::remove(at / kFolder, ec);
        // One step up for each folder made, so the loop ends at the top folder and leaves it in
        // place.
        for (std::size_t i = 0; i < m_depth.size(); ++i, at = at.parent_path())
            fs::remove(at, ec);
#else
        // Goes down again by single names, empties the deepest folder, then climbs: a folder can
        // be removed only once it is empty and has been left.
        fs::current_path(m_top, ec);
        for (const std::string& name : m_depth)
            fs::current_path(name, ec);
        fs::remove(kFile, ec);
        fs::remove(kFolder, ec);
        for (auto it = m_depth.rbegin(); it != m_depth.rend(); ++it) {
            fs::current_path("..", ec);
            fs::remove(*it, ec);
        }
        fs::current_path(m_home, ec);
#endif
    }
    bool Made() const
    {
        return m_made;
    }
    // The path of the deepest folder made, as the walk names it.
    std::string Deepest() const
    {
        std::string p = m_top.string();
        for (const std::string& name : m_depth)
            p += kSep + name;
        return p;
    }

private:
    fs::path m_home, m_top;
    std::vector<std::string> m_depth;
    bool m_made = false;
};

TEST(InboxWalk, APathLongerThanTheSystemAllowsIsListedWithItsReason)
{
    // Declared before the chain and so destroyed after it: the long folders are gone by the time
    // this one is cleaned up.
    TempDir dir("inbox-long");
    Touch(dir.Path("oben.xml"));
    LongChain chain(dir.Dir());
    if (!chain.Made())
        GTEST_SKIP() << "the system makes no path this long (under Wine the host's own limit comes first)";
    const FileList list = CollectFiles({dir.Dir()}, true);
    EXPECT_EQ(Files(list, dir.Dir()), std::vector<std::string>{"oben.xml"});
    // The deepest folder as DEEP, so that a failure stays readable.
    std::vector<std::string> errors = Errors(list);
    for (std::string& e : errors)
        if (const std::size_t at = e.find(chain.Deepest()); at != std::string::npos)
            e.replace(at, chain.Deepest().size(), "DEEP");
    const std::string reason = "' lässt sich nicht lesen: der Pfad ist länger, als das System erlaubt.";
    // The file comes before the folder, as "e" sorts before "o". Neither error keeps oben.xml from
    // being listed.
    EXPECT_EQ(errors, (std::vector<std::string>{"'DEEP" + kSep + chain.kFile + reason,
                                                "Der Ordner 'DEEP" + kSep + chain.kFolder + reason}));
}

#ifndef _WIN32
// Bytes this process has read so far, as the system counts them.
long long BytesRead()
{
    // Each line is a key with its colon and a number, such as "rchar: 123", which is why the key
    // is compared with the colon. Where the file or the key is missing the result is -1.
    std::ifstream io("/proc/self/io");
    std::string key;
    long long value = -1;
    while (io >> key >> value)
        if (key == "rchar:")
            return value;
    return -1;
}

TEST(InboxWalk, AFileOverItsSizeIsRefusedBeforeItIsRead)
{
    TempDir dir("inbox-size");
    const std::string list = dir.Path("gross.csv"), invoice = dir.Path("gross.xml");
    for (const std::string& f : {list, invoice}) {
        Touch(f);
        // 200 MiB, above both the 64 MiB for lists and the 50 MiB for e-invoices.
        fs::resize_file(f, 200u << 20); // sparse: no disk space
    }
    struct Case {
        const char* name;
        // A function, so that the reading starts only after the byte counter has been taken.
        std::function<std::vector<std::string>()> read;
        std::string error;
    };
    const auto throughTheReadingLoop = [](const std::string& file) {
        std::vector<std::string> errors;
        for (const skonto::FileError& e :
             skonto::ReadInvoiceFiles({file}, false, [](const std::string&, const einvoice::Invoice&) { return true; }))
            errors.push_back(e.message);
        return errors;
    };
    const std::vector<Case> cases = {
        {"a list alone", [&] { return skonto::ReadInvoiceCsvFile(list).errors; },
         "Die Datei '" + list + "' ist größer als 64 MiB und wird nicht gelesen."},
        {"a list in the reading loop", [&] { return throughTheReadingLoop(list); },
         "Die Datei '" + list + "' ist größer als 64 MiB und wird nicht gelesen."},
        {"an e-invoice in the reading loop", [&] { return throughTheReadingLoop(invoice); },
         "Die Datei '" + invoice + "' wird nicht gelesen: sie ist größer als 50 MiB."},
    };
    for (const Case& c : cases) {
        const long long before = BytesRead();
        EXPECT_EQ(c.read(), std::vector<std::string>{c.error}) << c.name;
        // Without a counter only the message is checked. The 1 MiB leaves room for small reads,
        // among them those of the counter itself, while reading a file even up to its limit would
        // go far beyond it.
        if (before >= 0) {
            EXPECT_LT(BytesRead() - before, 1 << 20) << c.name;
        }
    }
}
#endif

} // namespace
