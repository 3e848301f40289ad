// Every label shows its whole text in the fonts the system has. The main
// dialog, the window "Zahlungsvorschlag" and the dialog "Auftraggeber" are
// made in this process (font handles belong to it), and each static text and
// list heading is measured in its own font:
//   - a one-line static: its text's extent against the control's width;
//   - a wrapping static: the height DrawText needs at the control's width
//     against the control's height;
//   - a list heading: its text with the header's margins against the column.
// No label may cover another control while it does so. scripts/windows runs
// this test under each font set and DPI it knows (ZALVIMO_FONT_SET names the
// one in use, for the messages).
#include <windows.h>
#include <commctrl.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/payer_dlg.h"
#include "platform/win32/text_fit.h"
#include "app/payment_dlg.h"
#include "app/quorvel_app.h"
#include "app/quorvel_dlg.h"
#include "banner/banner_scheduler.h"
#include "platform/app.h"
#include "platform/resources.h"
#include "res/resources.h"
#include "support/dialog_driver.h"
#include "support/pay_fixture.h"
#include "support/program_folders.h"
#include "support/temp_dir.h"

namespace
{

std::wstring TextOf(HWND h)
{
    const int n = ::GetWindowTextLengthW(h);
    std::wstring text(std::size_t(n) + 1, L'\0');
    text.resize(std::size_t(::GetWindowTextW(h, text.data(), n + 1)));
    return text;
}

std::string Utf8(const std::wstring& w)
{
    const int n = ::WideCharToMultiByte(CP_UTF8, 0, w.c_str(), int(w.size()), nullptr, 0, nullptr, nullptr);
    std::string s(std::size_t(n), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, w.c_str(), int(w.size()), s.data(), n, nullptr, nullptr);
    return s;
}

std::wstring ClassOf(HWND h)
{
    wchar_t name[64] = {};
    ::GetClassNameW(h, name, 64);
    return name;
}

bool IsTextStatic(HWND h)
{
    if (_wcsicmp(ClassOf(h).c_str(), L"Static") != 0 || !(::GetWindowLongW(h, GWL_STYLE) & WS_VISIBLE))
        return false;
    const LONG type = ::GetWindowLongW(h, GWL_STYLE) & SS_TYPEMASK;
    return (type == SS_LEFT || type == SS_CENTER || type == SS_RIGHT || type == SS_LEFTNOWORDWRAP ||
            type == SS_SIMPLE) &&
           !TextOf(h).empty();
}

bool IsGroupBox(HWND h)
{
    return _wcsicmp(ClassOf(h).c_str(), L"Button") == 0 &&
           (::GetWindowLongW(h, GWL_STYLE) & BS_TYPEMASK) == BS_GROUPBOX;
}

RECT RectIn(HWND parent, HWND child)
{
    RECT rc{};
    ::GetWindowRect(child, &rc);
    ::MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&rc), 2);
    return rc;
}

// The text as the static shows it: "&" marks a mnemonic unless SS_NOPREFIX.
std::wstring Shown(HWND h, std::wstring text)
{
    if (::GetWindowLongW(h, GWL_STYLE) & SS_NOPREFIX)
        return text;
    std::wstring out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == L'&' && i + 1 < text.size())
            ++i;
        out += text[i];
    }
    return out;
}

class FontScope
{
public:
    explicit FontScope(HWND h) : m_h(h), m_dc(::GetDC(h))
    {
        m_old = ::SelectObject(m_dc, HGDIOBJ(::SendMessageW(h, WM_GETFONT, 0, 0)));
    }
    ~FontScope()
    {
        ::SelectObject(m_dc, m_old);
        ::ReleaseDC(m_h, m_dc);
    }
    FontScope(const FontScope&) = delete;
    FontScope& operator=(const FontScope&) = delete;
    HDC dc() const { return m_dc; }

private:
    HWND m_h;
    HDC m_dc;
    HGDIOBJ m_old;
};

// What is cut in `dialog`, one line per label.
std::vector<std::string> CutLabels(HWND dialog, const char* name)
{
    std::vector<std::string> cut;
    std::vector<HWND> children;
    for (HWND h = ::GetWindow(dialog, GW_CHILD); h; h = ::GetWindow(h, GW_HWNDNEXT))
        children.push_back(h);
    for (HWND h : children) {
        if (!IsTextStatic(h))
            continue;
        const std::wstring text = TextOf(h);
        RECT client{};
        ::GetClientRect(h, &client);
        const FontScope font(h);
        TEXTMETRICW tm{};
        ::GetTextMetricsW(font.dc(), &tm);
        const std::string label = std::string(name) + ": '" + Utf8(text) + "'";
        if (client.bottom < 2 * tm.tmHeight) {
            const std::wstring shown = Shown(h, text);
            SIZE size{};
            ::GetTextExtentPoint32W(font.dc(), shown.c_str(), int(shown.size()), &size);
            if (size.cx > client.right)
                cut.push_back(label + " needs " + std::to_string(size.cx) + " px, has " + std::to_string(client.right));
        } else {
            RECT need{0, 0, client.right, 0};
            std::wstring copy = text;
            ::DrawTextW(font.dc(), copy.data(), int(copy.size()), &need, DT_CALCRECT | DT_WORDBREAK | DT_EXPANDTABS);
            if (need.bottom > client.bottom)
                cut.push_back(label + " needs " + std::to_string(need.bottom) + " px of height, has " +
                              std::to_string(client.bottom));
        }
        // Whole, but never over another control (the group box it lies in
        // aside).
        const RECT rc = RectIn(dialog, h);
        for (HWND o : children) {
            if (o == h || !(::GetWindowLongW(o, GWL_STYLE) & WS_VISIBLE))
                continue;
            const RECT orc = RectIn(dialog, o);
            RECT both{};
            const bool inside =
                orc.left <= rc.left && orc.right >= rc.right && orc.top <= rc.top && orc.bottom >= rc.bottom;
            if (::IntersectRect(&both, &rc, &orc) && !(IsGroupBox(o) && inside))
                cut.push_back(label + " covers '" + Utf8(TextOf(o)) + "'");
        }
    }
    return cut;
}

