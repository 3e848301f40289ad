// CFileDialog: the class library's filter text, and the dialog run through
// the replaceable service (the toolkit's own dialog is never shown here).
#include <gtest/gtest.h>

#ifndef _WIN32
#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QTimer>
#include <filesystem>
#include <fstream>
#endif

#include "platform/filedialog.h"
#include "support/layer_test.h"
#include "support/temp_dir.h"

namespace
{

using platform::FileFilter;

// Bars split the text into alternating labels and pattern lists, and semicolons split each list.
// "XML|*.xml|Leer||" gives the pair XML with *.xml, then Leer with an empty list, which is
// dropped.
TEST(FileDialog, FilterTextBecomesLabelsAndPatterns)
{
    struct Row {
        const char* name;
        const char* filter;
        std::vector<std::pair<std::string, std::vector<std::string>>> expected;
    };
    const Row rows[] = {
        {"two pairs",
         "E-Rechnungen (*.xml;*.pdf)|*.xml;*.pdf|Alle Dateien (*.*)|*.*||",
         {{"E-Rechnungen (*.xml;*.pdf)", {"*.xml", "*.pdf"}}, {"Alle Dateien (*.*)", {"*.*"}}}},
        {"without the final bars", "XML|*.xml", {{"XML", {"*.xml"}}}},
        {"a label without patterns is dropped", "XML|*.xml|Leer||", {{"XML", {"*.xml"}}}},
        {"empty patterns between semicolons", "XML|;*.xml;;||", {{"XML", {"*.xml"}}}},
        {"nothing", "", {}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        const std::vector<FileFilter> got = platform::ParseFileFilter(r.filter);
        // The loop below indexes both lists by the same counter, so a different length has to end
        // the test first.
        ASSERT_EQ(got.size(), r.expected.size());
        for (std::size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].label, r.expected[i].first);
            EXPECT_EQ(got[i].patterns, r.expected[i].second);
        }
    }
    EXPECT_TRUE(platform::ParseFileFilter(nullptr).empty());
}

TEST(FileDialog, DoModalAsksTheServiceAndReportsTheChoice)
{
    platform::FileDialogRequest seen;
    std::string answer;
    // The service stands in for the user: it keeps the request and returns the prepared answer. It
    // refers to local variables, so it must not stay installed after they are gone.
    auto previous = platform::SetFileDialogService([&](const platform::FileDialogRequest& r, std::string& path) {
        seen = r;
        path = answer;
        // An empty answer plays the part of a cancelled dialog.
        return !answer.empty();
    });

    CFileDialog cancelled(TRUE, nullptr, nullptr, OFN_FILEMUSTEXIST, "XML|*.xml||");
    // The title is set after construction, so the dialog has to read m_ofn when DoModal runs.
    cancelled.m_ofn.lpstrTitle = "E-Rechnung öffnen";
    EXPECT_EQ(cancelled.DoModal(), IDCANCEL);
    EXPECT_EQ(cancelled.GetPathName(), "");
    EXPECT_EQ(seen.kind, platform::FileDialogKind::Open);
    EXPECT_EQ(seen.title, "E-Rechnung öffnen");
    ASSERT_EQ(seen.filters.size(), 1u);
    EXPECT_EQ(seen.filters[0].patterns, std::vector<std::string>{"*.xml"});

    answer = "/home/anna/Rechnungen/r 1.xml";
    CFileDialog chosen(TRUE, nullptr, nullptr, OFN_FILEMUSTEXIST, "XML|*.xml||");
    EXPECT_EQ(chosen.DoModal(), IDOK);
    EXPECT_EQ(chosen.GetPathName(), "/home/anna/Rechnungen/r 1.xml");
    // The second dialog was given no title, so the first one's title must not carry over into its
    // request.
    EXPECT_TRUE(seen.title.empty());
    platform::SetFileDialogService(previous);
}

// The save dialog and the folder dialog ask the same service, each with its
// own kind of request.
TEST(FileDialog, SaveAndFolderRequestsCarryWhatTheDialogsNeed)
{
    // Requests are collected in call order and checked at the end: save with a prompt, save
    // without one, folder chosen, folder cancelled.
    std::vector<platform::FileDialogRequest> seen;
    std::string answer;
    auto previous = platform::SetFileDialogService([&](const platform::FileDialogRequest& r, std::string& path) {
        seen.push_back(r);
        path = answer;
        return !answer.empty();
    });

    // The extension is given with its dot here, while the request is expected to carry "xml"
    // without it.
    CFileDialog save(FALSE, ".xml", "Zahllauf-2026-12-17.xml", OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY,
                     "SEPA-Dateien (*.xml)|*.xml||");
    save.m_ofn.lpstrInitialDir = "/home/anna/Bank";
    EXPECT_EQ(save.DoModal(), IDCANCEL);
    answer = "/home/anna/Bank/Zahllauf-2026-12-17.xml";
    // Without OFN_OVERWRITEPROMPT the request must not ask for the prompt. The filter may be null.
    CFileDialog quiet(FALSE, "xml", "z.xml", OFN_HIDEREADONLY, nullptr);
    EXPECT_EQ(quiet.DoModal(), IDOK);
    EXPECT_EQ(quiet.GetPathName(), answer);
    answer = "/home/anna/Rechnungen";
    CFolderPickerDialog folder("/home/anna");
    EXPECT_EQ(folder.DoModal(), IDOK);
    EXPECT_EQ(folder.GetPathName(), "/home/anna/Rechnungen");
    // From here on the service reports a cancel again, and no folder is given, so the request's
    // folder must be empty.
    answer.clear();
    CFolderPickerDialog cancelled;
    EXPECT_EQ(cancelled.DoModal(), IDCANCEL);
    EXPECT_EQ(cancelled.GetPathName(), "");
    platform::SetFileDialogService(previous);

    // The checks below index up to 3, so the count has to be right before they run.
    ASSERT_EQ(seen.size(), 4u);
    EXPECT_EQ(seen[0].kind, platform::FileDialogKind::Save);
    EXPECT_EQ(seen[0].fileName, "Zahllauf-2026-12-17.xml");
    EXPECT_EQ(seen[0].defaultExtension, "xml");
    EXPECT_EQ(seen[0].folder, "/home/anna/Bank");
    EXPECT_TRUE(seen[0].overwritePrompt);
    ASSERT_EQ(seen[0].filters.size(), 1u);
    EXPECT_EQ(seen[0].filters[0].patterns, std::vector<std::string>{"*.xml"});
    EXPECT_FALSE(seen[1].overwritePrompt);
    EXPECT_EQ(seen[2].kind, platform::FileDialogKind::Folder);
    EXPECT_EQ(seen[2].folder, "/home/anna");
    EXPECT_EQ(seen[3].kind, platform::FileDialogKind::Folder);
    EXPECT_EQ(seen[3].folder, "");
}

