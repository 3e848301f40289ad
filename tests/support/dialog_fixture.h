/*
 * Prepares folders, resources, application names and the message-box hook in SetUp, before any
 * dialog exists. A test then writes the files and settings it needs, calls Start, and works on the
 * controls through Item, Type, Get and Text, all of which need the dialog Start has made. Settings
 * have to be written before Start to have an effect on it. TearDown destroys the dialog first and
 * then takes back the hooks that reach beyond the fixture.
 */
#pragma once
// Runs the real main dialog on the offscreen platform: a program directory in
// a temporary folder (with the files chosen by the test), the settings in
// another, message boxes captured instead of shown.

#include <QApplication>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/quorvel_app.h"
#include "app/quorvel_dlg.h"
#include "platform/app.h"
#include "platform/environment.h"
#include "support/layer_test.h"
#include "support/qt_test.h"
#include "platform/resources.h"
#include "res/resources.h"

struct CapturedBox {
    std::string text;
    std::string caption;
    UINT type;
};

class DialogFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A failed ASSERT leaves SetUp at once, and googletest then skips the test body.
        ASSERT_TRUE(programDir.isValid());
        ASSERT_TRUE(configDir.isValid());
        platform::RegisterResources(&ProgramResources());
        exePath = programDir.filePath("Zalvimo").toStdString();
        WriteFile("Zalvimo", "");
        WriteFile("berechnung1.dat", "x");
        // exePath is a member, so the pointer handed over stays valid for the whole test as long
        // as the string is left unchanged.
        platform::test::SetExecutablePathOverride(exePath.c_str());
        qputenv("XDG_CONFIG_HOME", configDir.path().toUtf8());
        app.m_pszAppName = CString();
        app.InitNames();
        boxes.clear();
        // Every box is answered with IDOK, whatever buttons its type asks for, so no test blocks
        // on one. The lambda captures this, so it must be replaced before the fixture is gone.
        previousService = SetMessageBoxService([this](HWND, const CString& text, const CString& caption, UINT type) {
            boxes.push_back({text.str(), caption.str(), type});
            return IDOK;
        });
    }

    void TearDown() override
    {
        // The dialog goes while the application object and the capturing service still stand;
        // m_pMainWnd is cleared next because it would otherwise dangle.
        dlg.reset();
        app.m_pMainWnd = nullptr;
        SetMessageBoxService(previousService);
        platform::test::SetExecutablePathOverride(nullptr);
        BannerList.RemoveAll();
    }

    void WriteFile(const std::string& name, const std::string& bytes)
    {
        std::ofstream out(programDir.filePath(QString::fromStdString(name)).toStdString(), std::ios::binary);
        out << bytes;
    }

    // Writes the settings file the dialog reads when it starts.
    void WriteSettings(const std::string& text)
    {
        std::ofstream out(configDir.filePath("Zalvimo.INI").toStdString(), std::ios::binary);
        out << text;
    }

    // Returns the raw bytes; a settings file that does not exist yields an empty string.
    std::string SettingsText() const
    {
        std::ifstream in(configDir.filePath("Zalvimo.INI").toStdString(), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    // Starts the dialog modelessly and waits until it is shown.
    CQuorvelDlg& Start()
    {
        dlg = std::make_unique<CQuorvelDlg>();
        // Set before Create, so code running during creation already finds the main window.
        app.m_pMainWnd = dlg.get();
        dlg->Create();
        if (QWidget* w = Widget(dlg->m_hWnd)) {
            w->activateWindow();
            QApplication::setActiveWindow(w);
            EXPECT_TRUE(QTest::qWaitForWindowExposed(w));
        }
        return *dlg;
    }

    // Ends the started dialog the way closing does and destroys its window.
    void Close()
    {
        // Only the window ends here; the dialog object stays in dlg, so its members can still be
        // read afterwards.
        if (dlg && dlg->m_hWnd)
            dlg->DestroyWindow();
    }

    static QWidget* Widget(HWND h) { return platform::test::WidgetOfHandle(h); }
    QWidget* Item(int id) { return Widget(dlg->GetDlgItem(id)->m_hWnd); }
    QString Text(int id) { return QString::fromUtf8(CString(Get(id)).GetString()); }
    CString Get(int id)
    {
        CString s;
        dlg->GetDlgItem(id)->GetWindowText(s);
        return s;
    }
    // The control must be a line edit. Delete is pressed on the selection first, so an empty text
    // still clears the field.
    void Type(int id, const char* text)
    {
        auto* edit = qobject_cast<QLineEdit*>(Item(id));
        edit->setFocus();
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Delete);
        QTest::keyClicks(edit, QString::fromUtf8(text));
    }

    QTemporaryDir programDir;
    QTemporaryDir configDir;
    std::string exePath;
    CQuorvelApp app;
    std::unique_ptr<CQuorvelDlg> dlg;
    std::vector<CapturedBox> boxes;
    MessageBoxService previousService;
};
