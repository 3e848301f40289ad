// CFileDialog: the class library's filter text, and the dialog run through
// the replaceable service (the toolkit's own dialog is never shown here).
#include <gtest/gtest.h>

#include "platform/filedialog.h"
#include "support/layer_test.h"

namespace
{

using platform::FileFilter;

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
    platform::OpenFileRequest seen;
    std::string answer;
    auto previous = platform::SetFileDialogService([&](const platform::OpenFileRequest& r, std::string& path) {
        seen = r;
        path = answer;
        return !answer.empty();
    });

    CFileDialog cancelled(TRUE, nullptr, nullptr, OFN_FILEMUSTEXIST, "XML|*.xml||");
    cancelled.m_ofn.lpstrTitle = "E-Rechnung öffnen";
    EXPECT_EQ(cancelled.DoModal(), IDCANCEL);
    EXPECT_EQ(cancelled.GetPathName(), "");
    EXPECT_EQ(seen.title, "E-Rechnung öffnen");
    ASSERT_EQ(seen.filters.size(), 1u);
    EXPECT_EQ(seen.filters[0].patterns, std::vector<std::string>{"*.xml"});

    answer = "/home/anna/Rechnungen/r 1.xml";
    CFileDialog chosen(TRUE, nullptr, nullptr, OFN_FILEMUSTEXIST, "XML|*.xml||");
    EXPECT_EQ(chosen.DoModal(), IDOK);
    EXPECT_EQ(chosen.GetPathName(), "/home/anna/Rechnungen/r 1.xml");
    EXPECT_TRUE(seen.title.empty());
    platform::SetFileDialogService(previous);
}

} // namespace