#ifndef _WIN32
// Qt's own dialogs as the backend sets them up, driven from a timer inside
// their modal loop.
QFileDialog* OpenFileDialog()
{
    // The cast gives null when no modal widget is active or when it is of another class, such as a
    // message box. Callers check for that before they use the result.
    return qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
}

TEST(FileDialog, QtSaveDialogAddsTheExtensionAndAsksBeforeReplacing)
{
    TempDir dir;
    // This file is the one that the second half of the test tries to replace.
    std::ofstream(dir.Path("alt.xml")) << "alt";
    platform::FileDialogRequest request;
    request.kind = platform::FileDialogKind::Save;
    request.folder = dir.Dir();
    request.fileName = "Zahllauf-2026-12-17.xml";
    request.defaultExtension = "xml";
    request.overwritePrompt = true;
    request.filters = {{"SEPA-Dateien (*.xml)", {"*.xml"}}};

    // A name typed without its extension gets it.
    QString suggested;
    // The call that shows the dialog does not return until it is closed, so the timer is queued
    // beforehand and fires inside the dialog's event loop.
    QTimer::singleShot(0, [&] {
        QFileDialog* d = OpenFileDialog();
        ASSERT_TRUE(d);
        EXPECT_EQ(d->acceptMode(), QFileDialog::AcceptSave);
        // value(0) gives an empty string for an empty list, where plain indexing would be out of
        // range.
        suggested = d->selectedFiles().value(0);
        d->selectFile("lauf");
        // accept() is protected in QFileDialog but public in QDialog. It is virtual, so the call
        // through the base still runs the file dialog's own checks.
        static_cast<QDialog*>(d)->accept(); // as the dialog's own button does
    });
    std::string path;
    EXPECT_TRUE(platform::ShowToolkitSaveFileDialog(request, path));
    // Paths are compared by their elements, so repeated separators make no difference.
    EXPECT_EQ(std::filesystem::path(path), std::filesystem::path(dir.Path("lauf.xml")));
    EXPECT_EQ(std::filesystem::path(suggested.toStdString()),
              std::filesystem::path(dir.Path("Zahllauf-2026-12-17.xml")));

    // An existing file: the dialog asks, and "No" keeps it open.
    bool asked = false;
    QTimer::singleShot(0, [&] {
        QFileDialog* d = OpenFileDialog();
        ASSERT_TRUE(d);
        d->selectFile("alt.xml");
        // This timer must be queued before accept() is called: the question box runs its own loop
        // inside accept(), and only something already waiting can answer it there.
        QTimer::singleShot(0, [&, d] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                asked = true;
                box->reject();
            }
            // The file dialog is closed from a further timer, after the box has been answered and
            // accept() can return. Passing d as context drops the call if the dialog is destroyed
            // first.
            QTimer::singleShot(0, d, [d] { d->reject(); });
        });
        static_cast<QDialog*>(d)->accept(); // as the dialog's own button does
    });
    // The path still holds lauf.xml from the first save, so it is cleared to show that a cancelled
    // dialog writes nothing into it.
    path.clear();
    EXPECT_FALSE(platform::ShowToolkitSaveFileDialog(request, path));
    EXPECT_TRUE(asked);
    EXPECT_EQ(path, "");
}

TEST(FileDialog, QtFolderDialogChoosesFolders)
{
    TempDir dir;
    // The folder has to exist, because the dialog accepts only existing directories in this mode.
    std::filesystem::create_directory(dir.Path("Rechnungen"));
    platform::FileDialogRequest request;
    request.kind = platform::FileDialogKind::Folder;
    request.folder = dir.Dir();
    // As in the save test, the timer is queued first and works on the dialog while the call below
    // is waiting.
    QTimer::singleShot(0, [&] {
        QFileDialog* d = OpenFileDialog();
        ASSERT_TRUE(d);
        EXPECT_EQ(d->fileMode(), QFileDialog::Directory);
        EXPECT_TRUE(d->testOption(QFileDialog::ShowDirsOnly));
        // The name is relative and is resolved against the folder the dialog was opened in.
        d->selectFile("Rechnungen");
        static_cast<QDialog*>(d)->accept(); // as the dialog's own button does
    });
    std::string path;
    EXPECT_TRUE(platform::ShowToolkitFolderDialog(request, path));
    EXPECT_EQ(std::filesystem::path(path), std::filesystem::path(dir.Path("Rechnungen")));
}
#endif

} // namespace
