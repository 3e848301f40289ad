// The floor of the Windows start-up benchmark: the least a Win32 program can
// do to show a dialog like Zalvimo's. A modal dialog from an in-memory
// template (a caption, an edit field and a push button), built and linked the
// same way as the program (mingw-w64, static). It ends itself with EndDialog
// from its timer once the dialog is visible and has been painted, so the run
// time of the process is start-up, first paint and shutdown. Exit status 0
// means the dialog was painted. With --wait it stays until it is closed, like
// the program, for bench_start_paint (start_paint.cpp), which measures both
// the same way from outside.
#define WIN32_LEAN_AND_MEAN
#define NOMINMAX
#define STRICT
#include <windows.h>

#include <cstddef>
#include <cwchar>
#include <vector>

namespace
{

constexpr UINT_PTR kTimerId = 1;
constexpr UINT kTimerMs = 10;
constexpr int kEditId = 1001;
bool g_painted = false;
bool g_wait = false;

// A DLGTEMPLATE and its items, laid out as the dialog manager reads them:
// WORD-aligned header strings, DWORD-aligned items.
class TemplateWriter
{
public:
    void Word(WORD w) { Append(&w, sizeof w); }
    void Text(const wchar_t* s) { Append(s, (std::wcslen(s) + 1) * sizeof(wchar_t)); }
    void AlignDword() { m_bytes.resize((m_bytes.size() + 3) & ~std::size_t(3)); }
    template <class T> void Record(const T& r) { Append(&r, sizeof r); }
    const DLGTEMPLATE* Get() const { return reinterpret_cast<const DLGTEMPLATE*>(m_bytes.data()); }

private:
    void Append(const void* p, std::size_t n)
    {
        const auto* b = static_cast<const unsigned char*>(p);
        m_bytes.insert(m_bytes.end(), b, b + n);
    }
    std::vector<unsigned char> m_bytes;
};

void AddItem(TemplateWriter& w, DWORD style, short x, short y, short cx, short cy, WORD id, WORD atom,
             const wchar_t* text)
{
    w.AlignDword();
    DLGITEMTEMPLATE item{};
    item.style = style | WS_CHILD | WS_VISIBLE;
    item.x = x;
    item.y = y;
    item.cx = cx;
    item.cy = cy;
    item.id = id;
    w.Record(item);
    w.Word(0xFFFF); // predefined class by atom
    w.Word(atom);
    w.Text(text);
    w.Word(0); // no creation data
}

INT_PTR CALLBACK DialogProc(HWND dlg, UINT msg, WPARAM wp, LPARAM)
{
    switch (msg) {
    case WM_INITDIALOG:
        if (!g_wait)
            SetTimer(dlg, kTimerId, kTimerMs, nullptr);
        return TRUE;
    case WM_PAINT:
        g_painted = true;
        return FALSE;
    case WM_TIMER:
        // The first timer can come before the dialog is shown.
        if (wp == kTimerId && g_painted && IsWindowVisible(dlg)) {
            KillTimer(dlg, kTimerId);
            EndDialog(dlg, IDOK);
        }
        return TRUE;
    case WM_COMMAND:
        if (LOWORD(wp) == IDOK || LOWORD(wp) == IDCANCEL) {
            EndDialog(dlg, LOWORD(wp));
            return TRUE;
        }
        return FALSE;
    default:
        return FALSE;
    }
}

} // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR commandLine, int)
{
    g_wait = commandLine && std::wcsstr(commandLine, L"--wait");
    TemplateWriter w;
    DLGTEMPLATE dlg{};
    dlg.style = DS_SETFONT | DS_MODALFRAME | DS_CENTER | WS_POPUP | WS_CAPTION | WS_SYSMENU;
    dlg.cdit = 2;
    dlg.cx = 200;
    dlg.cy = 60;
    w.Record(dlg);
    w.Word(0); // no menu
    w.Word(0); // the dialog class
    w.Text(L"Skonto-Berechnung");
    w.Word(8);
    w.Text(L"MS Shell Dlg");
    AddItem(w, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, 10, 10, 120, 14, kEditId, 0x0081, L"1.190,00");
    AddItem(w, BS_DEFPUSHBUTTON | WS_TABSTOP, 140, 10, 50, 14, IDOK, 0x0080, L"Berechnen");

    const INT_PTR r = DialogBoxIndirectParamW(instance, w.Get(), nullptr, DialogProc, 0);
    return ((r == IDOK || (g_wait && r == IDCANCEL)) && g_painted) ? 0 : 1;
}
