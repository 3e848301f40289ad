// The layer on the system's own windows: a tool added again takes its new
// text; a CWnd that lets go of a window another subclass sits above leaves
// the chain working; combo-box item texts and window texts come back as
// UTF-8 in the buffer their length asked for, cut only between characters;
// each SelectObject hands back the font it replaced; and a box the program
// shows without an owner belongs to the modal dialog on top; a list's tip
// asked in UTF-16 is answered from the program's UTF-8 form.
#include "platform/types.h"

#include <commctrl.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/app.h"
#include "platform/controls.h"
#include "platform/dialog.h"
#include "platform/gdi.h"
#include "platform/resources.h"

namespace
{

// Scripted and TipAnswering both build their dialog from this one template.
constexpr int kTemplateId = 9631;
constexpr UINT kGo = WM_USER + 31;

const platform::ResourceTable& TestResources()
{
    // Static, because the tests pass the table's address to RegisterResources, and it has to stay
    // valid after this function returns.
    static const platform::ResourceTable table{
        {},
        {platform::DialogTemplate{kTemplateId,
                                  "Fenster",
                                  0,
                                  0,
                                  120,
                                  40,
                                  WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME,
                                  0,
                                  "MS Sans Serif",
                                  8,
                                  {{IDOK, "Button", "OK", 10, 10, 50, 14, WS_VISIBLE | BS_PUSHBUTTON | WS_TABSTOP, 0}},
                                  {},
                                  {}}},
        {}};
    return table;
}

// A hidden top-level window of the system's own, destroyed with the test.
class TopWindow
{
public:
    // STATIC is a class of the system, so nothing needs registering, and without WS_VISIBLE the
    // window stays hidden.
    TopWindow()
        : h(::CreateWindowExW(0, L"STATIC", L"Pr\u00fcfung", WS_POPUP, 0, 0, 200, 100, nullptr, nullptr,
                              ::GetModuleHandleW(nullptr), nullptr))
    {
    }
    ~TopWindow()
    {
        // A test may have destroyed the window itself, as the subclassing test does.
        if (::IsWindow(h))
            ::DestroyWindow(h);
    }
    // A copy would hold the same handle and destroy the window a second time.
    TopWindow(const TopWindow&) = delete;
    TopWindow& operator=(const TopWindow&) = delete;

    // The child needs no cleanup of its own: the system destroys it together with `h`.
    HWND Child(const wchar_t* cls, DWORD style) const
    {
        return ::CreateWindowExW(0, cls, L"", WS_CHILD | style, 0, 0, 120, 100, h, nullptr, ::GetModuleHandleW(nullptr),
                                 nullptr);
    }