std::vector<std::string> CutHeadings(HWND list, const char* name)
{
    std::vector<std::string> cut;
    HWND header = ListView_GetHeader(list);
    const int edge = ::GetSystemMetrics(SM_CXEDGE);
    const int count = int(::SendMessageW(header, HDM_GETITEMCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
        wchar_t buffer[256] = {};
        HDITEMW item{};
        item.mask = HDI_TEXT | HDI_WIDTH | HDI_FORMAT;
        item.pszText = buffer;
        item.cchTextMax = 256;
        ::SendMessageW(header, HDM_GETITEMW, WPARAM(i), LPARAM(&item));
        const std::wstring text = buffer;
        const FontScope font(header);
        SIZE size{};
        ::GetTextExtentPoint32W(font.dc(), text.c_str(), int(text.size()), &size);
        // The header keeps three edges of margin on either side of its text,
        // and the sorted column's arrow beside it.
        const bool sorted = (item.fmt & (HDF_SORTUP | HDF_SORTDOWN)) != 0;
        const int needed = int(size.cx) + 6 * edge + (sorted ? platform::win32::SortArrowRoom() : 0);
        if (needed > item.cxy)
            cut.push_back(std::string(name) + " heading '" + Utf8(text) + "' needs " + std::to_string(needed) +
                          " px, has " + std::to_string(item.cxy) + (sorted ? " (sorted)" : ""));
    }
    return cut;
}

std::string Joined(const std::vector<std::string>& lines)
{
    std::string out;
    for (const std::string& l : lines)
        out += "\n  " + l;
    return out;
}

class LabelWidths : public ::testing::Test
{
protected:
    void SetUp() override
    {
        driver = MakeDialogDriver();
        platform::RegisterResources(&ProgramResources());
        folders.Use(*driver);
        app.m_pszAppName = CString();
        app.InitNames();
        const char* set = std::getenv("ZALVIMO_FONT_SET");
        fontSet = set ? set : "the prefix's fonts";
    }
    void TearDown() override
    {
        app.m_pMainWnd = nullptr;
        driver->ResetFolders();
        BannerList.RemoveAll();
    }

    std::unique_ptr<DialogDriver> driver;
    ProgramFolders folders;
    TempDir dataDir{"zalvimo-data"};
    CQuorvelApp app;
    std::string fontSet;
};

TEST_F(LabelWidths, EveryLabelAndHeadingShowsItsWholeText)
{
    CQuorvelDlg main;
    app.m_pMainWnd = &main;
    main.Create();
    ASSERT_TRUE(::IsWindow(main.m_hWnd));
    driver->Pump();
    std::vector<std::string> cut = CutLabels(main.m_hWnd, "Skonto-Berechnung");

    CPaymentDlg pay;
    pay.m_sources = {ZALVIMO_FIXTURES "/zahlungsvorschlag"};
    pay.m_execution = payfix::D("2026-03-26");
    pay.m_journalPath = dataDir.Path("zahllaeufe.csv");
    pay.Create(&main);
    ASSERT_TRUE(::IsWindow(pay.m_hWnd));
    driver->Pump();
    for (const std::string& c : CutLabels(pay.m_hWnd, "Zahlungsvorschlag"))
        cut.push_back(c);
    for (const std::string& c : CutHeadings(pay.m_list.m_hWnd, "Zahlungsvorschlag"))
        cut.push_back(c);

    CPayerDlg payer(&main);
    payer.Create(&main);
    ASSERT_TRUE(::IsWindow(payer.m_hWnd));
    driver->Pump();
    for (const std::string& c : CutLabels(payer.m_hWnd, "Auftraggeber"))
        cut.push_back(c);

    HDC screen = ::GetDC(nullptr);
    const int dpi = ::GetDeviceCaps(screen, LOGPIXELSY);
    ::ReleaseDC(nullptr, screen);
    EXPECT_TRUE(cut.empty()) << "with " << fontSet << " at " << dpi << " DPI:" << Joined(cut);
    std::printf("labels measured with %s at %d DPI\n", fontSet.c_str(), dpi);
    payer.DestroyWindow();
    pay.DestroyWindow();
    main.DestroyWindow();
}

} // namespace