    HWND h;
};

void InitControls()
{
    INITCOMMONCONTROLSEX icc{};
    icc.dwSize = sizeof(icc);
    icc.dwICC = ICC_WIN95_CLASSES | ICC_STANDARD_CLASSES | ICC_LISTVIEW_CLASSES;
    ::InitCommonControlsEx(&icc);
}

// One UTF-16 unit gives at most three bytes of UTF-8, so four per unit plus one always has room.
// The length -1 makes the conversion include the terminator in its count. A failed conversion
// returns 0 and leaves an empty string, from which nothing may be popped.
std::string Utf8(const wchar_t* wide)
{
    std::string out(std::wcslen(wide) * 4 + 1, '\0');
    out.resize(std::size_t(::WideCharToMultiByte(CP_UTF8, 0, wide, -1, out.data(), int(out.size()), nullptr, nullptr)));
    if (!out.empty())
        out.pop_back(); // the terminator
    return out;
}

// ---------------------------------------------------------------------------
// The tooltip

TEST(Win32Layer, AddingAToolThatIsThereAlreadyGivesItTheNewText)
{
    InitControls();
    const std::string longText(300, 'x'); // far longer than the new text's buffer
    const struct {
        const char* name;
        std::string first, second;
        bool area; // a tool area of its own, or the whole window by its handle
    } cases[] = {
        {"area, shorter old text", "alt", longText, true},
        {"area, longer old text", longText, "kurz", true},
        {"whole window, longer old text", longText,
         "Gr\xC3\xB6\xC3\x9F"
         "e",
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Declared first, so it ends last: the tooltip and the CWnd are gone before the window
        // they are attached to.
        TopWindow top;
        CWnd owner;
        ASSERT_TRUE(owner.SubclassWindow(top.h));
        CToolTipCtrl tip;
        ASSERT_TRUE(tip.Create(&owner));
        RECT area{0, 0, 50, 20};
        ASSERT_TRUE(tip.AddTool(&owner, c.first.c_str(), c.area ? &area : nullptr, 1));
        // Same owner, area and id as the call before, so this has to reach the existing tool. The
        // cases go from short to long and from long to short, so that leftovers or a cut of either
        // text would show.
        ASSERT_TRUE(tip.AddTool(&owner, c.second.c_str(), c.area ? &area : nullptr, 1));

        std::wstring buffer(1024, L'\0');
        TOOLINFOW ti{};
        ti.cbSize = sizeof(ti);
        ti.hwnd = top.h;
        // A tool is looked up by window and id together. The area tool carries the id given to
        // AddTool; the tool for a whole window has that window's handle as its id.
        ti.uId = c.area ? 1 : reinterpret_cast<UINT_PTR>(top.h);
        ti.lpszText = buffer.data();
        ::SendMessageW(tip.m_hWnd, TTM_GETTEXTW, WPARAM(buffer.size()), LPARAM(&ti));
        EXPECT_EQ(Utf8(buffer.c_str()), c.second);
        // One tool, not two: the second AddTool changed the text and added nothing beside it.
        EXPECT_EQ(::SendMessageW(tip.m_hWnd, TTM_GETTOOLCOUNT, 0, 0), 1);
    }
}

// ---------------------------------------------------------------------------
// Subclassing

WNDPROC g_belowOuter = nullptr;

// Plays a subclass that knows nothing of CWnd and passes everything on to the procedure it found.
// That has to go through CallWindowProcW, since the value SetWindowLongPtrW returned may be a
// handle and not a callable address.
LRESULT CALLBACK OuterProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    return ::CallWindowProcW(g_belowOuter, hwnd, message, wParam, lParam);
}

// Counts one chosen message on its way through and still forwards it, so the sender gets the
// edit's own answer.
class Listener : public CWnd
{
public:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == EM_GETLIMITTEXT)
            ++heard;
        return CWnd::WindowProc(message, wParam, lParam);
    }
    int heard = 0;
};

TEST(Win32Layer, LettingGoOfAWindowWithAnotherSubclassAboveKeepsItsOwnProcedure)
{
    for (const bool byDestructor : {false, true}) {
        SCOPED_TRACE(byDestructor ? "the CWnd ends" : "UnsubclassWindow");
        TopWindow top;
        const HWND edit = top.Child(L"EDIT", WS_VISIBLE);
        // The edit's answer before any subclassing, used as a probe of the chain. It must be above
        // 0, or a message lost on the way, which would answer 0, could not be told from one that
        // arrived.
        const LRESULT limit = ::SendMessageW(edit, EM_GETLIMITTEXT, 0, 0);
        ASSERT_GT(limit, 0);
        {
            CWnd first;
            ASSERT_TRUE(first.SubclassWindow(edit));
            // The window now calls OuterProc first, which calls the procedure the CWnd had put in
            // place. OuterProc keeps that address for good, so it must go on working after the
            // CWnd has let go. Simply restoring the edit's old procedure would cut OuterProc out
            // of the chain.
            g_belowOuter = reinterpret_cast<WNDPROC>(
                ::SetWindowLongPtrW(edit, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&OuterProc)));
            // In the other round nothing is called here, and the end of this scope lets go through
            // the destructor.
            if (!byDestructor) {
                EXPECT_EQ(first.UnsubclassWindow(), edit);
            }
        }
        EXPECT_EQ(::SendMessageW(edit, EM_GETLIMITTEXT, 0, 0), limit);

        // Another CWnd takes the window again: it hears the messages, and
        // what it leaves still reaches the edit.
        {
            Listener second;
            ASSERT_TRUE(second.SubclassWindow(edit));
            EXPECT_EQ(::SendMessageW(edit, EM_GETLIMITTEXT, 0, 0), limit);
            // Exactly one: none would mean that the message went past the CWnd, two that it ran
            // through it twice before reaching the edit.
            EXPECT_EQ(second.heard, 1);
        }
        EXPECT_EQ(::SendMessageW(edit, EM_GETLIMITTEXT, 0, 0), limit);
        ::DestroyWindow(top.h);
        // Destroying the parent destroys the edit too, so its last messages also pass through the
        // chain that was left behind. TopWindow's destructor then finds no window and does
        // nothing.
        EXPECT_FALSE(::IsWindow(edit));
    }
}

// ---------------------------------------------------------------------------
// UTF-8 texts

TEST(Win32Layer, ComboItemComesBackWholeInTheBufferItsLengthAskedFor)
{
    TopWindow top;
    // Without CBS_SORT the items stay in the order they are added, so index i below is items[i].
    CWnd* combo = CWnd::FromHandle(top.Child(L"COMBOBOX", CBS_DROPDOWNLIST));
    ASSERT_NE(combo, nullptr);
    // The literals break after an escape where a letter such as "e" or "b" follows, because the
    // compiler would read it as a further hex digit. The second item has 5 characters in 7 bytes,
    // the third 10 characters in 14 bytes, so a length counted in characters would show.
    const std::string items[] = {"19",
                                 "Gr\xC3\xB6\xC3\x9F"
                                 "e",
                                 "\xE2\x82\xAC \xC3\xBC"
                                 "ber Ma\xC3\x9F"};
    for (const std::string& item : items)
        ASSERT_GE(combo->SendMessage(CB_ADDSTRING, 0, LPARAM(item.c_str())), 0);
    constexpr std::size_t kGuard = 8;
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(items[i]);
        const LRESULT n = combo->SendMessage(CB_GETLBTEXTLEN, WPARAM(i), 0);
        ASSERT_EQ(n, LRESULT(items[i].size()));
        // Room for the text and its terminator, then eight guard bytes: for the 7 bytes of the
        // second item, 7 + 1 + 8 = 16. The '#' filling also reveals a missing terminator, as the
        // string read back would run on into it.
        std::vector<char> buffer(std::size_t(n) + 1 + kGuard, '#');
        EXPECT_EQ(combo->SendMessage(CB_GETLBTEXT, WPARAM(i), LPARAM(buffer.data())), n);
        EXPECT_EQ(std::string(buffer.data()), items[i]);
        EXPECT_EQ(std::string(buffer.end() - kGuard, buffer.end()), std::string(kGuard, '#'))
            << "written past the buffer";
    }
    // Three items have the indexes 0 to 2, so 3 is the first one that does not exist.
    EXPECT_EQ(combo->SendMessage(CB_GETLBTEXTLEN, 3, 0), CB_ERR);
}

TEST(Win32Layer, GetWindowTextNeverCutsAUtf8Sequence)
{
    TopWindow top;
    CWnd* edit = CWnd::FromHandle(top.Child(L"EDIT", WS_VISIBLE));
    ASSERT_NE(edit, nullptr);
    edit->SetWindowText("Gr\xC3\xB6\xC3\x9F"
                        "e"); // "Größe": 7 bytes
    EXPECT_EQ(edit->GetWindowTextLength(), 7);
    // The size counts the terminator. Size 4 leaves three bytes, "G", "r" and the first half of
    // "ö", so the half goes and "Gr" remains. Size 6 leaves five, where the first half of "ß"
    // goes. From 8 on the whole text fits.
    const struct {
        int size;
        const char* expected;
    } cases[] = {
        {1, ""},
        {2, "G"},
        {3, "Gr"},
        {4, "Gr"},
        {5, "Gr\xC3\xB6"},
        {6, "Gr\xC3\xB6"},
        {7, "Gr\xC3\xB6\xC3\x9F"},
        {8, "Gr\xC3\xB6\xC3\x9F"
            "e"},
        {64, "Gr\xC3\xB6\xC3\x9F"
             "e"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.size);
        std::vector<char> buffer(std::size_t(c.size) + 4, 'x');
        const int n = edit->GetWindowText(buffer.data(), c.size);
        EXPECT_EQ(std::string(buffer.data()), c.expected);
        // The count is that of the bytes handed over after the cut, not of the room offered: 2 for
        // size 4, not 3.
        EXPECT_EQ(n, int(std::strlen(c.expected)));
    }
}

// ---------------------------------------------------------------------------
// Drawing

TEST(Win32Layer, EachSelectObjectHandsBackTheFontItReplaced)
{
    const HDC memory = ::CreateCompatibleDC(nullptr);
    ASSERT_NE(memory, nullptr);
    // The font the new context starts with. No CFont of this test made it, so SelectObject has to
    // answer with a CFont that stands for it.
    const HGDIOBJ own = ::GetCurrentObject(memory, OBJ_FONT);
    LOGFONTA lf{};
    std::strcpy(lf.lfFaceName, "Arial");
    lf.lfHeight = -12;
    CFont a;
    ASSERT_TRUE(a.CreateFontIndirect(&lf));
    lf.lfHeight = -20;
    CFont b;
    ASSERT_TRUE(b.CreateFontIndirect(&lf));
    {
        CDC dc;
        dc.m_hDC = memory;
        CFont* first = dc.SelectObject(&a);
        ASSERT_NE(first, nullptr);
        EXPECT_EQ(first->m_hObject, own);
        CFont* second = dc.SelectObject(&b);
        // For a font selected through a CFont, the very same object comes back, not another one
        // around the same handle.
        EXPECT_EQ(second, &a);
        EXPECT_EQ(first->m_hObject, own) << "the second select changed what the first handed back";
        // Back as it was: the context's own font again.
        EXPECT_EQ(dc.SelectObject(first), &b);
        EXPECT_EQ(::GetCurrentObject(memory, OBJ_FONT), own);
        // The handle was lent to the CDC. It is taken back before `dc` ends, because the test
        // deletes the context itself afterwards. By then the context's own font is selected again,
        // so `a` and `b` are no longer in use when they end.
        dc.m_hDC = nullptr;
    }
    ::DeleteDC(memory);
}

// ---------------------------------------------------------------------------
// Message boxes

// Runs the step once the program's message box (its caption is the
// application's name) shows, from a timer the box's own loop dispatches.
std::function<void(HWND)> g_whenBoxShows;

BOOL CALLBACK FindBox(HWND hwnd, LPARAM found)
{
    wchar_t cls[16] = {}, caption[16] = {};
    ::GetClassNameW(hwnd, cls, 16);
    ::GetWindowTextW(hwnd, caption, 16);
    // #32770 is the system's class for dialogs and message boxes, so the caption has to set the
    // box apart from the test's dialogs, whose template says "Fenster". It must equal the name
    // given to CWinApp.
    if (::IsWindowVisible(hwnd) && std::wcscmp(cls, L"#32770") == 0 && std::wcscmp(caption, L"Boxen") == 0) {
        *reinterpret_cast<HWND*>(found) = hwnd;
        // Ends the enumeration at the first match; without one, the caller's handle stays null.
        return FALSE;
    }
    return TRUE;
}

void CALLBACK LookForBox(HWND, UINT, UINT_PTR id, DWORD)
{
    HWND box = nullptr;
    ::EnumThreadWindows(::GetCurrentThreadId(), &FindBox, reinterpret_cast<LPARAM>(&box));
    // The box is not up yet; the timer keeps running and looks again 10 ms later.
    if (!box)
        return;
    ::KillTimer(nullptr, id);
    // Taken out of the global before it runs, so that the step could itself call WhenBoxShows for
    // a next box without being overwritten on return.
    auto step = std::move(g_whenBoxShows);
    g_whenBoxShows = nullptr;
    step(box);
}

// Call this before opening the box, as the call that opens it does not return until the box is
// closed.
void WhenBoxShows(std::function<void(HWND)> step)
{
    g_whenBoxShows = std::move(step);
    ::SetTimer(nullptr, 0, 10, &LookForBox);
}

// A modal dialog that runs `step` once it is shown.
class Scripted : public CDialog
{
public:
    explicit Scripted(std::function<void(Scripted&)> step, CWnd* parent = nullptr)
        : CDialog(kTemplateId, parent), m_step(std::move(step))
    {
    }
    BOOL OnInitDialog() override
    {
        const BOOL result = CDialog::OnInitDialog();
        // Posted, not called: the step then runs from the dialog's message loop, after the
        // initialisation has returned.
        PostMessage(kGo, 0, 0);
        return result;
    }
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        // The message is posted again only while the dialog is hidden, so the step runs once per
        // dialog. It may open a modal loop of its own, and this call then stays on the stack until
        // that loop ends.
        if (message == kGo) {
            if (IsWindowVisible())
                m_step(*this);
            else
                PostMessage(kGo, 0, 0); // shown by a message queued after this one
            return 0;
        }
        return CDialog::WindowProc(message, wParam, lParam);
    }

private:
    std::function<void(Scripted&)> m_step;
};

// Three modal loops nest here: `main` opens `nested`, which opens the box. The timer's step looks
// at the box and posts its OK, and then the box, `nested` and `main` end in that order, each
// letting the call below it go on.
TEST(Win32Layer, ProgramsBoxBelongsToTheModalDialogOverTheMainWindow)
{
    platform::RegisterResources(&TestResources());
    CWinApp app("Boxen");
    HWND nestedHandle = nullptr;
    HWND ownerOfBox = nullptr;
    // The starting values of these variables are ones the checks at the end reject, so a step that
    // never ran fails the test.
    BOOL nestedEnabled = TRUE;
    int answer = 0;
    Scripted main([&](Scripted& m) {
        Scripted nested(
            [&](Scripted& n) {
                nestedHandle = n.m_hWnd;
                WhenBoxShows([&](HWND box) {
                    // Owner and enabled state are read while the box is open. Once it closes, its
                    // handle is gone and the dialog under it is enabled again.
                    ownerOfBox = ::GetWindow(box, GW_OWNER);
                    nestedEnabled = ::IsWindowEnabled(nestedHandle);
                    ::PostMessageW(box, WM_COMMAND, IDOK, 0);
                });
                answer = AfxMessageBox("Hinweis");
                n.EndDialog(IDOK);
            },
            &m);
        nested.DoModal();
        m.EndDialog(IDOK);
    });
    // Makes `main` the obvious but wrong owner: a box given to the application's main window would
    // fail the comparison with `nestedHandle`.
    app.m_pMainWnd = &main;
    EXPECT_EQ(main.DoModal(), IDOK);
    // `main` is declared after `app` and ends before it, so the pointer is cleared while it is
    // still valid.
    app.m_pMainWnd = nullptr;
    ASSERT_NE(nestedHandle, nullptr);
    EXPECT_EQ(ownerOfBox, nestedHandle);
    EXPECT_FALSE(nestedEnabled) << "the dialog under the box took input";
    EXPECT_EQ(answer, IDOK);
}

} // namespace

// A list asks its parent for an item's tip in UTF-16; the program answers the
// UTF-8 form, and the layer hands the tip back as UTF-16, cut to the list's
// buffer between characters.
class TipAnswering : public CDialog
{
public:
    TipAnswering() : CDialog(kTemplateId) {}
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_NOTIFY && reinterpret_cast<NMHDR*>(lParam)->code == UINT(LVN_GETINFOTIPA)) {
            auto* tip = reinterpret_cast<NMLVGETINFOTIPA*>(lParam);
            // Shows that the item number survived the change of form, and how often the program
            // was asked.
            asked.push_back(tip->iItem);
            const std::string text = "M\xC3\xBCller \xF0\x9F\x98\x80 B\xC3\xBCro"; // "Müller 😀 Büro"
            // strncpy writes no terminator when the text fills the room, hence the line after it.
            // It also cuts by bytes: the text has 18, so it arrives whole only if the layer offers
            // a buffer of at least 19.
            std::strncpy(tip->pszText, text.c_str(), std::size_t(tip->cchTextMax) - 1);
            tip->pszText[tip->cchTextMax - 1] = '\0';
            return 0;
        }
        return CDialog::WindowProc(message, wParam, lParam);
    }
    std::vector<int> asked;
};

TEST(Win32Layer, AListsTipAskedInUtf16IsAnsweredFromTheUtf8Form)
{
    platform::RegisterResources(&TestResources());
    TipAnswering dialog;
    // No message loop is needed, since SendMessageW calls the dialog's procedure directly.
    dialog.Create();
    ASSERT_TRUE(::IsWindow(dialog.m_hWnd));
    // The size is in UTF-16 units, terminator included. The 'x' filling would show up in the
    // result if the terminator were missing.
    const auto ask = [&](int size) {
        std::wstring buffer(std::size_t(size), L'x');
        NMLVGETINFOTIPW tip{};
        // There is no list control; the dialog itself is named as the sender of the notification.
        tip.hdr.hwndFrom = dialog.m_hWnd;
        tip.hdr.idFrom = 7;
        tip.hdr.code = UINT(LVN_GETINFOTIPW);
        tip.pszText = buffer.data();
        tip.cchTextMax = size;
        tip.iItem = 3;
        ::SendMessageW(dialog.m_hWnd, WM_NOTIFY, 7, reinterpret_cast<LPARAM>(&tip));
        return std::wstring(buffer.c_str());
    };
    EXPECT_EQ(ask(64), L"M\u00fcller \U0001F600 B\u00fcro");
    // Nine units leave eight for the text: the emoji's pair would be cut there, so it goes whole.
    EXPECT_EQ(ask(9), L"M\u00fcller ");
    // Each of the two requests led to exactly one question to the program, both for item 3.
    EXPECT_EQ(dialog.asked, (std::vector<int>{3, 3}));
    dialog.DestroyWindow();
}
